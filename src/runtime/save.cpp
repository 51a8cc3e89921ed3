// save.cpp — placeholder until the save files land: calls are recorded only.
#include "runtime/save.h"

int32_t saveClearCalls = 0;
int32_t saveClearLastLevel = 0;
int32_t saveClearLastEasy = 0;

void save_ClearCheckpoint(int32_t level, int32_t easy)
{
    saveClearCalls++;
    saveClearLastLevel = level;
    saveClearLastEasy = easy;
}

void save_ResetLog()
{
    saveClearCalls = 0;
    saveClearLastLevel = 0;
    saveClearLastEasy = 0;
}
