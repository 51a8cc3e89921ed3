// The effect pools on screen under Xvfb, from the generated sheets: blood
// pixels drawn through the vertex arrays and through the per-pixel display
// lists give the same picture, and the splats land where the pools say.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "gameplay/entity.h"
#include "graphics/blood.h"
#include "graphics/fx.h"
#include "graphics/gfx.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/game_window.h"
#include "support/temp_dir.h"

namespace {

const int W = 1280, H = 720;

class FxWindow : public GameWindowTest {
protected:
    int32_t savedGlew = 0;

    void SetUp() override
    {
        GameWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(effectTexture, 0u) << ReadFileText("errorLog.txt");
        ASSERT_NE(particleTexture, 0u);
        savedGlew = glewOk;
        fx_Reset();
    }

    void TearDown() override
    {
        glewOk = savedGlew;
        fx_Reset();
        GameWindowTest::TearDown();
    }

    std::vector<uint8_t> Frame(bool late)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (late) fx_DrawLate(100, 50);
        else fx_Draw(100, 50);
        glFinish();
        std::vector<uint8_t> px((size_t)W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        SDL_GL_SwapWindow(sdlWindow);
        return px;
    }
    // Lit pixels inside a screen rectangle (y down), of a frame read bottom-up.
    static int Lit(const std::vector<uint8_t> &px, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const uint8_t *p = &px[((size_t)(H - 1 - y) * W + x) * 4];
                n += p[0] + p[1] + p[2] > 30;
            }
        return n;
    }
};

TEST_F(FxWindow, PixelsLookTheSameWithAndWithoutVertexArrays)
{
    // A grid of pixels of every colour row and frame, sizes 1 to 4.
    int k = 0;
    for (int row = 0; row < PARTICLE_ROWS; row++)
        for (int col = 0; col < PARTICLE_COLUMNS; col++, k++) {
            BloodPixel &p = (k & 1) ? bloodRingA[k] : bloodRingB[k];
            p.life = 10;
            p.row = row;
            p.frame = col;
            p.size = 1 + k % 4;
            p.x = (100.0f + 20.0f * (float)col) / 0.75f + 133.0f;
            p.y = (100.0f + 20.0f * (float)row) / 0.75f + 66.0f;
            p.behaviour = blood_UpdatePixel;
        }
    glewOk = 1;
    std::vector<uint8_t> arrays = Frame(false);
    glewOk = 0;
    std::vector<uint8_t> lists = Frame(false);
    EXPECT_GT(Lit(arrays, 90, 90, 400, 400), 300);
    EXPECT_TRUE(arrays == lists) << "the two pixel paths differ";
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(FxWindow, SplatsDrawAtTheirAnchorsInTheirPass)
{
    // An impact at screen (400, 300) and a blocked mark at (900, 300), with
    // the camera at (100, 50) screen units.
    fx_Spawn(nullptr, FX_IMPACT, (500.0f) / 0.75f, (349.0f) / 0.75f, 0, 0);
    fx_Spawn(nullptr, FX_BLOCKED_MARK, (1000.0f) / 0.75f, (349.0f) / 0.75f, 0, 0);
    fx_Update();
    std::vector<uint8_t> first = Frame(false);
    std::vector<uint8_t> late = Frame(true);
    EXPECT_GT(Lit(first, 355, 255, 448, 348), 20);
    EXPECT_EQ(0, Lit(first, 855, 255, 948, 348)) << "the blocked mark waits for the late pass";
    EXPECT_GT(Lit(late, 855, 255, 948, 348), 20);
    EXPECT_EQ(0, Lit(late, 355, 255, 448, 348));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

}  // namespace
