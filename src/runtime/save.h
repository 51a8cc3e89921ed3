// save.h — placeholder until the save files land: the call that empties a
// level's checkpoint slot at the level's end. Until then it is only
// recorded, for the tests, and writes nothing.
#pragma once
#include <cstdint>

// Step state for the tests.
extern int32_t saveClearCalls;       // save_ClearCheckpoint calls since the last reset
extern int32_t saveClearLastLevel;   // the arguments of the last one
extern int32_t saveClearLastEasy;

void save_ClearCheckpoint(int32_t level, int32_t easy);   // writes the empty slot of that level
void save_ResetLog();
