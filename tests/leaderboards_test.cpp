// leaderboards_test.cpp — the leaderboards screen as logic, against the
// scripted Steam client and with none: loading both boards, the keys
// (filter, scrolling with its bounds, columns, back), the player's own entry
// under the around-user filter, the texts built from rows, the
// no-connection state, and a download that fails. The run that plays back
// from a download, and the pictures, are in gl_leaderboards_test.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/leaderboards.h"
#include "frontend/levelselect.h"
#include "frontend/results.h"
#include "frontend/results_screen.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "platform/steamworks_testing.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/replay.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "services/movie.h"
#include "services/steam.h"

namespace {

// Plays the leaderboards screen one update at a time and checks the global board state that each
// update leaves behind. A test scripts a Steam client with Client, opens the boards, then calls
// Step, which puts one key into menuKeys, runs leaderboard_Update and clears the keys. Loading
// advances through those same updates, so tests step until boardLoading drops before they read the
// cached rows, the cursor or the offsets. The state is global and part of it outlives a visit to
// the screen, so the fixture resets it on both sides of a test.
enum Key { NONE, CONFIRM, BACK, ALT, UP, DOWN, LEFT, RIGHT };

// Level 3 goes with the Dream-02_Chapter-2 names scripted in Client. A different level here needs
// different board names there, as levels 2 and 4 are chapters 1 and 3.
const int32_t LEVEL = 3;
// A slot is level times three plus the board kind, so level 3 counts from 9.
const int32_t TIMES = LEVEL * 3 + BOARD_BEST_TIME;    // cache slots of level 3
const int32_t SCORES = LEVEL * 3 + BOARD_HIGH_SCORE;

// Tests reach the screen's globals directly. A new test that changes another global must add it to
// TearDown, or the value leaks into the next test.
class Leaderboards : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(replay_Alloc());
        screen_ResetAll();
        leaderboard_Register();
        transitionActive = 0;
        movieOn = 0;
        gameState = GAME_STATE_FRONT_END;
        easyMode = 0;
        boardRow = 1;
        boardColumn = 0;
        // -1 means no novice flag is waiting to be restored; 0 or 1 would be a saved value that a
        // later update puts back into easyMode.
        boardSavedEasy = -1;
        memset(&menuKeys, 0, sizeof menuKeys);
        ClearCache();
        steamWaitPumps = 50;
    }
    // Rank 0 marks an unused entry, so clearing the ranks keeps rows of an earlier test from
    // passing as loaded ones.
    static void ClearCache()
    {
        memset(boardRank, 0, sizeof boardRank);
        memset(boardUgc, 0, sizeof boardUgc);
        memset(boardScore, 0, sizeof boardScore);
        memset(boardName, 0, sizeof boardName);
    }
    void TearDown() override
    {
        // The shutdown comes while the scripted client is still installed; only then is the client
        // removed.
        steam_Shutdown();
        steamFake_Remove();
        steamOn = 0;
        steamWaitPumps = STEAM_WAIT_PUMPS;
        boardLevel = 1;
        boardKind = BOARD_BEST_TIME;
        boardFilter = BOARD_FILTER_GLOBAL;
        boardLoading = boardFetchStarted = 0;
        boardScoresOffset = boardTimesOffset = 0;
        // Leaving the screen keeps the cursor, so it has to be put back by hand.
        boardRow = 1;
        boardColumn = 0;
        boardSavedEasy = -1;
        save_SetDir("savedata");
        snprintf(playerName, sizeof playerName, "Player1");
        screen_ResetAll();
        movieOn = 1;
        easyMode = 0;
        gameState = GAME_STATE_FRONT_END;
        memset(&menuKeys, 0, sizeof menuKeys);
        ClearCache();
        replay_Free();
    }

    // A client with level 3's two boards holding n rows (ranks 1..n), the
    // player's own at index own (or none), and a replay on every third row.
    static void Client(int32_t n, int32_t own = -1)
    {
        steamFake_Install();
        // This is the id Client gives to row own, which is how that row becomes the player's entry
        // and shows the persona name.
        steamFake.user = 4242;
        snprintf(steamFake.persona, sizeof steamFake.persona, "Ada");
        snprintf(steamFake.boards[0].name, sizeof steamFake.boards[0].name, "Dream-02_Chapter-2_Best_Time");
        snprintf(steamFake.boards[1].name, sizeof steamFake.boards[1].name, "Dream-02_Chapter-2_High_Score");
        steamFake.boardCount = 2;
        steamFake.rowCount = n;
        // Row 29 gets user 129, rank 30, score 500 + 290 = 790 and no replay, while row 3 gets
        // replay handle 0x903. With own at -1 no index matches, so the player has no entry. Both
        // boards serve these same rows.
        for (int32_t i = 0; i < n; i++)
            steamFake.rows[i] = SteamRow{ i == own ? 4242u : 100u + (SteamUserId)i, i + 1, 500 + 10 * i, 0,
                                          i % 3 == 0 ? 0x900u + (SteamHandle)i : STEAM_UGC_INVALID };
        // The script is complete before Steam starts, so tests that change steamFake afterwards
        // must do so before the load or download they want to affect.
        steam_Init();
        save_SetDir("savedata");
    }

    // Builds the whole key state anew, so no key from an earlier press stays down. Confirm, back
    // and alt set an edge flag as well as a pressed flag; the directions set only the pressed one.
    static void Press(Key k)
    {
        MenuKeys m = {};
        m.confirmEdge = m.confirmPressed = k == CONFIRM;
        m.backEdge = m.backPressed = k == BACK;
        m.altEdge = m.altPressed = k == ALT;
        m.upPressed = k == UP;
        m.downPressed = k == DOWN;
        m.leftPressed = k == LEFT;
        m.rightPressed = k == RIGHT;
        menuKeys = m;
    }

    // The key lasts for exactly one update. Without a key, a step just lets a pending load move
    // on.
    static void Step(Key k = NONE)
    {
        Press(k);
        leaderboard_Update();
        menuKeys = MenuKeys{};
    }

    // Opens the boards of level 3 as the level select does and lets them load.
    static int32_t OpenAndLoad(int32_t limit = 50)
    {
        leaderboard_Open(LEVEL, SCREEN_LEVEL_SELECT);
        // Opening starts a transition that nothing here plays out, so it is dropped and the target
        // screen is set directly.
        transitionActive = 0;
        menuScreen = SCREEN_LEADERBOARDS;
        int32_t steps = 0;
        // The limit keeps a load that never finishes from hanging the test. Reaching it returns
        // limit with boardLoading still set, so callers that depend on the rows should check that
        // flag.
        while (boardLoading && steps < limit) {
            Step();
            steps++;
        }
        return steps;
    }
};

TEST_F(Leaderboards, BothBoardsLoadBestTimesFirstIntoTheirColumns)
{
    Client(30);
    leaderboard_Open(LEVEL, SCREEN_RESULTS);
    EXPECT_EQ(boardLevel, LEVEL);
    EXPECT_EQ(leaderboardReturnScreen, SCREEN_RESULTS);
    EXPECT_EQ(transitionNext, SCREEN_LEADERBOARDS);
    // No step has run yet, so the opening itself must have asked for the first board.
    EXPECT_STREQ(steamFake.lastBoard, "Dream-02_Chapter-2_Best_Time");
    EXPECT_EQ(boardLoading, 1);
    EXPECT_FALSE(leaderboard_Offline());
    int32_t steps = 0;
    bool sawHighScores = false;
    // Steps by hand instead of using OpenAndLoad, because boardKind names the high scores only
    // while the second board loads and is back at best times when the loop ends.
    while (boardLoading && steps < 50) {
        Step();
        steps++;
        if (boardKind == BOARD_HIGH_SCORE) sawHighScores = true;
    }
    EXPECT_EQ(boardLoading, 0);
    EXPECT_TRUE(sawHighScores);
    EXPECT_EQ(boardKind, BOARD_BEST_TIME) << "idle again";
    EXPECT_EQ(steamFake.findCalls, 2);
    EXPECT_EQ(steamFake.downloadCalls, 2);
    EXPECT_STREQ(steamFake.lastBoard, "Dream-02_Chapter-2_High_Score");
    for (int32_t slot : { TIMES, SCORES }) {
        EXPECT_EQ(boardRank[slot][0], 1);
        EXPECT_EQ(boardRank[slot][29], 30);
        // The entry after the last row keeps rank 0, which marks the end of the list.
        EXPECT_EQ(boardRank[slot][30], 0);
        EXPECT_EQ(boardScore[slot][29], 790);
        EXPECT_STREQ(boardName[slot][1], "Player 101");
    }
}

TEST_F(Leaderboards, KeysMoveTheCursorWithinTheRowsAndScrollTheColumn)
{
    Client(30);
    OpenAndLoad();
    ASSERT_EQ(boardLoading, 0);
    // The cases run in sequence, each starting where the one before stopped. The cursor has rows 1
    // to 18 and the entry under it is row + offset - 1. From row 1, 17 downs reach row 18, 5 more
    // scroll to offset 5, and the next 20 stop at 12, because 18 + 12 - 1 = 29 is the last of 30
    // entries. Column 0 scrolls the high scores and column 1 the best times, each with its own
    // offset, while both share the row.
    struct Case {
        const char *name;
        Key key;
        int32_t times;
        int32_t row, column, scores, timesOffset;
    } cases[] = {
        { "up on the first row stays", UP, 1, 1, 0, 0, 0 },
        { "down to the last cursor row", DOWN, 17, 18, 0, 0, 0 },
        { "down past it scrolls the column", DOWN, 5, 18, 0, 5, 0 },
        { "down to the last entry", DOWN, 20, 18, 0, 12, 0 },   // entry 29 under the cursor
        { "down on the last entry stays", DOWN, 3, 18, 0, 12, 0 },
        { "right: the best times", RIGHT, 1, 18, 1, 12, 0 },
        { "up in that column moves the row", UP, 17, 1, 1, 12, 0 },
        { "up on row 1 scrolls only to the top", UP, 3, 1, 1, 12, 0 },
        { "left: the high scores again", LEFT, 1, 1, 0, 12, 0 },
        { "up scrolls the high scores back", UP, 12, 1, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < c.times; i++) Step(c.key);
        EXPECT_EQ(boardRow, c.row);
        EXPECT_EQ(boardColumn, c.column);
        EXPECT_EQ(boardScoresOffset, c.scores);
        EXPECT_EQ(boardTimesOffset, c.timesOffset);
        // The arrow is pushed even when nothing can move, as in the first case.
        if (c.key == UP) {
            EXPECT_EQ(boardArrowTimerUp, BOARD_ARROW_PUSH);
        }
        if (c.key == DOWN) {
            EXPECT_EQ(boardArrowTimerDown, BOARD_ARROW_PUSH) << "every down step pushes the arrow";
        }
        EXPECT_EQ(boardLoading, 0);
    }
    // The cursor never stands past the last entry.
    Step(DOWN);
    EXPECT_EQ(boardRow + boardScoresOffset - 1, 1);
    // From row 2, 16 steps reach row 18 and 12 scroll to the end; the remaining 12 must change
    // nothing.
    for (int32_t i = 0; i < 40; i++) Step(DOWN);
    EXPECT_EQ(boardRow + boardScoresOffset - 1, 29);
}

TEST_F(Leaderboards, AShortBoardNeitherScrollsNorPassesItsLastEntry)
{
    // Eighteen entries fit without scrolling. With 19, the cursor stops on row 18 and the column
    // scrolls by 1.
    struct Case { int32_t rows, lastRow; } cases[] = { { 5, 5 }, { 1, 1 }, { 18, 18 }, { 19, 18 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        Client(c.rows);
        // The row survives reopening, so each case has to start it from the top.
        boardRow = 1;
        OpenAndLoad();
        for (int32_t i = 0; i < 25; i++) Step(DOWN);
        EXPECT_EQ(boardRow, c.lastRow);
        EXPECT_EQ(boardScoresOffset, c.rows > 18 ? c.rows - 18 : 0);
        steam_Shutdown();
    }
    // An empty board: nothing moves.
    Client(0);
    boardRow = 1;
    OpenAndLoad();
    // The 19-row case left ranked rows and an offset of 1 in the globals. Both must be gone once
    // the empty board has loaded, or this step would move the cursor or the offset check would
    // fail.
    Step(DOWN);
    EXPECT_EQ(boardRow, 1);
    EXPECT_EQ(boardScoresOffset, 0);
}

TEST_F(Leaderboards, AltCyclesTheFilterAndReloadsBothBoards)
{
    Client(30);
    OpenAndLoad();
    Step(DOWN);
    for (int32_t i = 0; i < 20; i++) Step(DOWN);
    // 21 downs give 17 cursor moves and an offset of 4, so the zero expected after the first
    // filter change proves a reset.
    ASSERT_GT(boardScoresOffset, 0);
    static const int32_t next[3] = { BOARD_FILTER_FRIENDS, BOARD_FILTER_AROUND_USER, BOARD_FILTER_GLOBAL };
    for (int32_t expected : next) {
        SCOPED_TRACE(expected);
        // Counted as a difference, since earlier loads also added finds. Exactly 2 per change, one
        // for each board, also shows that the ALT pressed during loading started no further load.
        int32_t finds = steamFake.findCalls;
        Step(ALT);
        EXPECT_EQ(boardFilter, expected);
        EXPECT_EQ(boardLoading, 1);
        EXPECT_EQ(boardScoresOffset, 0);
        EXPECT_EQ(boardTimesOffset, 0);
        // While loading only back acts.
        int32_t row = boardRow;
        Step(DOWN);
        Step(ALT);
        EXPECT_EQ(boardRow, row);
        EXPECT_EQ(boardFilter, expected);
        while (boardLoading) Step();
        EXPECT_EQ(steamFake.findCalls - finds, 2);
    }
}

TEST_F(Leaderboards, AroundTheUserThePlayersEntryStandsTenRowsDown)
{
    // The offset is the player's index minus 10, but not below 0: index 25 gives 15, index 4 gives
    // 0. It may pass 12, the furthest that key scrolling goes with 30 entries. Without an own
    // entry the list starts at the top.
    struct Case { int32_t own, offset; } cases[] = { { 4, 0 }, { 10, 0 }, { 25, 15 }, { -1, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.own);
        Client(30, c.own);
        // Set before opening, so the very first load already uses this filter.
        boardFilter = BOARD_FILTER_AROUND_USER;
        OpenAndLoad();
        EXPECT_EQ(boardScoresOffset, c.offset);
        EXPECT_EQ(boardTimesOffset, c.offset);
        if (c.own >= 0) {
            EXPECT_STREQ(boardName[SCORES][c.own], "Ada");
        }
        // Back resets the filter and the offsets.
        transitionActive = 0;
        Step(BACK);
        EXPECT_EQ(boardFilter, BOARD_FILTER_GLOBAL);
        EXPECT_EQ(boardScoresOffset, 0);
        steam_Shutdown();
    }
}

TEST_F(Leaderboards, BackLeavesAtOnceAlsoWhileLoading)
{
    Client(30);
    // Results take several pumps to arrive, so one step leaves the load unfinished for BACK to
    // interrupt.
    steamFake.pumpsPerResult = 3;
    leaderboard_Open(LEVEL, SCREEN_RESULTS);
    transitionActive = 0;
    Step();
    ASSERT_EQ(boardLoading, 1);
    // A nonzero value makes the reset to 0 visible.
    boardLoadingTicks = 7;
    Step(BACK);
    EXPECT_EQ(boardLoading, 0);
    EXPECT_EQ(boardFetchStarted, 0);
    EXPECT_EQ(boardLoadingTicks, 0);
    EXPECT_EQ(boardKind, BOARD_BEST_TIME);
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_RESULTS);
    // The cursor survives between visits.
    boardRow = 7;
    boardColumn = 1;
    transitionActive = 0;
    OpenAndLoad();
    EXPECT_EQ(boardRow, 7);
    EXPECT_EQ(boardColumn, 1);
}

TEST_F(Leaderboards, WithoutAConnectionTheScreenSaysSoAndBackStillLeads)
{
    // The lambdas capture nothing, so they convert to plain function pointers. The first two cases
    // count as offline within 5 steps; the silent client needs the full BOARD_WAIT_STEPS.
    struct Case {
        const char *name;
        void (*client)();
        int32_t steps;
    } cases[] = {
        { "no client", [] { steamFake_Remove(); steam_Init(); }, 5 },
        { "nobody logged on", [] { Client(30); steamFake.loggedOn = false; }, 5 },
        { "a client that never answers", [] { Client(30); steamFake.pumpsPerResult = 1 << 30; }, BOARD_WAIT_STEPS },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.client();
        leaderboard_Open(LEVEL, SCREEN_LEVEL_SELECT);
        transitionActive = 0;
        // Neither key may act here, since boardLoading stays set for as long as the screen is
        // offline.
        for (int32_t i = 0; i < c.steps; i++) Step(i % 2 ? ALT : DOWN);
        EXPECT_EQ(boardLoading, 1);
        EXPECT_TRUE(leaderboard_Offline());
        EXPECT_EQ(boardFilter, BOARD_FILTER_GLOBAL);
        Step(BACK);
        EXPECT_EQ(boardLoading, 0);
        EXPECT_EQ(transitionNext, SCREEN_LEVEL_SELECT);
        // A leftover count would bring the next visit closer to being offline before its client
        // had time to answer.
        EXPECT_EQ(boardWaitSteps, 0) << "a visit starts afresh";
        steam_Shutdown();
        steamFake_Remove();
    }
    EXPECT_EQ(steamOn, 0);
}

TEST_F(Leaderboards, TextsFromRowsAreFormattedAndBounded)
{
    // Scores above 999,999 are shown as 999,999.
    struct Score { int32_t score; const char *text; } scores[] = {
        { 999, "999" }, { 1000, "1,000" }, { 1234, "1,234" }, { 999999, "999,999" }, { 1234567, "999,999" }, { 0, "0" },
    };
    for (const Score &s : scores) {
        char out[16];
        leaderboard_FormatScore(s.score, out, sizeof out);
        EXPECT_STREQ(out, s.text) << s.score;
    }
    char tiny[4];
    // Four bytes hold three characters and the terminator, so "1,234" is cut to "1,2".
    leaderboard_FormatScore(1234, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "1,2");

    // Captions: the name comes from the network, so it is cut, never overrun.
    Client(4);
    // User 102 is the row at index 2, so the long name shows up in entry 2 of both boards.
    steamFake.friends[0] = SteamFakeFriend{ 102, {} };
    memset(steamFake.friends[0].name, 'w', 299);
    steamFake.friendCount = 1;
    // Times count sixtieths of a second: 216000 is one hour, 3 * 3600 three minutes, 7 * 60 seven
    // seconds and 30 half a second. It must follow Client, which rewrites the rows.
    steamFake.rows[3].score = 216000 + 3 * 3600 + 7 * 60 + 30;   // 1:03:07.50
    OpenAndLoad();
    struct Caption { int32_t kind, entry; const char *text; } captions[] = {
        { BOARD_HIGH_SCORE, 0, "Player 100 - Rank 1 - Score 500" },
        { BOARD_BEST_TIME, 1, "Player 101 - Rank 2 - Time 0:08.50" },
        { BOARD_BEST_TIME, 3, "Player 103 - Rank 4 - Time 1:03:07.50" },
        { BOARD_BEST_TIME, 200, "" },
        { BOARD_BEST_TIME, -1, "" },
    };
    for (const Caption &c : captions) {
        char out[REPLAY_CAPTION_SIZE];
        leaderboard_BuildCaption(c.kind, c.entry, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.entry;
    }
    EXPECT_EQ(strlen(boardName[TIMES][2]), (size_t)STEAM_NAME_SIZE - 1);
    char out[REPLAY_CAPTION_SIZE];
    leaderboard_BuildCaption(BOARD_BEST_TIME, 2, out, sizeof out);
    // Entry 2 scores 520, which is 8 seconds and 40 sixtieths; 0.666 is cut to .66, not rounded.
    EXPECT_EQ(std::string(out), std::string(STEAM_NAME_SIZE - 1, 'w') + " - Rank 3 - Time 0:08.66");
    char small[20];
    leaderboard_BuildCaption(BOARD_HIGH_SCORE, 2, small, sizeof small);
    EXPECT_EQ(std::string(small), std::string(19, 'w'));
}

TEST_F(Leaderboards, ConfirmStartsNothingWithoutAUsableReplay)
{
    Client(30);
    // Index 1 is cursor row 2, and Client gave it no replay. The handle must be in place before
    // the load copies the rows into the cache.
    steamFake.rows[1].file = 0x901;   // the best time on row 2 has one, its download fails
    OpenAndLoad();
    easyMode = 1;
    struct Case {
        const char *name;
        int32_t column, row;
        int32_t downloads;
    } cases[] = {
        { "an entry without a replay", 0, 3, 0 },
        { "past the last entry", 1, 18, 0 },
        { "a download that fails", 1, 2, 1 },
        { "an empty download", 1, 1, 1 },
    };
    steamFake.downloadResult = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.row == 1) {
            steamFake.downloadResult = 0;
            steamFake.ugcSize = 0;
        }
        boardColumn = c.column;
        boardRow = c.row;
        // Row 18 with offset 20 points at entry 37, past the 30 loaded. The offset returns to 0
        // right after the key, so later cases count from the top again.
        if (c.row == 18) boardTimesOffset = 20;
        // Emptied first, so any text found afterwards was written by this confirm. A download that
        // fails still leaves its caption, because the caption does not depend on the result.
        replayCaption[0] = 0;
        int32_t before = steamFake.ugcDownloadCalls;
        Step(CONFIRM);
        boardTimesOffset = 0;
        EXPECT_EQ(steamFake.ugcDownloadCalls - before, c.downloads);
        EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
        // A replay that does not start must neither clear the novice flag nor save it for
        // restoring.
        EXPECT_EQ(easyMode, 1);
        EXPECT_EQ(boardSavedEasy, -1);
        EXPECT_EQ(transitionActive, 0);
        EXPECT_EQ(replayCaption[0] != 0, c.downloads > 0) << "the caption is built only for a replay";
    }
}

TEST_F(Leaderboards, TheNoviceFlagComesBackOnceTheWatchedRunHasLeftPlay)
{
    // As a leaderboard run leaves it: saved, cleared, and the screen updated
    // again after the replay results or the pause menu's quit.
    boardSavedEasy = 1;
    easyMode = 0;
    gameState = GAME_STATE_REPLAY;
    Step();
    EXPECT_EQ(easyMode, 0) << "not while the run plays";
    gameState = GAME_STATE_FRONT_END;
    Step();
    EXPECT_EQ(easyMode, 1);
    EXPECT_EQ(boardSavedEasy, -1);
    // With boardSavedEasy back at -1, a further update must leave easyMode alone.
    Step();
    EXPECT_EQ(easyMode, 1);
}

TEST_F(Leaderboards, TheLevelSelectAndTheResultsCardOpenTheBoards)
{
    Client(30);
    levelSelect_Register();
    results_Register();
    levelSelectCursor = 4;
    levelSelectMax = 11;
    // Press is used without Step because the update under test belongs to another screen.
    Press(ALT);
    levelSelect_Update();
    EXPECT_EQ(transitionNext, SCREEN_LEADERBOARDS);
    EXPECT_EQ(boardLevel, 4);
    EXPECT_EQ(boardLoading, 1);
    EXPECT_STREQ(steamFake.lastBoard, "Dream-02_Chapter-3_Best_Time");

    transitionActive = 0;
    // Cleared by hand so that the 1 checked below can only come from the results card opening the
    // boards.
    boardLoading = 0;
    currentLevel = 2;
    // These timers and the zero card offset put the results card in a state where it accepts ALT.
    resultsTimer = 500;
    bannerTimer = -1;
    endPictureTimer = -1;
    cardOffset = 0.0f;
    easyMode = 1;   // novice results open the level's boards too
    Press(ALT);
    results_Update();
    EXPECT_EQ(transitionNext, SCREEN_LEADERBOARDS);
    EXPECT_EQ(leaderboardReturnScreen, SCREEN_RESULTS);
    EXPECT_EQ(boardLevel, 2);
    EXPECT_EQ(boardLoading, 1);
    EXPECT_STREQ(steamFake.lastBoard, "Dream-02_Chapter-1_Best_Time");
}

}  // namespace
