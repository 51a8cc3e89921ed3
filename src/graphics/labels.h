// labels.h — level labels: small fixed pictures cut from one atlas and
// placed in a level's world, read at start-up from one file per level and
// kept in a grid of 512-unit cells so that drawing visits only the cells
// around the camera.
#pragma once
#include <cstddef>
#include <cstdint>

#include <GL/glew.h>

#include "graphics/image.h"

enum {
    LABEL_TYPES = 43,            // pictures in the atlas
    LABEL_GRID_SIDE = 256,       // cells each way
    LABEL_CELL_SHIFT = 9,        // a cell is 512 world units square
    LABEL_POS_MAX = 131071,      // positions lie in 0..this both ways
    LABEL_TUT_LEVELS = 11,       // tutorial levels 0..10
    LABEL_EASY_LEVELS = 11,      // novice levels 1..10 (slot 0 empty)
    LABEL_NORMAL_LEVELS = 17,    // normal levels 1..16 (slot 0 empty)
    LABELS_PER_FILE_MAX = 65536, // a longer file is refused
};

// One placed label; the nodes of a level live in one block.
struct LabelNode {
    int32_t type;                // index into labelLists, 0..42
    int32_t x, y;                // world units, the label's top-left corner
    LabelNode *next;             // next node of the same cell, or null
};

// One level's labels: the cell heads (null while the level has none) and
// the block of nodes they point into.
struct LabelGrid {
    LabelNode **cells;           // LABEL_GRID_SIDE x LABEL_GRID_SIDE heads, row = y >> 9
    LabelNode *nodes;
    int32_t count;
};

// Run state, start-up to shutdown.
extern LabelGrid tutLabelGrids[LABEL_TUT_LEVELS];
extern LabelGrid easyLabelGrids[LABEL_EASY_LEVELS];
extern LabelGrid levelLabelGrids[LABEL_NORMAL_LEVELS];
extern LoadedImage labelAtlas;   // "Content/labels.png": only its size stays (pixels freed after upload)
extern GLuint labelTexture;
extern GLuint labelLists[LABEL_TYPES];
// Level state: the working grid, the current level's cell heads (shared nodes).
extern LabelNode *labelGrid[LABEL_GRID_SIDE * LABEL_GRID_SIDE];

void labels_Load();              // start-up: atlas texture, the 43 lists, every level's grid
// One display list of an atlas rectangle (atlas pixels) at three times its size.
void labels_MakeList(GLuint *out, float left, float top, float width, float height);
// Builds a grid from a label file's bytes (no GL). Records past the end of a
// short file, types outside the atlas and positions outside the grid are
// skipped with one line naming path; false only when no memory.
bool labels_Parse(const uint8_t *data, size_t size, const char *path, LabelGrid *grid);
void labels_FreeGrid(LabelGrid *grid);
// Reads every level's label file into its grid (no GL); a missing file is fatal.
void labels_LoadFiles();
// Level start: the grid of the level in the set that tutorialMode / easyMode
// selects becomes the working grid (empty for a level outside the set).
void labels_SelectLevel(int32_t level);
void labels_Draw(int32_t sx, int32_t sy); // the labels near the camera, with the caller's colour
void labels_Free();              // shutdown: lists, every grid, the texture

// Test seam: while set, labels_Draw reports each label here and makes no GL call.
struct LabelDraw {
    int32_t type;
    float x, y;                  // translation in screen units
};
extern void (*labelRecorder)(const LabelDraw *draw);
