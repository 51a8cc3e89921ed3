// gl_videooptions_test.cpp — the video options in the real game's window:
// a player's walk from the main menu through the options into the video
// options, a fit-rule change reverted, a window size tried, reverted and
// kept, and back out to the main menu with config.txt written and nothing
// in errorLog.txt; the parallax row over a paused level; the effects level
// switched back on after a window change. Pictures of the screen and of its
// countdown are written under the build folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/mainmenu.h"
#include "frontend/screens.h"
#include "frontend/videooptions.h"
#include "frontend/pause.h"
#include "gameplay/level.h"
#include "graphics/font.h"
#include "graphics/parallax.h"
#include "graphics/postfx.h"
#include "graphics/video.h"
#include "platform/vidplay_testing.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"
#include "services/movie.h"
#include "support/frontend_window.h"
#include "support/temp_dir.h"

namespace {

class VideoOptionsWindow : public FrontendWindowTest {
protected:
    void SetUp() override
    {
        Prepare();
        ASSERT_TRUE(WriteFileText("config.txt", std::string("FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\n"
                                                            "FIT_TO_SCREEN = 0\nVSYNCH_FLAG = 0\n") + Shader()));
        mainMenuCursor = MAIN_PLAY;
        optionsCursor = OPTIONS_ROW_VIDEO;
        resetProgressPrompt = 0;
        Start();
        ASSERT_NE(fonts[FONT_BOLD].texture, 0u) << Log();
    }

    void TearDown() override
    {
        game_Shutdown();
        videoOptions_Reset();
        Restore();
    }

    virtual const char *Shader() { return "SHADER_FLAG = 0\n"; }

    // A key pressed and let go within one step; a second step lets it rest.
    void Press(SDL_Keycode key)
    {
        PushKey(key);
        game_Frame();
        game_Frame();
    }

    void SettleTransition()
    {
        RunUntil([] { return transitionActive == 0; }, 900);
        ASSERT_EQ(transitionActive, 0);
    }

    static void WindowSize(int *w, int *h) { SDL_GetWindowSize(sdlWindow, w, h); }

    // From the main menu's first row into the video options.
    void OpenVideoOptions()
    {
        Press(SDLK_RIGHT);
        Press(SDLK_RIGHT);
        ASSERT_EQ(mainMenuCursor, MAIN_OPTIONS);
        Press(SDLK_RETURN);
        SettleTransition();
        ASSERT_EQ(menuScreen, SCREEN_OPTIONS);
        Press(SDLK_RETURN);
        SettleTransition();
        ASSERT_EQ(menuScreen, SCREEN_VIDEO_OPTIONS);
    }

    void Rows(int n)
    {
        for (int i = 0; i < n; i++) Press(SDLK_DOWN);
    }
};

// The game started with the post-processing on, so its programs exist.
class VideoOptionsShaderWindow : public VideoOptionsWindow {
protected:
    const char *Shader() override { return "SHADER_FLAG = 2\n"; }

    // The scaleY the selected program holds.
    static float ProgramScaleY()
    {
        postfx_SetUniforms(1);
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        float v = -1.0f;
        if (program) glGetUniformfv((GLuint)program, glGetUniformLocation((GLuint)program, "scaleY"), &v);
        postfx_SetUniforms(0);
        return v;
    }
};

TEST_F(VideoOptionsWindow, PlayerTriesRevertsAndKeepsAWindowSize)
{
    Press(SDLK_ESCAPE);   // past the opening video
    ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU);
    OpenVideoOptions();
    int list = options_ModeList();
    ASSERT_EQ(list, 1);
    ASSERT_EQ(modeIndex, 2);   // 1280 x 720 among the presets

    Picture("frontend_video_options.png");
    // The size row lit, the parchment page, the dark binding.
    EXPECT_GT(Brightness(100, 60, 500, 100), 120.0);
    EXPECT_LT(Brightness(0, 0, 12, 12), 60.0);

    // The fit rule on trial: the panel with its seconds, then back reverts it.
    Press(SDLK_DOWN);
    Press(SDLK_LEFT);
    EXPECT_EQ(FIT_TO_SCREEN, 1);
    EXPECT_GT(videoKeepCountdown, 590);
    Picture("frontend_video_keep.png");
    EXPECT_GT(Brightness(360, 230, 920, 300), 120.0);   // the parchment panel over the page
    Press(SDLK_ESCAPE);
    EXPECT_EQ(videoKeepCountdown, 0);
    EXPECT_EQ(FIT_TO_SCREEN, 0);
    EXPECT_EQ(menuScreen, SCREEN_VIDEO_OPTIONS);

    // A larger window tried and reverted.
    Press(SDLK_UP);
    Press(SDLK_LEFT);
    EXPECT_EQ(modeIndex, 3);
    Press(SDLK_RETURN);
    int w = 0, h = 0;
    WindowSize(&w, &h);
    EXPECT_EQ(w, 1707);
    EXPECT_EQ(h, 960);
    EXPECT_EQ(viewport[2], 1707);   // the pixel-exact preset that fits
    Press(SDLK_ESCAPE);
    WindowSize(&w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(SCREEN_X, 1280);
    EXPECT_EQ(modeIndex, 2);

    // Tried again and kept: the countdown stops and the size stays.
    Press(SDLK_LEFT);
    Press(SDLK_RETURN);
    Press(SDLK_RETURN);
    EXPECT_EQ(videoKeepCountdown, 0);
    for (int i = 0; i < 30; i++) game_Frame();
    WindowSize(&w, &h);
    EXPECT_EQ(w, 1707);
    EXPECT_EQ(SCREEN_X, 1707);

    // Back to 1280 x 720 and kept, so the next tests find the window as it was.
    Press(SDLK_RIGHT);
    Press(SDLK_RETURN);
    Press(SDLK_RETURN);
    WindowSize(&w, &h);
    EXPECT_EQ(w, 1280);

    // Parallax from the main menu changes the setting only: no level is shown.
    const ParallaxElement *elements = parallaxElements;
    Rows(4);
    Press(SDLK_LEFT);
    EXPECT_EQ(PARALLAX_FLAG, 0);
    EXPECT_EQ(parallaxElements, elements);

    // Back: the options, then the main menu, which writes the settings.
    Press(SDLK_ESCAPE);
    SettleTransition();
    EXPECT_EQ(menuScreen, SCREEN_OPTIONS);
    Press(SDLK_ESCAPE);
    SettleTransition();
    EXPECT_EQ(menuScreen, SCREEN_MAIN_MENU);
    std::string config = ReadFileText("config.txt");
    EXPECT_NE(config.find("SCREEN_X = 1280\n"), std::string::npos) << config;
    EXPECT_NE(config.find("FIT_TO_SCREEN = 0\n"), std::string::npos) << config;
    EXPECT_NE(config.find("PARALLAX_FLAG = 0\n"), std::string::npos) << config;
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// From the pause menu the parallax row reloads the level's background at
// once, and its back leads through the options to the pause menu again.
TEST_F(VideoOptionsWindow, ParallaxFromThePauseMenuShowsAtOnce)
{
    Press(SDLK_ESCAPE);
    easyMode = 0;
    tutorialMode = 0;
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    for (int i = 0; i < 60; i++) game_Frame();
    ASSERT_EQ(gameState, GAME_STATE_LEVEL);
    ASSERT_GT(parallaxSimpleCount[1], 0);
    ASSERT_EQ(parallaxElements, parallaxFull[1]);
    Press(SDLK_ESCAPE);
    ASSERT_EQ(menuScreen, SCREEN_PAUSE);
    Press(SDLK_DOWN);
    ASSERT_EQ(pauseCursor, PAUSE_OPTIONS);
    Press(SDLK_RETURN);
    SettleTransition();
    ASSERT_EQ(menuScreen, SCREEN_OPTIONS);
    ASSERT_EQ(optionsReturnScreen, SCREEN_PAUSE);
    Press(SDLK_RETURN);
    SettleTransition();
    ASSERT_EQ(menuScreen, SCREEN_VIDEO_OPTIONS);
    Rows(4);
    Press(SDLK_RIGHT);
    EXPECT_EQ(PARALLAX_FLAG, 0);
    EXPECT_EQ(parallaxElements, parallaxSimple[1]);
    Press(SDLK_ESCAPE);
    SettleTransition();
    EXPECT_EQ(menuScreen, SCREEN_OPTIONS);
    Press(SDLK_ESCAPE);
    SettleTransition();
    EXPECT_EQ(menuScreen, SCREEN_PAUSE);
    EXPECT_EQ(Log(), "");
}

// The effects level switched off, the window changed, and switched on again:
// the program takes the window's scales as they are now.
TEST_F(VideoOptionsShaderWindow, EffectsSwitchedBackOnFollowTheWindow)
{
    Press(SDLK_ESCAPE);
    if (!programReady[1]) GTEST_SKIP() << "no GLSL programs on this driver";
    // A 4:3 display mode in the stretch rule's list.
    modeWidth[3][modeCount[3]] = 1024;
    modeHeight[3][modeCount[3]] = 768;
    modeCount[3]++;
    OpenVideoOptions();
    EXPECT_FLOAT_EQ(ProgramScaleY(), 0.5625f);
    Rows(3);
    Press(SDLK_RIGHT);   // effects off
    ASSERT_EQ(SHADER_FLAG, 0);
    Press(SDLK_UP);
    Press(SDLK_UP);
    Press(SDLK_RIGHT);   // the stretch rule, kept
    Press(SDLK_RETURN);
    ASSERT_EQ(FIT_TO_SCREEN, 2);
    Press(SDLK_UP);
    int w = 0, h = 0;
    for (int i = 0; i < MODE_LIST_MAX && !(w == 1024 && h == 768); i++) {
        Press(SDLK_LEFT);
        videoOptions_ShownSize(&w, &h);
    }
    Press(SDLK_RETURN);
    Press(SDLK_RETURN);
    ASSERT_EQ(SCREEN_X, 1024);
    ASSERT_EQ(SCREEN_Y, 768);
    EXPECT_FLOAT_EQ(postScaleY, 0.75f);
    Rows(3);
    Press(SDLK_LEFT);    // effects high again
    ASSERT_EQ(SHADER_FLAG, 2);
    EXPECT_FLOAT_EQ(ProgramScaleY(), 0.75f);
    EXPECT_EQ(Log(), "");
}

} // namespace
