// steamworks_testing.h — a scripted Steam client for tests. Installing it
// makes SteamAPI_Init succeed and every call answer from steamFake; removing
// it brings back the absent client. Requests are answered in the order they
// were made, after steamFake.pumpsPerResult calls of SteamAPI_RunCallbacks.
#pragma once
#include "platform/steamworks.h"

enum { STEAM_FAKE_NAMES = 32, STEAM_FAKE_BOARDS = 8, STEAM_FAKE_ROWS = 64, STEAM_FAKE_UGC = 65536, STEAM_FAKE_FRIENDS = 8 };

struct SteamFakeBoard {
    char    name[64];           // the name FindLeaderboard answers to
    char    reportedName[64];   // what GetLeaderboardName reports (empty: the name itself)
    bool    hasScore;           // the player has an entry
    int32_t score;              // the player's entry
};

// A persona name the client reports for another user (otherwise "Player <id>").
struct SteamFakeFriend {
    SteamUserId user;
    char        name[300];
};

struct SteamFake {
    // The client.
    bool        loggedOn;
    SteamUserId user;
    uint32_t    appId;
    uint64_t    statsGameId;           // game id of the stats callback (0: the app id)
    int32_t     statsResult;           // its result (0: STEAM_RESULT_OK)
    char        persona[64];           // the user's own name, also for rows of the user's own id
    SteamFakeFriend friends[STEAM_FAKE_FRIENDS];
    int32_t     friendCount;
    int32_t     pumpsPerResult;        // pumps before a request is answered (0: the first pump)
    char        held[STEAM_FAKE_NAMES][16];   // achievements the account holds
    int32_t     heldCount;
    bool        storageMissing;
    SteamFakeBoard boards[STEAM_FAKE_BOARDS];
    int32_t     boardCount;
    int32_t     fileWriteFailures;     // FileWrite calls that fail before one succeeds
    int32_t     shareResult, attachResult, downloadResult;   // 0: STEAM_RESULT_OK
    bool        uploadFails;
    SteamRow    rows[STEAM_FAKE_ROWS];
    int32_t     rowCount;
    int32_t     reportedRowCount;      // the count a download reports (0: rowCount, at most STEAM_FAKE_ROWS)
    uint8_t     ugc[STEAM_FAKE_UGC];
    int32_t     ugcSize;

    // What the game asked for.
    int32_t setAchievementCalls, storeCalls, resetCalls, requestStatsCalls;
    int32_t findCalls, uploadCalls, fileWriteCalls, shareCalls, attachCalls, downloadCalls, ugcDownloadCalls;
    int32_t pumps, shutdownCalls;
    char    lastAchievement[32];
    char    lastBoard[64];
    int32_t lastUploadScore;
    char    lastFileName[256];
    int32_t lastFileSize;
    bool    resetAchievementsToo;
};

extern SteamFake steamFake;

void steamFake_Install();   // a client from now on, scripted by steamFake (zeroed, then logged on, app 1)
void steamFake_Remove();    // no client again; pending requests are dropped
