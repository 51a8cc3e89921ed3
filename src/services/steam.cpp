// steam.cpp — placeholder until the Steam layer lands.
#include "services/steam.h"

// Run state.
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
