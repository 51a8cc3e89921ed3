// gl_movie_test.cpp — the video texture on a real GL context: a decoded
// frame drawn over the virtual screen, drawn faded, and nothing drawn with
// the player off.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/vidplay_testing.h"
#include "runtime/config.h"
#include "services/movie.h"

namespace {

// Draws decoded video frames through a real GL context on a hidden window and checks the pixels
// read back from the framebuffer. SetUp builds the window, the context and a flat projection, then
// starts the player; the tests open a clip, step it, clear to a known colour, draw, and compare
// with the decoded bytes in moviePixels. The player, its settings and the working directory are
// process-wide state, so TearDown puts them back for later tests.
class GlMovieTest : public ::testing::Test {
protected:
    SDL_Window *window = nullptr;
    SDL_GLContext context = nullptr;
    char oldCwd[4096] = {};

    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("movie", 0, 0, MOVIE_W, MOVIE_H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        glViewport(0, 0, MOVIE_W, MOVIE_H);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is MOVIE_H and top is 0, so y grows downwards and one unit is one pixel of the
        // viewport.
        glOrtho(0.0, MOVIE_W, MOVIE_H, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        config_Reset();
        // Must be in place before movie_Init, which returns 0 under a limit of 1024, as
        // PlayerOffDrawsNothing shows.
        MAX_TEXTURE_SIZE = 4096;
        movie_Shutdown();   // a texture of an earlier context is not ours to use
        ASSERT_EQ(movie_Init(), 1);
        ASSERT_NE(movieTexture, 0u);
        vid_SetFrameByFrame(true);
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
    }
    void TearDown() override
    {
        // Runs while the context still exists, since GL calls need a current one.
        movie_Shutdown();
        vid_SetFrameByFrame(false);
        config_Reset();
        movieOn = 1;
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so either pointer may
        // still be null here.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EXPECT_EQ(chdir(oldCwd), 0);
    }
    static void Read(int x, int y, uint8_t out[4])
    {
        // GL counts rows from the bottom, so y = 0 at the top reads row MOVIE_H - 1.
        glReadPixels(x, MOVIE_H - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    }
    static void ClearTo(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

const int kProbes[][2] = { { 5, 5 }, { 490, 210 }, { 900, 600 }, { 1279, 719 }, { 640, 0 } };

TEST_F(GlMovieTest, DecodedFrameCoversTheVirtualScreen)
{
    ASSERT_EQ(movie_Open(MOVIE_PAGEFLIP), 30);
    ASSERT_EQ(movie_NextFrame(), 29);
    // Green makes a spot that the frame fails to cover stand out from the picture.
    ClearTo(0.0f, 1.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    movie_Draw();
    for (const auto &p : kProbes) {
        uint8_t px[4];
        Read(p[0], p[1], px);
        // Rows are stored top first with four bytes per pixel, so the probe at 5,5 starts at byte
        // (5 * MOVIE_W + 5) * 4.
        const uint8_t *want = moviePixels + ((size_t)p[1] * MOVIE_W + (size_t)p[0]) * 4;
        for (int c = 0; c < 3; c++) EXPECT_NEAR(px[c], want[c], 1) << p[0] << "," << p[1] << " channel " << c;
    }
}

TEST_F(GlMovieTest, FadedFrameBlendsOverTheScreen)
{
    ASSERT_EQ(movie_Open(MOVIE_PAGEFLIP), 30);
    movie_NextFrame();
    ClearTo(0.0f, 0.0f, 0.0f);
    // Half alpha over black leaves half of the source: a channel of 200 should read about 100, and
    // the margin of 2 absorbs rounding.
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    movie_Draw();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    uint8_t px[4];
    Read(900, 600, px);
    const uint8_t *want = moviePixels + ((size_t)600 * MOVIE_W + 900) * 4;
    EXPECT_NEAR(px[0], want[0] / 2, 2);
    EXPECT_NEAR(px[2], want[2] / 2, 2);
}

TEST_F(GlMovieTest, PlayerOffDrawsNothing)
{
    MAX_TEXTURE_SIZE = 1024;
    // A second start on a live player: the lowered limit has to turn it off, after which opening
    // and stepping both answer -1.
    EXPECT_EQ(movie_Init(), 0);
    EXPECT_EQ(movie_Open(MOVIE_PAGEFLIP), -1);
    EXPECT_EQ(movie_NextFrame(), -1);
    ClearTo(0.0f, 1.0f, 0.0f);
    movie_Draw();
    uint8_t px[4];
    Read(640, 360, px);
    // Exact comparison works because clear values of 0 and 1 convert to 0 and 255 without
    // rounding.
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[2], 0);
}

} // namespace
