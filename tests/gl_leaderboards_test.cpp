// gl_leaderboards_test.cpp — the leaderboards screen in the game's real
// window on the generated content: reached from the level select with no
// Steam client (the no-connection page, back to the level select), then
// against the scripted client (loading, then rows); and a run downloaded
// from a board that plays back in the real frame exactly as the kept run
// plays from its file, with the novice flag off while it plays and back
// after. Pictures are written under the build folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/assets.h"
#include "frontend/leaderboards.h"
#include "frontend/levelselect.h"
#include "frontend/pause.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "graphics/font.h"
#include "graphics/gfx.h"
#include "graphics/video.h"
#include "platform/steamworks_testing.h"
#include "platform/vidplay_testing.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "runtime/save.h"
#include "runtime/sysclock.h"
#include "services/audio.h"
#include "services/movie.h"
#include "services/steam.h"
#include "support/determinism.h"
#include "support/frontend_window.h"
#include "support/temp_dir.h"

namespace {

const std::string FIXTURE = std::string(QG_TEST_FIXTURES) + "/level1_run.rpy";

class LeaderboardsWindow : public FrontendWindowTest {
protected:
    void SetUp() override
    {
        Prepare();
        saveDir = dir.path.c_str();
        steamFake_Remove();
        Start();
        ASSERT_EQ(steamOn, 0);
        SkipOpening();
    }

    void TearDown() override
    {
        steam_Shutdown();
        steamFake_Remove();
        steamOn = 0;
        det_ReleaseKeys();
        movie_Shutdown();
        gfx_FreeAll();
        input_Shutdown();
        objects_FreeAll();
        frontend_Free();
        video_CloseWindow();
        SDL_Quit();
        pause_Reset();
        Restore();
        boardLevel = 1;
        boardKind = BOARD_BEST_TIME;
        boardFilter = BOARD_FILTER_GLOBAL;
        boardLoading = boardFetchStarted = 0;
        boardScoresOffset = boardTimesOffset = 0;
        boardRow = 1;
        boardColumn = 0;
        boardSavedEasy = -1;
        memset(boardRank, 0, sizeof boardRank);
        memset(boardScore, 0, sizeof boardScore);
        memset(boardUgc, 0, sizeof boardUgc);
        memset(boardName, 0, sizeof boardName);
        snprintf(playerName, sizeof playerName, "Player1");
        save_SetDir("savedata");
    }

    // A scripted client started as the game starts it; the save directory
    // stays the test's.
    void Client()
    {
        steamFake_Install();
        steamFake.user = 4242;
        snprintf(steamFake.persona, sizeof steamFake.persona, "Ada Quill");
        steam_Init();
        saveDir = dir.path.c_str();
    }
    static void Boards(const char *level)
    {
        snprintf(steamFake.boards[0].name, sizeof steamFake.boards[0].name, "%s_Best_Time", level);
        snprintf(steamFake.boards[1].name, sizeof steamFake.boards[1].name, "%s_High_Score", level);
        steamFake.boardCount = 2;
    }

    // Pixels inside a rectangle (y down) darker than the page's ink.
    static int Dark(int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const unsigned char *p = &captured[((size_t)(VIRTUAL_H - 1 - y) * VIRTUAL_W + (size_t)x) * 4];
                if (p[0] + p[1] + p[2] < 150) n++;
            }
        return n;
    }

    // Alt on story level 3 of the level select, then the page-flip video.
    void OpenFromTheLevelSelect()
    {
        menuScreen = SCREEN_LEVEL_SELECT;
        levelSelectMax = 11;
        levelSelectCursor = 3;
        PushKey(SDLK_LSHIFT);
        game_Frame();
        ASSERT_EQ(transitionNext, SCREEN_LEADERBOARDS);
        RunUntil([] { return !transitionActive; }, 400);
        ASSERT_EQ(menuScreen, SCREEN_LEADERBOARDS);
    }
};

} // namespace

TEST_F(LeaderboardsWindow, WithoutSteamTheLevelSelectOpensTheNoConnectionPage)
{
    OpenFromTheLevelSelect();
    for (int i = 0; i < 40; i++) game_Frame();
    EXPECT_EQ(boardLoading, 1);
    EXPECT_TRUE(leaderboard_Offline());
    Picture("leaderboards_no_connection.png");
    EXPECT_GT(Brightness(100, 220, 380, 640), 120.0) << "the page shows";
    EXPECT_LT(Brightness(420, 300, 860, 420), 80.0) << "the panel shows";
    EXPECT_GT(Dark(400, 290, 880, 430), 10000);
    EXPECT_EQ(Dark(110, 230, 380, 640), 0) << "no rows";

    PushKey(SDLK_ESCAPE);
    game_Frame();
    EXPECT_EQ(transitionNext, SCREEN_LEVEL_SELECT);
    RunUntil([] { return !transitionActive; }, 400);
    EXPECT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(boardLoading, 0);
    std::string log = Log();
    EXPECT_EQ(log.find("FILE Error"), std::string::npos) << log;
}

TEST_F(LeaderboardsWindow, AgainstTheClientTheBoardsLoadIntoRows)
{
    Client();
    Boards("Dream-02_Chapter-2");
    steamFake.pumpsPerResult = 40;   // slow enough to see the loading page
    steamFake.rowCount = 40;
    for (int32_t i = 0; i < 40; i++)
        steamFake.rows[i] = SteamRow{ i == 2 ? 4242u : 100u + (SteamUserId)i, i + 1, 990000 - 137 * i * i, 0,
                                      i % 4 == 1 ? 0x900u + (SteamHandle)i : STEAM_UGC_INVALID };
    steamFake.friends[0] = SteamFakeFriend{ 105, {} };
    snprintf(steamFake.friends[0].name, sizeof steamFake.friends[0].name, "%s",
             "Wilhelmina Wormwood-Whitlock of the Weeping Willows");
    steamFake.friendCount = 1;
    OpenFromTheLevelSelect();
    ASSERT_EQ(boardLoading, 1);
    Picture("leaderboards_loading.png");
    EXPECT_FALSE(leaderboard_Offline());
    RunUntil([] { return !boardLoading; }, 400);
    ASSERT_EQ(boardLoading, 0);
    for (int i = 0; i < 2; i++) {
        PushKey(SDLK_DOWN);
        game_Frame();
        game_Frame();
    }
    Picture("leaderboards_rows.png");
    EXPECT_GT(Brightness(100, 220, 380, 640), 100.0);
    EXPECT_GT(Dark(60, 207, 580, 640), 3000) << "the left column's rows";
    EXPECT_GT(Dark(700, 207, 1220, 640), 3000) << "the right column's rows";
    // The long name (entry 5, row 6 at y 327) is cut inside its column.
    EXPECT_GT(Dark(284, 330, 500, 348), 100);
    EXPECT_EQ(Dark(540, 330, 584, 348), 0);

    // Scrolled to the end of the high scores, then the other column.
    for (int i = 0; i < 45; i++) {
        PushKey(SDLK_DOWN);
        game_Frame();
        game_Frame();
    }
    EXPECT_EQ(boardRow + boardScoresOffset - 1, 39);
    PushKey(SDLK_RIGHT);
    Picture("leaderboards_scrolled.png");
    EXPECT_EQ(boardColumn, 1);
    std::string log = Log();
    EXPECT_EQ(log.find("FILE Error"), std::string::npos) << log;
}

TEST_F(LeaderboardsWindow, ADownloadedRunPlaysBackAsItsRecordingDid)
{
    DeterminismPlayback recorded = det_PlayFile(FIXTURE);
    ASSERT_TRUE(recorded.loaded) << recorded.failure;
    ASSERT_EQ(recorded.level, 1);
    ASSERT_GT(recorded.hashes.size(), 100u);

    // The kept run, served as another player's attached replay: the file's
    // packed stream after its level and length words.
    uint8_t *data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(bytes_LoadFile(FIXTURE.c_str(), &data, &size, 4096));
    ASSERT_GT(size, 8u);
    Client();
    Boards("Dream-01_Prologue");
    steamFake.rowCount = 1;
    steamFake.rows[0] = SteamRow{ 77, 1, 4000, 0, 0x900 };
    memcpy(steamFake.ugc, data + 8, size - 8);
    steamFake.ugcSize = (int32_t)(size - 8);
    bytes_FreeFile(data);

    // Opened from a novice results card.
    easyMode = 1;
    menuScreen = SCREEN_RESULTS;
    leaderboard_Open(1, SCREEN_RESULTS);
    RunUntil([] { return !transitionActive && !boardLoading; }, 400);
    ASSERT_EQ(menuScreen, SCREEN_LEADERBOARDS);
    ASSERT_EQ(boardLoading, 0);
    boardColumn = 1;
    boardRow = 1;

    DetFrameScope scope;
    ASSERT_TRUE(scope.ok) << scope.failure;
    det_RestBetweenRuns();
    PushKey(SDLK_RETURN);
    det_Frame(ScriptStep{});
    ASSERT_EQ(gameState, GAME_STATE_REPLAY);
    EXPECT_EQ(easyMode, 0);
    EXPECT_EQ(currentLevel, 1);
    EXPECT_STREQ(replayCaption, "Player 77 - Rank 1 - Time 1:06.66");
    EXPECT_EQ(steamFake.ugcDownloadCalls, 1);

    std::vector<uint64_t> hashes{ det_HashWorld() };
    std::vector<int32_t> steps{ 0 };
    while (gameState == GAME_STATE_REPLAY && replayPos <= recorded.frames && hashes.size() < 100000) {
        det_Frame(ScriptStep{});
        hashes.push_back(det_HashWorld());
        steps.push_back(replayPos);
        EXPECT_EQ(easyMode, 0);
    }
    ASSERT_EQ(hashes.size(), recorded.hashes.size());
    EXPECT_EQ(steps, recorded.hashSteps);
    size_t firstDiff = hashes.size();
    for (size_t i = 0; i < hashes.size() && firstDiff == hashes.size(); i++)
        if (hashes[i] != recorded.hashes[i]) firstDiff = i;
    EXPECT_EQ(firstDiff, hashes.size()) << "first differing frame at step " << steps[firstDiff < steps.size() ? firstDiff : 0];

    // The run ends on its results; confirm comes back here, with the novice flag.
    EXPECT_EQ(menuScreen, recorded.end.screen);
    EXPECT_EQ(menuScreen, SCREEN_REPLAY_RESULTS);
    EXPECT_EQ(easyMode, 0);
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(menuScreen, SCREEN_LEADERBOARDS);
    game_Frame();
    EXPECT_EQ(easyMode, 1);
    EXPECT_EQ(boardSavedEasy, -1);
}
