// gl_extras_test.cpp — the extras book and the gallery viewer in a real
// window on the generated content: a player with some progress walks from
// the main menu into the book, through every tab and into the viewer and
// back out to the main menu, with a picture of each tab and of the viewer
// written under the build folder and an empty errorLog.txt at the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/assets.h"
#include "frontend/extras.h"
#include "frontend/mainmenu.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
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

class ExtrasWindow : public FrontendWindowTest {
protected:
    void SetUp() override
    {
        FrontendWindowTest::SetUp();
        extras_Reset();
    }

    void TearDown() override
    {
        game_Shutdown();
        Restore();
        extras_Reset();
    }

    // One key pressed and let go over two frames (a press, not a hold).
    void Tap(SDL_Keycode key)
    {
        PushKeyEvent(key, true);
        game_Frame();
        PushKeyEvent(key, false);
        game_Frame();
    }

    void Settle() { RunUntil([] { return transitionActive == 0; }, 1500); for (int i = 0; i < 40; i++) game_Frame(); }

    void Picture(const char *name)
    {
        pulseLevel = 255;   // the pulsing highlights lit, whatever the frame count
        pulseStep = PULSE_STEP;
        FrontendWindowTest::Picture(name);
    }
};

TEST_F(ExtrasWindow, PlayerVisitsEveryTabAndTheViewerAndComesBack)
{
    // Through the opening video to the main menu.
    PushKey(SDLK_ESCAPE);
    game_Frame();
    game_Frame();
    ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU);

    // Some progress: levels 1 to 4 played, ten badges (three new), two artworks open.
    for (int l = 1; l <= 4; l++) levelState[l] = PROGRESS_SEEN;
    levelState[5] = PROGRESS_NEW;
    for (int b = 7; b < 17; b++) badgeState[b] = b < 10 ? PROGRESS_NEW : PROGRESS_SEEN;
    galleryState[0] = galleryState[3] = PROGRESS_SEEN;
    levelRecords[14] = { RANK_A, 12345, 3 * 3600 + 25 * 60 + 30, 4, 6 };

    Tap(SDLK_RIGHT);
    ASSERT_EQ(mainMenuCursor, MAIN_EXTRAS);
    Tap(SDLK_RETURN);
    EXPECT_EQ(transitionNext, SCREEN_EXTRAS);
    Settle();
    ASSERT_EQ(menuScreen, SCREEN_EXTRAS);
    EXPECT_EQ(guestKeys, 2);
    EXPECT_EQ(artworkCredits, 1);
    EXPECT_EQ(chaptersOpen, 3);
    Picture("extras_guests_tabbar.png");
    EXPECT_GT(Brightness(700, 200, 1200, 400), 30.0) << "the hint page's picture";
    EXPECT_GT(Brightness(200, 200, 500, 400), 60.0) << "the page under the envelopes";

    // Into the page: open a sealed level with a key, then the record of an open one.
    Tap(SDLK_RETURN);
    ASSERT_EQ(extrasTabFocus, 0);
    Tap(SDLK_RETURN);
    EXPECT_EQ(levelState[12], PROGRESS_SEEN);
    EXPECT_EQ(guestKeys, 1);
    Tap(SDLK_DOWN);
    ASSERT_EQ(guestCursor, 2);
    for (int i = 0; i < 30; i++) game_Frame();
    Picture("extras_guests.png");
    EXPECT_GT(Brightness(680, 150, 1220, 450), 30.0);
    Tap(SDLK_ESCAPE);
    ASSERT_EQ(extrasTabFocus, 1);

    // Badges: onto the new ones.
    Tap(SDLK_RIGHT);
    for (int i = 0; i < 30; i++) game_Frame();
    ASSERT_EQ(extrasTab, EXTRAS_TAB_BADGES);
    Tap(SDLK_RETURN);
    Tap(SDLK_RIGHT);
    Tap(SDLK_RIGHT);
    EXPECT_EQ(badgeCursor, 2);
    EXPECT_EQ(badgeState[9], PROGRESS_SEEN);
    for (int i = 0; i < 30; i++) game_Frame();
    Picture("extras_badges.png");
    EXPECT_GT(Brightness(940, 150, 1140, 340), 30.0) << "the selected badge, large";
    Tap(SDLK_ESCAPE);

    // Gallery: the credit unlocks artwork 1; artwork 3 has its preview.
    Tap(SDLK_RIGHT);
    for (int i = 0; i < 30; i++) game_Frame();
    ASSERT_EQ(extrasTab, EXTRAS_TAB_GALLERY);
    Tap(SDLK_RETURN);
    Tap(SDLK_RIGHT);
    Tap(SDLK_RETURN);
    EXPECT_EQ(galleryState[1], PROGRESS_SEEN);
    EXPECT_EQ(artworkCredits, 0);
    Tap(SDLK_RIGHT);
    Tap(SDLK_RIGHT);
    ASSERT_EQ(galleryCursor, 3);
    for (int i = 0; i < 30; i++) game_Frame();
    Picture("extras_gallery.png");
    EXPECT_GT(Brightness(622, 150, 942, 330), 15.0) << "the preview";

    // The viewer: fitted, then zoomed at its own size.
    Tap(SDLK_RETURN);
    EXPECT_EQ(transitionNext, SCREEN_GALLERY_VIEW);
    Settle();
    ASSERT_EQ(menuScreen, SCREEN_GALLERY_VIEW);
    ASSERT_NE(galleryTexture, 0u);
    Picture("extras_gallery_view.png");
    EXPECT_GT(Brightness(300, 200, 1000, 600), 20.0);
    Tap(SDLK_RETURN);
    EXPECT_EQ(galleryZoom, 1);
    PushKeyEvent(SDLK_RIGHT, true);
    for (int i = 0; i < 20; i++) game_Frame();
    PushKeyEvent(SDLK_RIGHT, false);
    game_Frame();
    EXPECT_LT(galleryPanX, -100.0f);
    Picture("extras_gallery_zoom.png");
    Tap(SDLK_ESCAPE);
    Settle();
    ASSERT_EQ(menuScreen, SCREEN_EXTRAS);
    Tap(SDLK_ESCAPE);

    // Cut scenes and credits.
    Tap(SDLK_RIGHT);
    for (int i = 0; i < 30; i++) game_Frame();
    ASSERT_EQ(extrasTab, EXTRAS_TAB_CHAPTERS);
    Tap(SDLK_RETURN);
    Tap(SDLK_DOWN);
    EXPECT_EQ(chapterCursor, 1);
    for (int i = 0; i < 30; i++) game_Frame();
    Picture("extras_cutscenes.png");
    EXPECT_GT(Brightness(420, 200, 820, 440), 15.0) << "the selected cut scene's picture";
    Tap(SDLK_ESCAPE);
    Tap(SDLK_RIGHT);
    for (int i = 0; i < 30; i++) game_Frame();
    ASSERT_EQ(extrasTab, EXTRAS_TAB_CREDITS);
    Picture("extras_credits.png");

    // Back out to the main menu.
    Tap(SDLK_ESCAPE);
    EXPECT_EQ(transitionNext, SCREEN_MAIN_MENU);
    Settle();
    EXPECT_EQ(menuScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    EXPECT_EQ(Log(), "");
}

}   // namespace
