// steam.h — placeholder until the Steam layer lands: the player's name and
// the leaderboard the front end points at.
#pragma once
#include <cstdint>

enum BoardKind { BOARD_BEST_TIME = 1, BOARD_HIGH_SCORE = 2 };

// Run state.
extern int32_t steamOn;           // the Steam client runs (stays 0 until the Steam layer lands)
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

// The run's two leaderboard entries, sent from the level end; the Steam layer
// sends them (and attaches the replay as fileName when the entry improved).
// Until it lands nothing is sent; the calls are counted for the tests.
extern int32_t steamUploadCalls;
extern int32_t steamLastUploadKind, steamLastUploadLevel, steamLastUploadScore;
extern char    steamLastUploadFile[1100];
void steam_UploadScore(int32_t kind, int32_t level, int32_t score, const char *fileName);
