// Tile layers without a window: which cells each layer draws for a camera
// position, where they land, and in which order (through the draw seam).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/map.h"
#include "graphics/tiles.h"
#include "runtime/bytes.h"

namespace {

std::vector<TileDraw> drawn;
void Record(const TileDraw *d) { drawn.push_back(*d); }

// A w x h map whose graphic value is 1 + (x + 3y) % 200, except every
// seventh cell, which is 0.
void LoadMap(int32_t w, int32_t h)
{
    ByteWriter bw;
    bytes_WriterInit(&bw);
    bytes_WriteI32(&bw, w);
    bytes_WriteI32(&bw, h);
    for (int32_t i = 0; i < w * h; i++) { bytes_WriteU8(&bw, 1); bytes_WriteU8(&bw, TILE_SOLID); }
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            int32_t g = (x + y * w) % 7 == 3 ? 0 : 1 + (x + 3 * y) % 200;
            bytes_WriteU8(&bw, 1);
            bytes_WriteU8(&bw, (uint8_t)g);
        }
    }
    ASSERT_TRUE(map_Parse(bw.data, bw.size, 1, "tiles.bin"));
    bytes_WriterFree(&bw);
}

struct TilesTest : ::testing::Test {
    void SetUp() override { drawn.clear(); tileRecorder = Record; }
    void TearDown() override { tileRecorder = nullptr; map_Free(); }
};

int32_t Trunc(float v) { return (int32_t)v; }

// Where a cell lands by the layer rules, for a camera inside the map.
void ImageSpot(float camX, float camY, int32_t c, int32_t r, int32_t *x, int32_t *y)
{
    int32_t cx = Trunc(camX * 0.03125f), cy = Trunc(camY * 0.03125f);
    *x = Trunc(((float)(32 * cx) - camX) * 0.75f) + 24 * (c - cx);
    *y = -Trunc((camY - (float)(32 * cy)) * 0.75f) - 1 + 24 * (r - cy);
}

void OutlineSpot(float camX, float camY, int32_t c, int32_t r, int32_t *x, int32_t *y)
{
    int32_t cx = Trunc(camX * 0.03125f), cy = Trunc(camY * 0.03125f);
    *x = Trunc(((float)(32 * cx) - camX - 4.0f) * 0.75f) + 24 * (c - cx);
    *y = 743 - Trunc((camY + 4.0f - (float)(32 * cy)) * 0.75f) - 24 * (cy + 31 - r);
}

TEST_F(TilesTest, WindowInsideTheMapDrawsEveryCellWhereTheLayerPutsIt)
{
    LoadMap(120, 60);
    const float camX = 1000.7f, camY = 517.3f;   // camera cell (31, 16)
    tiles_DrawImage(camX, camY);
    size_t expected = 0;
    for (int32_t r = 16; r <= 46; r++) {
        for (int32_t c = 31; c <= 31 + 54; c++) expected += mapGraphic[r * 120 + c] != 0;
    }
    ASSERT_EQ(drawn.size(), expected);
    for (const TileDraw &d : drawn) {
        int32_t x, y;
        ImageSpot(camX, camY, d.cx, d.cy, &x, &y);
        EXPECT_EQ(d.x, x);
        EXPECT_EQ(d.y, y);
        EXPECT_EQ(d.tile, mapGraphic[d.cy * 120 + d.cx] - 1);
        EXPECT_EQ(d.outline, 0);
    }
    // Rows top first, each row left to right.
    EXPECT_EQ(drawn.front().cy, 16);
    EXPECT_EQ(drawn.back().cy, 46);

    drawn.clear();
    tiles_DrawOutline(camX, camY);
    ASSERT_FALSE(drawn.empty());
    for (const TileDraw &d : drawn) {
        int32_t x, y;
        OutlineSpot(camX, camY, d.cx, d.cy, &x, &y);
        EXPECT_EQ(d.x, x);
        EXPECT_EQ(d.y, y);
        EXPECT_EQ(d.outline, 1);
    }
    // 32 rows, bottom first, so each row's outlines lie over the row below.
    EXPECT_EQ(drawn.front().cy, 16 + 31);
    EXPECT_EQ(drawn.back().cy, 16);
}

struct WindowCase {
    const char *name;
    int32_t mapW, mapH;
    float camX, camY;
    int32_t c0, c1, r0, r1;       // the picture layer's cells
};

TEST_F(TilesTest, WindowIsClampedToTheMapInsteadOfVanishing)
{
    const WindowCase cases[] = {
        // A 100-cell map: from camera cell 46 on, the columns that remain still draw.
        { "right edge, cell 45", 100, 60, 45 * 32.0f, 320.0f, 45, 99, 10, 40 },
        { "right edge, cell 46", 100, 60, 46 * 32.0f, 320.0f, 46, 99, 10, 40 },
        { "right edge, camera past the map", 100, 60, 90 * 32.0f + 5, 320.0f, 90, 99, 10, 40 },
        { "bottom edge", 100, 60, 320.0f, 29 * 32.0f + 7, 10, 64, 29, 59 },
        { "left and top, camera before the map", 100, 60, -200.0f, -100.0f, 0, 48, 0, 27 },
        { "map smaller than the window", 10, 6, -300.0f, -120.0f, 0, 9, 0, 5 },
        { "camera wholly past the map", 10, 6, 2000.0f, 100.0f, 62, 9, 3, 5 },
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.name);
        LoadMap(c.mapW, c.mapH);
        TileWindow w = tiles_ImageWindow(c.camX, c.camY);
        EXPECT_EQ(w.c0, c.c0);
        EXPECT_EQ(w.c1, c.c1);
        EXPECT_EQ(w.r0, c.r0);
        EXPECT_EQ(w.r1, c.r1);
        // Cells land where they would on an endless map: world x 32c - camX at 0.75.
        drawn.clear();
        tiles_DrawImage(c.camX, c.camY);
        size_t expected = 0;
        if (w.c0 <= w.c1) {
            for (int32_t r = w.r0; r <= w.r1; r++) {
                for (int32_t x = w.c0; x <= w.c1; x++) expected += mapGraphic[r * c.mapW + x] != 0;
            }
        }
        EXPECT_EQ(drawn.size(), expected);
        for (const TileDraw &d : drawn) {
            EXPECT_GE(d.cx, 0);
            EXPECT_LT(d.cx, c.mapW);
            EXPECT_GE(d.cy, 0);
            EXPECT_LT(d.cy, c.mapH);
            float worldX = ((float)(32 * d.cx) - c.camX) * 0.75f;
            float worldY = ((float)(32 * d.cy) - c.camY) * 0.75f;
            EXPECT_NEAR((float)d.x, worldX, 1.01f);
            EXPECT_NEAR((float)d.y, worldY, 2.01f);
        }
        drawn.clear();
        tiles_DrawOutline(c.camX, c.camY);
        for (const TileDraw &d : drawn) {
            EXPECT_GE(d.cx, 0);
            EXPECT_LT(d.cx, c.mapW);
            EXPECT_GE(d.cy, 0);
            EXPECT_LT(d.cy, c.mapH);
        }
    }
}

TEST_F(TilesTest, CamerasFarOutsideTheMapDrawNothing)
{
    // A camera thrown far away (a runaway shake, a broken position) must not
    // overflow the cell arithmetic: nothing is drawn, nothing is undefined.
    LoadMap(100, 60);
    const float far[] = { 1.0e9f, -1.0e9f, 3.3e9f, -3.3e9f, 1.0e30f, -1.0e30f, INFINITY, -INFINITY, NAN };
    for (float camX : far) {
        for (float camY : { 320.0f, camX }) {
            SCOPED_TRACE(testing::Message() << camX << ", " << camY);
            drawn.clear();
            tiles_DrawImage(camX, camY);
            tiles_DrawOutline(camX, camY);
            EXPECT_TRUE(drawn.empty());
        }
    }
}

TEST_F(TilesTest, RightEdgeOfTheScreenIsAlwaysCovered)
{
    // With the camera 30 units into a cell, 54 columns end 6 units short of
    // the screen's right edge; the window reaches one column further.
    LoadMap(200, 60);
    for (float camX = 3200.0f; camX < 3232.0f; camX += 1.0f) {
        drawn.clear();
        tiles_DrawImage(camX, 640.0f);
        int32_t right = -1000, left = 1000;
        for (const TileDraw &d : drawn) {
            if (d.cy != 25) continue;
            right = d.x + 24 > right ? d.x + 24 : right;
            left = d.x < left ? d.x : left;
        }
        EXPECT_LE(left, 0) << camX;
        EXPECT_GE(right, 1280) << camX;
        drawn.clear();
        tiles_DrawOutline(camX, 640.0f);
        right = -1000;
        for (const TileDraw &d : drawn) {
            if (d.cy == 25) right = d.x + 30 > right ? d.x + 30 : right;   // outline quads are 30 wide
        }
        EXPECT_GE(right, 1280) << camX;
    }
    // Rows reach the bottom of the screen too.
    drawn.clear();
    tiles_DrawImage(3200.0f, 640.0f + 31.0f);
    int32_t bottom = 0;
    for (const TileDraw &d : drawn) bottom = d.y + 24 > bottom ? d.y + 24 : bottom;
    EXPECT_GE(bottom, 720);
}

TEST_F(TilesTest, NothingIsDrawnWithoutAMap)
{
    tiles_DrawImage(0.0f, 0.0f);
    tiles_DrawOutline(0.0f, 0.0f);
    EXPECT_TRUE(drawn.empty());
    TileWindow w = tiles_ImageWindow(0.0f, 0.0f);
    EXPECT_GT(w.c0, w.c1);
}

TEST_F(TilesTest, ZeroAndOutOfRangeGraphicValuesDrawNothing)
{
    LoadMap(60, 40);
    mapGraphic[0] = 0;
    mapGraphic[1] = 500;   // the last picture
    mapGraphic[2] = 501;   // past the sheet
    mapGraphic[3] = -4;
    tiles_DrawImage(0.0f, 0.0f);
    bool saw0 = false, saw1 = false, saw2 = false, saw3 = false;
    for (const TileDraw &d : drawn) {
        if (d.cy != 0) continue;
        saw0 |= d.cx == 0;
        saw1 |= d.cx == 1 && d.tile == 499;
        saw2 |= d.cx == 2;
        saw3 |= d.cx == 3;
    }
    EXPECT_FALSE(saw0);
    EXPECT_TRUE(saw1);
    EXPECT_FALSE(saw2);
    EXPECT_FALSE(saw3);
}

}  // namespace
