// videooptions_test.cpp — the video options screen as logic, without a
// window: the keys of each row, the keep-or-revert countdown, the mode lists
// at their edges, and the settings reaching config.txt through the options.
// The window re-creation is a stand-in that records what it was asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/mainmenu.h"
#include "frontend/screens.h"
#include "frontend/videooptions.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "services/audio.h"
#include "services/movie.h"
#include "support/temp_dir.h"

namespace {

enum Key { NONE, CONFIRM, BACK, LEFT, RIGHT, UP, DOWN };

// The stand-in window: each re-creation is counted with the size it was
// asked for; a fullscreen window takes the display's size, as SDL's does.
int recreations = 0;
int recreatedW = 0, recreatedH = 0, recreatedFullscreen = -1;
int displayW = 1920, displayH = 1080;
void FakeRecreate()
{
    recreations++;
    recreatedW = SCREEN_X;
    recreatedH = SCREEN_Y;
    recreatedFullscreen = FULLSCREEN;
    if (FULLSCREEN == 1) {
        SCREEN_X = displayW;
        SCREEN_Y = displayH;
    }
}

void SetList(int list, std::initializer_list<std::pair<int, int>> sizes)
{
    modeCount[list] = 0;
    for (auto s : sizes) {
        modeWidth[list][modeCount[list]] = s.first;
        modeHeight[list][modeCount[list]] = s.second;
        modeCount[list]++;
    }
}

class VideoOptions : public ::testing::Test {
protected:
    TempDir dir;
    std::string logPath, configPath;

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        configPath = dir.path + "/config.txt";
        logFilePath = logPath.c_str();
        configFilePath = configPath.c_str();
        config_Reset();
        screen_ResetAll();
        videoOptions_Reset();
        mainMenu_Register();
        videoOptions_Register();
        videoOptionsRecreateWindow = FakeRecreate;
        recreations = 0;
        recreatedW = recreatedH = 0;
        recreatedFullscreen = -1;
        displayW = 1920;
        displayH = 1080;
        transitionActive = 0;
        movieOn = 0;
        menuScreen = SCREEN_VIDEO_OPTIONS;
        optionsReturnScreen = SCREEN_MAIN_MENU;
        resetProgressPrompt = 0;
        optionsArrowTimerLeft = optionsArrowTimerRight = 0.0f;
        gameState = GAME_STATE_FRONT_END;
        memset(&menuKeys, 0, sizeof menuKeys);
        memset(sfxRequest, 0, sizeof sfxRequest);
        // A windowed 1280 x 720 pixel-exact window over a 1920 x 1080 display.
        FULLSCREEN = 0;
        FIT_TO_SCREEN = 0;
        SCREEN_X = 1280;
        SCREEN_Y = 720;
        SetList(0, { { 1920, 1080 }, { 1280, 720 }, { 1024, 768 } });
        SetList(1, { { 427, 240 }, { 853, 480 }, { 1280, 720 }, { 1707, 960 }, { 2133, 1200 } });
        SetList(2, { { 427, 240 }, { 853, 480 }, { 1024, 576 }, { 1280, 720 }, { 1707, 960 }, { 1920, 1080 } });
        SetList(3, { { 427, 240 }, { 853, 480 }, { 1024, 768 }, { 1280, 720 }, { 1920, 1080 } });
        options_SelectCurrentMode(options_ModeList());
    }

    void TearDown() override
    {
        screen_ResetAll();
        videoOptions_Reset();
        config_Reset();
        movieOn = 1;
        memset(modeCount, 0, sizeof modeCount);
        memset(&menuKeys, 0, sizeof menuKeys);
        logFilePath = "errorLog.txt";
        configFilePath = "config.txt";
        gameState = GAME_STATE_FRONT_END;
    }

    // One logic step of the front end with one key pressed on it.
    static void Step(Key k)
    {
        MenuKeys m = {};
        m.confirmEdge = m.confirmPressed = k == CONFIRM;
        m.backEdge = m.backPressed = k == BACK;
        m.leftEdge = m.leftPressed = k == LEFT;
        m.rightEdge = m.rightPressed = k == RIGHT;
        m.upPressed = k == UP;
        m.downPressed = k == DOWN;
        menuKeys = m;
        memset(sfxRequest, 0, sizeof sfxRequest);
        frontend_Update();
    }

    static int Sound()
    {
        static const int sounds[4] = { SND_MENU_SELECTED, SND_MENU_UPLEFT, SND_MENU_DOWNRIGHT, SND_MENU_BLOCKED };
        for (int s : sounds)
            if (sfxRequest[s]) return s;
        return -1;
    }

    static void Shown(int *w, int *h) { videoOptions_ShownSize(w, h); }
};

// Every row with every key, from the same start: where the cursor goes, the
// sound, what changes, and whether the screen is left.
TEST_F(VideoOptions, KeysOfEachRow)
{
    struct Case {
        const char *name;
        int row;
        Key key;
        int wantRow, wantSound, wantCountdown;
        int shader, parallax, paper, vsync, fit, fullscreen;
        bool leaves;
    };
    const int S = SND_MENU_SELECTED, UL = SND_MENU_UPLEFT, DR = SND_MENU_DOWNRIGHT, NO = -1;
    // Defaults of the start: effects 2, parallax, paper and vsync on, fit 0, windowed.
    const Case cases[] = {
        { "down moves a row", 0, DOWN, 1, DR, 0, 2, 1, 1, 1, 0, 0, false },
        { "up from the first row wraps", 0, UP, 7, UL, 0, 2, 1, 1, 1, 0, 0, false },
        { "down from the last row wraps", 7, DOWN, 0, DR, 0, 2, 1, 1, 1, 0, 0, false },
        { "up moves a row", 4, UP, 3, UL, 0, 2, 1, 1, 1, 0, 0, false },
        { "back leaves for the options", 3, BACK, 3, S, 0, 2, 1, 1, 1, 0, 0, true },
        { "confirm on a value row does nothing", 3, CONFIRM, 3, NO, 0, 2, 1, 1, 1, 0, 0, false },
        { "left lowers the effects level", 3, LEFT, 3, UL, 0, 1, 1, 1, 1, 0, 0, false },
        { "right raises the effects level, wrapping", 3, RIGHT, 3, DR, 0, 0, 1, 1, 1, 0, 0, false },
        { "parallax switches", 4, LEFT, 4, UL, 0, 2, 0, 1, 1, 0, 0, false },
        { "paper switches", 5, RIGHT, 5, DR, 0, 2, 1, 0, 1, 0, 0, false },
        { "vertical sync switches", 6, LEFT, 6, UL, 0, 2, 1, 1, 0, 0, 0, false },
        { "left on the fit rule: the next rule, on trial", 1, LEFT, 1, UL, 600, 2, 1, 1, 1, 1, 0, false },
        { "right on the fit rule: the previous rule", 1, RIGHT, 1, DR, 600, 2, 1, 1, 1, 2, 0, false },
        { "fullscreen switches on trial", 2, RIGHT, 2, DR, 600, 2, 1, 1, 1, 0, 1, false },
        { "confirm on the size row puts it on trial", 0, CONFIRM, 0, S, 600, 2, 1, 1, 1, 0, 0, false },
        { "left on the defaults row is silent", 7, LEFT, 7, NO, 0, 2, 1, 1, 1, 0, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        videoOptionsCursor = c.row;
        Step(c.key);
        EXPECT_EQ(videoOptionsCursor, c.wantRow);
        EXPECT_EQ(Sound(), c.wantSound);
        EXPECT_EQ(videoKeepCountdown, c.wantCountdown);
        EXPECT_EQ(SHADER_FLAG, c.shader);
        EXPECT_EQ(PARALLAX_FLAG, c.parallax);
        EXPECT_EQ(DRAW_PAPER_TEXTURE, c.paper);
        EXPECT_EQ(VSYNCH_FLAG, c.vsync);
        EXPECT_EQ(FIT_TO_SCREEN, c.fit);
        EXPECT_EQ(FULLSCREEN, c.fullscreen);
        EXPECT_EQ(recreations, c.wantCountdown ? 1 : 0);
        EXPECT_EQ(transitionActive, c.leaves ? 1 : 0);
        if (c.key == LEFT) {
            EXPECT_EQ(optionsArrowTimerLeft, 8.0f);
        }
        if (c.key == RIGHT) {
            EXPECT_EQ(optionsArrowTimerRight, 8.0f);
        }
        if (c.leaves) {
            EXPECT_EQ(transitionNext, SCREEN_OPTIONS);
            // Without videos the transition ends on the next step: the options, not the level select.
            Step(NONE);
            EXPECT_EQ(menuScreen, SCREEN_OPTIONS);
        } else {
            EXPECT_EQ(menuScreen, SCREEN_VIDEO_OPTIONS);
        }
        TearDown();
    }
}

// Browsing sizes changes only the row's text; leaving the row forgets the
// size browsed; confirming applies the entry and starts the countdown.
TEST_F(VideoOptions, SizeRowBrowsesThenConfirmKeepsTheNewSize)
{
    ASSERT_EQ(modeIndex, 2);
    Step(LEFT);
    Step(LEFT);
    EXPECT_EQ(modeIndex, 4);
    int w, h;
    Shown(&w, &h);
    EXPECT_EQ(w, 2133);
    EXPECT_EQ(SCREEN_X, 1280);
    EXPECT_EQ(recreations, 0);
    Step(RIGHT);
    EXPECT_EQ(modeIndex, 3);

    Step(DOWN);
    EXPECT_EQ(modeIndex, 2);   // the size in use again
    Step(UP);
    Step(RIGHT);
    EXPECT_EQ(modeIndex, 1);
    Step(RIGHT);
    Step(RIGHT);
    EXPECT_EQ(modeIndex, 4);   // previous from the first wraps to the last

    Step(CONFIRM);
    EXPECT_EQ(recreations, 1);
    EXPECT_EQ(recreatedW, 2133);
    EXPECT_EQ(recreatedH, 1200);
    EXPECT_EQ(videoKeepCountdown, 600);
    EXPECT_EQ(videoRevertWidth, 1280);
    // Nothing but keep or revert is heard while it waits.
    Step(DOWN);
    Step(LEFT);
    EXPECT_EQ(videoOptionsCursor, 0);
    EXPECT_EQ(modeIndex, 4);
    EXPECT_EQ(videoKeepCountdown, 598);
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(videoKeepCountdown, 0);
    EXPECT_EQ(modeIndexApplied, 4);
    EXPECT_EQ(SCREEN_X, 2133);
    EXPECT_EQ(recreations, 1);
    // The kept size is the one the row comes back to.
    Step(DOWN);
    EXPECT_EQ(modeIndex, 4);
}

TEST_F(VideoOptions, BackDuringTheCountdownRevertsAndStaysOnTheScreen)
{
    Step(LEFT);
    Step(CONFIRM);
    ASSERT_EQ(SCREEN_X, 1707);
    Step(BACK);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(videoKeepCountdown, 0);
    EXPECT_EQ(SCREEN_X, 1280);
    EXPECT_EQ(SCREEN_Y, 720);
    EXPECT_EQ(modeIndex, 2);
    EXPECT_EQ(recreations, 2);
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(menuScreen, SCREEN_VIDEO_OPTIONS);
}

// The countdown runs 600 steps: the change stands through step 599 and goes
// back on the 600th, for the size, the fit rule and fullscreen alike.
TEST_F(VideoOptions, CountdownTimeOutRevertsEveryWindowSetting)
{
    struct Case {
        const char *name;
        int row;
        Key key;
        int fullscreen, fit, w, h;   // the start
    };
    const Case cases[] = {
        { "size", 0, RIGHT, 0, 0, 1280, 720 },
        { "fit rule", 1, LEFT, 0, 0, 1707, 960 },
        { "fullscreen on", 2, LEFT, 0, 2, 1024, 768 },
        { "fullscreen off", 2, LEFT, 1, 1, 1920, 1080 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        FULLSCREEN = c.fullscreen;
        FIT_TO_SCREEN = c.fit;
        SCREEN_X = c.w;
        SCREEN_Y = c.h;
        int index = options_SelectCurrentMode(options_ModeList());
        videoOptionsCursor = c.row;
        Step(c.key);
        if (c.row == 0) Step(CONFIRM);
        ASSERT_EQ(videoKeepCountdown, 600);
        int changedW = SCREEN_X, changedFit = FIT_TO_SCREEN, changedFull = FULLSCREEN;
        EXPECT_TRUE(changedW != c.w || changedFit != c.fit || changedFull != c.fullscreen);
        for (int i = 0; i < 599; i++) Step(NONE);
        EXPECT_EQ(videoKeepCountdown, 1);
        EXPECT_EQ(SCREEN_X, changedW);
        EXPECT_EQ(FULLSCREEN, changedFull);
        Step(NONE);
        EXPECT_EQ(videoKeepCountdown, 0);
        EXPECT_EQ(Sound(), SND_MENU_SELECTED);
        EXPECT_EQ(FULLSCREEN, c.fullscreen);
        EXPECT_EQ(FIT_TO_SCREEN, c.fit);
        // A fullscreen window takes the display's size again.
        EXPECT_EQ(SCREEN_X, c.fullscreen ? displayW : c.w);
        EXPECT_EQ(recreatedW, c.w);
        EXPECT_EQ(recreatedH, c.h);
        EXPECT_EQ(recreatedFullscreen, c.fullscreen);
        EXPECT_EQ(modeIndex, index);
        int w, h;
        Shown(&w, &h);
        EXPECT_EQ(w, SCREEN_X);
        EXPECT_EQ(h, SCREEN_Y);
        TearDown();
    }
}

// A fit-rule change takes the old size's entry in the new list, or the new
// list's first entry when the size is not in it.
TEST_F(VideoOptions, FitRuleChangeTakesTheOldSizeInTheNewList)
{
    videoOptionsCursor = VIDEO_ROW_FIT;
    Step(LEFT);   // rule 1: list 2 holds 1280 x 720
    EXPECT_EQ(SCREEN_X, 1280);
    EXPECT_EQ(modeIndex, 3);
    Step(CONFIRM);
    EXPECT_EQ(modeIndexApplied, 3);
    SCREEN_X = 1600;
    SCREEN_Y = 900;
    Step(RIGHT);   // back to rule 0: 1600 x 900 is no preset
    EXPECT_EQ(FIT_TO_SCREEN, 0);
    EXPECT_EQ(modeIndex, 0);
    EXPECT_EQ(SCREEN_X, 427);
    EXPECT_EQ(SCREEN_Y, 240);
    Step(BACK);
    EXPECT_EQ(FIT_TO_SCREEN, 1);
    EXPECT_EQ(SCREEN_X, 1600);
    EXPECT_EQ(modeIndex, 3);
}

// An empty list: no step divides by its count, nothing is applied, the row
// shows the size in use; an index past the list never reads outside it.
TEST_F(VideoOptions, EmptyOrOverrunListChangesNothing)
{
    FULLSCREEN = 1;
    SCREEN_X = 1920;
    SCREEN_Y = 1080;
    modeCount[0] = 0;
    modeWidth[0][0] = 999;   // what lies past the count is never shown
    modeIndex = modeIndexApplied = 0;
    for (Key k : { LEFT, RIGHT, LEFT }) {
        Step(k);
        EXPECT_EQ(modeIndex, 0);
    }
    int w, h;
    Shown(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_BLOCKED);
    EXPECT_EQ(videoKeepCountdown, 0);
    EXPECT_EQ(recreations, 0);
    // A fit change into an empty list keeps the window's size.
    FULLSCREEN = 0;
    FIT_TO_SCREEN = 0;
    modeCount[2] = 0;
    videoOptionsCursor = VIDEO_ROW_FIT;
    Step(LEFT);
    EXPECT_EQ(SCREEN_X, 1920);
    EXPECT_EQ(videoKeepCountdown, 600);
    Step(CONFIRM);

    // Past the end: forward steps onto the first entry, back onto the last.
    FULLSCREEN = 1;
    SetList(0, { { 1920, 1080 }, { 1280, 720 } });
    videoOptionsCursor = VIDEO_ROW_SIZE;
    modeIndex = 7;
    Shown(&w, &h);
    EXPECT_EQ(w, SCREEN_X);
    Step(LEFT);
    EXPECT_EQ(modeIndex, 0);
    modeIndex = -3;
    Step(RIGHT);
    EXPECT_EQ(modeIndex, 1);
    // A count beyond the table reads as the table.
    modeCount[0] = 100000;
    modeIndex = MODE_LIST_MAX - 1;
    Step(LEFT);
    EXPECT_EQ(modeIndex, 0);
}

TEST_F(VideoOptions, CursorAndCountdownOutsideTheirRangesAreBroughtBack)
{
    videoOptionsCursor = 42;
    Step(DOWN);
    EXPECT_EQ(videoOptionsCursor, 1);
    videoOptionsCursor = -9;
    Step(UP);
    EXPECT_EQ(videoOptionsCursor, 7);
    videoKeepCountdown = -4;
    Step(DOWN);
    EXPECT_EQ(videoKeepCountdown, 0);
    EXPECT_EQ(videoOptionsCursor, 0);
    videoKeepCountdown = 100000;
    Step(NONE);
    EXPECT_EQ(videoKeepCountdown, 599);
}

// From a windowed 1920 x 1080 letterboxed set-up the defaults row leaves a
// fullscreen 1280 x 720 pixel-exact window with everything on and nothing
// to confirm.
TEST_F(VideoOptions, DefaultsRowRestoresEverySetting)
{
    SCREEN_X = 1920;
    SCREEN_Y = 1080;
    FIT_TO_SCREEN = 1;
    SHADER_FLAG = 0;
    PARALLAX_FLAG = 0;
    DRAW_PAPER_TEXTURE = 0;
    VSYNCH_FLAG = 0;
    displayW = 1280;   // the display switches to the window's mode
    displayH = 720;
    options_SelectCurrentMode(options_ModeList());
    videoOptionsCursor = VIDEO_ROW_DEFAULTS;
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(recreations, 1);
    EXPECT_EQ(recreatedW, 1280);
    EXPECT_EQ(recreatedFullscreen, 1);
    EXPECT_EQ(FULLSCREEN, 1);
    EXPECT_EQ(SCREEN_X, 1280);
    EXPECT_EQ(SCREEN_Y, 720);
    EXPECT_EQ(FIT_TO_SCREEN, 0);
    EXPECT_EQ(SHADER_FLAG, 2);
    EXPECT_EQ(PARALLAX_FLAG, 1);
    EXPECT_EQ(DRAW_PAPER_TEXTURE, 1);
    EXPECT_EQ(VSYNCH_FLAG, 1);
    EXPECT_EQ(videoKeepCountdown, 0);
    EXPECT_EQ(modeIndex, 1);   // 1280 x 720 in the display's list
    EXPECT_EQ(modeIndexApplied, 1);
}

// What the screen changed reaches config.txt when the options are left.
TEST_F(VideoOptions, ChangesAreWrittenWhenTheOptionsAreLeft)
{
    videoOptionsCursor = VIDEO_ROW_SHADER;
    Step(LEFT);        // effects 1
    Step(DOWN);
    Step(LEFT);        // parallax off
    videoOptionsCursor = VIDEO_ROW_SIZE;
    Step(LEFT);
    Step(CONFIRM);     // 1707 x 960
    Step(CONFIRM);     // kept
    Step(BACK);
    Step(NONE);
    ASSERT_EQ(menuScreen, SCREEN_OPTIONS);
    EXPECT_FALSE(FileExists(configPath));
    Step(BACK);
    std::string text = ReadFileText(configPath);
    EXPECT_NE(text.find("SHADER_FLAG = 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PARALLAX_FLAG = 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SCREEN_X = 1707\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SCREEN_Y = 960\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FULLSCREEN = 0\n"), std::string::npos) << text;
}

} // namespace
