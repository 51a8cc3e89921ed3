// save.cpp — placeholder until the save-file module lands.
#include "runtime/save.h"

#include "frontend/progress.h"

// Run state.
int32_t hasCheckpoint[SAVE_SLOT_LEVELS];
int32_t hasEasyCheckpoint[SAVE_SLOT_LEVELS];

void save_ScanCheckpoints() {}
void save_WriteScores() {}

void save_ResetProgress()
{
    for (int32_t i = 1; i < PROGRESS_LEVELS; i++) {
        int32_t pages = levelRecords[i].pagesTotal;
        levelRecords[i] = { RANK_D, 0, 5183999, 0, pages };
    }
    for (int32_t i = 0; i < SAVE_SLOT_LEVELS; i++) hasCheckpoint[i] = hasEasyCheckpoint[i] = 0;
}

int32_t saveClearCalls = 0;
int32_t saveClearLastLevel = 0;
int32_t saveClearLastEasy = 0;

void save_ClearCheckpoint(int32_t level, int32_t easy)
{
    saveClearCalls++;
    saveClearLastLevel = level;
    saveClearLastEasy = easy;
}

void save_ResetClearLog()
{
    saveClearCalls = 0;
    saveClearLastLevel = 0;
    saveClearLastEasy = 0;
}
