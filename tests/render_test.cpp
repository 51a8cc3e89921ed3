// The scene renderer without a window: the layer order through the
// recording seam under the settings and effect timers that switch layers,
// and the numbers of the paper drift, the fallback ring and the frame graph.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/screens.h"
#include "gameplay/entity.h"
#include "graphics/camera.h"
#include "graphics/postfx.h"
#include "graphics/render.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"

namespace {

// The recorder is a plain function with nowhere to keep state, so the layer numbers it receives
// collect in this file-level vector. It must be cleared before each render, or a case would also
// see the layers of the one before.
std::vector<int> layers;
void RecordLayer(int layer) { layers.push_back(layer); }

} // namespace

TEST(RenderScene, LayersRunInTheirFixedOrder)
{
    // A zeroed entity is enough for girl to point at while the scene renders. It lives on this
    // test's stack, so girl has to be cleared before the test returns.
    Entity heroine = {};
    struct Case {
        const char *name;
        int state, screen, shader;
        int fullscreen, levelTime, paper, debug;
        float flame, ring, overlay;
        std::vector<int> expect;
    };
    // These ten layers run in this order in every case below. The settings and timers only decide
    // what comes before and after them, so each case spells out just those two ends.
    const std::vector<int> body = { LAYER_EFFECT_TIMERS, LAYER_BACKGROUND, LAYER_BUILD_DRAW_LISTS,
                                    LAYER_SPRITES_BACKGROUND, LAYER_TILE_OUTLINES, LAYER_SPRITES,
                                    LAYER_EFFECTS, LAYER_TILE_IMAGES, LAYER_LABELS, LAYER_EFFECTS_LATE };
    auto with = [&body](std::vector<int> before, std::vector<int> after) {
        std::vector<int> v = before;
        v.insert(v.end(), body.begin(), body.end());
        v.insert(v.end(), after.begin(), after.end());
        return v;
    };
    // Cases differ in few inputs so that a layer can be tied to its condition. A ring timer of 0.9
    // still draws the ring while 1.0 does not. The clear needs fullscreen as well as a level time
    // that is a multiple of 256: 512 clears, 513 does not, and a windowed 0 does not either.
    const Case cases[] = {
        { "windowed, the ring resting at 0.9", GAME_STATE_LEVEL, 0, 0, 0, 0, 1, 0, 0.0f, 0.9f, 0.0f,
          with({}, { LAYER_PAPER, LAYER_FALLBACK_RING, LAYER_HUD }) },
        { "fullscreen clears once every 256 steps", GAME_STATE_LEVEL, 0, 0, 1, 512, 1, 0, 0.0f, 1.0f, 0.0f,
          with({ LAYER_CLEAR }, { LAYER_PAPER, LAYER_HUD }) },
        { "but not in between", GAME_STATE_LEVEL, 0, 0, 1, 513, 1, 0, 0.0f, 1.0f, 0.0f,
          with({}, { LAYER_PAPER, LAYER_HUD }) },
        { "every fallback effect and the frame graph", GAME_STATE_LEVEL, 0, 0, 0, 7, 1, 1, 1.5f, 0.25f, 3.0f,
          with({}, { LAYER_PAPER, LAYER_FALLBACK_FLAME, LAYER_FALLBACK_RING, LAYER_FALLBACK_TINT,
                     LAYER_HUD, LAYER_FRAME_GRAPH }) },
        { "no paper: neither the paper nor the tint", GAME_STATE_LEVEL, 0, 0, 0, 7, 0, 0, 0.0f, 1.0f, 1.0f,
          with({}, { LAYER_HUD }) },
        { "shaders selected on the results screen: the scene plain", GAME_STATE_FRONT_END, SCREEN_RESULTS, 2,
          0, 7, 1, 0, 1.5f, 0.25f, 1.0f, with({}, { LAYER_PAPER, LAYER_HUD }) },
        { "without shaders the results screen keeps the fallback effects", GAME_STATE_FRONT_END, SCREEN_RESULTS, 0,
          0, 7, 1, 0, 0.0f, 0.25f, 0.0f, with({}, { LAYER_PAPER, LAYER_FALLBACK_RING, LAYER_HUD }) },
        { "shaders selected but not available in play: the fallback effects", GAME_STATE_LEVEL, 0, 1,
          0, 7, 1, 0, 0.0f, 0.25f, 0.0f, with({}, { LAYER_PAPER, LAYER_FALLBACK_RING, LAYER_HUD }) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gameState = c.state;
        menuScreen = c.screen;
        SHADER_FLAG = c.shader;
        FULLSCREEN = c.fullscreen;
        levelTimer = c.levelTime;
        DRAW_PAPER_TEXTURE = c.paper;
        debugOverlay = c.debug;
        flameTimer = c.flame;
        ringTimer = c.ring;
        overlayTimer = c.overlay;
        girl = &heroine;
        layers.clear();
        // The recorder is installed only around the one call, so nothing rendered outside it can
        // add to the list.
        renderLayerRecorder = RecordLayer;
        render_Scene();
        renderLayerRecorder = nullptr;
        EXPECT_EQ(layers, c.expect);
    }
    // The cases wrote to globals that outlive this test, so they are put back for whatever runs
    // next in the process.
    config_Reset();
    gameState = GAME_STATE_FRONT_END;
    menuScreen = 0;
    girl = nullptr;
    levelTimer = 0;
    debugOverlay = 0;
    flameTimer = 0.0f;
    ringTimer = 0.9f;
    overlayTimer = 0.0f;
}

TEST(RenderScene, PaperDriftsATenthOfTheCameraAndWraps)
{
    struct Case { float camX, camY, px, py; };
    // The offset is minus a tenth of the camera, wrapped by the 1280 by 720 repeat into the range
    // above -1280 and -720 up to 0. A camera x of 13000 gives -1300, and one repeat added makes
    // -20. A camera x of -50 gives +5, which is above 0, so one repeat is taken off: -1275.
    const Case cases[] = {
        { 0.0f, 0.0f, -1280.0f + 1280.0f, 0.0f },   // 0 stays 0 (only values above 0 wrap down)
        { 100.0f, 50.0f, -10.0f, -5.0f },
        { 12800.0f, 7200.0f, 0.0f, 0.0f },           // exactly one repeat wraps back to 0
        { 13000.0f, 0.0f, -20.0f, 0.0f },
        { -50.0f, -30.0f, -1275.0f, -717.0f },       // a camera left of the map
    };
    for (const Case &c : cases) {
        float px, py;
        render_PaperOffset(c.camX, c.camY, &px, &py);
        EXPECT_NEAR(px, c.px, 1e-3f) << c.camX;
        EXPECT_NEAR(py, c.py, 1e-3f) << c.camY;
    }
}

// The samples fit a straight climb from 0.31 at time 0 to 1.015 at 0.5, mirrored afterwards. A
// quarter of the way in, 0.31 + 0.705 / 2 = 0.6625, and 0.75 gives the same on the way down.
TEST(RenderScene, FallbackRingGrowsAndShrinks)
{
    EXPECT_NEAR(render_RingScale(0.25f), 0.6625f, 1e-6f);
    EXPECT_NEAR(render_RingScale(0.75f), 0.6625f, 1e-6f);
    EXPECT_NEAR(render_RingScale(0.25f) * render_RingScale(0.25f), 0.439f, 1e-3f);   // its alpha
    EXPECT_NEAR(render_RingScale(0.0f), 0.31f, 1e-6f);
    EXPECT_NEAR(render_RingScale(0.5f), 1.015f, 1e-6f);
}

TEST(RenderScene, FrameGraphDotsComputeWithFloats)
{
    struct Case { int ms; float red, time; };
    // The time dot sits at 71 minus the milliseconds. The red dot sits at 10 plus the shortfall
    // from 62.5 frames a second, never below 10: 40 ms is 25 frames a second, so 10 + 37.5 = 47.5.
    // The 16 ms case catches integer division, where 1000 / 16 would give 62 and put the dot at
    // 10.5.
    const Case cases[] = {
        { 16, 10.0f, 55.0f },          // on time: the red dot on the panel's top line
        { 0, 10.0f, 71.0f },           // a frame measured as 0 ms divides by nothing
        { 40, 47.5f, 31.0f },          // 62.5 - 25
        { 1000, 71.5f, -929.0f },
        { 15, 10.0f, 56.0f },          // faster than 62.5 a second is clamped at 0
    };
    for (const Case &c : cases) {
        float red, time;
        debug_FrameGraphDots(c.ms, &red, &time);
        EXPECT_FLOAT_EQ(red, c.red) << c.ms;
        EXPECT_FLOAT_EQ(time, c.time) << c.ms;
    }
}
