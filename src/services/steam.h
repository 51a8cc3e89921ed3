// steam.h — placeholder until the Steam layer lands: the player's name and
// the leaderboard the front end points at.
#pragma once
#include <cstdint>

enum BoardKind { BOARD_BEST_TIME = 1, BOARD_HIGH_SCORE = 2 };

// Run state.
extern char    playerName[256];   // "Player1" until Steam runs
extern int32_t boardLevel;        // the level whose boards are shown
extern int32_t boardKind;         // BOARD_BEST_TIME or BOARD_HIGH_SCORE

// Achievements: nothing reaches Steam yet; the calls are counted and the
// last name kept, for the tests (run state).
extern char    steamLastAchievement[32];
extern int32_t steamAchievementCalls;
extern int32_t steamStoreCalls;
void steam_SetAchievement(const char *name);   // marks one achievement earned
void steam_StoreStats();                       // sends the earned achievements
