// gl_controls_test.cpp — the controls screen in a real window on the
// generated content: pictures of its keyboard page, its pad page with and
// without rumble, a capture and a key conflict, written under the build
// folder; and a player's walk from the main menu through the options into
// the controls, rebinding jump, back out to the main menu and into level 1,
// where the new key jumps and the old one does nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/assets.h"
#include "frontend/controls.h"
#include "frontend/levelselect.h"
#include "frontend/mainmenu.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/entity.h"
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

// Stands in for an open rumble device while a picture is drawn.
int fakeHapticDevice;

class ControlsWindow : public FrontendWindowTest {
protected:
    void SetUp() override
    {
        FrontendWindowTest::SetUp();
        controlsCursor = CONTROL_ROW_START;
    }

    void TearDown() override
    {
        haptic = nullptr;
        game_Shutdown();
        remapMode = 0;
        controlsCursor = CONTROL_ROW_START;
        Restore();
    }

    // Mean of (red - green) over a rectangle (y down): how red it is.
    double Redness(int x0, int y0, int x1, int y1)
    {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const unsigned char *p = Pixel(x, y);
                sum += (double)p[0] - (double)p[1];
                n++;
            }
        return n ? sum / n : 0;
    }

    // The right end of the dead-zone bar: the last crimson pixel on its row.
    int BarEnd()
    {
        int end = -1;
        for (int x = 110; x < 420; x++) {
            const unsigned char *p = Pixel(x, 606);
            if (p[0] > p[1] + 60) end = x;
        }
        return end;
    }

    // One press of a key, and a step without it, so the next press is new.
    void Tap(SDL_Keycode key)
    {
        PushKey(key);
        game_Frame();
        game_Frame();
    }

    void ShowControls()
    {
        transitionActive = 0;
        movie_Close();
        menuScreen = SCREEN_CONTROLS;
        // The window's first frames come before X has mapped it, and read back empty.
        for (int i = 0; i < 3; i++) game_Frame();
    }
};

} // namespace

TEST_F(ControlsWindow, PagesForTheKeyboardAndThePadWithTheirValuesAndCursor)
{
    ShowControls();
    ASSERT_EQ(padKind, PAD_NONE);
    controlsCursor = CONTROL_ROW_KEY_JUMP;
    Picture("controls_keyboard.png");
    EXPECT_EQ(controlsCursor, CONTROL_ROW_KEY_JUMP);
    const double plainJump = Redness(1192, 331, 1240, 379);

    // Attack and jump on one key: both drawn in red until one changes.
    IN_KB_JUMP = IN_KB_ATTACK;
    controlsCursor = 16;
    Picture("controls_conflict.png");
    EXPECT_EQ(keyConflict[12], 1);
    EXPECT_EQ(keyConflict[13], 1);
    EXPECT_EQ(keyConflict[14], 0);
    EXPECT_GT(Redness(1192, 331, 1240, 379), plainJump + 40.0);
    IN_KB_JUMP = 'z';

    // A capture waiting on a camera key: its icon gives way to the prompt.
    controlsCursor = 15;
    remapMode = 1;
    remapKey = remapButton = -1;
    Picture("controls_capture.png");
    remapMode = 0;

    // The pad page (a stand-in pad: the screen reads only padKind and
    // whether a rumble device is open) with the dead zone being edited.
    padKind = PAD_CONTROLLER;
    haptic = reinterpret_cast<SDL_Haptic *>(&fakeHapticDevice);
    controlsCursor = CONTROL_ROW_DEADZONE;
    remapMode = 1;
    JOYSTICK_DEADZONE = 0.5f;
    Picture("controls_pad.png");
    int halfEnd = BarEnd();
    EXPECT_NEAR(halfEnd, 126 + 139, 2);
    JOYSTICK_DEADZONE = 0.55f;
    Picture("controls_pad_step.png");
    EXPECT_NEAR(BarEnd() - halfEnd, 14, 1) << "13.95 pixels a step";
    remapMode = 0;

    // Without rumble its row is covered by plain paper; an attack button
    // outside the controller's six is shown, and kept, as button 0.
    haptic = nullptr;
    IN_GP_ATTACK = 7;
    controlsCursor = CONTROL_ROW_CAM;
    Picture("controls_pad_norumble.png");
    EXPECT_EQ(IN_GP_ATTACK, 0);
    double paper = Redness(100, 520, 430, 560);
    EXPECT_LT(paper, 45.0);
    padKind = PAD_NONE;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(Log(), "");
}

// Options, Controls, rebind jump, back twice: config.txt holds the new key,
// and in level 1 it jumps while the old key does nothing.
TEST_F(ControlsWindow, PlayerRebindsJumpAndJumpsWithItInLevelOne)
{
    PushKey(SDLK_ESCAPE);   // the opening video
    game_Frame();
    ASSERT_EQ(transitionActive, 0);
    Tap(SDLK_RIGHT);
    Tap(SDLK_RIGHT);
    ASSERT_EQ(mainMenuCursor, MAIN_OPTIONS);
    Tap(SDLK_RETURN);
    RunUntil([] { return transitionActive == 0; }, 900);
    ASSERT_EQ(menuScreen, SCREEN_OPTIONS);
    Tap(SDLK_DOWN);
    Tap(SDLK_RETURN);
    RunUntil([] { return transitionActive == 0; }, 900);
    ASSERT_EQ(menuScreen, SCREEN_CONTROLS);

    // From attack down to jump, capture 'j'.
    Tap(SDLK_DOWN);
    ASSERT_EQ(controlsCursor, CONTROL_ROW_KEY_JUMP);
    Tap(SDLK_RETURN);
    ASSERT_EQ(remapMode, 1);
    Tap(SDLK_j);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_KB_JUMP, SDLK_j);
    game_Frame();
    Picture("controls_rebound.png");

    Tap(SDLK_ESCAPE);
    RunUntil([] { return transitionActive == 0; }, 900);
    ASSERT_EQ(menuScreen, SCREEN_OPTIONS);
    Tap(SDLK_ESCAPE);
    RunUntil([] { return transitionActive == 0; }, 900);
    ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU);
    std::string config = ReadFileText("config.txt");
    EXPECT_NE(config.find("IN_KB_JUMP = 106\n"), std::string::npos) << config;

    // Play, normal, level 1, past its card: a player past the basic lessons,
    // whom Play takes to the level select.
    int32_t acolyte = badgeState[BADGE_ACOLYTE];
    badgeState[BADGE_ACOLYTE] = PROGRESS_SEEN;
    Tap(SDLK_LEFT);
    Tap(SDLK_LEFT);
    ASSERT_EQ(mainMenuCursor, MAIN_PLAY);
    Tap(SDLK_RETURN);
    Tap(SDLK_RETURN);
    RunUntil([] { return transitionActive == 0; }, 900);
    ASSERT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    for (int i = 0; i < 30; i++) game_Frame();
    Tap(SDLK_RETURN);
    RunUntil([] { return transitionActive == 0; }, 1500);
    ASSERT_EQ(menuScreen, SCREEN_LEVEL_INTRO);
    for (int i = 0; i < 70; i++) game_Frame();
    Tap(SDLK_RETURN);
    RunUntil([] { return gameState != GAME_STATE_FRONT_END; }, 200);
    ASSERT_EQ(gameState, GAME_STATE_LEVEL);
    ASSERT_NE(girl, nullptr);
    RunUntil([] { return girl->action == GIRL_ACT_IDLE; }, 600);
    ASSERT_EQ(girl->action, GIRL_ACT_IDLE);

    PushKeyEvent(SDLK_z, true);
    for (int i = 0; i < 10; i++) game_Frame();
    PushKeyEvent(SDLK_z, false);
    EXPECT_EQ(girl->action, GIRL_ACT_IDLE) << "the old jump key does nothing";
    float groundY = girl->y;
    PushKeyEvent(SDLK_j, true);
    for (int i = 0; i < 10; i++) game_Frame();
    PushKeyEvent(SDLK_j, false);
    game_Frame();
    EXPECT_LT(girl->y, groundY - 10.0f) << "the new key jumped";
    badgeState[BADGE_ACOLYTE] = acolyte;
    std::string log = Log();
    EXPECT_EQ(log, "");
}
