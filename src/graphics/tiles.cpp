// tiles.cpp — tile sheets, their display lists and the two tile layers.
#include "graphics/tiles.h"

#include <cstdlib>

#include "graphics/map.h"
#include "graphics/render.h"

// Run state.
LoadedImage tileImageSheet = { nullptr, 0, 0 };
LoadedImage tileOutlineSheet = { nullptr, 0, 0 };
int32_t tileImageUpload[2], tileOutlineUpload[2];
GLuint  tileImageTexture = 0, tileOutlineTexture = 0;
GLuint  tileOutlineLists = 0, tileImageLists = 0;

void (*tileRecorder)(const TileDraw *draw) = nullptr;

// A layer's visible cells go to the driver as one vertex array instead of a
// display list call per cell: the same quads, corners and texture
// coordinates in the same order, so the same pixels, at a fraction of the
// per-call cost of a software renderer. Rebuilt every frame from mapGraphic,
// so stains and themes need no invalidation (frame scratch).
enum { TILE_BATCH_QUADS = TILE_WINDOW_COLUMNS * 32 };
static float tileBatchXY[TILE_BATCH_QUADS * 8];
static float tileBatchUV[TILE_BATCH_QUADS * 8];
static int32_t tileBatchQuads = 0;

// Each tile's corners on its sheet, as the lists hold them (run state).
struct TileUV { float u0, v0, u1, v1; };
static TileUV tileOutlineUV[TILE_COUNT], tileImageUV[TILE_COUNT];

// Loads one sheet and uploads it into a new texture; false when the image
// loader failed (it has logged the fatal line).
static bool tiles_LoadSheet(const char *path, LoadedImage *sheet, int32_t upload[2], GLuint *texture)
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    if (image_Load(path, &pixels, &w, &h, &uw, &uh) != 0) return false;
    *sheet = { pixels, w, h };
    upload[0] = uw;
    upload[1] = uh;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    image_Upload(texture, pixels, uw, uh, GL_CLAMP, GL_NEAREST);
    return true;
}

static void tiles_Quad(float size, float u0, float v0, float u1, float v1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0); glVertex2f(0.0f, 0.0f);
    glTexCoord2f(u1, v0); glVertex2f(size, 0.0f);
    glTexCoord2f(u1, v1); glVertex2f(size, size);
    glTexCoord2f(u0, v1); glVertex2f(0.0f, size);
    glEnd();
}

void tiles_Load()
{
    if (!tiles_LoadSheet("Content/LevelSpecific/tileset-image0.png", &tileImageSheet, tileImageUpload, &tileImageTexture)) return;
    if (!tiles_LoadSheet("Content/LevelSpecific/tileset-outline0.png", &tileOutlineSheet, tileOutlineUpload, &tileOutlineTexture)) return;
    tileOutlineLists = glGenLists(TILE_COUNT);
    tileImageLists = glGenLists(TILE_COUNT);
    // Both sheets share one layout; the coordinates come from the outline
    // sheet's size in the file.
    float W = (float)tileOutlineSheet.width;
    float H = (float)tileOutlineSheet.height;
    for (int row = 0; row < TILE_SHEET_ROWS; row++) {
        for (int col = 0; col < TILE_SHEET_COLUMNS; col++) {
            int n = TILE_SHEET_COLUMNS * row + col;
            float px = (float)(TILE_PITCH * col), py = (float)(TILE_PITCH * row);
            tileOutlineUV[n] = { (px + 1) / W, (py + 1) / H, (px + 11) / W, (py + 11) / H };
            tileImageUV[n] = { (px + 2) / W, (py + 2) / H, (px + 10) / W, (py + 10) / H };
            if (tileOutlineLists) {
                glNewList(tileOutlineLists + n, GL_COMPILE);
                tiles_Quad(30.0f, (px + 1) / W, (py + 1) / H, (px + 11) / W, (py + 11) / H);
                glEndList();
            }
            if (tileImageLists) {
                glNewList(tileImageLists + n, GL_COMPILE);
                tiles_Quad(24.0f, (px + 2) / W, (py + 2) / H, (px + 10) / W, (py + 10) / H);
                glEndList();
            }
        }
    }
}

// Truncation toward zero of a camera coordinate; values far outside any map
// are pinned so the conversion stays defined, and low enough that the cell
// and screen arithmetic on them (32 x cell, 24 x cells) cannot overflow.
static int32_t tiles_Trunc(float v)
{
    if (!(v > -1.0e7f)) return -10000000;
    if (v > 1.0e7f) return 10000000;
    return (int32_t)v;
}

// The window of a camera cell (cx, cy): columns cx .. cx + 54 and the rows
// given, cut to the map. Leaving the map no longer blanks the layer: the
// cells that remain are drawn where they would have been.
static TileWindow tiles_Clamp(int32_t cx, int32_t cy, int32_t rows, int32_t x0, int32_t yOfRowCy)
{
    TileWindow w;
    w.c0 = cx < 0 ? 0 : cx;
    w.c1 = cx + TILE_WINDOW_COLUMNS - 1;
    if (w.c1 > mapWidth - 1) w.c1 = mapWidth - 1;
    w.r0 = cy < 0 ? 0 : cy;
    w.r1 = cy + rows - 1;
    if (w.r1 > mapHeight - 1) w.r1 = mapHeight - 1;
    if (!mapGraphic || mapWidth <= 0 || mapHeight <= 0) w.c1 = w.c0 - 1;
    w.x = x0 + TILE_SCREEN * (w.c0 - cx);
    w.y = yOfRowCy + TILE_SCREEN * (w.r0 - cy);
    return w;
}

TileWindow tiles_ImageWindow(float camX, float camY)
{
    int32_t cx = tiles_Trunc(camX * 0.03125f), cy = tiles_Trunc(camY * 0.03125f);
    int32_t x0 = tiles_Trunc(((float)(32 * cx) - camX) * 0.75f);
    int32_t y0 = -tiles_Trunc((camY - (float)(32 * cy)) * 0.75f) - 1;
    return tiles_Clamp(cx, cy, 31, x0, y0);
}

TileWindow tiles_OutlineWindow(float camX, float camY)
{
    int32_t cx = tiles_Trunc(camX * 0.03125f), cy = tiles_Trunc(camY * 0.03125f);
    int32_t x0 = tiles_Trunc(((float)(32 * cx) - camX - 4.0f) * 0.75f);
    int32_t ty = tiles_Trunc((camY + 4.0f - (float)(32 * cy)) * 0.75f);
    // Row cy + 31 stands at 743 - ty; each row above it 24 units higher.
    return tiles_Clamp(cx, cy, 32, x0, 743 - ty - TILE_SCREEN * 31);
}

static void tiles_BatchQuad(float x, float y, float size, const TileUV &t)
{
    float *p = tileBatchXY + tileBatchQuads * 8;
    float *q = tileBatchUV + tileBatchQuads * 8;
    p[0] = x;        p[1] = y;        q[0] = t.u0; q[1] = t.v0;
    p[2] = x + size; p[3] = y;        q[2] = t.u1; q[3] = t.v0;
    p[4] = x + size; p[5] = y + size; q[4] = t.u1; q[5] = t.v1;
    p[6] = x;        p[7] = y + size; q[6] = t.u0; q[7] = t.v1;
    tileBatchQuads++;
}

// One row of a layer at screen row y: the cells one after another, 24 units
// apart, drawn or not.
static void tiles_DrawRow(const TileWindow &w, int32_t row, int32_t y, int32_t outline)
{
    const int32_t *cells = mapGraphic + (int64_t)row * mapWidth;
    const TileUV *uv = outline ? tileOutlineUV : tileImageUV;
    float size = outline ? 30.0f : 24.0f;
    for (int32_t c = w.c0; c <= w.c1; c++) {
        int32_t g = cells[c];
        if (g < 1 || g > TILE_COUNT) continue;
        int32_t x = w.x + TILE_SCREEN * (c - w.c0);
        if (tileRecorder) {
            TileDraw d = { outline, c, row, g - 1, x, y };
            tileRecorder(&d);
        } else if (tileBatchQuads < TILE_BATCH_QUADS) {
            tiles_BatchQuad((float)x, (float)y, size, uv[g - 1]);
        }
    }
}

static void tiles_FlushBatch(GLuint texture, GLuint lists)
{
    if (tileRecorder) {
        tileBatchQuads = 0;
        return;
    }
    // The layer's texture and blending stay set for what draws next, as
    // they always have, even when no cell of it is in view.
    glBindTexture(GL_TEXTURE_2D, texture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (tileBatchQuads == 0 || !lists) return;
    render_DrawQuadArrays(tileBatchXY, tileBatchUV, nullptr, tileBatchQuads);
    tileBatchQuads = 0;
}

void tiles_DrawOutline(float camX, float camY)
{
    TileWindow w = tiles_OutlineWindow(camX, camY);
    if (w.c0 > w.c1 || w.r0 > w.r1) return;
    // Bottom row first, so each row's outlines lie over those of the row below.
    int32_t y = w.y + TILE_SCREEN * (w.r1 - w.r0);
    tileBatchQuads = 0;
    for (int32_t row = w.r1; row >= w.r0; row--) {
        tiles_DrawRow(w, row, y, 1);
        y -= TILE_SCREEN;
    }
    tiles_FlushBatch(tileOutlineTexture, tileOutlineLists);
}

void tiles_DrawImage(float camX, float camY)
{
    TileWindow w = tiles_ImageWindow(camX, camY);
    if (w.c0 > w.c1 || w.r0 > w.r1) return;
    int32_t y = w.y;
    tileBatchQuads = 0;
    for (int32_t row = w.r0; row <= w.r1; row++) {
        tiles_DrawRow(w, row, y, 0);
        y += TILE_SCREEN;
    }
    tiles_FlushBatch(tileImageTexture, tileImageLists);
}

void tiles_Free()
{
    if (tileOutlineLists) glDeleteLists(tileOutlineLists, TILE_COUNT);
    if (tileImageLists) glDeleteLists(tileImageLists, TILE_COUNT);
    tileOutlineLists = 0;
    tileImageLists = 0;
    if (tileImageTexture) glDeleteTextures(1, &tileImageTexture);
    if (tileOutlineTexture) glDeleteTextures(1, &tileOutlineTexture);
    tileImageTexture = 0;
    tileOutlineTexture = 0;
    map_Free();
    free(tileImageSheet.pixels);
    free(tileOutlineSheet.pixels);
    tileImageSheet = { nullptr, 0, 0 };
    tileOutlineSheet = { nullptr, 0, 0 };
}
