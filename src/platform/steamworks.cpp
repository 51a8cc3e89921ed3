// steamworks.cpp — the Steam client runtime as this machine has it: absent.
// Every call reports failure unless a test has installed the scripted client
// of steamworks_testing.h, which answers from steamFake.
#include "platform/steamworks.h"

#include <cstdio>
#include <cstring>

#include "platform/steamworks_testing.h"

// Stands in for the client library with scripted answers: the caller-facing calls test whether the
// fake is installed and initialized, and otherwise give back false, 0 or an empty string. A
// request that answers later builds its whole result at once, parks it in a slot of a fixed table
// and returns a ticket. The caller then attaches a handler to that ticket, and a later pump
// delivers the result. So the order is install, script, init, request, attach, pump. The counters
// and last-value fields of the shared state record what the caller did.
SteamFake steamFake;

enum { PENDING_CALLS = 16 };

// A request waiting for its answer (run state of the fake).
struct PendingCall {
    // The ticket; 0 marks the slot as free.
    SteamCall          call;
    SteamResult        result;
    // Pumps to let pass before delivery; counts down only once a handler is attached.
    int32_t            pumpsLeft;
    SteamResultHandler handler;
    void              *ctx;
};

static bool fakeOn = false;
static bool initDone = false;
static PendingCall pending[PENDING_CALLS];
// Starts at 1 because 0 means no call. Installing or shutting down does not rewind it, so a ticket
// kept from an earlier run matches no newer request.
static SteamCall nextCall = 1;
static SteamStatsHandler statsHandler = nullptr;
static void *statsCtx = nullptr;
static int32_t statsPending = -1;   // pumps before the stats callback runs; -1 none asked

// Resets the script to its defaults, so a test fills in steamFake after this call, not before.
// SteamAPI_Init must follow before requests are answered.
void steamFake_Install()
{
    memset(&steamFake, 0, sizeof steamFake);
    steamFake.loggedOn = true;
    steamFake.appId = 1;
    snprintf(steamFake.persona, sizeof steamFake.persona, "Tester");
    memset(pending, 0, sizeof pending);
    statsHandler = nullptr;
    statsPending = -1;
    fakeOn = true;
    initDone = false;
}

void steamFake_Remove()
{
    memset(pending, 0, sizeof pending);
    statsHandler = nullptr;
    statsPending = -1;
    fakeOn = false;
    initDone = false;
}

static bool steam_Live() { return fakeOn && initDone; }

// ---- Runtime ------------------------------------------------------------------

bool SteamAPI_Init()
{
    initDone = fakeOn;
    return initDone;
}

// Drops waiting requests without running their handlers. The registered stats handler stays.
void SteamAPI_Shutdown()
{
    if (!steam_Live()) return;
    steamFake.shutdownCalls++;
    memset(pending, 0, sizeof pending);
    initDone = false;
}

void SteamAPI_RunCallbacks()
{
    if (!steam_Live()) return;
    steamFake.pumps++;
    // The old value is tested and then lowered: with 2 asked for, two pumps pass and the third
    // runs the handler, leaving -1, which means idle again.
    if (statsPending >= 0 && statsPending-- == 0 && statsHandler) {
        SteamStatsReceived r;
        r.gameId = steamFake.statsGameId ? steamFake.statsGameId : steamFake.appId;
        r.result = steamFake.statsResult ? steamFake.statsResult : STEAM_RESULT_OK;
        statsHandler(statsCtx, &r);
    }
    // Answers go out in request order; a handler may start new requests.
    for (int32_t i = 0; i < PENDING_CALLS; i++) {
        PendingCall *p = &pending[i];
        if (!p->call || !p->handler) continue;
        if (p->pumpsLeft > 0) {
            p->pumpsLeft--;
            continue;
        }
        // The slot is copied and cleared first, so the handler may start a request that reuses it.
        // The first such request lands in this slot or an earlier one, which this loop has passed,
        // so it waits for a later pump. The result pointer refers to the local copy and is valid
        // only during the handler call.
        PendingCall done = *p;
        memset(p, 0, sizeof *p);
        done.handler(done.ctx, &done.result, false);
    }
}

void steam_RegisterStatsReceived(SteamStatsHandler handler, void *ctx)
{
    statsHandler = handler;
    statsCtx = ctx;
}

// Takes the lowest free slot and returns its ticket, or 0 when all 16 are taken. The delay is read
// here, so changing pumpsPerResult later does not affect requests already waiting.
static SteamCall steam_Start(const SteamResult &r)
{
    for (PendingCall &p : pending) {
        if (p.call) continue;
        p.call = nextCall++;
        p.result = r;
        p.pumpsLeft = steamFake.pumpsPerResult;
        p.handler = nullptr;
        return p.call;
    }
    return 0;
}

void steam_SetCallResult(SteamCall call, SteamResultHandler handler, void *ctx)
{
    for (PendingCall &p : pending) {
        // Free slots hold 0, so without the test for a nonzero call a failed request's ticket
        // would match them all.
        if (call && p.call == call) {
            p.handler = handler;
            p.ctx = ctx;
        }
    }
}

void steam_CancelCallResult(SteamCall call)
{
    for (PendingCall &p : pending)
        if (call && p.call == call) memset(&p, 0, sizeof p);
}

// Lets a zeroed script mean success: 0 becomes STEAM_RESULT_OK, other codes pass through.
static int32_t steam_Code(int32_t scripted) { return scripted ? scripted : STEAM_RESULT_OK; }

// ---- User, friends and the client -------------------------------------------------------

bool steamUser_BLoggedOn() { return steam_Live() && steamFake.loggedOn; }
SteamUserId steamUser_GetSteamID() { return steam_Live() ? steamFake.user : 0; }
const char *steamFriends_GetPersonaName() { return steam_Live() ? steamFake.persona : ""; }

const char *steamFriends_GetFriendPersonaName(SteamUserId user)
{
    // Shared by lookups of users not in the friend list: the next such lookup overwrites the text
    // returned before.
    static char name[32];
    if (!steam_Live()) return "";
    if (user == steamFake.user) return steamFake.persona;
    for (int32_t i = 0; i < steamFake.friendCount && i < STEAM_FAKE_FRIENDS; i++)
        if (steamFake.friends[i].user == user) return steamFake.friends[i].name;
    snprintf(name, sizeof name, "Player %llu", (unsigned long long)user);
    return name;
}

uint32_t steamUtils_GetAppID() { return steam_Live() ? steamFake.appId : 0; }
void steamUtils_SetOverlayNotificationPosition(int32_t) {}

// ---- Statistics and achievements ----------------------------------------------------

bool steamStats_RequestCurrentStats()
{
    if (!steam_Live()) return false;
    steamFake.requestStatsCalls++;
    // Asking again while an answer is due restarts the countdown; the two requests get one
    // callback.
    statsPending = steamFake.pumpsPerResult;
    return true;
}

// True means the question could be answered, not that the achievement is held; that is told
// through achieved, which is false on failure too.
bool steamStats_GetAchievement(const char *name, bool *achieved)
{
    if (achieved) *achieved = false;
    if (!steam_Live() || !name) return false;
    for (int32_t i = 0; i < steamFake.heldCount && i < STEAM_FAKE_NAMES; i++)
        if (strcmp(steamFake.held[i], name) == 0 && achieved) *achieved = true;
    return true;
}

// Only records the call. The name is not added to the held list, so steamStats_GetAchievement does
// not report it afterwards.
bool steamStats_SetAchievement(const char *name)
{
    if (!steam_Live() || !name) return false;
    steamFake.setAchievementCalls++;
    snprintf(steamFake.lastAchievement, sizeof steamFake.lastAchievement, "%s", name);
    return true;
}

bool steamStats_StoreStats()
{
    if (!steam_Live()) return false;
    steamFake.storeCalls++;
    return true;
}

bool steamStats_ResetAllStats(bool achievementsToo)
{
    if (!steam_Live()) return false;
    steamFake.resetCalls++;
    steamFake.resetAchievementsToo = achievementsToo;
    return true;
}

// ---- Leaderboards --------------------------------------------------------------

static SteamFakeBoard *steam_Board(SteamHandle board)
{
    // Handles count from 1, so handle 1 is boards[0] and 0 is no board.
    if (board < 1 || board > (SteamHandle)steamFake.boardCount || board > STEAM_FAKE_BOARDS) return nullptr;
    return &steamFake.boards[board - 1];
}

// An unknown name still gets a ticket; its answer arrives with found false and board 0.
SteamCall steamStats_FindLeaderboard(const char *name)
{
    if (!steam_Live() || !name) return 0;
    steamFake.findCalls++;
    snprintf(steamFake.lastBoard, sizeof steamFake.lastBoard, "%s", name);
    SteamResult r = {};
    r.kind = STEAM_BOARD_FOUND;
    for (int32_t i = 0; i < steamFake.boardCount && i < STEAM_FAKE_BOARDS; i++) {
        if (strcmp(steamFake.boards[i].name, name) == 0) {
            r.found = true;
            r.board = (SteamHandle)i + 1;
        }
    }
    return steam_Start(r);
}

const char *steamStats_GetLeaderboardName(SteamHandle board)
{
    SteamFakeBoard *b = steam_Live() ? steam_Board(board) : nullptr;
    if (!b) return "";
    return b->reportedName[0] ? b->reportedName : b->name;
}

SteamCall steamStats_UploadLeaderboardScore(SteamHandle board, int32_t method, int32_t score)
{
    SteamFakeBoard *b = steam_Live() ? steam_Board(board) : nullptr;
    if (!b) return 0;
    steamFake.uploadCalls++;
    steamFake.lastUploadScore = score;
    SteamResult r = {};
    r.kind = STEAM_SCORE_UPLOADED;
    r.board = board;
    r.success = !steamFake.uploadFails;
    // Higher is better. With 100 stored, uploading 80 under STEAM_BOARD_KEEP_BEST succeeds but
    // leaves changed false; under another method 80 replaces 100. The board changes at request
    // time, before the answer is delivered.
    bool better = !b->hasScore || score > b->score || method != STEAM_BOARD_KEEP_BEST;
    if (r.success && better) {
        b->hasScore = true;
        b->score = score;
        r.changed = true;
    }
    return steam_Start(r);
}

SteamCall steamStats_AttachLeaderboardUGC(SteamHandle board, SteamHandle file)
{
    if (!steam_Live() || !steam_Board(board)) return 0;
    steamFake.attachCalls++;
    SteamResult r = {};
    r.kind = STEAM_UGC_ATTACHED;
    r.board = board;
    r.file = file;
    r.result = steam_Code(steamFake.attachResult);
    return steam_Start(r);
}

SteamCall steamStats_DownloadLeaderboardEntries(SteamHandle board, int32_t, int32_t, int32_t)
{
    if (!steam_Live() || !steam_Board(board)) return 0;
    steamFake.downloadCalls++;
    SteamResult r = {};
    r.kind = STEAM_ROWS_DOWNLOADED;
    r.board = board;
    r.entries = board;
    r.count = steamFake.rowCount < STEAM_FAKE_ROWS ? steamFake.rowCount : STEAM_FAKE_ROWS;
    // Lets a test announce a count that differs from the rows: with 3 rows and 10 reported, the
    // answer says 10 but reading index 3 returns false.
    if (steamFake.reportedRowCount) r.count = steamFake.reportedRowCount;
    return steam_Start(r);
}

bool steamStats_GetDownloadedLeaderboardEntry(SteamHandle, int32_t index, SteamRow *row)
{
    if (!steam_Live() || !row || index < 0 || index >= steamFake.rowCount || index >= STEAM_FAKE_ROWS) return false;
    *row = steamFake.rows[index];
    return true;
}

// ---- Remote storage -----------------------------------------------------------------

bool steamStorage_Available() { return steam_Live() && !steamFake.storageMissing; }
bool steamStorage_SetCloudEnabledForApp(bool) { return steamStorage_Available(); }

bool steamStorage_FileWrite(const char *name, const void *, int32_t size)
{
    if (!steamStorage_Available() || !name) return false;
    steamFake.fileWriteCalls++;
    // A value of 2 makes the next two writes fail and the third succeed. Failed writes are counted
    // but leave the last name and size as they were.
    if (steamFake.fileWriteFailures > 0) {
        steamFake.fileWriteFailures--;
        return false;
    }
    snprintf(steamFake.lastFileName, sizeof steamFake.lastFileName, "%s", name);
    steamFake.lastFileSize = size;
    return true;
}

SteamCall steamStorage_FileShare(const char *name)
{
    if (!steamStorage_Available() || !name) return 0;
    steamFake.shareCalls++;
    SteamResult r = {};
    r.kind = STEAM_FILE_SHARED;
    r.result = steam_Code(steamFake.shareResult);
    // Gives each share its own handle within one install: 0x5001, then 0x5002. It is filled in
    // even when the scripted result is a failure.
    r.file = 0x5000 + (SteamHandle)steamFake.shareCalls;
    return steam_Start(r);
}

SteamCall steamStorage_UGCDownload(SteamHandle file, int32_t)
{
    if (!steamStorage_Available()) return 0;
    steamFake.ugcDownloadCalls++;
    SteamResult r = {};
    r.kind = STEAM_UGC_DOWNLOADED;
    r.result = steam_Code(steamFake.downloadResult);
    r.file = file;
    r.size = steamFake.ugcSize < STEAM_FAKE_UGC ? steamFake.ugcSize : STEAM_FAKE_UGC;
    return steam_Start(r);
}

// Copies what remains from offset, at most size bytes, and returns the number copied. With 100
// bytes held, offset 90 and size 64 give 10; offset 100 gives 0.
int32_t steamStorage_UGCRead(SteamHandle, void *buffer, int32_t size, uint32_t offset, bool)
{
    if (!steamStorage_Available() || !buffer || size <= 0) return 0;
    int32_t have = steamFake.ugcSize < STEAM_FAKE_UGC ? steamFake.ugcSize : STEAM_FAKE_UGC;
    if (offset >= (uint32_t)have) return 0;
    int32_t n = have - (int32_t)offset;
    if (n > size) n = size;
    memcpy(buffer, steamFake.ugc + offset, (size_t)n);
    return n;
}
