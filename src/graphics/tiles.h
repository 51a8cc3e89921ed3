// tiles.h — the two tile sheets (pictures and outlines) as 500 display lists
// each, and the drawing of the map's graphic layer with them: the outlines
// behind the sprites, the pictures in front.
#pragma once
#include <cstdint>

#include <GL/glew.h>

#include "graphics/image.h"

enum {
    TILE_SHEET_COLUMNS = 20,   // tile n sits in column n % 20, row n / 20
    TILE_SHEET_ROWS = 25,
    TILE_PITCH = 11,           // pixels from one sheet cell to the next
    TILE_SCREEN = 24,          // screen units per map cell (32 world units x 0.75)
    TILE_WINDOW_COLUMNS = 55,  // cells drawn across: 54 leave a sliver at the right edge uncovered
};

// Run state, start-up to shutdown (the art themes re-upload other sheets
// into the same textures).
extern LoadedImage tileImageSheet, tileOutlineSheet;   // the default sheets' pixels
extern int32_t tileImageUpload[2], tileOutlineUpload[2]; // their buffers' size (after any shrink)
extern GLuint  tileImageTexture, tileOutlineTexture;
extern GLuint  tileOutlineLists, tileImageLists;      // first of 500 consecutive lists each; 0 when none

// The cells one layer draws for a camera position, already clamped to the
// map, and where the top-left one of them lands on the screen.
struct TileWindow {
    int32_t c0, c1;   // first and last column (inclusive); c0 > c1 when nothing is drawn
    int32_t r0, r1;   // first and last row (inclusive)
    int32_t x, y;     // screen position of cell (c0, r0)
};
TileWindow tiles_ImageWindow(float camX, float camY);
TileWindow tiles_OutlineWindow(float camX, float camY);

// Test seam: while set, the tile drawing reports every tile here and makes
// no GL call.
struct TileDraw {
    int32_t outline;  // 1 outline layer, 0 picture layer
    int32_t cx, cy;   // map cell
    int32_t tile;     // sheet tile (graphic value - 1)
    int32_t x, y;     // screen position of the quad's top-left corner
};
extern void (*tileRecorder)(const TileDraw *draw);

void tiles_Load();                            // start-up: both sheets, textures and lists (GL)
void tiles_DrawOutline(float camX, float camY); // outline layer, rows bottom first
void tiles_DrawImage(float camX, float camY);   // picture layer, rows top first
void tiles_Free();                            // lists, textures, both map layers, sheet pixels; only what exists
