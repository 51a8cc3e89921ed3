// audio_bench.cpp — the mixer's cost: 64 and 512 looping voices, each
// positioned (pan and distance), mixed 1,024 frames at a time through the
// runtime's capture seam with the generated banks. Reports microseconds per
// buffer, the share of the buffer's real-time length (21.3 ms at 48 kHz;
// by wall time and by the thread's CPU time) and of the 16.67 ms frame;
// asserts nothing.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <vector>

#include "platform/soundrt.h"
#include "platform/soundrt_testing.h"
#include "runtime/log.h"

namespace {

void BM_MixVoices(benchmark::State &state)
{
    const int voices = (int)state.range(0);
    logFilePath = "/dev/null";
    srt_TestCapture(true);
    SrtSystem *sys = nullptr;
    SrtBank *bank = nullptr;
    SrtEvent *loop = nullptr;
    if (srt_SystemCreate(SRT_VERSION, &sys) != SRT_OK || srt_SystemInitialize(sys, SRT_MAX_VOICES) != SRT_OK ||
        srt_LoadBank(sys, QG_CONTENT_DIR "/Content/Master Bank.bank", &bank) != SRT_OK ||
        srt_LoadBank(sys, QG_CONTENT_DIR "/Content/Master Bank.strings.bank", &bank) != SRT_OK ||
        srt_GetEvent(sys, "event:/SFX - AUTO/SND_AUTO_GHOST_IDLE", &loop) != SRT_OK) {
        state.SkipWithError("the generated banks do not load");
        if (sys) srt_SystemRelease(sys);
        srt_TestCapture(false);
        return;
    }
    for (int i = 0; i < voices; i++) {
        SrtInstance *inst = nullptr;
        SrtParam *x = nullptr;
        srt_CreateInstance(loop, &inst);
        srt_GetParam(inst, "PosX", &x);
        srt_SetParam(x, (float)(i % 17 - 8) / 10.0f);
        srt_Start(inst);
    }
    const int frames = 1024;
    std::vector<float> out(2 * frames);
    srt_TestMix(sys, out.data(), frames);   // applies the starts
    // Thread CPU time as well as wall time: on a busy machine the wall time
    // counts other processes' turns on the core.
    timespec cpu0, cpu1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        srt_TestMix(sys, out.data(), frames);
        benchmark::DoNotOptimize(out[0]);
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    double cpuUs = (double)(cpu1.tv_sec - cpu0.tv_sec) * 1e6 + (double)(cpu1.tv_nsec - cpu0.tv_nsec) / 1e3;
    double perBuffer = state.iterations() ? us / (double)state.iterations() : 0.0;
    double cpuPerBuffer = state.iterations() ? cpuUs / (double)state.iterations() : 0.0;
    state.counters["voices_mixed"] = srt_TestVoicesMixed(sys);
    state.counters["us_per_1024_frames"] = perBuffer;
    state.counters["pct_of_real_time"] = perBuffer / (1e6 * frames / (double)SRT_RATE) * 100.0;
    state.counters["cpu_pct_of_real_time"] = cpuPerBuffer / (1e6 * frames / (double)SRT_RATE) * 100.0;
    state.counters["pct_of_frame"] = perBuffer / (1e6 / 60.0) * 100.0;
    srt_SystemRelease(sys);
    srt_TestCapture(false);
}
BENCHMARK(BM_MixVoices)->Arg(64)->Arg(512);

}  // namespace
