// gl_blood_test.cpp — blood and gibs on screen under Xvfb: a shambler burst
// into gibs and sprays of blood against the walls of story level 1, drawn
// by the scene renderer. The picture is kept as build-*/scene_blood.png for
// people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <lodepng.h>

#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "gameplay/motion.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/parallax.h"
#include "graphics/postfx.h"
#include "graphics/render.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "support/game_window.h"

namespace {

class BloodWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> pixels;
    WorldHooks savedHooks{};
    MotionHooks savedMotion{};

    void SetUp() override
    {
        GameWindowTest::SetUp();
        if (HasFatalFailure()) return;
        hud_Free();
        savedHooks = worldHooks;
        savedMotion = motionHooks;
        gib_Register();
    }
    void TearDown() override
    {
        worldHooks = savedHooks;
        motionHooks = savedMotion;
        gib_Reset();
        fx_Reset();
        GameWindowTest::TearDown();
    }
    void Draw()
    {
        renderScene();
        glFinish();
        std::vector<uint8_t> raw((size_t)W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        pixels.assign(raw.size(), 0);
        for (int y = 0; y < H; y++)
            memcpy(&pixels[(size_t)y * W * 4], &raw[(size_t)(H - 1 - y) * W * 4], (size_t)W * 4);
        SDL_GL_SwapWindow(sdlWindow);
    }
};

} // namespace

TEST_F(BloodWindow, GibsAndBloodShowAndStainTheLevel)
{
    objects_LoadAll();
    tutorialMode = 0;
    easyMode = 0;
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    ASSERT_NE(girl, nullptr);
    parallaxCount = 0;
    SHADER_FLAG = 0;
    DRAW_PAPER_TEXTURE = 0;
    girl->action = 1;
    for (int i = 0; i < 30; i++) camera_Update();
    Draw();
    std::vector<uint8_t> clean = pixels;
    std::vector<int32_t> before(mapGraphic, mapGraphic + (size_t)mapWidth * mapHeight);

    // A body torn apart a little way ahead of her, and blood sprayed from
    // it up and to both sides, against the floor, the block and the wall.
    Entity body = *girl;
    body.type = OBJ_SHAMBLER;
    body.x = girl->x + 260.0f;
    body.health = 100;
    gib_Burst(&body, 0.0f, -4.0f);
    for (int k = 0; k < 12; k++) {
        float a = 0.5f * (float)k;
        fx_Spawn(&body, FX_SPLATTER, body.x, body.y - 60.0f, 6.0f * cosf(a), -4.0f - 2.0f * sinf(a));
        fx_Spawn(&body, FX_BURST, 0.0f, -60.0f, 3.0f * cosf(a), -6.0f);
    }
    for (int step = 0; step < 50; step++) {
        fx_Update();
        gib_UpdateAll();
    }
    Draw();

    int stained = 0;
    for (size_t i = 0; i < before.size(); i++) stained += mapGraphic[i] > before[i];
    EXPECT_GT(stained, 0);
    int live = 0;
    for (const Entity &g : gibPool) live += g.health != 0;
    EXPECT_GT(live, 0);
    int changed = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        changed += pixels[i] != clean[i] || pixels[i + 1] != clean[i + 1] || pixels[i + 2] != clean[i + 2];
    EXPECT_GT(changed, 500) << "blood, gibs and stains on screen";

    std::string png = std::string(QG_CONTENT_DIR) + "/../scene_blood.png";
    EXPECT_EQ(lodepng_encode32_file(png.c_str(), pixels.data(), W, H), 0u) << png;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
