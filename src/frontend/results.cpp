// results.cpp — placeholder until the level-end scoring lands: calls are counted only.
#include "frontend/results.h"

int32_t resultsFinishLevelCalls = 0;
int32_t resultsFinishEasyCalls = 0;

void results_FinishLevel() { resultsFinishLevelCalls++; }
void results_FinishEasy() { resultsFinishEasyCalls++; }

void results_ResetLog()
{
    resultsFinishLevelCalls = 0;
    resultsFinishEasyCalls = 0;
}
