// steamworks.h — the operations the game needs from the Steam client
// runtime, shaped as the Steam layer, the level end and the progress reset
// call them. No Steam client is present on this machine, so by default
// SteamAPI_Init reports false and every other call reports failure or
// nothing; the game then runs with every Steam feature off. Tests script a
// client through steamworks_testing.h.
//
// Asynchronous requests return a call handle (0: the request did not
// start). A handler bound to it with steam_SetCallResult runs once, inside
// SteamAPI_RunCallbacks on the calling thread, with the result record and an
// input/output failure flag.
#pragma once
#include <cstdint>

typedef uint64_t SteamCall;      // a pending request; 0 none
typedef uint64_t SteamHandle;    // a leaderboard, a downloaded entry set or a shared file
typedef uint64_t SteamUserId;

enum {
    STEAM_UGC_NONE = 0,                   // no file handle
    STEAM_RESULT_OK = 1,                  // the result code of a request that succeeded
    STEAM_OVERLAY_BOTTOM_LEFT = 2,
    STEAM_BOARD_KEEP_BEST = 1,            // an upload keeps the better of the old and the new score
    STEAM_ROWS_GLOBAL = 0,                // DownloadLeaderboardEntries request kinds
    STEAM_ROWS_AROUND_USER = 1,
    STEAM_ROWS_FRIENDS = 2,
};
static const SteamHandle STEAM_UGC_INVALID = ~(SteamHandle)0;   // "all bits set": a row without a file

// The one callback: the account's statistics and achievements arrived.
struct SteamStatsReceived {
    uint64_t gameId;
    int32_t  result;
};

// What a call result delivers; which fields mean something depends on the request.
enum SteamResultKind {
    STEAM_BOARD_FOUND = 1104,        // found, board
    STEAM_ROWS_DOWNLOADED = 1105,    // entries, count
    STEAM_SCORE_UPLOADED = 1106,     // success, changed
    STEAM_UGC_ATTACHED = 1111,       // result
    STEAM_FILE_SHARED = 1307,        // result, file
    STEAM_UGC_DOWNLOADED = 1317,     // result, file, size
};
struct SteamResult {
    int32_t     kind;      // SteamResultKind
    int32_t     result;    // STEAM_RESULT_OK or a failure code
    bool        found;
    bool        success;
    bool        changed;   // the upload improved the entry
    SteamHandle board;
    SteamHandle entries;
    int32_t     count;
    SteamHandle file;
    int32_t     size;
};

// One downloaded leaderboard row.
struct SteamRow {
    SteamUserId user;
    int32_t     rank;
    int32_t     score;
    int32_t     details;
    SteamHandle file;      // STEAM_UGC_INVALID when the row has none
};

typedef void (*SteamStatsHandler)(void *ctx, const SteamStatsReceived *r);
typedef void (*SteamResultHandler)(void *ctx, const SteamResult *r, bool ioFailure);

// Runtime.
bool SteamAPI_Init();            // true only when a client runs
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();    // every handler runs inside this
void steam_RegisterStatsReceived(SteamStatsHandler handler, void *ctx);   // null handler unregisters
void steam_SetCallResult(SteamCall call, SteamResultHandler handler, void *ctx);
void steam_CancelCallResult(SteamCall call);

// User, friends and the client.
bool        steamUser_BLoggedOn();
SteamUserId steamUser_GetSteamID();
const char *steamFriends_GetPersonaName();
const char *steamFriends_GetFriendPersonaName(SteamUserId user);
uint32_t    steamUtils_GetAppID();
void        steamUtils_SetOverlayNotificationPosition(int32_t position);

// Statistics and achievements.
bool steamStats_RequestCurrentStats();
bool steamStats_GetAchievement(const char *name, bool *achieved);
bool steamStats_SetAchievement(const char *name);
bool steamStats_StoreStats();
bool steamStats_ResetAllStats(bool achievementsToo);

// Leaderboards.
SteamCall   steamStats_FindLeaderboard(const char *name);
const char *steamStats_GetLeaderboardName(SteamHandle board);
SteamCall   steamStats_UploadLeaderboardScore(SteamHandle board, int32_t method, int32_t score);
SteamCall   steamStats_AttachLeaderboardUGC(SteamHandle board, SteamHandle file);
SteamCall   steamStats_DownloadLeaderboardEntries(SteamHandle board, int32_t request, int32_t first, int32_t last);
bool        steamStats_GetDownloadedLeaderboardEntry(SteamHandle entries, int32_t index, SteamRow *row);

// Remote storage (absent when steamStorage_Available is false).
bool      steamStorage_Available();
bool      steamStorage_SetCloudEnabledForApp(bool enabled);
bool      steamStorage_FileWrite(const char *name, const void *data, int32_t size);
SteamCall steamStorage_FileShare(const char *name);
SteamCall steamStorage_UGCDownload(SteamHandle file, int32_t priority);
int32_t   steamStorage_UGCRead(SteamHandle file, void *buffer, int32_t size, uint32_t offset, bool readAndClose);
