// steam.h — the Steam layer: achievements, the save directory named after
// the user, two leaderboards per level with the run's replay attached to an
// improved entry, and the rows and replays the leaderboards screen shows.
// Without a Steam client (SteamAPI_Init false) every routine does nothing or
// reports failure and the game runs on. Each request is made synchronous by
// pumping callbacks until its handler raises a done flag; every such wait is
// bounded (steamWaitPumps) so that a client that never answers cannot freeze
// the game: on time-out the request counts as failed.
#pragma once
#include <cstdint>

#include "platform/steamworks.h"

enum BoardKind { BOARD_BEST_TIME = 1, BOARD_HIGH_SCORE = 2 };
enum BoardFilter { BOARD_FILTER_GLOBAL = 0, BOARD_FILTER_FRIENDS = 1, BOARD_FILTER_AROUND_USER = 2 };
enum {
    STEAM_ROWS = 200,              // rows per download and per cache slot
    STEAM_BOARD_SLOTS = 51,        // slot = level * 3 + board kind
    STEAM_NAME_SIZE = 128,         // a cached row's persona name, 127 characters at most
    STEAM_UGC_SIZE = 1000000,      // bytes of a downloaded replay
    STEAM_TRIES = 100,             // tries of writing and attaching a shared replay
    STEAM_REFINDS = 4,             // look-ups again when the found board reports another name
    STEAM_WAIT_PUMPS = 5000,       // default bound of one wait, one pump a millisecond
};

// Run state.
extern int32_t steamOn;            // SteamAPI_Init succeeded; every routine checks it first
extern char    playerName[256];    // the persona name; "Player1" until Steam runs
extern SteamUserId steamId;
extern int32_t boardLevel;         // the level whose boards are shown
extern int32_t boardKind;          // BOARD_BEST_TIME or BOARD_HIGH_SCORE
extern int32_t boardFilter;        // BOARD_FILTER_*
extern int32_t steamWaitPumps;     // pumps (a millisecond apart) before a wait gives up
extern bool    badgeAchieved[22 * 7];   // index 7 * group + item, read once at start-up

// Done flags: cleared by the routine that starts a request, raised by its
// handler (or by the time-out).
extern int32_t statsReceived, boardFound, scoreSent, scoreChanged;
extern int32_t replayShared, replayAttached, replayFetched, rowsFetched;
extern int32_t replayFetchedLen;   // bytes downloaded

// The board cache (run state).
extern char        boardName[STEAM_BOARD_SLOTS][STEAM_ROWS][STEAM_NAME_SIZE];
extern int32_t     boardRank[STEAM_BOARD_SLOTS][STEAM_ROWS];
extern int32_t     boardScore[STEAM_BOARD_SLOTS][STEAM_ROWS];
extern SteamHandle boardUgc[STEAM_BOARD_SLOTS][STEAM_ROWS];   // 0 = no replay

// Calls made, for diagnostics and the tests (run state).
extern char    steamLastAchievement[32];
extern int32_t steamAchievementCalls, steamStoreCalls;
extern int32_t steamUploadCalls;
extern int32_t steamLastUploadKind, steamLastUploadLevel, steamLastUploadScore;
extern char    steamLastUploadFile[1100];

// "<level's board>_Best_Time" / "_High_Score"; empty for any other level or
// kind. Returns out.
const char *steam_BoardName(int32_t kind, int32_t level, char *out, int32_t size);

int32_t steam_Init();              // start-up; result steamOn
void    steam_Shutdown();
// From the level end: sends the score, and shares fileName's replay
// (replayPacked) and attaches it when the entry improved.
void    steam_UploadScore(int32_t kind, int32_t level, int32_t score, const char *fileName);
int32_t steam_ShareReplay();       // 0 done, 1 writing the file failed, 2 attaching it failed (or -1 without Steam)
// The non-waiting pair for the screens: start, then steam_Pump every frame
// until boardFound / rowsFetched, then steam_CopyRows.
void    steam_FindBoard(int32_t kind);
void    steam_FetchRows(int32_t centre);
void    steam_CopyRows();
int32_t steam_RowHasReplay(int32_t kind, int32_t row);
// Downloads the row's replay into replayPacked and waits for it. True only
// when a replay of boardLevel, checked as a playback file is, is ready.
bool    steam_FetchReplay(int32_t kind, int32_t row);
void    steam_Pump();
bool    steam_Connected();         // Steam runs and the user is logged on: requests can be answered
int32_t steam_SetAchievement(const char *name);   // the call's success; -1 without Steam
int32_t steam_StoreStats();
