// The tile layers drawn as one batch per layer must give exactly the pixels
// of the display-list drawing they replaced (one list call per cell, a
// translate between cells). The old drawing is kept here as the reference
// and both run on the real window, for story level 1 and the stress level,
// at camera positions across and past the maps' edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/gfx.h"
#include "graphics/map.h"
#include "graphics/tiles.h"
#include "graphics/video.h"
#include "runtime/bytes.h"
#include "support/game_window.h"

namespace {

// The per-cell list drawing, as the game drew its tile layers before.
void ReferenceRow(const TileWindow &w, int32_t row, GLuint lists)
{
    const int32_t *cells = mapGraphic + (int64_t)row * mapWidth;
    glPushMatrix();
    glTranslatef((float)w.x, 0.0f, 0.0f);
    for (int32_t c = w.c0; c <= w.c1; c++) {
        int32_t g = cells[c];
        if (g >= 1 && g <= TILE_COUNT) glCallList(lists + (GLuint)(g - 1));
        glTranslatef((float)TILE_SCREEN, 0.0f, 0.0f);
    }
    glPopMatrix();
}

void ReferenceOutline(float camX, float camY)
{
    TileWindow w = tiles_OutlineWindow(camX, camY);
    if (w.c0 > w.c1 || w.r0 > w.r1) return;
    int32_t y = w.y + TILE_SCREEN * (w.r1 - w.r0);
    glBindTexture(GL_TEXTURE_2D, tileOutlineTexture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glTranslatef(0.0f, (float)y, 0.0f);
    for (int32_t row = w.r1; row >= w.r0; row--) {
        ReferenceRow(w, row, tileOutlineLists);
        glTranslatef(0.0f, -(float)TILE_SCREEN, 0.0f);
    }
    glPopMatrix();
}

void ReferenceImage(float camX, float camY)
{
    TileWindow w = tiles_ImageWindow(camX, camY);
    if (w.c0 > w.c1 || w.r0 > w.r1) return;
    glBindTexture(GL_TEXTURE_2D, tileImageTexture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glTranslatef(0.0f, (float)w.y, 0.0f);
    for (int32_t row = w.r0; row <= w.r1; row++) {
        ReferenceRow(w, row, tileImageLists);
        glTranslatef(0.0f, (float)TILE_SCREEN, 0.0f);
    }
    glPopMatrix();
}

class TileBatchWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> Capture(bool reference, float camX, float camY)
    {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        if (reference) {
            ReferenceOutline(camX, camY);
            ReferenceImage(camX, camY);
        } else {
            tiles_DrawOutline(camX, camY);
            tiles_DrawImage(camX, camY);
        }
        glFinish();
        std::vector<uint8_t> px((size_t)W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    void ExpectSamePixels(const char *what)
    {
        const float cams[][2] = {
            { 0.0f, 0.0f }, { 333.0f, 517.0f }, { 1000.5f, 250.25f }, { 31.99f, 32.01f },
            { -500.0f, -300.0f }, { 32.0f * (float)mapWidth - 200.0f, 32.0f * (float)mapHeight - 100.0f },
            { 32.0f * (float)mapWidth + 900.0f, 7.0f },
        };
        for (const auto &cam : cams) {
            SCOPED_TRACE(std::string(what) + " camera " + std::to_string(cam[0]) + "," + std::to_string(cam[1]));
            std::vector<uint8_t> want = Capture(true, cam[0], cam[1]);
            std::vector<uint8_t> got = Capture(false, cam[0], cam[1]);
            size_t differing = 0, lit = 0;
            for (size_t i = 0; i < want.size(); i += 4) {
                if (want[i] != got[i] || want[i + 1] != got[i + 1] || want[i + 2] != got[i + 2]) differing++;
                if (want[i] != 25 || want[i + 1] != 51) lit++;
            }
            EXPECT_EQ(differing, 0u);
            if (cam[0] >= 0.0f && cam[0] < 32.0f * (float)mapWidth - 1280.0f) {
                EXPECT_GT(lit, 1000u) << "nothing drawn";
            }
        }
    }
};

} // namespace

TEST_F(TileBatchWindow, BatchedLayersDrawTheListPixelsOnStoryLevelOne)
{
    map_Load(1);
    ASSERT_GT(mapWidth, 0);
    ExpectSamePixels("story level 1");
}

TEST_F(TileBatchWindow, BatchedLayersDrawTheListPixelsOnTheStressLevelAndEveryTile)
{
    uint8_t *data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(bytes_LoadFile("Content/Bench/mapDataStress.bin", &data, &size, (size_t)160 << 20));
    ASSERT_TRUE(map_Parse(data, size, 1, "Content/Bench/mapDataStress.bin"));
    bytes_FreeFile(data);
    ExpectSamePixels("stress level");
    // Every tile of both sheets, in a pattern where neighbours differ.
    for (int32_t i = 0; i < mapWidth * mapHeight; i++) mapGraphic[i] = 1 + (i * 7 + i / mapWidth) % (TILE_COUNT + 3) - 1;
    ExpectSamePixels("every tile");
}
