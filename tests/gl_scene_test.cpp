// Story level 1 on screen under Xvfb: started from the generated content,
// drawn by the scene renderer, read back from the window and checked for
// its tiles and its heroine where the camera puts them. The picture is kept
// as build-*/scene_level1.png for people to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <lodepng.h>

#include "gameplay/entity.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/gfx.h"
#include "graphics/map.h"
#include "graphics/parallax.h"
#include "graphics/postfx.h"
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
const int kHudBand = 90;   // the heads-up display draws along the top of the screen

class SceneWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> pixels;   // RGBA, rows top first

    void SetUp() override
    {
        GameWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The heads-up display has its own picture test; here only the
        // scene's layers are compared.
        hud_Free();
    }

    void TearDown() override
    {
        GameWindowTest::TearDown();
    }

    void Draw()
    {
        renderScene();
        ReadBack();
    }

    // The window's pixels into pixels (rows top first), then a swap.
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
    bool Dark(int x, int y) const { const uint8_t *p = At(x, y); return p[0] + p[1] + p[2] < 24; }
};

} // namespace

TEST_F(SceneWindow, StoryLevelOneShowsItsTilesAndTheHeroineWhereTheCameraPutsThem)
{
    objects_LoadAll();
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << ReadFileText("errorLog.txt");
    tutorialMode = 0;
    easyMode = 0;
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    ASSERT_EQ(gameState, GAME_STATE_LEVEL) << ReadFileText("errorLog.txt");
    ASSERT_NE(girl, nullptr);
    ASSERT_GT(mapWidth, 0);
    EXPECT_EQ(currentLevel, 1);

    // The parallax and the post-processing have their own picture tests;
    // here the cells without tiles show the cleared background, unfiltered.
    parallaxCount = 0;
    SHADER_FLAG = 0;
    // A few steps of the camera settle the follow point on her.
    for (int i = 0; i < 30; i++) camera_Update();
    float sx = truncf(cameraX * 0.75f), sy = truncf(cameraY * 0.75f);

    // The first frame shows her appearing; the checks use her standing pose,
    // as once her appearance is over.
    Draw();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    girl->action = 1;
    girl->frame = 0;

    // Without her, then with her: what changes is her picture alone (and the
    // heads-up display's hearts along the top, which follow her health).
    // A heroine without health tints the screen red through the paper's
    // fallback tint; without the paper only her picture changes.
    DRAW_PAPER_TEXTURE = 0;
    int32_t health = girl->health;
    girl->health = 0;
    Draw();
    std::vector<uint8_t> without = pixels;
    girl->health = health;
    Draw();

    const SpriteFrame *f = frames_Get(OBJ_GIRL, girl->action, girl->frame);
    ASSERT_NE(f, nullptr);
    int gx = (int)(truncf(0.75f * ((float)(4 * f->anchorX) + girl->x)) - sx);
    int gy = (int)(truncf(0.75f * ((float)(4 * f->anchorY) + girl->y + 1.0f)) - sy - 1.0f);
    int gw = 3 * f->srcW, gh = 3 * f->srcH;
    int changed = 0, outside = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            size_t i = ((size_t)y * W + (size_t)x) * 4;
            bool diff = pixels[i] != without[i] || pixels[i + 1] != without[i + 1] || pixels[i + 2] != without[i + 2];
            if (!diff) continue;
            if (x >= gx && x < gx + gw && y >= gy && y < gy + gh) changed++;
            else if (y >= kHudBand) outside++;
        }
    EXPECT_GT(changed, 40) << "the heroine's picture at " << gx << "," << gy;
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(gx > 0 && gx + gw < W && gy > 0 && gy + gh < H) << gx << "," << gy;

    // Tiles: the centre of every fully visible cell with a picture shows it;
    // cells with nothing in or around them show the cleared background.
    int tiles = 0, tilesShown = 0, empty = 0, emptyDark = 0;
    for (int r = 0; r < mapHeight; r++)
        for (int c = 0; c < mapWidth; c++) {
            int x = (int)((32.0f * (float)c - (float)(int)cameraX) * 0.75f) + 12;
            int y = (int)((32.0f * (float)r - (float)(int)cameraY) * 0.75f) + 12;
            if (x < 16 || y < kHudBand || x >= W - 16 || y >= H - 16) continue;
            if (abs(x - (gx + gw / 2)) < gw && abs(y - (gy + gh / 2)) < gh) continue;
            if (mapGraphic[r * mapWidth + c] >= 1) {
                tiles++;
                if (!Dark(x, y)) tilesShown++;
                continue;
            }
            bool alone = true;
            for (int dr = -1; dr <= 1; dr++)
                for (int dc = -1; dc <= 1; dc++) {
                    int rr = r + dr, cc = c + dc;
                    if (rr >= 0 && cc >= 0 && rr < mapHeight && cc < mapWidth && mapGraphic[rr * mapWidth + cc] >= 1) alone = false;
                }
            if (!alone) continue;
            // The save-spot ring and sprites may glow over empty cells.
            float wx = 32.0f * (float)c + 16.0f, wy = 32.0f * (float)r + 16.0f;
            bool nearObject = false;
            for (int i = 0; i < entityCount; i++) {
                float dx = entityArray[i].x - wx, dy = entityArray[i].y - wy;
                if (dx * dx + dy * dy < 200.0f * 200.0f) nearObject = true;
            }
            float mx = checkpointPos.x - wx, my = checkpointPos.y - wy;
            if (nearObject || mx * mx + my * my < 400.0f * 400.0f) continue;
            empty++;
            if (Dark(x, y)) emptyDark++;
        }
    EXPECT_GT(tiles, 20);
    EXPECT_EQ(tilesShown, tiles);
    EXPECT_GT(empty, 20);
    EXPECT_EQ(emptyDark, empty);

    std::string png = std::string(QG_CONTENT_DIR) + "/../scene_level1.png";
    EXPECT_EQ(lodepng_encode32_file(png.c_str(), pixels.data(), W, H), 0u) << png;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(SceneWindow, MirroredListsMirrorExceptTheSaveSpotMarker)
{
    // Each frame's two lists drawn side by side on black: the heroine's
    // mirrored picture is her normal one flipped, the marker's is the same.
    struct Case { int type, action; bool flips; };
    for (Case c : { Case{ OBJ_GIRL, 1, true }, Case{ OBJ_SAVESPOT, 1, false } }) {
        const SpriteFrame *f = frames_Get(c.type, c.action, 0);
        ASSERT_NE(f, nullptr);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, framesTexture);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        for (int facing = 0; facing < 2; facing++) {
            glPushMatrix();
            glTranslatef(100.0f + 400.0f * (float)facing, 100.0f, 0.0f);
            glCallList((GLuint)frames_List(c.type, c.action, 0, facing));
            glPopMatrix();
        }
        ReadBack();
        int w = 3 * f->srcW, h = 3 * f->srcH, same = 0, flipped = 0, lit = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint8_t *a = At(100 + x, 100 + y), *b = At(500 + x, 100 + y), *m = At(500 + w - 1 - x, 100 + y);
                if (a[0] + a[1] + a[2] > 60) lit++;
                if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) same++;
                if (a[0] == m[0] && a[1] == m[1] && a[2] == m[2]) flipped++;
            }
        EXPECT_GT(lit, 30) << c.type;
        if (c.flips) {
            EXPECT_EQ(flipped, w * h) << c.type;
            EXPECT_LT(same, w * h) << c.type;
        } else {
            EXPECT_EQ(same, w * h) << c.type;
        }
    }
}
