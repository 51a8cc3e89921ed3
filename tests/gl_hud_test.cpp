// The heads-up display over story level 1 under Xvfb: the scene, then the
// HUD as the scene renderer's last layer, read back and checked where its
// pieces lie. The picture is kept as build-*/hud_level1.png to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <lodepng.h>

#include "gameplay/entity.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "graphics/camera.h"
#include "graphics/font.h"
#include "graphics/frames.h"
#include "graphics/gfx.h"
#include "graphics/render.h"
#include "graphics/tiles.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "support/game_window.h"
#include "support/temp_dir.h"

namespace {

const int W = 1280, H = 720;

class HudWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> pixels;   // RGBA, rows top first

    void SetUp() override
    {
        GameWindowTest::SetUp();
        if (HasFatalFailure()) return;
    }

    void TearDown() override
    {
        hud_Free();
        score_Clear();
        memset(badgeNoticeQueue, 0, sizeof badgeNoticeQueue);
        badgeNoticeTimer = 0;
        GameWindowTest::TearDown();
    }

    void ReadBack()
    {
        glFinish();
        std::vector<uint8_t> raw((size_t)W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        pixels.assign(raw.size(), 0);
        for (int y = 0; y < H; y++)
            for (size_t i = 0; i < (size_t)W * 4; i++) pixels[(size_t)y * W * 4 + i] = raw[(size_t)(H - 1 - y) * W * 4 + i];
        SDL_GL_SwapWindow(sdlWindow);
    }

    const uint8_t *At(int x, int y) const { return &pixels[((size_t)y * W + (size_t)x) * 4]; }
    bool Red(int x, int y) const
    {
        const uint8_t *p = At(x, y);
        return p[0] > 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
    }
    // Pixels of a rectangle that differ between two pictures.
    int Changed(const std::vector<uint8_t> &a, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                size_t i = ((size_t)y * W + (size_t)x) * 4;
                if (a[i] != pixels[i] || a[i + 1] != pixels[i + 1] || a[i + 2] != pixels[i + 2]) n++;
            }
        return n;
    }
};

}   // namespace

TEST_F(HudWindow, StoryLevelOneWithTheHudOverIt)
{
    objects_LoadAll();
    tutorialMode = 0;
    easyMode = 0;
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    ASSERT_EQ(gameState, GAME_STATE_LEVEL) << ReadFileText("errorLog.txt");
    ASSERT_NE(girl, nullptr);
    ASSERT_TRUE(hudDetailsTex && hudFrameTex && badgeSheetTex) << ReadFileText("errorLog.txt");
    for (int i = 0; i < 30; i++) camera_Update();

    // The HUD of a quiet start: full health, no score, no combo, no notice.
    // The scene renderer draws the HUD as its last layer, once, as in play.
    renderScene();
    ReadBack();
    std::vector<uint8_t> quiet = pixels;

    // A level in full swing: a combo, a pending popup, a half meter, a
    // badge notice, the timers.
    RESTART_WARNING_FLAG = 0;
    girl->action = 1;
    girl->health = 65;
    girl->combo = 4;
    girl->comboTimer = 60;
    comboSeen = 4;
    score = displayScore = 1234;
    GIRL_POWER = girlPowerShown = 1200;
    levelTimer = 219661;
    Entity e = {};
    e.type = OBJ_SHAMBLER;
    e.x = girl->x + 200.0f;
    e.y = girl->y;
    e.pendingPoints = 3;
    e.combo = 4;
    score_RegisterHit(&e, 1, 0, 0, 0);
    badgeNoticeQueue[(badgeNoticeWrite + 1) % BADGE_NOTICE_SLOTS] = 13;
    badgeNoticeTimer = 100;

    renderScene();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    ReadBack();

    std::string png = std::string(QG_CONTENT_DIR) + "/../hud_level1.png";
    EXPECT_EQ(lodepng_encode32_file(png.c_str(), pixels.data(), W, H), 0u) << png;

    // The first two hearts are full (red), the third empty.
    EXPECT_TRUE(Red(1146 + 14, 19 + 14)) << "first heart";
    EXPECT_TRUE(Red(1182 + 14, 19 + 14)) << "second heart";
    EXPECT_FALSE(Red(1218 + 14, 19 + 14)) << "third heart";
    // Half the meter is filled with blood, the far end is not.
    EXPECT_TRUE(Red(155 + 60, 14 + 20));
    EXPECT_FALSE(Red(155 + 330, 14 + 20));
    // Against the quiet HUD: the score grew to the left of x 777 (its last
    // digit stays a 4 wide '4' where the '0' was), the combo bar appeared
    // at (31, 17), the notice at the bottom right, the timers at (1000, 5).
    EXPECT_GT(Changed(quiet, 777 - 64, 22, 777 - 16, 44), 40) << "score digits";
    EXPECT_EQ(Changed(quiet, 779, 22, 800, 33), 0) << "nothing right of the score";
    EXPECT_GT(Changed(quiet, 31, 17, 102, 51), 200) << "combo bar";
    EXPECT_GT(Changed(quiet, 1102, 561, 1280, 720), 2000) << "notice and badge";
    EXPECT_GT(Changed(quiet, 1000, 5, 1140, 40), 50) << "timers";
    EXPECT_GT(Changed(quiet, 1218, 19, 1247, 46), 50) << "the third heart emptied";
    EXPECT_EQ(Changed(quiet, 300, 400, 360, 460), 0) << "the scene itself";
}
