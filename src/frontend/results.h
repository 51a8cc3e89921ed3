// results.h — placeholder until the level-end scoring lands: the two calls
// with which gameplay hands a finished level over. Until then the calls are
// only counted, for the tests.
#pragma once
#include <cstdint>

// Step state for the tests.
extern int32_t resultsFinishLevelCalls;   // results_FinishLevel calls since the last reset
extern int32_t resultsFinishEasyCalls;    // results_FinishEasy calls since the last reset

void results_FinishLevel();      // end of a normal level (and of a watched replay)
void results_FinishEasy();       // end of a novice level
void results_ResetLog();
