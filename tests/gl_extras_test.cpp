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

#include <lodepng.h>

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
#include "support/temp_dir.h"

namespace {

uint32_t fakeTicks = 0;
uint32_t FakeTicks() { return fakeTicks; }
void FakeDelay(uint32_t ms) { fakeTicks += ms; }

bool captureNext = false;
std::vector<unsigned char> captured;
void CaptureAndSwap()
{
    fakeTicks += 1;
    if (captureNext) {
        captured.assign((size_t)VIRTUAL_W * VIRTUAL_H * 4, 0);
        glReadPixels(0, 0, VIRTUAL_W, VIRTUAL_H, GL_RGBA, GL_UNSIGNED_BYTE, captured.data());
        captureNext = false;
    }
    if (sdlWindow) SDL_GL_SwapWindow(sdlWindow);
}

void PushKey(SDL_Keycode key, bool down, bool up)
{
    SDL_Event ev = {};
    ev.key.keysym.sym = key;
    if (down) {
        ev.type = SDL_KEYDOWN;
        ev.key.state = SDL_PRESSED;
        SDL_PushEvent(&ev);
    }
    if (up) {
        ev.type = SDL_KEYUP;
        ev.key.state = SDL_RELEASED;
        SDL_PushEvent(&ev);
    }
}

class ExtrasWindow : public ::testing::Test {
protected:
    TempDir dir;
    std::string oldCwd;

    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        ASSERT_TRUE(WriteFileText("config.txt", "FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\n"
                                                "FIT_TO_SCREEN = 0\nVSYNCH_FLAG = 0\nSHADER_FLAG = 0\n"));
        logFilePath = "errorLog.txt";
        configFilePath = "config.txt";
        fakeTicks = 0;
        sysClock.getTicks = FakeTicks;
        sysClock.delay = FakeDelay;
        sysClock.swapWindow = CaptureAndSwap;
        vid_SetFrameByFrame(true);
        game_Init();
        ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << Log();
        extras_Reset();
    }

    void TearDown() override
    {
        game_Shutdown();
        vid_SetFrameByFrame(false);
        sys_UseSdlClock();
        screen_ResetAll();
        config_Reset();
        progress_Reset();
        extras_Reset();
        gameState = GAME_STATE_FRONT_END;
        easyMode = 0;
        memset(&menuKeys, 0, sizeof menuKeys);
        if (!oldCwd.empty()) {
            EXPECT_EQ(chdir(oldCwd.c_str()), 0);
        }
    }

    std::string Log() { return ReadFileText("errorLog.txt"); }

    template <typename Cond> int RunUntil(Cond cond, int limit)
    {
        int n = 0;
        while (!cond() && n < limit && gameState != GAME_STATE_QUIT) {
            game_Frame();
            n++;
        }
        return n;
    }

    // One key pressed and let go over two frames (a press, not a hold).
    void Tap(SDL_Keycode key)
    {
        PushKey(key, true, false);
        game_Frame();
        PushKey(key, false, true);
        game_Frame();
    }

    void Settle() { RunUntil([] { return transitionActive == 0; }, 1500); for (int i = 0; i < 40; i++) game_Frame(); }

    void Picture(const char *name)
    {
        pulseLevel = 255;   // the pulsing highlights lit, whatever the frame count
        pulseStep = PULSE_STEP;
        captureNext = true;
        game_Frame();
        ASSERT_EQ(captured.size(), (size_t)VIRTUAL_W * VIRTUAL_H * 4);
        std::vector<unsigned char> flipped(captured.size());
        size_t row = (size_t)VIRTUAL_W * 4;
        for (int y = 0; y < VIRTUAL_H; y++)
            memcpy(&flipped[(size_t)y * row], &captured[(size_t)(VIRTUAL_H - 1 - y) * row], row);
        for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
        std::string path = std::string(QG_CONTENT_DIR) + "/../" + name;
        EXPECT_EQ(lodepng_encode32_file(path.c_str(), flipped.data(), VIRTUAL_W, VIRTUAL_H), 0u) << path;
    }

    double Brightness(int x0, int y0, int x1, int y1)
    {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const unsigned char *p = &captured[((size_t)(VIRTUAL_H - 1 - y) * VIRTUAL_W + (size_t)x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
                n++;
            }
        return n ? sum / n : 0;
    }
};

TEST_F(ExtrasWindow, PlayerVisitsEveryTabAndTheViewerAndComesBack)
{
    // Through the opening video to the main menu.
    PushKey(SDLK_ESCAPE, true, true);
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
    PushKey(SDLK_RIGHT, true, false);
    for (int i = 0; i < 20; i++) game_Frame();
    PushKey(SDLK_RIGHT, false, true);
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
