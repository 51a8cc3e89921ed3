// gl_credits_test.cpp — the two endings in a real window on the generated
// content, played as a player reaches them: the last story level's results
// card into the credits roll (held keys, back, the closing cut scene, the
// level select) and novice level 10's card into the novice end (the wait,
// the prompt, the main menu). Pictures of the roll at its lines, at its
// notices and logos, and of the novice end are written under the build folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/credits.h"
#include "frontend/results.h"
#include "frontend/results_screen.h"
#include "frontend/screens.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/tutorial.h"
#include "graphics/font.h"
#include "graphics/video.h"
#include "platform/vidplay_testing.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"
#include "services/audio.h"
#include "services/movie.h"
#include "support/frontend_window.h"
#include "support/temp_dir.h"

namespace {

class EndingsWindow : public FrontendWindowTest {
protected:
    void SetUp() override
    {
        FrontendWindowTest::SetUp();
        SkipOpening();
    }

    // Plays a moment of the level, lets it end at the goal and presses
    // through its results card until the card leaves for its next screen.
    void FinishLevel(int32_t level, int32_t easy)
    {
        easyMode = easy;
        tutorialMode = 0;
        currentLevel = level;
        gameState = GAME_STATE_LEVEL;
        music_Play(level);
        level_Start(level, 1);
        for (int i = 0; i < 20; i++) game_Frame();
        ASSERT_EQ(gameState, GAME_STATE_LEVEL);
        girl_FinishLevel();
        ASSERT_EQ(menuScreen, SCREEN_RESULTS);
        for (int i = 0; i < 100; i++) game_Frame();   // the card has come down
        for (int i = 0; i < 12 && !transitionActive; i++) {
            PushKey(SDLK_RETURN);
            game_Frame();
            game_Frame();   // a key held over two steps is one press
            RunUntil([] { return transitionActive != 0 || (bannerTimer == -1 && endPictureTimer <= 0); }, 800);
        }
        RunUntil([] { return transitionActive != 0; }, 300);
        ASSERT_EQ(transitionActive, 1) << "timer " << resultsTimer << " banner " << bannerTimer << " end picture "
                                       << endPictureTimer << " screen " << menuScreen << " state " << gameState;
    }
};

} // namespace

TEST_F(EndingsWindow, LastStoryLevelRollsTheCreditsIntoTheLevelSelect)
{
    creditsScroll = 777.0f;   // left by the extras page
    FinishLevel(11, 0);
    EXPECT_EQ(transitionNext, SCREEN_CREDITS);
    EXPECT_EQ(musicCurrent, MUSIC_SILENCE);
    ASSERT_NE(movieHandle, nullptr);   // the last chapter's cut scene, cut short
    for (int i = 0; i < 20; i++) game_Frame();
    PushKey(SDLK_ESCAPE);
    RunUntil([] { return transitionActive == 0; }, 3000);
    ASSERT_EQ(menuScreen, SCREEN_CREDITS);
    EXPECT_EQ(musicCurrent, MUSIC_CREDITS);
    EXPECT_LT(creditsScroll, 3000.0f);   // it started from the top

    creditsScroll = 0.0f;
    for (int i = 0; i < 10; i++) game_Frame();
    Picture("credits_top.png");
    // The title in white on the dark column, the desk picture on the right.
    EXPECT_GT(Brightness(56, 183, 200, 203), 30.0);
    EXPECT_LT(Brightness(600, 600, 800, 700), 40.0);

    // Held down the roll runs twelve units a step.
    float before = creditsScroll;
    PushKeyEvent(SDLK_DOWN, true);
    for (int i = 0; i < 10; i++) game_Frame();
    PushKeyEvent(SDLK_DOWN, false);
    game_Frame();
    EXPECT_NEAR(creditsScroll - before, 10 * 12 + 1, 13.0f);
    EXPECT_EQ(extrasArrowTimerDown, CREDITS_ARROW_PUSH);

    // The lines near their end, and the notices with the three logos.
    const float views[] = { 3200.0f, 7000.0f, 7400.0f, 7900.0f, 8290.0f };
    const char *const names[] = { "credits_middle.png", "credits_last_lines.png", "credits_video.png",
                                  "credits_sound.png", "credits_maker.png" };
    for (int k = 0; k < 5; k++) {
        creditsScroll = views[k];
        Picture(names[k]);
        EXPECT_EQ(menuScreen, SCREEN_CREDITS);
    }

    // Back closes the roll: the closing cut scene, then the level select with the menu music.
    PushKey(SDLK_ESCAPE);
    game_Frame();
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(musicCurrent, MUSIC_SILENCE);
    ASSERT_NE(movieHandle, nullptr);
    for (int i = 0; i < 20; i++) game_Frame();
    EXPECT_EQ(transitionActive, 1);
    PushKey(SDLK_ESCAPE);
    RunUntil([] { return transitionActive == 0; }, 3000);
    EXPECT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
    EXPECT_LE(creditsScroll, (float)CREDITS_ROLL_END);
    std::string log = Log();
    EXPECT_EQ(log.find("FILE Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable"), std::string::npos) << log;
}

TEST_F(EndingsWindow, NoviceLevelTenShowsTheNoviceEndThenTheMainMenu)
{
    FinishLevel(10, 1);
    EXPECT_EQ(transitionNext, SCREEN_EASY_END);
    for (int i = 0; i < 20; i++) game_Frame();
    PushKey(SDLK_ESCAPE);
    RunUntil([] { return transitionActive == 0; }, 3000);
    ASSERT_EQ(menuScreen, SCREEN_EASY_END);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
    ASSERT_GT(easyEndTimer, 20);

    // During the wait confirm does nothing and no prompt shows.
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(transitionActive, 0);
    Picture("easy_end_wait.png");
    double corner = Brightness(1210, 650, 1276, 717);
    RunUntil([] { return easyEndTimer == 0; }, 400);
    Picture("easy_end.png");
    EXPECT_GT(Brightness(1210, 650, 1276, 717), corner + 5.0);   // the confirm glyph
    EXPECT_EQ(menuScreen, SCREEN_EASY_END);

    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_MAIN_MENU);
    RunUntil([] { return transitionActive == 0; }, 3000);
    EXPECT_EQ(menuScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
    std::string log = Log();
    EXPECT_EQ(log.find("FILE Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable"), std::string::npos) << log;
}
