// labels.cpp — the label atlas, its display lists, every level's label grid
// and the label layer of the scene.
#include "graphics/labels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/render.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/log.h"

// Draws the small label pictures of a level, cut from one atlas texture and found through a square
// grid of linked lists. labels_Load uploads the atlas, prepares a display list and a matching quad
// for each type, then parses the label files into grids that stay in memory between levels.
// labels_SelectLevel copies one grid's list heads into labelGrid, and labels_Draw walks the cells
// near the camera, sending labels to the recorder, the batch or the display lists. labelGrid only
// borrows its nodes, so a grid must not be freed while its level is still drawn.
enum {
    LABEL_CELLS = LABEL_GRID_SIDE * LABEL_GRID_SIDE,
    // Three 32-bit integers: type, x and y.
    LABEL_RECORD_BYTES = 12,
};

// Run state.
LabelGrid tutLabelGrids[LABEL_TUT_LEVELS];
// Slot 0 stays empty here and in levelLabelGrids, because the files of both sets are numbered from
// 1.
LabelGrid easyLabelGrids[LABEL_EASY_LEVELS];
LabelGrid levelLabelGrids[LABEL_NORMAL_LEVELS];
// Holds the size of the picture in its file, which the texture coordinates are divided by. Its
// pixels stay null, as they are freed once uploaded.
LoadedImage labelAtlas = { nullptr, 0, 0 };
GLuint labelTexture = 0;
GLuint labelLists[LABEL_TYPES];
// When set, it receives each label in view in place of any drawing, in drawing order.
void (*labelRecorder)(const LabelDraw *draw) = nullptr;

// Level state.
LabelNode *labelGrid[LABEL_CELLS];

// Run state: each type's quad as its list holds it (texture corners, size).
struct LabelQuad { float u0, v0, u1, v1, w, h; };
static LabelQuad labelQuads[LABEL_TYPES];

// Frame scratch: the labels in view as one vertex array (a software
// renderer pays per draw call, and allocates in it).
enum { LABEL_BATCH_QUADS = 512 };
// Eight floats a quad: four corners of two coordinates, in step with labelBatchUV.
static float labelBatchXY[LABEL_BATCH_QUADS * 8];
static float labelBatchUV[LABEL_BATCH_QUADS * 8];
static int32_t labelBatchQuads = 0;

// Atlas rectangles by type: left, top, width, height in atlas pixels.
static const int16_t labelRects[LABEL_TYPES][4] = {
    { 1, 9, 11, 7 },   { 33, 1, 7, 7 },   { 41, 1, 7, 7 },   { 49, 1, 7, 7 },   { 57, 1, 7, 7 },
    { 17, 1, 15, 7 },  { 57, 9, 15, 7 },  { 65, 1, 15, 7 },  { 122, 1, 19, 7 }, { 73, 9, 11, 7 },
    { 1, 1, 15, 7 },   { 13, 9, 27, 7 },  { 81, 1, 28, 7 },  { 91, 9, 49, 32 }, { 57, 64, 3, 9 },
    { 1, 65, 6, 6 },   { 8, 65, 6, 6 },   { 15, 65, 6, 6 },  { 22, 65, 6, 6 },  { 29, 65, 6, 6 },
    { 36, 65, 6, 6 },  { 43, 65, 6, 6 },  { 50, 65, 6, 6 },  { 1, 72, 6, 6 },   { 8, 72, 6, 6 },
    { 15, 72, 6, 6 },  { 22, 72, 6, 6 },  { 29, 72, 6, 6 },  { 36, 72, 6, 6 },  { 43, 72, 6, 6 },
    { 50, 72, 6, 6 },  { 41, 9, 15, 7 },  { 110, 1, 11, 7 }, { 1, 17, 29, 21 }, { 31, 17, 29, 21 },
    { 61, 17, 29, 21 }, { 37, 39, 17, 21 }, { 91, 42, 48, 23 }, { 1, 39, 16, 25 }, { 81, 39, 9, 14 },
    { 55, 39, 25, 15 }, { 18, 39, 18, 24 }, { 60, 74, 81, 15 },
};

// ---------------------------------------------------------------------------
// Label files

void labels_FreeGrid(LabelGrid *grid)
{
    // Nodes live in one block and cells point into it, so the two are freed together and never
    // node by node.
    free(grid->cells);
    free(grid->nodes);
    *grid = { nullptr, nullptr, 0 };
}

// False comes back only when memory runs out; a short, empty or partly bad file still gives true
// with the labels that could be kept. The grid must hold nulls or an earlier result on entry,
// since it is freed first.
bool labels_Parse(const uint8_t *data, size_t size, const char *path, LabelGrid *grid)
{
    labels_FreeGrid(grid);
    ByteReader r = bytes_Reader(data, size);
    int32_t n = 0;
    if (!bytes_ReadI32(&r, &n)) {
        log_Write("LABEL FILE TOO SHORT:", path);
        return true;
    }
    if (n <= 0) return true;   // no labels is no error
    // The count is trusted only as far as the file holds whole records.
    size_t present = bytes_Remaining(&r) / LABEL_RECORD_BYTES;
    // A count of 10 followed by 50 bytes gives 50 / 12 = 4 whole records, so four are read and the
    // last two bytes ignored. This also bounds the allocation by the file's real size.
    if ((size_t)n > present) {
        log_Write("LABEL FILE SHORTER THAN ITS COUNT:", path);
        n = (int32_t)present;
    }
    if (n == 0) return true;
    grid->nodes = (LabelNode *)calloc((size_t)n, sizeof(LabelNode));
    // Zeroed memory matters: a null head is an empty cell, and it ends the chain of the first
    // label pushed there.
    grid->cells = (LabelNode **)calloc(LABEL_CELLS, sizeof(LabelNode *));
    if (!grid->nodes || !grid->cells) {
        labels_FreeGrid(grid);
        log_Fatal("LABEL FILE: no memory for", path);
        return false;
    }
    bool skipped = false;
    for (int32_t i = 0; i < n; i++) {
        int32_t type = 0, x = 0, y = 0;
        bytes_ReadI32(&r, &type);
        bytes_ReadI32(&r, &x);
        bytes_ReadI32(&r, &y);
        // The type later indexes the label tables and the position picks the cell, both without
        // another check, so bad records must stop here.
        if (type < 0 || type >= LABEL_TYPES || x < 0 || x > LABEL_POS_MAX || y < 0 || y > LABEL_POS_MAX) {
            skipped = true;
            continue;
        }
        // The count moves only for kept records, so nodes stay packed even when some are skipped.
        LabelNode *node = &grid->nodes[grid->count++];
        node->type = type;
        node->x = x;
        node->y = y;
        // Pushed at the head: a cell's labels draw in the reverse of the file's order.
        LabelNode **cell = &grid->cells[(y >> LABEL_CELL_SHIFT) * LABEL_GRID_SIDE + (x >> LABEL_CELL_SHIFT)];
        node->next = *cell;
        *cell = node;
    }
    if (skipped) log_Write("LABEL FILE: labels outside the grid or the atlas skipped:", path);
    // With every record skipped the grid returns to null cells, the form labels_SelectLevel takes
    // as no labels.
    if (grid->count == 0) labels_FreeGrid(grid);
    return true;
}

static void labels_LoadFile(const char *format, int32_t level, const char *message, LabelGrid *grid)
{
    char path[96];
    snprintf(path, sizeof path, format, (int)level);
    uint8_t *data = nullptr;
    size_t size = 0;
    // The size limit is the 4-byte count plus the largest permitted number of records.
    if (!bytes_LoadFile(path, &data, &size, 4 + (size_t)LABEL_RECORD_BYTES * LABELS_PER_FILE_MAX)) {
        log_Fatal(message, bytes_FailureDetail(path));
        return;
    }
    labels_Parse(data, size, path, grid);
    bytes_FreeFile(data);
}

void labels_LoadFiles()
{
    for (int32_t level = 0; level < LABEL_TUT_LEVELS; level++)
        labels_LoadFile("Content/Labels/tutlabelData%d.bin", level, "tut LABEL FILE ERROR: ", &tutLabelGrids[level]);
    for (int32_t level = 1; level < LABEL_EASY_LEVELS; level++)
        labels_LoadFile("Content/Labels/easylabelData%d.bin", level, "EASY LABEL FILE ERROR: ", &easyLabelGrids[level]);
    for (int32_t level = 1; level < LABEL_NORMAL_LEVELS; level++)
        labels_LoadFile("Content/Labels/labelData%d.bin", level, "LABEL FILE ERROR: ", &levelLabelGrids[level]);
}

// ---------------------------------------------------------------------------
// The atlas and its lists

void labels_MakeList(GLuint *out, float l, float t, float w, float h)
{
    GLuint list = glGenLists(1);
    *out = list;
    // glGenLists gives 0 on failure; the caller's slot then holds 0, which the batch path and
    // labels_Free both test for.
    if (!list) return;
    // Dividing by the file's size, not the uploaded size, keeps the coordinates right after a
    // shrink, since they are fractions of the whole picture.
    float W = (float)(labelAtlas.width > 0 ? labelAtlas.width : 1);
    float H = (float)(labelAtlas.height > 0 ? labelAtlas.height : 1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(l / W, t / H);             glVertex2f(0.0f, 0.0f);
    // Quads are three times their atlas size: type 0, 11 x 7 in the atlas, is drawn 33 x 21.
    glTexCoord2f((l + w) / W, t / H);       glVertex2f(3.0f * w, 0.0f);
    glTexCoord2f((l + w) / W, (t + h) / H); glVertex2f(3.0f * w, 3.0f * h);
    glTexCoord2f(l / W, (t + h) / H);       glVertex2f(0.0f, 3.0f * h);
    glEnd();
    glEndList();
}

void labels_Load()
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    // A failed atlas also skips the label files, leaving the grids as they were.
    if (image_Load("Content/labels.png", &pixels, &w, &h, &uw, &uh) != 0) return;
    // Must be set before the loop below, because labels_MakeList reads the atlas size from it.
    labelAtlas = { nullptr, w, h };
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    image_Upload(&labelTexture, pixels, uw, uh, GL_CLAMP, GL_NEAREST);
    free(pixels);
    for (int32_t t = 0; t < LABEL_TYPES; t++) {
        const int16_t *r = labelRects[t];
        labels_MakeList(&labelLists[t], (float)r[0], (float)r[1], (float)r[2], (float)r[3]);
        float l = (float)r[0], top = (float)r[1], rw = (float)r[2], rh = (float)r[3];
        float W = (float)(labelAtlas.width > 0 ? labelAtlas.width : 1);
        float H = (float)(labelAtlas.height > 0 ? labelAtlas.height : 1);
        // The same corners and size as the list just compiled, so batched labels match listed
        // ones; change both together.
        labelQuads[t] = { l / W, top / H, (l + rw) / W, (top + rh) / H, 3.0f * rw, 3.0f * rh };
    }
    labels_LoadFiles();
}

// ---------------------------------------------------------------------------
// Level start and drawing

void labels_SelectLevel(int32_t level)
{
    const LabelGrid *grid = nullptr;
    // The tutorial flag wins when both modes are set. A level outside the set's range leaves grid
    // null, which clears labelGrid.
    if (tutorialMode) {
        if (level >= 0 && level < LABEL_TUT_LEVELS) grid = &tutLabelGrids[level];
    } else if (easyMode) {
        if (level >= 1 && level < LABEL_EASY_LEVELS) grid = &easyLabelGrids[level];
    } else if (level >= 1 && level < LABEL_NORMAL_LEVELS) {
        grid = &levelLabelGrids[level];
    }
    // Only the list heads are copied; the nodes still belong to the chosen grid.
    if (grid && grid->cells) memcpy(labelGrid, grid->cells, sizeof labelGrid);
    else memset(labelGrid, 0, sizeof labelGrid);
}

// The camera's cell along one axis; a camera far outside any map is pinned
// so the conversion stays defined (its cells are all skipped anyway).
static int32_t labels_CameraCell(float v)
{
    // Written as a negated test so that NaN, which fails every comparison, is pinned too.
    if (!(v > -1.0e7f)) v = -1.0e7f;
    if (v > 1.0e7f) v = 1.0e7f;
    // The shift keeps negative cells negative, where a division would round towards zero: -1 stays
    // -1 and is skipped as outside the grid.
    return (int32_t)v >> LABEL_CELL_SHIFT;
}

static void labels_FlushBatch()
{
    render_DrawQuadArrays(labelBatchXY, labelBatchUV, nullptr, labelBatchQuads);
    labelBatchQuads = 0;
}

// A label's list quad moved to (x, y), where the list would be drawn; the
// positions are whole units, so the sums are exact.
static void labels_BatchQuad(int32_t type, float x, float y)
{
    // Flushing before the write keeps the index in range: the last quad, 511, fills floats 4088 to
    // 4095 of 4096.
    if (labelBatchQuads == LABEL_BATCH_QUADS) labels_FlushBatch();
    const LabelQuad &q = labelQuads[type];
    float *p = labelBatchXY + labelBatchQuads * 8, *t = labelBatchUV + labelBatchQuads * 8;
    p[0] = x;       p[1] = y;       t[0] = q.u0; t[1] = q.v0;
    p[2] = x + q.w; p[3] = y;       t[2] = q.u1; t[3] = q.v0;
    p[4] = x + q.w; p[5] = y + q.h; t[4] = q.u1; t[5] = q.v1;
    p[6] = x;       p[7] = y + q.h; t[6] = q.u0; t[7] = q.v1;
    labelBatchQuads++;
}

void labels_Draw(int32_t sx, int32_t sy)
{
    int32_t cx = labels_CameraCell(cameraX), cy = labels_CameraCell(cameraY);
    if (!labelRecorder) glBindTexture(GL_TEXTURE_2D, labelTexture);
    labelBatchQuads = 0;
    // At most four rows by five columns are visited, starting at the camera's own column. With cx
    // at -2 only columns 0 to 2 remain.
    for (int32_t r = cy - 1; r <= cy + 2; r++) {
        if (r < 0 || r >= LABEL_GRID_SIDE) continue;
        for (int32_t c = cx; c <= cx + 4; c++) {
            if (c < 0 || c >= LABEL_GRID_SIDE) continue;
            for (const LabelNode *n = labelGrid[r * LABEL_GRID_SIDE + c]; n; n = n->next) {
                // Positions scale by three quarters and lose their fraction before the scroll is
                // taken off: x 101 gives 75.75, then 75, and with sx 20 lands at 55. The same y
                // with sy 20 lands at 54, one unit higher.
                float x = -truncf(-0.75f * (float)n->x) - (float)sx;
                float y = -truncf(-0.75f * (float)n->y) - 1.0f - (float)sy;
                if (labelRecorder) {
                    LabelDraw d = { n->type, x, y };
                    labelRecorder(&d);
                    continue;
                }
                if (sceneTrim) {
                    // A type without a list is left out, so both paths show the same labels.
                    if (labelLists[n->type]) labels_BatchQuad(n->type, x, y);
                    continue;
                }
                glPushMatrix();
                glTranslatef(x, y, 0.0f);
                glCallList(labelLists[n->type]);
                glPopMatrix();
            }
        }
    }
    // Sends the quads left over from the last full batch; the count is 0 when the recorder or the
    // lists took the labels.
    labels_FlushBatch();
}

void labels_Free()
{
    // Taken by reference so that the zero reaches the array, which makes a second call harmless.
    for (GLuint &list : labelLists) {
        if (list) glDeleteLists(list, 1);
        list = 0;
    }
    // Every set's nodes go, not only the normal set's: nothing reads them
    // after shutdown, and the tutorial's and novice's would otherwise leak.
    memset(labelGrid, 0, sizeof labelGrid);
    // labelGrid was cleared first, so it never points at freed nodes.
    for (LabelGrid &g : tutLabelGrids) labels_FreeGrid(&g);
    for (LabelGrid &g : easyLabelGrids) labels_FreeGrid(&g);
    for (LabelGrid &g : levelLabelGrids) labels_FreeGrid(&g);
    if (labelTexture) glDeleteTextures(1, &labelTexture);
    labelTexture = 0;
    labelAtlas = { nullptr, 0, 0 };
}
