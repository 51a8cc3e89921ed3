// steam.cpp — the Steam layer over the client calls of platform/steamworks.h.
#include "services/steam.h"

#include <cstdio>
#include <cstring>

#include "runtime/log.h"
#include "runtime/replay.h"
#include "runtime/save.h"
#include "runtime/sysclock.h"

// Run state.
int32_t steamOn = 0;
char    playerName[256] = "Player1";
SteamUserId steamId = 0;
int32_t boardLevel = 1;
int32_t boardKind = BOARD_BEST_TIME;
int32_t boardFilter = BOARD_FILTER_GLOBAL;
int32_t steamWaitPumps = STEAM_WAIT_PUMPS;
// Indexed 7 * group + badge. Groups run from 1 to 21, so the first seven entries stay unused and
// the last badge, group 21 number 6, is entry 153.
bool    badgeAchieved[22 * 7];

// Apart from scoreChanged, these say that a request has ended, not that it succeeded. Success is
// read from what the handler left behind: a nonzero board or file, scoreChanged, or a positive
// replayFetchedLen.
int32_t statsReceived = 0, boardFound = 0, scoreSent = 0, scoreChanged = 0;
int32_t replayShared = 0, replayAttached = 0, replayFetched = 0, rowsFetched = 0;
int32_t replayFetchedLen = 0;

// The first index is the slot from steam_Slot, so rows copied for one board stay while another is
// loaded.
char        boardName[STEAM_BOARD_SLOTS][STEAM_ROWS][STEAM_NAME_SIZE];
int32_t     boardRank[STEAM_BOARD_SLOTS][STEAM_ROWS];
int32_t     boardScore[STEAM_BOARD_SLOTS][STEAM_ROWS];
SteamHandle boardUgc[STEAM_BOARD_SLOTS][STEAM_ROWS];

// Records of the latest calls, written before the steamOn checks, so they are kept even when Steam
// is off.
char    steamLastAchievement[32] = "";
int32_t steamAchievementCalls = 0, steamStoreCalls = 0;
int32_t steamUploadCalls = 0;
int32_t steamLastUploadKind = 0, steamLastUploadLevel = 0, steamLastUploadScore = 0;
char    steamLastUploadFile[1100] = "";

// The two holders of the handlers.
struct CSteamAchievements {
    uint64_t gameId;
    bool     registered;
};

// The six requests a board can have in flight.
enum { CALL_FIND, CALL_SEND, CALL_SHARE, CALL_ATTACH, CALL_REPLAY, CALL_ROWS, CALL_COUNT };

// There is one instance, so one board is current at a time: starting another look-up replaces the
// name and drops the board handle that uploads and row downloads use.
struct CSteamLeaderboards {
    SteamHandle board;           // the board found last; 0 none
    SteamHandle file;            // the shared file to attach, or the file to download
    char        name[256];       // the board name asked for last
    int32_t     refinds;         // look-ups again for that name
    int32_t     count;           // rows downloaded last
    SteamRow    rows[STEAM_ROWS];
    SteamCall   calls[CALL_COUNT];
};

static CSteamAchievements steamAchievements;
static CSteamLeaderboards steamLeaderboards;
static bool        remoteStorage = false;
// The name and data to share are kept as pointers, not copies, so they must still be valid when
// steam_ShareReplay reads them.
static const char *shareName = nullptr;
static const uint8_t *shareData = nullptr;
static int32_t     shareSize = 0;
// Downloads land here first, so replayPacked keeps its contents until the new replay has passed
// the checks in steam_FetchReplay.
static uint8_t     ugcBuffer[STEAM_UGC_SIZE];
static char        steamIdText[32];

// Entry level - 1. The text is part of the key Steam looks the board up by: level 2 with best time
// becomes "Dream-02_Chapter-1_Best_Time", and a changed spelling would ask for a different board.
static const char *const boardLevelNames[16] = {
    "Dream-01_Prologue", "Dream-02_Chapter-1", "Dream-02_Chapter-2", "Dream-02_Chapter-3",
    "Dream-03_Chapter-1", "Dream-03_Chapter-2", "Dream-03_Chapter-3", "Dream-04_Chapter-1",
    "Dream-04_Chapter-2", "Dream-04_Chapter-3", "Finale", "Dovidevo",
    "Shimmerkin", "Exp", "Halloween", "Winter",
};

// An unknown kind or a level outside 1..16 gives an empty string, never a partial name.
const char *steam_BoardName(int32_t kind, int32_t level, char *out, int32_t size)
{
    if (!out || size <= 0) return "";
    out[0] = 0;
    if (level < 1 || level > 16) return out;
    if (kind == BOARD_BEST_TIME) snprintf(out, (size_t)size, "%s_Best_Time", boardLevelNames[level - 1]);
    if (kind == BOARD_HIGH_SCORE) snprintf(out, (size_t)size, "%s_High_Score", boardLevelNames[level - 1]);
    return out;
}

static int32_t steam_Slot(int32_t level, int32_t kind)
{
    // Three slots per level: level 5 with kind 1 gives 16. Only the result is range-checked, so
    // kind has to stay within 0..2 to keep levels apart.
    int32_t slot = level * 3 + kind;
    return slot >= 0 && slot < STEAM_BOARD_SLOTS ? slot : -1;
}

// Pumps until *flag rises, at most steamWaitPumps times a millisecond apart.
// False on time-out; the caller then treats the request as failed.
static bool steam_Wait(int32_t *flag, int32_t call)
{
    // The handler raises the flag from inside SteamAPI_RunCallbacks, so it is tested again before
    // the delay and an answer costs no extra millisecond.
    for (int32_t i = 0; !*flag && i < steamWaitPumps; i++) {
        SteamAPI_RunCallbacks();
        if (!*flag) sys_Delay(1);
    }
    // True means answered, not succeeded. A flag that was already up, as when steam_StartFind
    // could not start its request, returns here without pumping.
    if (*flag) return true;
    // Late answers must not raise the flag of a later request.
    steam_CancelCallResult(steamLeaderboards.calls[call]);
    // An emptied slot keeps steam_Bind from cancelling the same call twice. The flag is raised
    // although nothing came, so code that polls it stops waiting.
    steamLeaderboards.calls[call] = 0;
    *flag = 1;
    log_Write("Steam request timed out:", steamLeaderboards.name);
    return false;
}

// ---- Achievements ----------------------------------------------------------------

static void steam_OnStatsReceived(void *, const SteamStatsReceived *r)
{
    // Stats of another game or a failed answer leave the badges as they were, but statsReceived
    // still rises below so that the wait in steam_Init ends.
    if (r && r->gameId == steamAchievements.gameId && r->result == STEAM_RESULT_OK) {
        for (int32_t g = 1; g <= 21; g++) {
            for (int32_t i = 0; i < 7; i++) {
                char name[16];
                snprintf(name, sizeof name, "BB_%02d_%d", (int)g, (int)i);
                // Reset for each badge, so a look-up that writes nothing counts as not achieved
                // instead of repeating the previous badge. "BB_03_5" goes to entry 26.
                bool achieved = false;
                steamStats_GetAchievement(name, &achieved);
                badgeAchieved[7 * g + i] = achieved;
            }
        }
    }
    statsReceived = 1;
}

// Returns -1 without Steam, otherwise 1 or 0 for accepted or refused. Steamworks holds an unlock
// in the client until the stats are stored, so steam_StoreStats has to follow.
int32_t steam_SetAchievement(const char *name)
{
    steamAchievementCalls++;
    snprintf(steamLastAchievement, sizeof steamLastAchievement, "%s", name ? name : "");
    if (!steamOn) return -1;
    return steamStats_SetAchievement(name) ? 1 : 0;
}

int32_t steam_StoreStats()
{
    steamStoreCalls++;
    if (!steamOn) return -1;
    return steamStats_StoreStats() ? 1 : 0;
}

// ---- Leaderboards ------------------------------------------------------------------

static void steam_Bind(int32_t which, SteamCall call, SteamResultHandler handler)
{
    // A request of the same kind left unanswered (a screen left while it
    // loaded) must not answer for this one.
    if (steamLeaderboards.calls[which]) steam_CancelCallResult(steamLeaderboards.calls[which]);
    // A call of 0, a request that did not start, simply empties the slot; the retry loops rely on
    // this and bind before they test the call.
    steamLeaderboards.calls[which] = call;
    if (call) steam_SetCallResult(call, handler, &steamLeaderboards);
}

static void steam_StartFind();

static void steam_OnBoardFound(void *, const SteamResult *r, bool ioFailure)
{
    // Cleared first, because a retry at the end of this handler binds its new call into the same
    // slot.
    steamLeaderboards.calls[CALL_FIND] = 0;
    boardFound = 1;
    if (ioFailure || !r->found || !r->board) {
        printf("Leaderboard could not be found\n");
        return;
    }
    steamLeaderboards.board = r->board;
    const char *found = steamStats_GetLeaderboardName(r->board);
    // The handle is accepted only if its name is the one asked for; otherwise a score could go to
    // the wrong board.
    if (strcmp(found ? found : "", steamLeaderboards.name) != 0) {
        // A client that keeps answering another name gets a few more tries,
        // then the board counts as not found.
        steamLeaderboards.board = 0;
        if (steamLeaderboards.refinds >= STEAM_REFINDS) {
            printf("Leaderboard could not be found\n");
            return;
        }
        steamLeaderboards.refinds++;
        // Lowers boardFound again, so a steam_Wait in progress keeps pumping through the retry,
        // and all tries share that one wait limit.
        steam_StartFind();
    }
}

static void steam_StartFind()
{
    // The old handle goes before the request is made, so a failed look-up cannot leave the
    // previous board to be used. rowsFetched is lowered too, since the rows held belong to that
    // earlier board.
    steamLeaderboards.board = 0;
    boardFound = 0;
    rowsFetched = 0;
    SteamCall call = steamStats_FindLeaderboard(steamLeaderboards.name);
    if (!call) {
        printf("Leaderboard could not be found\n");
        // No handler will run for a request that never started, so the flag is raised here; board
        // stays 0 and marks the failure.
        boardFound = 1;
        return;
    }
    steam_Bind(CALL_FIND, call, steam_OnBoardFound);
}

static void steam_FindBoardNamed(int32_t kind, int32_t level)
{
    steam_BoardName(kind, level, steamLeaderboards.name, sizeof steamLeaderboards.name);
    // Reset here and not in steam_StartFind, which also runs for the retries: there it would
    // restart the count each time and the tries would never run out.
    steamLeaderboards.refinds = 0;
    steam_StartFind();
}

static void steam_OnScoreSent(void *, const SteamResult *r, bool ioFailure)
{
    steamLeaderboards.calls[CALL_SEND] = 0;
    scoreSent = 1;
    if (ioFailure || !r->success) {
        printf("Score could not be uploaded to Steam\n");
        return;
    }
    // Set only if Steam replaced the stored score; steam_UploadScore sends the replay on this
    // condition.
    if (r->changed) scoreChanged = 1;
}

static void steam_OnReplayShared(void *, const SteamResult *r, bool ioFailure)
{
    steamLeaderboards.calls[CALL_SHARE] = 0;
    replayShared = 1;
    if (ioFailure || r->result != STEAM_RESULT_OK) {
        printf("File could not be uploaded to Steam\n");
        return;
    }
    // On the failure paths file keeps the 0 that steam_ShareReplay gave it, which is how that
    // method sees a failed share.
    steamLeaderboards.file = r->file;
}

static void steam_OnReplayAttached(void *, const SteamResult *r, bool ioFailure)
{
    steamLeaderboards.calls[CALL_ATTACH] = 0;
    replayAttached = 1;
    if (ioFailure || r->result != STEAM_RESULT_OK) printf("UGC could not be uploaded to Steam\n");
}

static void steam_OnReplayFetched(void *, const SteamResult *r, bool ioFailure)
{
    steamLeaderboards.calls[CALL_REPLAY] = 0;
    replayFetched = 1;
    if (ioFailure || r->result != STEAM_RESULT_OK) {
        printf("UGC could not be downloaded to Steam\n");
        // Negative length marks the failure, since replayFetched rises in both cases.
        replayFetchedLen = -1;
        return;
    }
    memset(ugcBuffer, 0, sizeof ugcBuffer);
    replayFetchedLen = steamStorage_UGCRead(r->file, ugcBuffer, STEAM_UGC_SIZE, 0, true);
}

static void steam_OnRowsFetched(void *, const SteamResult *r, bool ioFailure)
{
    CSteamLeaderboards *lb = &steamLeaderboards;
    lb->calls[CALL_ROWS] = 0;
    // On an I/O failure the result is not read at all: n is 0, so the loop below just blanks the
    // rows. Otherwise the count is held within the size of the array.
    int32_t n = ioFailure ? 0 : r->count;
    if (n < 0) n = 0;
    if (n > STEAM_ROWS) n = STEAM_ROWS;
    lb->count = n;
    for (int32_t i = 0; i < STEAM_ROWS; i++) {
        SteamRow *row = &lb->rows[i];
        memset(row, 0, sizeof *row);
        if (i >= n) continue;
        // A failed read may have filled part of the row, so it is blanked again; score 0 is what
        // steam_CopyRows takes as an empty row.
        if (!steamStats_GetDownloadedLeaderboardEntry(r->entries, i, row)) memset(row, 0, sizeof *row);
        // Turns the invalid handle into 0, so later code can test for a replay with a plain
        // comparison to 0.
        if (row->file == STEAM_UGC_INVALID) row->file = 0;
    }
    rowsFetched = 1;
}

// Blocks the caller while it finds the board, sends the score and, if the score changed, shares
// and attaches the replay. Each of these waits has its own limit of steamWaitPumps pumps.
void steam_UploadScore(int32_t kind, int32_t level, int32_t score, const char *fileName)
{
    steamUploadCalls++;
    steamLastUploadKind = kind;
    steamLastUploadLevel = level;
    steamLastUploadScore = score;
    snprintf(steamLastUploadFile, sizeof steamLastUploadFile, "%s", fileName ? fileName : "");
    if (!steamOn || !steamUser_BLoggedOn()) return;

    steam_FindBoardNamed(kind, level);
    if (!steam_Wait(&boardFound, CALL_FIND)) steamLeaderboards.board = 0;

    scoreSent = 0;
    scoreChanged = 0;
    if (!steamLeaderboards.board) return;
    SteamCall call = steamStats_UploadLeaderboardScore(steamLeaderboards.board, STEAM_BOARD_KEEP_BEST, score);
    if (!call) {
        printf("Score could not be uploaded to Steam\n");
        return;
    }
    steam_Bind(CALL_SEND, call, steam_OnScoreSent);
    if (!steam_Wait(&scoreSent, CALL_SEND)) scoreChanged = 0;

    if (scoreChanged) {
        shareName = fileName;
        shareData = replayPacked;
        // replayPackedLast is the index of the last byte, so a last index of 99 means 100 bytes.
        shareSize = replayPackedLast + 1;
        steam_ShareReplay();
    }
}

// Works on what steam_UploadScore left: the board and the share pointers. Returns -1 without
// Steam, 1 if the file could not be written or its share started, 2 if sharing failed or attaching
// could not start, and 0 once the attach request has gone out.
int32_t steam_ShareReplay()
{
    if (!steamOn) return -1;
    CSteamLeaderboards *lb = &steamLeaderboards;
    bool started = false;
    // Only starting is retried. An error that arrives as the answer ends the attempt after the
    // wait below.
    for (int32_t t = 0; t < STEAM_TRIES && !started; t++) {
        lb->file = 0;
        replayShared = 0;
        if (lb->board && shareName && shareName[0] && shareData && shareSize > 0 && remoteStorage &&
            steamStorage_FileWrite(shareName, shareData, shareSize)) {
            SteamCall call = steamStorage_FileShare(shareName);
            steam_Bind(CALL_SHARE, call, steam_OnReplayShared);
            started = call != 0;
        }
    }
    if (!started) {
        log_Debug("STEAM UPLOAD:", "Filed to save file to local cloud save.");
        return 1;
    }
    if (!steam_Wait(&replayShared, CALL_SHARE) || !lb->file) return 2;

    started = false;
    for (int32_t t = 0; t < STEAM_TRIES && !started; t++) {
        replayAttached = 0;
        if (!lb->board) continue;
        SteamCall call = steamStats_AttachLeaderboardUGC(lb->board, lb->file);
        steam_Bind(CALL_ATTACH, call, steam_OnReplayAttached);
        started = call != 0;
    }
    if (!started) {
        log_Debug("STEAM UPLOAD:", "Filed to upload file to Steam Servers.");
        return 2;
    }
    // The outcome of this wait does not change the return value; a refusal is just printed by the
    // handler.
    steam_Wait(&replayAttached, CALL_ATTACH);
    return 0;
}

// Does not wait. The caller pumps until boardFound rises, calls steam_FetchRows, pumps until
// rowsFetched rises and then calls steam_CopyRows. Replays and ranks of the slot are cleared at
// once, so steam_RowHasReplay offers none from the old list meanwhile.
void steam_FindBoard(int32_t kind)
{
    if (!steamOn || !steamUser_BLoggedOn()) return;
    int32_t slot = steam_Slot(boardLevel, kind);
    if (slot >= 0) {
        memset(boardUgc[slot], 0, sizeof boardUgc[slot]);
        memset(boardRank[slot], 0, sizeof boardRank[slot]);
    }
    steam_FindBoardNamed(kind, boardLevel);
}

void steam_FetchRows(int32_t centre)
{
    if (!steamOn || !steamUser_BLoggedOn()) return;
    if (!steamLeaderboards.board) {
        // A board that was not found has no rows: an empty download, so the
        // waiting screen moves on instead of waiting for an answer that never comes.
        steamLeaderboards.count = 0;
        memset(steamLeaderboards.rows, 0, sizeof steamLeaderboards.rows);
        rowsFetched = 1;
        return;
    }
    int32_t request = boardFilter == BOARD_FILTER_FRIENDS        ? STEAM_ROWS_FRIENDS
                      : boardFilter == BOARD_FILTER_AROUND_USER ? STEAM_ROWS_AROUND_USER
                                                                 : STEAM_ROWS_GLOBAL;
    rowsFetched = 0;
    // Both ends are included, 200 rows in all: centre 100 asks for 1..200. Around the user Steam
    // counts relative to that user's place, so centre 0 asks for -99..100.
    SteamCall call = steamStats_DownloadLeaderboardEntries(steamLeaderboards.board, request, centre - 99, centre + 100);
    if (!call) {
        // Nothing will answer: an empty download, so a waiting screen moves on.
        steamLeaderboards.count = 0;
        memset(steamLeaderboards.rows, 0, sizeof steamLeaderboards.rows);
        rowsFetched = 1;
        return;
    }
    steam_Bind(CALL_ROWS, call, steam_OnRowsFetched);
}

void steam_CopyRows()
{
    if (!steamOn || !steamUser_BLoggedOn()) return;
    // The slot follows boardLevel and boardKind as they are now, so they must still name the board
    // whose rows were downloaded.
    int32_t slot = steam_Slot(boardLevel, boardKind);
    if (slot < 0) return;
    for (int32_t i = 0; i < STEAM_ROWS; i++) {
        const SteamRow *row = &steamLeaderboards.rows[i];
        boardUgc[slot][i] = row->file;
        boardRank[slot][i] = row->rank;
        boardScore[slot][i] = row->score;
        char *name = boardName[slot][i];
        name[0] = 0;
        if (row->score != 0) {
            const char *persona = steamFriends_GetFriendPersonaName(row->user);
            // Steam names are UTF-8, so a character outside ASCII takes several bytes and turns
            // into as many spaces below.
            snprintf(name, STEAM_NAME_SIZE, "%s", persona ? persona : "");
        } else {
            boardRank[slot][i] = 0;
        }
        // The font has no glyphs above 127.
        for (int32_t c = 0; name[c]; c++)
            if ((uint8_t)name[c] > 127) name[c] = ' ';
    }
}

int32_t steam_RowHasReplay(int32_t kind, int32_t row)
{
    int32_t slot = steam_Slot(boardLevel, kind);
    if (slot < 0 || row < 0 || row >= STEAM_ROWS) return 0;
    return boardUgc[slot][row] != 0 ? 1 : 0;
}

bool steam_FetchReplay(int32_t kind, int32_t row)
{
    if (!steamOn || !steam_RowHasReplay(kind, row)) return false;
    CSteamLeaderboards *lb = &steamLeaderboards;
    // The slot cannot be -1 here, because steam_RowHasReplay has already refused bad slots and
    // rows.
    lb->file = boardUgc[steam_Slot(boardLevel, kind)][row];
    replayFetchedLen = 0;
    replayFetched = 0;
    if (!remoteStorage || !replayPacked) return false;
    SteamCall call = steamStorage_UGCDownload(lb->file, 0);
    if (!call) return false;
    steam_Bind(CALL_REPLAY, call, steam_OnReplayFetched);
    if (!steam_Wait(&replayFetched, CALL_REPLAY)) return false;
    // Another player's file: checked as a playback file is before it plays.
    if (replayFetchedLen <= 0 || replayFetchedLen > REPLAY_PACKED_SIZE) {
        log_Write("Downloaded replay empty or too long:", lb->name);
        return false;
    }
    if (boardLevel < REPLAY_LEVEL_MIN || boardLevel > REPLAY_LEVEL_MAX) {
        log_Write("Downloaded replay names no playable level:", lb->name);
        return false;
    }
    // The length check above keeps this copy inside replayPacked. On every earlier return the
    // replay held there is untouched.
    memcpy(replayPacked, ugcBuffer, (size_t)replayFetchedLen);
    replayPackedLast = replayFetchedLen - 1;
    // The level comes from the board being shown, not from the downloaded data.
    replayLevel = boardLevel;
    return true;
}

// Delivers the answers of the requests that do not wait, so a screen showing a board has to call
// this regularly.
void steam_Pump()
{
    if (steam_Connected()) SteamAPI_RunCallbacks();
}

bool steam_Connected()
{
    return steamOn && steamUser_BLoggedOn();
}

// ---- Start-up and shutdown ---------------------------------------------------------------

int32_t steam_Init()
{
    steamOn = SteamAPI_Init() ? 1 : 0;
    if (!steamOn) return 0;
    const char *persona = steamFriends_GetPersonaName();
    snprintf(playerName, sizeof playerName, "%s", persona ? persona : "");

    memset(&steamLeaderboards, 0, sizeof steamLeaderboards);
    remoteStorage = steamStorage_Available();
    if (remoteStorage) steamStorage_SetCloudEnabledForApp(true);

    memset(&steamAchievements, 0, sizeof steamAchievements);
    memset(badgeAchieved, 0, sizeof badgeAchieved);
    // The id is set and the handler registered before the stats are requested, so the answer finds
    // both in place.
    steamAchievements.gameId = steamUtils_GetAppID();
    steam_RegisterStatsReceived(steam_OnStatsReceived, &steamAchievements);
    steamAchievements.registered = true;
    statsReceived = 0;
    bool loggedOn = steamUser_BLoggedOn();
    if (loggedOn) steamStats_RequestCurrentStats();

    steamId = steamUser_GetSteamID();
    // Padded to 17 digits, so the save directory name has a fixed minimum length even for a small
    // or zero id.
    snprintf(steamIdText, sizeof steamIdText, "%017llu", (unsigned long long)steamId);
    save_SetDir(steamIdText);
    log_Debug("STEAM64ID", saveDir);
    steamUtils_SetOverlayNotificationPosition(STEAM_OVERLAY_BOTTOM_LEFT);

    // A separate loop, since steam_Wait cancels a leaderboard call on time-out and stats have no
    // such slot. Logged off, nothing was requested and there is nothing to wait for.
    if (loggedOn) {
        for (int32_t i = 0; !statsReceived && i < steamWaitPumps; i++) {
            SteamAPI_RunCallbacks();
            if (!statsReceived) sys_Delay(1);
        }
        if (!statsReceived) {
            log_Write("Steam request timed out:", "achievements");
            // Gives up without stopping start-up: the badges stay false, and a late answer can
            // still fill them in.
            statsReceived = 1;
        }
    }
    return steamOn;
}

void steam_Shutdown()
{
    if (!steamOn) return;
    SteamAPI_Shutdown();
    for (SteamCall &c : steamLeaderboards.calls) {
        if (c) steam_CancelCallResult(c);
        c = 0;
    }
    if (steamAchievements.registered) steam_RegisterStatsReceived(nullptr, nullptr);
    steamAchievements.registered = false;
    // From here on the calls give their answers for a missing Steam; the copied board tables are
    // kept.
    steamOn = 0;
}
