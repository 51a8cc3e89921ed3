// The Steam client interface: absent on this machine, and the scripted
// client the Steam layer's tests drive.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/steamworks.h"
#include "platform/steamworks_testing.h"

namespace {

// Two tests drive the Steam wrappers, first with the scripted client removed, then with it
// installed. A request that takes time hands back a call id; the test ties that id to Record and
// an Answers, then pumps SteamAPI_RunCallbacks until the answer lands there. The scripted client
// is one global, so each test sets its presence before anything else, and the second removes it at
// the end.
struct Answers {
    int32_t calls = 0;
    SteamResult last = {};
};

void Record(void *ctx, const SteamResult *r, bool)
{
    Answers *a = (Answers *)ctx;
    a->calls++;
    // The result is copied whole because the test reads it after the pump has returned.
    a->last = *r;
}

TEST(Steamworks, WithoutAClientEveryCallFails)
{
    steamFake_Remove();
    EXPECT_FALSE(SteamAPI_Init());
    EXPECT_FALSE(steamUser_BLoggedOn());
    EXPECT_EQ(steamUser_GetSteamID(), 0u);
    EXPECT_FALSE(steamStats_SetAchievement("BB_04_0"));
    EXPECT_FALSE(steamStats_StoreStats());
    EXPECT_FALSE(steamStats_ResetAllStats(true));
    EXPECT_EQ(steamStats_FindLeaderboard("Dream-01_Prologue_Best_Time"), 0u);
    EXPECT_FALSE(steamStorage_Available());
    EXPECT_FALSE(steamStorage_FileWrite("x", "y", 1));
    EXPECT_EQ(steamStorage_UGCDownload(5, 0), 0u);
    SteamAPI_RunCallbacks();   // nothing to run, nothing breaks
    SteamAPI_Shutdown();
}

TEST(Steamworks, TheScriptedClientAnswersInsideTheCallbackPump)
{
    steamFake_Install();
    // With 2 here the answer comes on the third pump; the later 0 makes it come on the first.
    steamFake.pumpsPerResult = 2;
    snprintf(steamFake.boards[0].name, sizeof steamFake.boards[0].name, "Winter_High_Score");
    steamFake.boards[0].hasScore = true;
    steamFake.boards[0].score = 500;
    steamFake.boardCount = 1;
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_TRUE(steamUser_BLoggedOn());

    Answers a;
    SteamCall find = steamStats_FindLeaderboard("Winter_High_Score");
    ASSERT_NE(find, 0u);
    steam_SetCallResult(find, Record, &a);
    SteamAPI_RunCallbacks();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(a.calls, 0);   // two pumps of waiting
    SteamAPI_RunCallbacks();
    ASSERT_EQ(a.calls, 1);
    EXPECT_EQ(a.last.kind, STEAM_BOARD_FOUND);
    EXPECT_TRUE(a.last.found);
    SteamHandle board = a.last.board;
    EXPECT_STREQ(steamStats_GetLeaderboardName(board), "Winter_High_Score");

    // A worse score keeps the entry; a better one changes it.
    steamFake.pumpsPerResult = 0;
    struct Case {
        int32_t score;
        bool changed;
    } cases[] = { { 400, false }, { 900, true } };
    // The board holds 500: 400 leaves it and reports changed as false, 900 replaces it and reports
    // true. Both uploads still count as successes.
    for (const Case &c : cases) {
        a = Answers{};
        steam_SetCallResult(steamStats_UploadLeaderboardScore(board, STEAM_BOARD_KEEP_BEST, c.score), Record, &a);
        SteamAPI_RunCallbacks();
        ASSERT_EQ(a.calls, 1);
        EXPECT_TRUE(a.last.success);
        EXPECT_EQ(a.last.changed, c.changed) << c.score;
    }
    EXPECT_EQ(steamFake.boards[0].score, 900);

    // A board that does not exist is reported not found.
    a = Answers{};
    steam_SetCallResult(steamStats_FindLeaderboard("Nowhere"), Record, &a);
    SteamAPI_RunCallbacks();
    EXPECT_FALSE(a.last.found);

    // The account's achievements and the calls the game made.
    snprintf(steamFake.held[0], sizeof steamFake.held[0], "BB_04_0");
    steamFake.heldCount = 1;
    bool achieved = false;
    EXPECT_TRUE(steamStats_GetAchievement("BB_04_0", &achieved));
    EXPECT_TRUE(achieved);
    // achieved is still true from the call before, so the false checked next has to be written by
    // this call. The return value stays true even for an achievement not held.
    EXPECT_TRUE(steamStats_GetAchievement("BB_04_1", &achieved));
    EXPECT_FALSE(achieved);
    EXPECT_TRUE(steamStats_SetAchievement("BB_05_3"));
    EXPECT_STREQ(steamFake.lastAchievement, "BB_05_3");
    // Shutdown alone ends the logged-on state; the scripted client is still installed when that is
    // checked.
    SteamAPI_Shutdown();
    EXPECT_FALSE(steamUser_BLoggedOn());
    steamFake_Remove();
}

} // namespace
