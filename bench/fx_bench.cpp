// fx_bench.cpp — the effect step with every pool full: 1024 emitters, 128
// splats and both rings of 4096 pixels live. Reports microseconds per logic
// step and the share of a 16.67 ms frame; asserts nothing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gameplay/entity.h"
#include "graphics/blood.h"
#include "graphics/fx.h"
#include "runtime/rand.h"

namespace {

Entity benchOwner;

// Every record live for far longer than any run, with the behaviour its
// spawn would give it.
void FillPools()
{
    fx_Reset();
    const int32_t forever = 1 << 30;
    benchOwner.health = 100;
    for (int32_t i = 0; i < FX_EMITTERS; i++) {
        FxEmitter &e = emitterPool[i];
        e.life = forever;
        e.x = 4.0f;
        e.y = -40.0f;
        e.vx = (float)(i % 7) - 3.0f;
        e.vy = -2.0f;
        e.owner = &benchOwner;
        e.behaviour = (i & 1) ? emitter_Kind3 : emitter_Kind4;
    }
    for (int32_t i = 0; i < FX_SPLATS; i++) {
        FxSplat &s = splatPool[i];
        s.life = forever;
        s.kind = SPLAT_PUFF;
        s.x = (float)i * 10.0f;
        s.y = 300.0f;
        s.behaviour = splat_AnimKind27;
    }
    BloodPixel *rings[2] = { bloodRingA, bloodRingB };
    for (int r = 0; r < 2; r++) {
        for (int32_t i = 0; i < FX_RING_SIZE; i++) {
            BloodPixel &p = rings[r][i];
            p.life = forever;
            p.size = 1 + i % 4;
            p.x = (float)(i % 512) * 8.0f;
            p.y = (float)(i / 512) * 32.0f;
            p.vx = 1.0f;
            p.vy = -3.0f;
            p.row = r == 0 ? 0 : 2;
            p.otherRing = rings[1 - r];
            p.otherWrite = r == 0 ? &bloodRingBWrite : &bloodRingAWrite;
            p.behaviour = r == 0 ? blood_UpdatePixel : blood_UpdatePixelB;
        }
    }
    fx_NoteAllLive();   // written directly, not through the spawns
}

// Microseconds per logic step, and the share of the 16.67 ms frame in
// percent, from the wall time of the timed loop.
struct StepClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    void Report(benchmark::State &state) const
    {
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        double perStep = state.iterations() ? us / (double)state.iterations() : 0.0;
        state.counters["us_per_step"] = perStep;
        state.counters["pct_of_frame"] = perStep / (1e6 / 60.0) * 100.0;
    }
};

void BM_FxUpdateFullPools(benchmark::State &state)
{
    FillPools();
    StepClock clock;
    for (auto _ : state) {
        fx_Update();
        benchmark::DoNotOptimize(emitterPool[0].life);
    }
    clock.Report(state);
    fx_Reset();
}
BENCHMARK(BM_FxUpdateFullPools);

// A heavy fight's step: a burst of hits spawning into full pools (every
// spawn searches the whole emitter pool in vain), then the update.
void BM_FxSpawnAndUpdateFullPools(benchmark::State &state)
{
    FillPools();
    randIndex = 0;
    StepClock clock;
    for (auto _ : state) {
        for (int k = 0; k < 8; k++) {
            fx_Spawn(&benchOwner, FX_BURST, 0.0f, -40.0f, 2.0f, -1.0f);
            fx_Spawn(nullptr, FX_DEBRIS_FAST, 100.0f, 100.0f, 0.5f, -1.0f);
            fx_Spawn(nullptr, FX_HIT_FLASH, 100.0f, 60.0f, 0.0f, 0.0f);
        }
        fx_Update();
        benchmark::DoNotOptimize(bloodRingAWrite);
    }
    clock.Report(state);
    fx_Reset();
}
BENCHMARK(BM_FxSpawnAndUpdateFullPools);

}  // namespace
