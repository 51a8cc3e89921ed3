// Parallax backgrounds on screen under Xvfb: every level of the generated
// content, in both sets, fills the screen behind the level with one draw
// call per element; the tutorial takes the full set of level 0; a missing
// picture leaves the previous level's background. The pictures are kept as
// build-*/parallax_level*.png for people to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <lodepng.h>

#include "gameplay/level.h"
#include "graphics/parallax.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "support/game_window.h"

namespace {

// Draws the parallax background without the level and inspects the result as pixels and as the
// module's counters. A test picks the set through PARALLAX_FLAG, calls parallax_SetLevel, and then
// either compares the chosen element table or calls DrawBackground, which fills the pixels buffer
// that BlackPixels and the PNG export read. The flags are globals, so TearDown resets them before
// the base fixture closes down.
class ParallaxWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> pixels;   // RGBA, rows top first

    void TearDown() override
    {
        tutorialMode = 0;
        PARALLAX_FLAG = 1;
        GameWindowTest::TearDown();
    }

    // The background alone, with the camera centred on the parallax point.
    void DrawBackground(int frames = 1)
    {
        // Every pass clears first, so the buffer ends up holding the last frame alone.
        for (int f = 0; f < frames; f++) {
            glClear(GL_COLOR_BUFFER_BIT);
            parallax_Draw((int32_t)parallaxAnchor[0] - 853, (int32_t)parallaxAnchor[1] - 480);
        }
        glFinish();
        std::vector<uint8_t> raw((size_t)W * H * 4);
        // Read before the swap, because the back buffer's contents are undefined afterwards.
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        pixels.assign(raw.size(), 0);
        // Turns GL's bottom-up rows over: output row 0 comes from raw row H - 1.
        for (int y = 0; y < H; y++)
            for (size_t i = 0; i < (size_t)W * 4; i++) pixels[(size_t)y * W * 4 + i] = raw[(size_t)(H - 1 - y) * W * 4 + i];
        SDL_GL_SwapWindow(sdlWindow);
    }

    int BlackPixels() const
    {
        // Counts pixels whose red, green and blue are all exactly 0; alpha is ignored, and a value
        // of 0,0,1 already passes as covered. It finds gaps in the background as long as the clear
        // colour is black.
        int black = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] + pixels[i + 1] + pixels[i + 2] == 0) black++;
        return black;
    }
};

} // namespace

TEST_F(ParallaxWindow, EveryLevelFillsTheScreenInBothSetsWithAtMostOneDrawPerElement)
{
    ASSERT_GT(parallaxPieceCount, 0);
    parallaxAnchor[0] = 2000.0f;
    parallaxAnchor[1] = 1500.0f;
    for (int simple = 0; simple < 2; simple++) {
        PARALLAX_FLAG = simple ? 0 : 1;
        // The simple set starts at level 1, so level 0 is checked in the full set alone.
        for (int level = simple; level < PARALLAX_LEVELS; level++) {
            parallax_SetLevel(level);
            // A picture that fails to load moves gameState to GAME_STATE_QUIT, so this stops the
            // test before it judges a stale background.
            ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << ReadFileText("errorLog.txt");
            const ParallaxElement *want = simple ? parallaxSimple[level] : parallaxFull[level];
            EXPECT_EQ(parallaxElements, want) << level;
            ASSERT_GT(parallaxCount, 0) << level;
            DrawBackground(3);
            EXPECT_EQ(BlackPixels(), 0) << "level " << level << (simple ? " simple" : " full");
            EXPECT_GE(parallaxDrawCalls, 1) << level;
            // An element may be repeated across the screen, yet its copies must share one draw
            // call: copies may exceed parallaxCount, draw calls may not.
            EXPECT_LE(parallaxDrawCalls, parallaxCount) << level;
            EXPECT_GE(parallaxCopies, parallaxCount) << level;
            EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << level;
            // Saved in the full pass only, because the file name does not carry the set and a
            // simple picture would overwrite it.
            if (!simple && (level == 1 || level == 4 || level == 7 || level == 10)) {
                std::string png = std::string(QG_CONTENT_DIR) + "/../parallax_level" + std::to_string(level) + ".png";
                EXPECT_EQ(lodepng_encode32_file(png.c_str(), pixels.data(), W, H), 0u) << png;
            }
        }
    }
    EXPECT_EQ(ReadFileText("errorLog.txt"), "");
}

TEST_F(ParallaxWindow, TutorialTakesLevelZeroAndAMissingPictureKeepsThePreviousLevel)
{
    // The simple set and level 5 are both requested on purpose: getting parallaxFull[0] shows that
    // tutorial mode overrides the set as well as the level.
    PARALLAX_FLAG = 0;
    tutorialMode = 1;
    parallax_SetLevel(5);
    EXPECT_EQ(parallaxElements, parallaxFull[0]);
    EXPECT_EQ(parallaxCount, parallaxFullCount[0]);
    tutorialMode = 0;

    // Loads a known background first, so the failed switch to level 4 has something to keep.
    parallax_SetLevel(3);
    ASSERT_EQ(parallaxElements, parallaxSimple[3]);
    // The path is relative to the test's working directory, and the file must vanish before
    // SetLevel(4) looks for it.
    ASSERT_EQ(unlink("Content/Parallax/parallaxSimpleLevel_4.png"), 0);
    parallax_SetLevel(4);
    EXPECT_EQ(parallaxElements, parallaxSimple[3]);
    EXPECT_EQ(gameState, GAME_STATE_QUIT) << "the image loader's fatal line";
    EXPECT_NE(ReadFileText("errorLog.txt").find("parallaxSimpleLevel_4.png"), std::string::npos);
    // Undoes the quit state caused by the deliberate failure before the fixture is torn down.
    gameState = GAME_STATE_FRONT_END;
}
