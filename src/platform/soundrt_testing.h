// soundrt_testing.h — switches for tests of what plays sound.
#pragma once
#include <cstdint>

#include "platform/soundrt.h"

// The nth runtime call from now (1 = the next) fails with SRT_ERR_INJECTED
// and has no effect; 0 turns injection off.
void srt_TestFailCall(int32_t n);
// Runtime calls made since start (every srt_* call above that takes a
// system, bank, bus, event, instance or parameter).
int64_t srt_TestCallCount();
// While on, srt_SystemInitialize opens no device and update mixes nothing:
// the test pulls the mixed output itself with srt_TestMix.
void srt_TestCapture(bool on);
// Mixes frames stereo frames (interleaved left, right) of the system's
// output on the caller's thread. Only in capture mode.
void srt_TestMix(SrtSystem *s, float *out, int32_t frames);
// Layers the mixer played in its last mix (capture mode).
int32_t srt_TestVoicesMixed(SrtSystem *s);
// What an instance plays and with which values, read on the caller's side.
const char *srt_TestEventPath(SrtInstance *i);   // null for a stale handle
bool srt_TestParamValue(SrtInstance *i, const char *name, float *out);
float srt_TestVolume(SrtInstance *i);
int32_t srt_TestLiveInstances(SrtSystem *s);
