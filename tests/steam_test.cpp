// The Steam layer against the scripted client, and with no client at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/steamworks.h"
#include "platform/steamworks_testing.h"
#include "runtime/replay.h"
#include "runtime/save.h"
#include "services/steam.h"

namespace {

// A scripted client with the two boards of level 3, the layer started on
// it, and a short packed replay ready to share.
class SteamLayer : public ::testing::Test {
protected:
    // The replay buffers must exist before the bytes are written below, so a failed allocation
    // stops the test here. The layer itself is not started: each test calls steam_Init once its
    // script is ready.
    void SetUp() override
    {
        ASSERT_TRUE(replay_Alloc());
        steamFake_Install();
        steamFake.user = 76561197960287930ull;
        Board(0, "Dream-02_Chapter-2_Best_Time");
        Board(1, "Dream-02_Chapter-2_High_Score");
        steamFake.boardCount = 2;
        // A short limit on waiting, so that the cases in which the client never answers end after
        // a few pumps.
        steamWaitPumps = 50;
        // Ten bytes, 1 to 10. replayPackedLast is the index of the last byte and not the length,
        // so 9 stands for the size of 10 that the upload test expects.
        for (int32_t i = 0; i < 10; i++) replayPacked[i] = (uint8_t)(i + 1);
        replayPackedLast = 9;
    }
    void TearDown() override
    {
        // The layer shuts down while the scripted client is still installed; only then is the
        // client removed. The rest puts back globals that the tests or steam_Init change, because
        // SteamAbsent expects the default directory and player name.
        steam_Shutdown();
        steamFake_Remove();
        steamOn = 0;
        steamWaitPumps = STEAM_WAIT_PUMPS;
        boardLevel = 1;
        boardKind = BOARD_BEST_TIME;
        boardFilter = BOARD_FILTER_GLOBAL;
        save_SetDir("savedata");
        snprintf(playerName, sizeof playerName, "Player1");
        replay_Free();
    }
    static void Board(int32_t i, const char *name)
    {
        snprintf(steamFake.boards[i].name, sizeof steamFake.boards[i].name, "%s", name);
    }
    // Fills one row of the script but does not raise rowCount; the test sets how many rows the
    // client delivers.
    static void Row(int32_t i, SteamUserId user, int32_t rank, int32_t score, SteamHandle file)
    {
        steamFake.rows[i] = SteamRow{user, rank, score, 0, file};
    }
};

// With no client the routines differ in how they report it: steam_Init gives 0, the achievement,
// stats and share calls give -1, and the void ones leave their flags alone.
TEST(SteamAbsent, EveryRoutineDoesNothingOrFails)
{
    steamFake_Remove();
    save_SetDir("savedata");
    EXPECT_EQ(steam_Init(), 0);
    EXPECT_EQ(steamOn, 0);
    EXPECT_STREQ(saveDir, "savedata");
    EXPECT_STREQ(playerName, "Player1");
    EXPECT_EQ(steam_SetAchievement("BB_04_0"), -1);
    EXPECT_EQ(steam_StoreStats(), -1);
    EXPECT_EQ(steam_ShareReplay(), -1);
    // Both flags are zeroed first, so a 1 afterwards could only come from the calls below.
    boardFound = rowsFetched = 0;
    steam_UploadScore(BOARD_BEST_TIME, 1, 100, "x");
    steam_FindBoard(BOARD_BEST_TIME);
    steam_FetchRows(1);
    steam_CopyRows();
    steam_Pump();
    EXPECT_EQ(boardFound, 0);
    EXPECT_EQ(rowsFetched, 0);
    EXPECT_EQ(steam_RowHasReplay(BOARD_BEST_TIME, 0), 0);
    EXPECT_FALSE(steam_FetchReplay(BOARD_BEST_TIME, 0));
    steam_Shutdown();
}

// Levels 1 and 16 are the two ends of the valid range. Level 0, level 17 and the unknown kind 3
// must each give an empty string, never a name from a neighbouring entry.
TEST(SteamBoardNames, ByLevelAndKind)
{
    struct Case { int32_t kind, level; const char *name; } cases[] = {
        {BOARD_BEST_TIME, 1, "Dream-01_Prologue_Best_Time"},
        {BOARD_HIGH_SCORE, 16, "Winter_High_Score"},
        {BOARD_HIGH_SCORE, 11, "Finale_High_Score"},
        {BOARD_BEST_TIME, 0, ""},
        {BOARD_BEST_TIME, 17, ""},
        {3, 5, ""},
    };
    for (const Case &c : cases) {
        char name[64];
        EXPECT_STREQ(steam_BoardName(c.kind, c.level, name, sizeof name), c.name) << c.kind << " " << c.level;
    }
}

TEST_F(SteamLayer, StartUpWithAndWithoutALoggedOnUser)
{
    struct Case { bool loggedOn; bool answers; bool achieved; } cases[] = {
        {true, true, true},
        {false, true, false},    // no stats asked, so none read
        {true, false, false},    // the client never answers: start-up still ends
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loggedOn * 2 + c.answers);
        steamFake_Install();
        steamFake.user = 76561197960287930ull;
        steamFake.loggedOn = c.loggedOn;
        // An answer would need about a thousand million pumps while the layer waits at most 50, so
        // for this case it never comes.
        if (!c.answers) steamFake.pumpsPerResult = 1 << 30;
        // An achievement ID maps to a badge index as first number * 7 + second number: BB_04_0 is
        // 4 * 7 + 0 = 28 and BB_21_6 is 21 * 7 + 6 = 153. Index 29, checked below, would be
        // BB_04_1, which is not held.
        snprintf(steamFake.held[0], sizeof steamFake.held[0], "BB_04_0");
        snprintf(steamFake.held[1], sizeof steamFake.held[1], "BB_21_6");
        steamFake.heldCount = 2;
        snprintf(steamFake.persona, sizeof steamFake.persona, "Ada");
        EXPECT_EQ(steam_Init(), 1);
        EXPECT_STREQ(saveDir, "76561197960287930");
        EXPECT_STREQ(playerName, "Ada");
        // statsReceived is 1 even in the case without an answer, so it marks the end of the wait
        // and does not prove that stats arrived.
        EXPECT_EQ(statsReceived, c.loggedOn ? 1 : 0) << "the wait ends, answered or not";
        // The first case sets these badges and the later two expect them false, so a restart of
        // the layer must not carry over what an earlier user had.
        EXPECT_EQ(badgeAchieved[28], c.achieved);
        EXPECT_EQ(badgeAchieved[153], c.achieved);
        EXPECT_FALSE(badgeAchieved[29]);
        EXPECT_LE(steamFake.pumps, steamWaitPumps);
        steam_Shutdown();
        EXPECT_EQ(steamOn, 0);
    }
    // A short ID is padded to 17 digits; stats for another game are ignored.
    steamFake_Install();
    steamFake.user = 42;
    // The stats do arrive and do hold BB_04_0, but under another game's ID, so badge 28 has to
    // stay unset.
    steamFake.statsGameId = 99;
    snprintf(steamFake.held[0], sizeof steamFake.held[0], "BB_04_0");
    steamFake.heldCount = 1;
    steam_Init();
    EXPECT_STREQ(saveDir, "00000000000000042");
    EXPECT_FALSE(badgeAchieved[28]);
}

TEST_F(SteamLayer, UploadSharesTheReplayOnlyWhenTheEntryImproves)
{
    steam_Init();
    // Only the high score board starts with an entry. The order of the cases matters: 6000 would
    // beat the first 5000 and fails to improve only because 7000 was sent before it.
    steamFake.boards[1].hasScore = true;
    steamFake.boards[1].score = 5000;
    struct Case { int32_t kind, score; bool improves; } cases[] = {
        {BOARD_HIGH_SCORE, 7000, true},
        {BOARD_HIGH_SCORE, 6000, false},
        {BOARD_BEST_TIME, 1234, true},   // no entry yet
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.score);
        // The client's counters run on across the cases, so each case compares against their
        // values from before its own upload.
        int32_t shares = steamFake.shareCalls, attaches = steamFake.attachCalls;
        steam_UploadScore(c.kind, 3, c.score, "savedata/0032.dat");
        EXPECT_EQ(scoreSent, 1);
        EXPECT_EQ(scoreChanged, c.improves ? 1 : 0);
        EXPECT_EQ(steamFake.lastUploadScore, c.score);
        EXPECT_EQ(steamFake.shareCalls - shares, c.improves ? 1 : 0);
        EXPECT_EQ(steamFake.attachCalls - attaches, c.improves ? 1 : 0);
        if (c.improves) {
            EXPECT_STREQ(steamFake.lastFileName, "savedata/0032.dat");
            EXPECT_EQ(steamFake.lastFileSize, 10);
        }
    }
}

TEST_F(SteamLayer, EachCallFailingEndsTheUploadWithoutAHang)
{
    // The three counts show how far the chain of find, upload, file write, share and attach got
    // before it broke. A failed share, for example, gives 1, 1, 0: the share was tried and the
    // attach never was. One failed write still ends in 1, 1, 1 because the write is tried again,
    // while 1000 failures outlast the retries.
    struct Case {
        const char *name;
        void (*script)();
        int32_t uploads, shares, attaches;
    } cases[] = {
        {"board missing", [] { steamFake.boardCount = 0; }, 0, 0, 0},
        {"upload fails", [] { steamFake.uploadFails = true; }, 1, 0, 0},
        {"file writes fail", [] { steamFake.fileWriteFailures = 1000; }, 1, 0, 0},
        {"share fails", [] { steamFake.shareResult = 2; }, 1, 1, 0},
        {"attach fails", [] { steamFake.attachResult = 2; }, 1, 1, 1},
        {"no storage", [] { steamFake.storageMissing = true; }, 1, 0, 0},
        {"never answers", [] { steamFake.pumpsPerResult = 1 << 30; }, 0, 0, 0},
        {"one write fails", [] { steamFake.fileWriteFailures = 1; }, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Installing again starts each case from a fresh script. The case's own script runs after
        // the board is set, so that it can take the board away, and before steam_Init, so that
        // start-up meets the failure too.
        steamFake_Install();
        Board(0, "Dream-02_Chapter-2_Best_Time");
        steamFake.boardCount = 1;
        c.script();
        steam_Init();
        steam_UploadScore(BOARD_BEST_TIME, 3, 900, "savedata/0031.dat");
        EXPECT_EQ(steamFake.uploadCalls, c.uploads);
        EXPECT_EQ(steamFake.shareCalls, c.shares);
        EXPECT_EQ(steamFake.attachCalls, c.attaches);
        // Start-up and the upload wait more than once, each time for a limited number of pumps;
        // all of it together must stay within 4 * 50 = 200.
        EXPECT_LE(steamFake.pumps, 4 * steamWaitPumps);
        // The layer stays usable after the failure.
        steamFake.pumpsPerResult = 0;
        // In the missing-board case boardCount is still 0 here and boardFound must become 1 all
        // the same, so the flag says that the lookup was answered, not that a board exists.
        steam_FindBoard(BOARD_BEST_TIME);
        for (int32_t i = 0; i < 5 && !boardFound; i++) steam_Pump();
        EXPECT_EQ(boardFound, 1);
        steam_Shutdown();
    }
}

TEST_F(SteamLayer, ABoardReportingAnotherNameIsLookedUpAgainABoundedNumberOfTimes)
{
    steam_Init();
    // The board is found under the name asked for but then reports another one, so every lookup
    // ends in a mismatch. The first try plus STEAM_REFINDS repeats is the limit.
    snprintf(steamFake.boards[0].reportedName, sizeof steamFake.boards[0].reportedName, "Other");
    steam_UploadScore(BOARD_BEST_TIME, 3, 900, "f");
    EXPECT_EQ(steamFake.findCalls, 1 + STEAM_REFINDS);
    EXPECT_EQ(steamFake.uploadCalls, 0) << "no score on a board of another name";
    EXPECT_EQ(boardFound, 1);
}

TEST_F(SteamLayer, RowsFillTheCacheSlotAndAreClampedAt200)
{
    steam_Init();
    boardLevel = 3;
    boardKind = BOARD_HIGH_SCORE;
    // A reported count of 0 makes the client report what it really delivered, as the 57 rows show.
    // The empty case comes last on purpose of order: the slot still holds 64 rows by then, and the
    // copy has to clear them.
    struct Case { int32_t delivered, reported, filled; } cases[] = {
        {57, 0, 57},
        {64, 1000, 64},   // the client claims 1000 rows; at most 200 are read
        {0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reported);
        steamFake.rowCount = c.delivered;
        steamFake.reportedRowCount = c.reported;
        // Users count up from 100, ranks from 1, and scores fall from 9000, so each row can be
        // told from its neighbours. Row 1 gets the invalid handle to stand for an entry without a
        // replay.
        for (int32_t i = 0; i < c.delivered; i++)
            Row(i, 100 + i, i + 1, 9000 - i, i == 1 ? STEAM_UGC_INVALID : 0x700 + i);
        if (c.delivered > 2) Row(2, 102, 3, 0, 0x702);   // a score of 0: no name, no rank
        steam_FindBoard(BOARD_HIGH_SCORE);
        // Five pumps are plenty for a client that answers promptly; if no answer comes, the
        // assertion after the loop stops the test.
        for (int32_t i = 0; i < 5 && !boardFound; i++) steam_Pump();
        ASSERT_EQ(boardFound, 1);
        steam_FetchRows(1);
        for (int32_t i = 0; i < 5 && !rowsFetched; i++) steam_Pump();
        ASSERT_EQ(rowsFetched, 1);
        steam_CopyRows();
        // The cache is indexed by level * 3 + kind, so level 3 starts at slot 9.
        const int32_t slot = 3 * 3 + BOARD_HIGH_SCORE;
        int32_t named = 0;
        for (int32_t i = 0; i < STEAM_ROWS; i++) {
            if (i >= c.filled) {
                EXPECT_EQ(boardScore[slot][i], 0) << i;
                EXPECT_EQ(boardRank[slot][i], 0) << i;
                EXPECT_EQ(boardUgc[slot][i], 0u) << i;
            }
            if (boardName[slot][i][0]) named++;
        }
        // Row 2 has a score of 0 and stays nameless, so 57 rows give 56 names and 64 give 63.
        EXPECT_EQ(named, c.filled > 2 ? c.filled - 1 : c.filled);
        if (c.filled > 2) {
            EXPECT_STREQ(boardName[slot][0], "Player 100");
            EXPECT_EQ(boardRank[slot][0], 1);
            EXPECT_EQ(boardScore[slot][0], 9000);
            EXPECT_EQ(steam_RowHasReplay(BOARD_HIGH_SCORE, 0), 1);
            EXPECT_EQ(steam_RowHasReplay(BOARD_HIGH_SCORE, 1), 0) << "the invalid handle means none";
            EXPECT_EQ(boardRank[slot][2], 0);
            EXPECT_STREQ(boardName[slot][2], "");
        }
        // The other kind's slot and the other levels are untouched.
        EXPECT_EQ(boardScore[3 * 3 + BOARD_BEST_TIME][0], 0);
    }
    // Row numbers just outside the cache, on either side, count as having no replay.
    EXPECT_EQ(steam_RowHasReplay(BOARD_HIGH_SCORE, -1), 0);
    EXPECT_EQ(steam_RowHasReplay(BOARD_HIGH_SCORE, STEAM_ROWS), 0);
    boardLevel = 17;   // slot 53: outside the cache
    steam_CopyRows();
    EXPECT_EQ(steam_RowHasReplay(BOARD_HIGH_SCORE, 0), 0);
}

TEST_F(SteamLayer, ADownloadedReplayIsCheckedBeforeItIsUsed)
{
    steam_Init();
    boardLevel = 3;
    boardKind = BOARD_BEST_TIME;
    steamFake.rowCount = 1;
    // The handle reaches the cache only through find, fetch and copy, in that order, since each
    // step works on the result of the one before.
    Row(0, 7, 1, 500, 0x900);
    steam_FindBoard(BOARD_BEST_TIME);
    for (int32_t i = 0; i < 5 && !boardFound; i++) steam_Pump();
    steam_FetchRows(1);
    for (int32_t i = 0; i < 5 && !rowsFetched; i++) steam_Pump();
    steam_CopyRows();
    ASSERT_EQ(steam_RowHasReplay(BOARD_BEST_TIME, 0), 1);

    struct Case { const char *name; int32_t size, result, pumps; bool ok; } cases[] = {
        {"whole", 200, 0, 0, true},
        {"empty", 0, 0, 0, false},
        {"failed", 200, 2, 0, false},
        {"never answers", 200, 0, 1 << 30, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < STEAM_FAKE_UGC; i++) steamFake.ugc[i] = (uint8_t)(i * 7 + 3);
        steamFake.ugcSize = c.size;
        steamFake.downloadResult = c.result;
        steamFake.pumpsPerResult = c.pumps;
        // Marker values, set anew for each case. The download's pattern begins with byte 3, so an
        // 0xAA still in place shows that nothing was copied.
        replayPackedLast = 4;
        replayPacked[0] = 0xAA;
        replayLevel = 1;
        EXPECT_EQ(steam_FetchReplay(BOARD_BEST_TIME, 0), c.ok);
        if (c.ok) {
            EXPECT_EQ(replayPackedLast, c.size - 1);
            EXPECT_EQ(memcmp(replayPacked, steamFake.ugc, (size_t)c.size), 0);
            // The level comes from the board being viewed, 3, and replaces the 1 set above, so
            // that the replay belongs to the right level.
            EXPECT_EQ(replayLevel, 3);
        } else {
            EXPECT_EQ(replayPackedLast, 4) << "a bad download leaves the buffers alone";
            EXPECT_EQ(replayPacked[0], 0xAA);
        }
    }
    // The last case left the client silent. It must answer again here, or the failure could come
    // from the wait instead of from the row having no replay.
    steamFake.pumpsPerResult = 0;
    EXPECT_FALSE(steam_FetchReplay(BOARD_BEST_TIME, 1)) << "a row without a replay downloads nothing";
}

TEST_F(SteamLayer, AchievementsReachTheClient)
{
    // The client is installed but the layer has not been started, and that alone makes the call
    // fail.
    EXPECT_EQ(steam_SetAchievement("BB_04_0"), -1);
    steam_Init();
    EXPECT_EQ(steam_SetAchievement("BB_04_0"), 1);
    EXPECT_EQ(steam_StoreStats(), 1);
    EXPECT_STREQ(steamFake.lastAchievement, "BB_04_0");
    // Exactly one store, so setting an achievement does not store by itself: the caller has to
    // follow it with steam_StoreStats.
    EXPECT_EQ(steamFake.storeCalls, 1);
}

}  // namespace
