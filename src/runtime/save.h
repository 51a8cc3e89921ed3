// save.h — placeholder until the save-file module lands: which checkpoint
// slot files hold a checkpoint, and the calls the menus make, which write
// and scan nothing yet.
#pragma once
#include <cstdint>

#include "runtime/replay.h"   // saveDir

enum { SAVE_SLOT_LEVELS = 12 };   // story levels 1..11 (slot 0 is no level)

// Run state.
extern int32_t hasCheckpoint[SAVE_SLOT_LEVELS];      // the normal slot file of that level holds a checkpoint
extern int32_t hasEasyCheckpoint[SAVE_SLOT_LEVELS];  // the novice one

void save_ScanCheckpoints();   // refreshes both flag arrays from the slot files (nothing yet)
void save_WriteScores();       // writes scores.bin (nothing yet)
void save_ResetProgress();     // forgets the records and the checkpoint marks

// Placeholder until the save files land: the empty slot of a level written
// at its end. Only recorded for the tests (step state), nothing is written.
extern int32_t saveClearCalls;       // save_ClearCheckpoint calls since the last reset
extern int32_t saveClearLastLevel;   // the arguments of the last one
extern int32_t saveClearLastEasy;
void save_ClearCheckpoint(int32_t level, int32_t easy);   // writes the empty slot of that level
void save_ResetClearLog();
