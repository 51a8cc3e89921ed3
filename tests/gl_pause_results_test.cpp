// gl_pause_results_test.cpp — the pause menu and the results card in the
// game's real window on the generated content: the menu over the frozen
// level (which is the level's last frame), the help page and the quit
// prompt, the frozen-frame screen, and the kept level-1 run played to the
// goal into its results card, counted, stamped, ranked and left. Pictures
// are written under the build folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/assets.h"
#include "frontend/levelselect.h"
#include "frontend/pause.h"
#include "frontend/progress.h"
#include "frontend/results.h"
#include "frontend/results_screen.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "graphics/font.h"
#include "graphics/gfx.h"
#include "graphics/postfx.h"
#include "graphics/video.h"
#include "platform/vidplay_testing.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "runtime/sysclock.h"
#include "services/audio.h"
#include "services/movie.h"
#include "support/determinism.h"
#include "support/frontend_window.h"
#include "support/temp_dir.h"

namespace {

const std::string FIXTURE = std::string(QG_TEST_FIXTURES) + "/level1_run.rpy";

class PauseResultsWindow : public FrontendWindowTest {
protected:
    void SetUp() override
    {
        Prepare();
        saveDir = dir.path.c_str();
        Start();
        if (!fonts[FONT_BOLD].texture) font_Load();
        SkipOpening();
    }

    void TearDown() override
    {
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
    }

    void StartLevelOne()
    {
        easyMode = 0;
        tutorialMode = 0;
        gameState = GAME_STATE_LEVEL;
        music_Play(1);
        level_Start(1, 1);
    }

    // Pixels of two frames that differ inside a screen rectangle (y down).
    static int Differing(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b, int x0, int y0,
                         int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                size_t i = ((size_t)(VIRTUAL_H - 1 - y) * VIRTUAL_W + (size_t)x) * 4;
                if (memcmp(&a[i], &b[i], 3) != 0) n++;
            }
        return n;
    }
};

} // namespace

TEST_F(PauseResultsWindow, PauseMenuOverTheFrozenLevel)
{
    StartLevelOne();
    for (int i = 0; i < 80; i++) game_Frame();
    ASSERT_EQ(gameState, GAME_STATE_LEVEL);

    // Escape: the step that pauses still draws the level; that frame stays under the menu.
    PushKey(SDLK_ESCAPE);
    Picture("pause_level_frame.png");
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END);
    ASSERT_EQ(menuScreen, SCREEN_PAUSE);
    std::vector<unsigned char> levelFrame = captured;
    Picture("pause_menu.png");
    // Outside the panel (448..832 x 207..548) and the pages box of the pause
    // screen (bottom right) the picture is the level's last frame.
    EXPECT_EQ(Differing(levelFrame, captured, 0, 0, 1280, 207), 0);
    EXPECT_EQ(Differing(levelFrame, captured, 0, 207, 448, 720), 0);
    EXPECT_GT(Differing(levelFrame, captured, 448, 207, 832, 548), 20000);   // the panel is there
    for (int i = 0; i < 5; i++) game_Frame();
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);   // the world stays still

    // The help pages.
    PushKey(SDLK_DOWN);
    game_Frame();
    game_Frame();
    PushKey(SDLK_DOWN);
    game_Frame();
    EXPECT_EQ(pauseCursor, PAUSE_HELP);
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(helpPage, 0);
    Picture("pause_help.png");
    EXPECT_GT(Brightness(200, 200, 1000, 500), 60.0);
    PushKey(SDLK_ESCAPE);
    game_Frame();
    EXPECT_EQ(helpPage, -1);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);

    // The quit prompt, then out to the level select.
    PushKey(SDLK_DOWN);
    game_Frame();
    EXPECT_EQ(pauseCursor, PAUSE_QUIT);
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(pauseQuitPrompt, 1);
    Picture("pause_quit_prompt.png");
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);

    // Back in play and paused again: the frozen-frame screen shows the held
    // picture, which is the level's last frame.
    if (fboReady) {
        StartLevelOne();
        for (int i = 0; i < 10; i++) game_Frame();
        PushKey(SDLK_ESCAPE);
        Capture();
        ASSERT_EQ(menuScreen, SCREEN_PAUSE);
        EXPECT_EQ(pauseFrameHeld, 1);
        std::vector<unsigned char> last = captured;
        menuScreen = SCREEN_FROZEN_FRAME;
        Picture("frozen_frame.png");
        EXPECT_EQ(Differing(last, captured, 0, 0, 1280, 720), 0);
    }
    std::string log = Log();
    EXPECT_EQ(log.find("FILE Error"), std::string::npos) << log;
}

TEST_F(PauseResultsWindow, KeptLevelOneRunReachesItsResultsCard)
{
    uint8_t *data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(bytes_LoadFile(FIXTURE.c_str(), &data, &size, 1u << 20));
    ASSERT_TRUE(replay_LoadImage(data, size, FIXTURE.c_str()));
    bytes_FreeFile(data);
    replay_Decode();
    std::vector<ScriptStep> script;
    for (int32_t i = 0; i < replayFrames; i++) {
        InputFrame f = {};
        replay_DecodeStep(replayRaw[i], &f);
        script.push_back(ScriptStep{ (int8_t)f.moveX, (int8_t)f.moveY, (int8_t)f.jump, (int8_t)f.attack });
    }
    bannerTimer = -1;   // left over from an earlier card
    StartLevelOne();
    for (const ScriptStep &k : script) {
        if (gameState != GAME_STATE_LEVEL) break;
        det_Frame(k);
    }
    det_ReleaseKeys();
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END);
    ASSERT_EQ(menuScreen, SCREEN_RESULTS);

    for (int i = 0; i < 44; i++) game_Frame();
    Picture("results_slide.png");
    EXPECT_EQ(resultsTimer, 45);
    EXPECT_NEAR(cardOffset, 360.0f, 1.0f);

    ResultItem items[RESULT_ITEMS_MAX];
    int32_t count = results_Items(items);
    RunUntil([&] { return resultsTimer >= 90 + 30 * count; }, 800);
    Picture("results_card.png");
    EXPECT_EQ(bannerTimer, 0);   // the rank's slot: badges next
    EXPECT_GT(Brightness(365, 217, 500, 240), 0.0);

    // The badges earned, one 60-step slot each, then the lesson banner.
    int32_t badges = 0;
    while (badges < EARNED_BADGES_SHOWN && earnedBadges[badges]) badges++;
    EXPECT_GT(badges, 0);
    RunUntil([&] { return bannerTimer != 0; }, 60 * badges + 10);
    EXPECT_EQ(bannerTutorial, 1);   // level 1's first finish opens a lesson
    for (int i = 0; i < 40; i++) game_Frame();
    Picture("results_banner.png");
    EXPECT_GT(bannerTimer, 30);

    // One press per banner.
    for (int i = 0; i < 3 && bannerTimer != -1; i++) {
        PushKey(SDLK_RETURN);
        game_Frame();
        for (int k = 0; k < 40 && bannerTimer != -1; k++) game_Frame();
    }
    EXPECT_EQ(bannerTutorial, 0);
    EXPECT_EQ(bannerTimer, -1);
    Picture("results_final_prompt.png");

    // Level 1 fades in its second picture, then its next level starts with its intro.
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_GT(endPictureTimer, 60);
    for (int i = 0; i < 70; i++) game_Frame();
    Picture("results_second_picture.png");
    RunUntil([] { return transitionActive != 0; }, 100);
    EXPECT_EQ(transitionNext, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(currentLevel, 2);
    std::string log = Log();
    EXPECT_EQ(log.find("FILE Error"), std::string::npos) << log;
}

TEST_F(PauseResultsWindow, ReplayResultsShowTheWatchedRun)
{
    DeterminismPlayback p = det_PlayFile(FIXTURE);
    ASSERT_TRUE(p.loaded) << p.failure;
    ASSERT_EQ(menuScreen, SCREEN_REPLAY_RESULTS);
    Picture("replay_results.png");
    EXPECT_GT(Brightness(365, 217, 500, 240), 0.0);
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(menuScreen, SCREEN_LEADERBOARDS);
}
