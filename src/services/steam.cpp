// steam.cpp — placeholder until the Steam layer lands.
#include "services/steam.h"

// Run state.
int32_t steamOn = 0;
char    playerName[256] = "Player1";
int32_t boardLevel = 1;
int32_t boardKind = BOARD_BEST_TIME;

#include <cstdio>

char    steamLastAchievement[32] = "";
int32_t steamAchievementCalls = 0;
int32_t steamStoreCalls = 0;

void steam_SetAchievement(const char *name)
{
    snprintf(steamLastAchievement, sizeof steamLastAchievement, "%s", name ? name : "");
    steamAchievementCalls++;
}

void steam_StoreStats()
{
    steamStoreCalls++;
}

int32_t steamUploadCalls = 0;
int32_t steamLastUploadKind = 0, steamLastUploadLevel = 0, steamLastUploadScore = 0;
char    steamLastUploadFile[1100] = "";

void steam_UploadScore(int32_t kind, int32_t level, int32_t score, const char *fileName)
{
    steamUploadCalls++;
    steamLastUploadKind = kind;
    steamLastUploadLevel = level;
    steamLastUploadScore = score;
    snprintf(steamLastUploadFile, sizeof steamLastUploadFile, "%s", fileName ? fileName : "");
}
