// screens_test.cpp — screen dispatch and the transitions, walked frame by
// frame over real videos: the fades, the switch once the video covers the
// view, the end with its music, the pause key cutting a video short, videos
// too short to cover the view, and a machine without video support.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/screens.h"
#include "runtime/game.h"
#include "platform/vidplay_testing.h"
#include "runtime/config.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "services/movie.h"
#include "support/temp_dir.h"
#include "support/video_fixture.h"

namespace {

int updates[SCREEN_COUNT];
int draws[SCREEN_COUNT];
int scans = 0;
int32_t hold = 0;

void RecordUpdate() { updates[menuScreen]++; }
void RecordDraw() { draws[menuScreen]++; }
void RecordScan() { scans++; }

class ScreensTest : public ::testing::Test {
protected:
    char oldCwd[4096] = {};

    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        config_Reset();
        FULLSCREEN = 0;
        MAX_TEXTURE_SIZE = 4096;
        ASSERT_EQ(movie_Init(), 1);
        vid_SetFrameByFrame(true);
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
        screen_ResetAll();
        for (int s = 0; s < SCREEN_COUNT; s++) screen_Register(s, RecordUpdate, RecordDraw);
        frontendHooks.scanCheckpoints = RecordScan;
        frontendHooks.tutHold = &hold;
        memset(updates, 0, sizeof updates);
        memset(draws, 0, sizeof draws);
        memset(&menuKeys, 0, sizeof menuKeys);
        scans = 0;
        hold = 0;
        musicSwitches = 0;
        musicCurrent = MUSIC_SILENCE;
        // No transition at first: the test starts its own.
        transitionActive = 0;
    }
    void TearDown() override
    {
        movie_Close();
        vid_SetFrameByFrame(false);
        frontendHooks = FrontendHooks{};
        screen_ResetAll();
        config_Reset();
        movieOn = 1;
        memset(&menuKeys, 0, sizeof menuKeys);
        EXPECT_EQ(chdir(oldCwd), 0);
    }
    // One frame of the front end as the loop runs it.
    static void Frame()
    {
        frontend_Update();
        frontend_Draw();
    }
};

TEST_F(ScreensTest, OpeningTransitionCoversAtOnceAndStartsTheMusicAtItsEnd)
{
    menuScreen = SCREEN_UNUSED;
    screen_Transition(SCREEN_MAIN_MENU, MOVIE_CS_1, 0, MUSIC_MENU);   // 48 frames
    Frame();
    EXPECT_EQ(menuScreen, SCREEN_MAIN_MENU);
    EXPECT_FLOAT_EQ(transitionAlpha, 1.0f);
    for (int f = 2; f <= 48; f++) {
        Frame();
        ASSERT_EQ(transitionActive, 1) << f;
        ASSERT_EQ(musicSwitches, 0) << "music before the end, frame " << f;
        float expected = f <= 42 ? 1.0f : (float)(48 - f) / 6.0f;
        ASSERT_FLOAT_EQ(transitionAlpha, expected) << f;
    }
    EXPECT_EQ(updates[SCREEN_MAIN_MENU], 0);
    EXPECT_EQ(draws[SCREEN_MAIN_MENU], 47);
    Frame();   // the video has ended
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(movieHandle, nullptr);
    EXPECT_FLOAT_EQ(transitionAlpha, -1.0f);
    EXPECT_EQ(musicSwitches, 1);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
    Frame();
    EXPECT_EQ(updates[SCREEN_MAIN_MENU], 1);
    EXPECT_EQ(scans, 0);
}

TEST_F(ScreensTest, PageFlipSwitchesScreensWhenTheVideoCoversTheView)
{
    menuScreen = SCREEN_MAIN_MENU;
    hold = 1;
    screen_Transition(SCREEN_LEVEL_SELECT, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);   // 30 frames
    for (int f = 1; f <= 5; f++) {
        Frame();
        ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU) << f;
        ASSERT_FLOAT_EQ(transitionAlpha, (float)f / 6.0f) << f;
    }
    EXPECT_EQ(hold, 1);
    Frame();   // frame 6: fade-in complete, 24 frames left
    EXPECT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    EXPECT_FLOAT_EQ(transitionAlpha, 1.0f);
    EXPECT_EQ(hold, 0);
    for (int f = 7; f <= 30; f++) {
        Frame();
        float expected = f <= 24 ? 1.0f : (float)(30 - f) / 6.0f;
        ASSERT_FLOAT_EQ(transitionAlpha, expected) << f;
    }
    // The new screen was drawn under the fade-out but saw no update.
    EXPECT_EQ(draws[SCREEN_LEVEL_SELECT], 24);
    EXPECT_EQ(updates[SCREEN_LEVEL_SELECT], 0);
    EXPECT_EQ(updates[SCREEN_MAIN_MENU], 0);
    EXPECT_EQ(scans, 0);
    Frame();
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(scans, 1);               // the level select reads the slot files as it comes up
    EXPECT_EQ(musicSwitches, 0);       // MUSIC_KEEP
    Frame();
    EXPECT_EQ(updates[SCREEN_LEVEL_SELECT], 1);
}

TEST_F(ScreensTest, PauseKeyEndsAVideoAtOnce)
{
    menuScreen = SCREEN_RESULTS;
    screen_Transition(SCREEN_CREDITS, MOVIE_CS_7, TRANSITION_FADE, MUSIC_CREDITS);
    for (int f = 0; f < 3; f++) Frame();
    ASSERT_EQ(menuScreen, SCREEN_RESULTS);
    menuKeys.pauseEdge = 1;
    menuKeys.confirmEdge = 1;
    frontend_Update();
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(menuScreen, SCREEN_CREDITS);
    EXPECT_EQ(movieHandle, nullptr);
    EXPECT_EQ(musicCurrent, MUSIC_CREDITS);
    EXPECT_EQ(musicSwitches, 1);
    EXPECT_EQ(updates[SCREEN_CREDITS], 0);   // the key that cut it short is not seen by the new screen
    frontend_Draw();
    EXPECT_FLOAT_EQ(transitionAlpha, -1.0f);
    memset(&menuKeys, 0, sizeof menuKeys);
    Frame();
    EXPECT_EQ(updates[SCREEN_CREDITS], 1);
}

TEST_F(ScreensTest, PausedTransitionToTheLevelSelectScansTheSlots)
{
    menuScreen = SCREEN_MAIN_MENU;
    screen_Transition(SCREEN_LEVEL_SELECT, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
    Frame();
    menuKeys.pauseEdge = 1;
    frontend_Update();
    EXPECT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(scans, 1);
}

// Videos that cannot reach the covered phase: the old screen stays until the
// overlay ends the transition once the video has ended and the fade-in time
// has passed; then the new screen and its music come at once.
TEST_F(ScreensTest, ShortOrMissingVideoEndsWithoutCovering)
{
    struct Case { const char *name; int frames; int endFrame; };
    const Case cases[] = {
        { "missing file", 0, 6 },
        { "three frames", 3, 6 },
        { "eleven frames", 11, 12 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directories(dir.path + "/Content/Videos");
        if (c.frames > 0) {
            ASSERT_TRUE(WriteTestVideo(dir.path + "/Content/Videos/cs_3.bik", 320, 180, c.frames, 24, false));
        }
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        menuScreen = SCREEN_MAIN_MENU;
        musicSwitches = 0;
        memset(draws, 0, sizeof draws);
        screen_Transition(SCREEN_LEVEL_INTRO, MOVIE_CS_3, TRANSITION_FADE, 3);
        int f = 0;
        while (transitionActive && f < 100) {
            Frame();
            f++;
            if (transitionActive) {
                ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU) << "frame " << f;
                ASSERT_EQ(musicSwitches, 0) << "frame " << f;
            }
        }
        EXPECT_EQ(f, c.endFrame);
        EXPECT_EQ(menuScreen, SCREEN_LEVEL_INTRO);
        EXPECT_EQ(musicSwitches, 1);
        EXPECT_EQ(musicCurrent, 3);
        EXPECT_EQ(draws[SCREEN_LEVEL_INTRO], 0);
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
    }
}

TEST_F(ScreensTest, WithoutVideoSupportTheNextUpdateEndsTheTransition)
{
    MAX_TEXTURE_SIZE = 1024;
    ASSERT_EQ(movie_Init(), 0);
    menuScreen = SCREEN_LEVEL_SELECT;
    screen_Transition(SCREEN_MAIN_MENU, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_MENU);
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(movieHandle, nullptr);
    frontend_Update();
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(menuScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
    EXPECT_EQ(updates[SCREEN_MAIN_MENU], 0);
    Frame();
    EXPECT_EQ(updates[SCREEN_MAIN_MENU], 1);
}

TEST_F(ScreensTest, UnusedReplayResultsAndOutOfRangeScreens)
{
    // Screen 2 cannot be given routines and shows nothing.
    menuScreen = SCREEN_UNUSED;
    Frame();
    EXPECT_EQ(updates[SCREEN_UNUSED] + draws[SCREEN_UNUSED], 0);
    // Out of range: nothing at all.
    menuScreen = 16;
    frontend_Update();
    frontend_Draw();
    menuScreen = -1;
    frontend_Update();
    frontend_Draw();
    // The replay results only react to confirm, with the menu music and no video.
    menuScreen = SCREEN_REPLAY_RESULTS;
    menuKeys.backEdge = 1;
    menuKeys.pauseEdge = 1;
    Frame();
    EXPECT_EQ(menuScreen, SCREEN_REPLAY_RESULTS);
    EXPECT_EQ(updates[SCREEN_REPLAY_RESULTS], 0);
    EXPECT_EQ(draws[SCREEN_REPLAY_RESULTS], 1);
    menuKeys = MenuKeys{};
    menuKeys.confirmEdge = 1;
    frontend_Update();
    EXPECT_EQ(menuScreen, SCREEN_LEADERBOARDS);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
    EXPECT_EQ(transitionActive, 0);
}

TEST_F(ScreensTest, MenuKeysAndSoundsFollowTheSharedMeanings)
{
    menuKeys.upPressed = 1;       // a fresh press: a step
    menuKeys.downPressed = 1;
    menuKeys.downPrev = 1;        // held since last step: no step, still held
    EXPECT_TRUE(menu_UpStep());
    EXPECT_TRUE(menu_UpHeld());
    EXPECT_FALSE(menu_DownStep());
    EXPECT_TRUE(menu_DownHeld());
    menuKeys.leftPressed = 1;     // pressed without its edge: a step but not "left"
    EXPECT_TRUE(menu_LeftStep());
    EXPECT_FALSE(menu_Left());
    for (int i = 0; i < SND_COUNT; i++) sfxRequest[i] = 0;
    menu_SoundSelected();
    menu_SoundUpLeft();
    menu_SoundDownRight();
    menu_SoundBlocked();
    EXPECT_EQ(sfxRequest[SND_MENU_SELECTED], 1);
    EXPECT_EQ(sfxRequest[SND_MENU_UPLEFT], 1);
    EXPECT_EQ(sfxRequest[SND_MENU_DOWNRIGHT], 1);
    EXPECT_EQ(sfxRequest[SND_MENU_BLOCKED], 1);
    for (int i = 0; i < SND_COUNT; i++) sfxRequest[i] = 0;
}

} // namespace
