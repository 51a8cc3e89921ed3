// frames.cpp — the sprite sheet and its frame data, two display lists per
// frame, and the drawing of every object from the spatial grid.
#include "graphics/frames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameplay/gib.h"
#include "graphics/camera.h"
#include "graphics/render.h"
#include "graphics/theme.h"
#include "runtime/bytes.h"
#include "runtime/log.h"

// Run state.
int32_t      frameCounts[FR_MAX_TYPES * AN_ACTION_MAX];
SpriteFrame *frameTable[FR_MAX_TYPES * AN_ACTION_MAX];
int32_t     *frameLists[FR_MAX_TYPES * AN_ACTION_MAX][2];
int32_t      frameCountsBackup[FR_MAX_TYPES * AN_ACTION_MAX];
SpriteFrame *frameTableBackup[FR_MAX_TYPES * AN_ACTION_MAX];
int32_t     *frameListsBackup[FR_MAX_TYPES * AN_ACTION_MAX][2];
GLuint       framesTexture = 0;
LoadedImage  framesSheet = { nullptr, 0, 0 };
int32_t      framesSheetBufW = 0, framesSheetBufH = 0;

// Frame state.
Entity *drawLists[OBJ_TYPE_COUNT];

// Level state.
TrailSlot dashTrailRing[TRAIL_SLOTS];
TrailSlot afterimageRing[TRAIL_SLOTS];
TrailSlot afterimageOverlayRing[TRAIL_SLOTS];
int32_t   trailIndex = 0;

void (*spriteRecorder)(const SpriteDraw *draw) = nullptr;

// The backups hold the records and lists as loaded; live entries may share
// them after a reskin, so releasing goes through the backups once they exist.
static bool backupsTaken = false;
// Names handed out by frames_BuildLists when it only numbers the lists.
static int32_t fakeListName = 0;

static const char *FRAME_DATA_PATH = "Content/frameData.bin";
static const char *FRAMES_PNG_PATH = "Content/frames.png";
static const size_t FRAME_DATA_MAX_BYTES = 64u << 20;

// Frame numbers gameplay reads directly, and the ticks some frames must last
// so that an event "at frame F with frameTicks T" can happen. Later kinds add
// their rows here. tickFrame -1: no duration rule.
#define REQ(t, a, n) { t, a, n, -1, 0 }
#define REQ_TICKS(t, a, n, f, d) { t, a, n, f, d }
const FrameRequirement frameRequirements[] = {
    // Heroine: every action with a handler steps its animation.
    REQ(0, 1, 1), REQ(0, 3, 1), REQ(0, 4, 1), REQ(0, 5, 1), REQ(0, 6, 1), REQ(0, 7, 1),
    REQ(0, 8, 1),                       // frame 0's body box is the platform-drop probe
    REQ(0, 9, 4),                       // "frame above 2" crouches out of a landing
    REQ(0, 10, 10),                     // skid on ice leaves at frame 9
    REQ(0, 11, 1), REQ(0, 12, 1),
    REQ(0, 13, 3),                      // the wall leap turns into a rise at frame 2
    REQ(0, 14, 1), REQ(0, 15, 1), REQ(0, 16, 1), REQ(0, 17, 1), REQ(0, 18, 1), REQ(0, 19, 1),
    REQ(0, 20, 1), REQ(0, 21, 1),
    REQ(0, 22, 2), REQ(0, 23, 2), REQ(0, 24, 2),   // the dash pose and lunge are at frame 1
    REQ(0, 25, 1), REQ(0, 26, 1), REQ(0, 27, 1),
    REQ(0, 28, 7),                      // the kick choice reads frames 0 to 6
    REQ_TICKS(0, 30, 8, 1, 2),          // down kick: hit test at frame 1, tick 1; frame 7
    REQ_TICKS(0, 31, 7, 0, 2),          // side kick: hit test at frame 0, tick 1; frame 6
    REQ(0, 32, 2), REQ(0, 33, 2), REQ(0, 34, 2), REQ(0, 35, 1), REQ(0, 36, 1), REQ(0, 37, 1),
    REQ(0, 38, 10),                     // up attack: hits in frames 2 to 6, leaves from frame 9
    REQ(0, 39, 1), REQ(0, 40, 1), REQ(0, 41, 1), REQ(0, 42, 1),
    REQ(0, 48, 15),                     // impaled: slides in frames 0 to 14
    REQ(0, 49, 2), REQ(0, 50, 2), REQ(0, 51, 2), REQ(0, 52, 1), REQ(0, 53, 1), REQ(0, 54, 1),
    REQ(0, 60, 1), REQ(0, 61, 1),
    REQ(0, 62, 14),                     // the save lesson waits for frame 13
    REQ(0, 63, 1), REQ(0, 64, 1), REQ(0, 65, 1), REQ(0, 66, 1), REQ(0, 67, 1), REQ(0, 68, 1),
    REQ(0, 69, 1), REQ(0, 70, 1), REQ(0, 71, 1),
    // Shambler.
    REQ(1, 1, 1), REQ(1, 2, 1), REQ(1, 3, 1), REQ(1, 8, 1), REQ(1, 17, 1), REQ(1, 22, 1),
    REQ(1, 38, 23),                     // reach at frame 13; the shambler lesson watches frames 15 and 21
    REQ(1, 39, 15),                     // low reach at frame 14
    REQ(1, 41, 1), REQ(1, 42, 1), REQ(1, 44, 1), REQ(1, 45, 1),
    REQ_TICKS(1, 46, 9, 8, 4),          // dies at frame 8, tick 3
    REQ_TICKS(1, 46, 9, 0, 2),          // scores at frame 0, tick 1
    REQ(1, 48, 1), REQ(1, 63, 1), REQ(1, 64, 1), REQ(1, 65, 1), REQ(1, 72, 1),
    // Upstriker.
    REQ(2, 1, 1), REQ(2, 2, 1), REQ(2, 8, 1), REQ(2, 38, 5), REQ(2, 41, 1), REQ(2, 42, 1), REQ(2, 46, 1),
    // Inert objects stand in action 0 and are bodies.
    REQ(3, 0, 1),
    // Saw: the wound appears at frame 12 of a cut.
    REQ(4, 1, 1), REQ(4, 41, 13), REQ(4, 42, 13),
    // Spikes: front and back layers.
    REQ(5, 47, 1), REQ(5, 48, 1),
    REQ(6, 1, 1), REQ(7, 1, 1), REQ(8, 1, 1), REQ(8, 68, 1), REQ(9, 1, 1),
    REQ(10, 1, 1), REQ(10, 2, 1), REQ(10, 3, 1),
    // Dasher: the wind-up sound at frame 0, tick 1.
    REQ(11, 3, 1), REQ_TICKS(11, 22, 1, 0, 2), REQ(11, 25, 1), REQ(11, 38, 1), REQ(11, 41, 1),
    // Breakable door: leaves at frame 7 of its break.
    REQ(12, 1, 1), REQ(12, 41, 1), REQ(12, 46, 8),
    // Floor switch levers rest on frame 6; the wall switch fires at frame 11.
    REQ(13, 23, 7), REQ(13, 24, 7), REQ(14, 23, 12),
    REQ(15, 1, 1), REQ(16, 1, 1), REQ(17, 1, 1), REQ(18, 1, 1),
    // Bomber: the blast at frame 3, tick 0.
    REQ(19, 1, 1), REQ(19, 2, 1), REQ(19, 3, 1), REQ(19, 4, 1), REQ(19, 8, 1), REQ(19, 9, 1),
    REQ(19, 10, 1), REQ(19, 11, 1), REQ(19, 42, 1), REQ(19, 43, 1), REQ(19, 44, 1), REQ(19, 45, 1),
    REQ(19, 46, 4),
    // Stabby.
    REQ(20, 1, 1), REQ(20, 3, 1), REQ(20, 5, 1), REQ(20, 6, 1), REQ(20, 7, 1), REQ(20, 8, 1),
    REQ(20, 9, 1), REQ(20, 38, 1), REQ(20, 39, 1), REQ(20, 41, 1), REQ(20, 42, 1), REQ(20, 45, 1),
    REQ(20, 46, 1), REQ(20, 49, 1), REQ(20, 52, 1),
    // Ghost.
    REQ(21, 1, 1), REQ(21, 2, 1), REQ(21, 3, 1), REQ(21, 4, 1), REQ(21, 38, 1), REQ(21, 42, 1),
    REQ(21, 45, 1), REQ(21, 46, 1),
    // Gibs: five body parts and a head.
    REQ(26, 1, 6), REQ(26, 2, 1),
};
#undef REQ
#undef REQ_TICKS
const int32_t frameRequirementCount = (int32_t)(sizeof frameRequirements / sizeof frameRequirements[0]);

// ---- tables -------------------------------------------------------------

int32_t frames_List(int type, int action, int frame, int facing)
{
    if (!frames_Get(type, action, frame)) return 0;
    int32_t *lists = frameLists[type * AN_ACTION_MAX + action][facing ? 1 : 0];
    return lists ? lists[frame] : 0;
}

void frames_ReleaseTables(bool deleteLists)
{
    const int n = FR_MAX_TYPES * AN_ACTION_MAX;
    int32_t *counts = backupsTaken ? frameCountsBackup : frameCounts;
    SpriteFrame **table = backupsTaken ? frameTableBackup : frameTable;
    int32_t *(*lists)[2] = backupsTaken ? frameListsBackup : frameLists;
    for (int i = 0; i < n; i++) {
        for (int m = 0; m < 2; m++) {
            if (!lists[i][m]) continue;
            if (deleteLists)
                for (int f = 0; f < counts[i]; f++)
                    if (lists[i][m][f]) glDeleteLists((GLuint)lists[i][m][f], 1);
            free(lists[i][m]);
        }
        free(table[i]);
    }
    memset(frameCounts, 0, sizeof frameCounts);
    memset(frameTable, 0, sizeof frameTable);
    memset(frameLists, 0, sizeof frameLists);
    memset(frameCountsBackup, 0, sizeof frameCountsBackup);
    memset(frameTableBackup, 0, sizeof frameTableBackup);
    memset(frameListsBackup, 0, sizeof frameListsBackup);
    backupsTaken = false;
}

static void frames_TakeBackups()
{
    memcpy(frameCountsBackup, frameCounts, sizeof frameCounts);
    memcpy(frameTableBackup, frameTable, sizeof frameTable);
    memcpy(frameListsBackup, frameLists, sizeof frameLists);
    backupsTaken = true;
}

static void frames_ReadBox(const int32_t *w, FrameBox *b)
{
    b->present = w[0];
    b->x1 = w[1];
    b->x2 = w[2];
    b->x1Mirrored = w[3];
    b->x2Mirrored = w[4];
    b->y1 = w[5];
    b->y2 = w[6];
}

static void frames_FailLine(const char *path, const char *what)
{
    char detail[512];
    snprintf(detail, sizeof detail, "%s: %s", path, what);
    log_Fatal("Frame Data:", detail);
}

bool frames_Parse(const uint8_t *data, size_t size, const char *path)
{
    frames_ReleaseTables(false);
    ByteReader r = bytes_Reader(data, size);
    int32_t types = 0, actions = 0;
    bytes_ReadI32(&r, &types);
    bytes_ReadI32(&r, &actions);
    if (r.failed) {
        frames_FailLine(path, "the file ends before its header.");
        return false;
    }
    // A header that disagrees is reported and the rest is still read.
    if (types != FR_MAX_TYPES) log_Fatal("Frame Data:", "File FR_MAX_TYPES does not match.");
    if (actions != AN_ACTION_MAX) log_Fatal("Frame Data:", "File AN_ACTION_MAX does not match.");

    bool typeWrong = false, actionWrong = false;
    for (int t = 0; t < FR_MAX_TYPES; t++) {
        for (int a = 0; a < AN_ACTION_MAX; a++) {
            int i = t * AN_ACTION_MAX + a;
            int32_t count = 0;
            if (!bytes_ReadI32(&r, &count)) {
                char what[128];
                snprintf(what, sizeof what, "the file ends at type %d action %d.", t, a);
                frames_FailLine(path, what);
                frames_ReleaseTables(false);
                return false;
            }
            // Every record is 120 bytes, so a count the rest of the file
            // cannot hold is refused before anything is allocated.
            if (count < 0 || (size_t)count > bytes_Remaining(&r) / (FRAME_RECORD_INTS * 4)) {
                char what[160];
                snprintf(what, sizeof what, "frame count %d of type %d action %d does not fit the file.",
                         (int)count, t, a);
                frames_FailLine(path, what);
                frames_ReleaseTables(false);
                return false;
            }
            if (count == 0) continue;
            SpriteFrame *records = (SpriteFrame *)calloc((size_t)count, sizeof(SpriteFrame));
            if (!records) {
                frames_FailLine(path, "out of memory for the frame records.");
                frames_ReleaseTables(false);
                return false;
            }
            frameTable[i] = records;
            frameCounts[i] = count;
            for (int f = 0; f < count; f++) {
                int32_t w[FRAME_RECORD_INTS];
                for (int k = 0; k < FRAME_RECORD_INTS; k++) bytes_ReadI32(&r, &w[k]);
                if (r.failed) { // cannot happen after the count check; kept for the reader's contract
                    frames_FailLine(path, "a frame record is cut short.");
                    frames_ReleaseTables(false);
                    return false;
                }
                // Misplaced records are reported once per file; reading goes on.
                if (w[0] != t && !typeWrong) {
                    log_Fatal("Frame Data:", "FR_MAX_TYPES index is wrong.");
                    typeWrong = true;
                }
                if (w[1] != a && !actionWrong) {
                    log_Fatal("Frame Data:", "AN_ACTION_MAX index is wrong.");
                    actionWrong = true;
                }
                SpriteFrame *sf = &records[f];
                frames_ReadBox(&w[2], &sf->bodyBox);
                frames_ReadBox(&w[9], &sf->attackBox);
                frames_ReadBox(&w[16], &sf->platformBox);
                sf->srcX = w[23];
                sf->srcY = w[24];
                sf->srcW = w[25];
                sf->srcH = w[26];
                sf->duration = w[27];
                sf->anchorX = w[28];
                sf->anchorY = w[29];
            }
        }
    }
    frames_TakeBackups();
    return true;
}

// Checks that every fixed frame number gameplay reads is present and lasts
// long enough; a shortfall is a fatal line naming the file.
static bool frames_CheckRequirements(const char *path)
{
    for (int k = 0; k < frameRequirementCount; k++) {
        const FrameRequirement *q = &frameRequirements[k];
        int i = q->type * AN_ACTION_MAX + q->action;
        char what[160];
        if (frameCounts[i] < q->minFrames) {
            snprintf(what, sizeof what, "type %d action %d has %d frames, needs %d.",
                     (int)q->type, (int)q->action, (int)frameCounts[i], (int)q->minFrames);
            frames_FailLine(path, what);
            return false;
        }
        if (q->tickFrame >= 0 && q->tickFrame < frameCounts[i] &&
            frameTable[i][q->tickFrame].duration < q->minDuration) {
            snprintf(what, sizeof what, "type %d action %d frame %d lasts %d ticks, needs %d.",
                     (int)q->type, (int)q->action, (int)q->tickFrame,
                     (int)frameTable[i][q->tickFrame].duration, (int)q->minDuration);
            frames_FailLine(path, what);
            return false;
        }
    }
    return true;
}

bool frames_ParseChecked(const uint8_t *data, size_t size, const char *path)
{
    if (!frames_Parse(data, size, path)) return false;
    if (!frames_CheckRequirements(path)) {
        frames_ReleaseTables(false);
        return false;
    }
    return true;
}

// What each frame list holds, by list name, so the sprite pass can send the
// same quad in a batch instead of calling the list (run state). Names past
// the table are called as lists.
enum { SPRITE_QUAD_NAMES = 1 << 16, SPRITE_BATCH_QUADS = 4096 };
struct SpriteQuad { float w, h, uLeft, vTop, uRight, vBottom; };
static SpriteQuad spriteQuads[SPRITE_QUAD_NAMES];
static uint8_t spriteQuadKnown[SPRITE_QUAD_NAMES];
bool spriteBatch = true;

// One textured quad of a frame, its top-left corner at the origin.
static void frames_CompileQuad(GLuint list, const SpriteFrame *f, float uLeft, float uRight,
                               float vTop, float vBottom)
{
    float w = 3.0f * (float)f->srcW, h = 3.0f * (float)f->srcH;
    if (list < SPRITE_QUAD_NAMES) {
        spriteQuads[list] = { w, h, uLeft, vTop, uRight, vBottom };
        spriteQuadKnown[list] = 1;
    }
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(uLeft, vTop);     glVertex2f(0.0f, 0.0f);
    glTexCoord2f(uRight, vTop);    glVertex2f(w, 0.0f);
    glTexCoord2f(uRight, vBottom); glVertex2f(w, h);
    glTexCoord2f(uLeft, vBottom);  glVertex2f(0.0f, h);
    glEnd();
    glEndList();
}

void frames_BuildLists(int sheetW, int sheetH, bool compile)
{
    float W = (float)(sheetW > 0 ? sheetW : 1), H = (float)(sheetH > 0 ? sheetH : 1);
    for (int t = 0; t < FR_MAX_TYPES; t++) {
        for (int a = 0; a < AN_ACTION_MAX; a++) {
            int i = t * AN_ACTION_MAX + a;
            int n = frameCounts[i];
            if (n <= 0 || !frameTable[i] || frameLists[i][0]) continue;
            int32_t *normal = (int32_t *)calloc((size_t)n, sizeof(int32_t));
            int32_t *mirrored = (int32_t *)calloc((size_t)n, sizeof(int32_t));
            if (!normal || !mirrored) {
                free(normal);
                free(mirrored);
                log_Fatal("Frame Data:", "out of memory for the display lists.");
                return;
            }
            frameLists[i][0] = normal;
            frameLists[i][1] = mirrored;
            for (int f = 0; f < n; f++) {
                const SpriteFrame *sf = &frameTable[i][f];
                if (!compile) {
                    normal[f] = ++fakeListName;
                    mirrored[f] = ++fakeListName;
                    continue;
                }
                float uLeft = (float)sf->srcX / W, uRight = (float)(sf->srcX + sf->srcW) / W;
                float vTop = (float)sf->srcY / H, vBottom = (float)(sf->srcY + sf->srcH) / H;
                GLuint base = glGenLists(2);
                if (!base) continue;
                normal[f] = (int32_t)base;
                mirrored[f] = (int32_t)(base + 1);
                frames_CompileQuad(base, sf, uLeft, uRight, vTop, vBottom);
                // The save-spot marker looks the same either way.
                if (t == OBJ_SAVESPOT) frames_CompileQuad(base + 1, sf, uLeft, uRight, vTop, vBottom);
                else frames_CompileQuad(base + 1, sf, uRight, uLeft, vTop, vBottom);
            }
        }
    }
    frames_TakeBackups();
}

void frames_Load()
{
    int32_t uploadW = 0, uploadH = 0;
    if (image_Load(FRAMES_PNG_PATH, &framesSheet.pixels, &framesSheet.width, &framesSheet.height,
                   &uploadW, &uploadH) != 0) {
        framesSheet.pixels = nullptr;
        return;
    }
    framesSheetBufW = uploadW;
    framesSheetBufH = uploadH;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    image_Upload(&framesTexture, framesSheet.pixels, uploadW, uploadH, GL_CLAMP, GL_NEAREST);

    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(FRAME_DATA_PATH, &data, &size, FRAME_DATA_MAX_BYTES)) {
        log_Fatal("Could not open file", bytes_FailureDetail(FRAME_DATA_PATH));
        return;
    }
    bool ok = frames_ParseChecked(data, size, FRAME_DATA_PATH);
    bytes_FreeFile(data);
    if (!ok) return;
    frames_BuildLists(framesSheet.width, framesSheet.height, true);
}

void frames_Free()
{
    // Every table entry points at its own records again before they go.
    theme_Set(0);
    if (framesTexture) glDeleteTextures(1, &framesTexture);
    framesTexture = 0;
    free(framesSheet.pixels);
    framesSheet = { nullptr, 0, 0 };
    framesSheetBufW = framesSheetBufH = 0;
    // Releasing through the backups undoes any reskin first, so every
    // record and list is freed exactly once.
    frames_ReleaseTables(true);
    memset(spriteQuadKnown, 0, sizeof spriteQuadKnown);
}

// ---- drawing ------------------------------------------------------------

static float drawColour[4] = { 1.0f, 1.0f, 1.0f, 1.0f };

// The sprites drawn since the last change of texture or blending, as one
// vertex array: each quad exactly as its list draws it, at the same integer
// position, with the colour it would have been drawn in (frame scratch).
static float batchXY[SPRITE_BATCH_QUADS * 8];
static float batchUV[SPRITE_BATCH_QUADS * 8];
static float batchRGBA[SPRITE_BATCH_QUADS * 16];
static int32_t batchQuads = 0;

static void spr_Flush()
{
    if (batchQuads == 0) return;
    render_DrawQuadArrays(batchXY, batchUV, batchRGBA, batchQuads);
    // A colour array leaves the current colour undefined.
    glColor4fv(drawColour);
    batchQuads = 0;
}

static void spr_Batch(const SpriteQuad &q, float x, float y)
{
    if (batchQuads == SPRITE_BATCH_QUADS) spr_Flush();
    float *p = batchXY + batchQuads * 8;
    float *t = batchUV + batchQuads * 8;
    p[0] = x;       p[1] = y;       t[0] = q.uLeft;  t[1] = q.vTop;
    p[2] = x + q.w; p[3] = y;       t[2] = q.uRight; t[3] = q.vTop;
    p[4] = x + q.w; p[5] = y + q.h; t[4] = q.uRight; t[5] = q.vBottom;
    p[6] = x;       p[7] = y + q.h; t[6] = q.uLeft;  t[7] = q.vBottom;
    float *c = batchRGBA + batchQuads * 16;
    for (int k = 0; k < 4; k++) memcpy(c + 4 * k, drawColour, sizeof drawColour);
    batchQuads++;
}

static void spr_Colour(float r, float g, float b, float a)
{
    drawColour[0] = r;
    drawColour[1] = g;
    drawColour[2] = b;
    drawColour[3] = a;
    if (!spriteRecorder) glColor4f(r, g, b, a);
}

static void spr_White() { spr_Colour(1.0f, 1.0f, 1.0f, 1.0f); }

static void spr_Blend(GLenum src, GLenum dst)
{
    if (spriteRecorder) return;
    spr_Flush();
    glBlendFunc(src, dst);
}

static void spr_BindSheet()
{
    if (spriteRecorder) return;
    spr_Flush();
    glBindTexture(GL_TEXTURE_2D, framesTexture);
}

static void spr_Call(const Entity *e, int32_t list, float x, float y)
{
    if (!list) return;
    if (spriteRecorder) {
        SpriteDraw d = { e, list, x, y, drawColour[0], drawColour[1], drawColour[2], drawColour[3] };
        spriteRecorder(&d);
        return;
    }
    if (spriteBatch && list > 0 && list < SPRITE_QUAD_NAMES && spriteQuadKnown[list]) {
        spr_Batch(spriteQuads[list], x, y);
        return;
    }
    spr_Flush();
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glCallList((GLuint)list);
    glPopMatrix();
}

// A frame's top-left corner in screen units before truncation and without
// the camera; facing 1 mirrors the picture about the entity's position.
static float spr_ScreenX(const SpriteFrame *f, float x, int facing)
{
    if (facing) return 0.75f * (x - (float)(4 * (f->srcW + f->anchorX) - 4));
    return 0.75f * ((float)(4 * f->anchorX) + x);
}

static float spr_ScreenY(const SpriteFrame *f, float y)
{
    return 0.75f * ((float)(4 * f->anchorY) + y + 1.0f) - 1.0f;
}

// Draws frame (type, action, frame) of an entity at its own position.
static void spr_DrawAs(const Entity *e, int type, int action, int frame, int facing, float sx, float sy)
{
    const SpriteFrame *f = frames_Get(type, action, frame);
    if (!f) return;
    float x = truncf(spr_ScreenX(f, e->x, facing)) - sx;
    float y = truncf(0.75f * ((float)(4 * f->anchorY) + e->y + 1.0f)) - sy - 1.0f;
    spr_Call(e, frames_List(type, action, frame, facing), x, y);
}

static void spr_DrawEntity(const Entity *e, float sx, float sy)
{
    spr_DrawAs(e, e->type, e->action, e->frame, e->facing, sx, sy);
}

static void spr_DrawList(int type, bool tinted, float sx, float sy)
{
    for (Entity *e = drawLists[type]; e; e = e->chainNext) {
        if (tinted && e->stun) spr_Colour(1.0f, 0.0f, 0.0f, 1.0f);
        else spr_White();
        spr_DrawEntity(e, sx, sy);
    }
    spr_White();
}

void sprites_BuildDrawLists(int32_t camX, int32_t camY)
{
    for (int t = 0; t < OBJ_TYPE_COUNT; t++) drawLists[t] = nullptr;
    int cx = (camX + 854) >> 9;
    int cy = (camY + 559) >> 9;
    for (int row = cy - 2; row <= cy + 1; row++) {
        for (int col = cx - 2; col <= cx + 2; col++) {
            Entity **cell = grid_Cell(col, row);
            if (!cell) continue;
            for (Entity *e = *cell; e; e = e->gridNext) {
                if (e->type < 0 || e->type >= OBJ_TYPE_COUNT) continue;
                Entity **head = &drawLists[e->type];
                if (!*head || (*head)->id > e->id) {
                    e->chainNext = *head;
                    *head = e;
                    continue;
                }
                Entity *p = *head;
                while (p->chainNext && p->chainNext->id < e->id) p = p->chainNext;
                e->chainNext = p->chainNext;
                p->chainNext = e;
            }
        }
    }
}

void sprites_DrawBackground(float sx, float sy)
{
    spr_BindSheet();
    for (Entity *e = drawLists[OBJ_GOAL]; e; e = e->chainNext) {
        float h = (float)e->health * 0.75f / 100.0f + 0.25f;
        float r = e->stun ? 1.0f : h;
        spr_Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        spr_Colour(r, h, h, 1.0f);
        spr_DrawEntity(e, sx, sy);
        spr_Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        spr_White();
    }
    spr_DrawList(OBJ_DOOR_H_BACK, false, sx, sy);
    spr_DrawList(OBJ_DOOR_H, false, sx, sy);
    if (!spriteRecorder) spr_Flush();
}

int sprites_TrailSlots(int32_t phase, int32_t length, int32_t *slots, float *alphas)
{
    int n = 0;
    int32_t stop = (phase - 1) & (TRAIL_SLOTS - 1);
    for (int32_t s = (phase - 2 * length - 1) & (TRAIL_SLOTS - 1); s != stop; s = (s + 1) & (TRAIL_SLOTS - 1)) {
        slots[n] = s;
        n++;
        alphas[n - 1] = 0.75f * (float)n / (float)length;
    }
    return n;
}

float sprites_GhostAlpha(int32_t slot)
{
    int32_t d = (trailIndex - slot) & (TRAIL_SLOTS - 1);
    return (float)(32 - d) * 0.5f / 33.0f;
}

static void spr_DrawGhosts(const TrailSlot *ring, bool overlay, float sx, float sy)
{
    for (int i = 0; i < TRAIL_SLOTS; i++) {
        if (!ring[i].list) continue;
        if (overlay && !afterimageRing[i].list) continue;
        spr_Colour(1.0f, 1.0f, 1.0f, sprites_GhostAlpha(i));
        spr_Call(nullptr, ring[i].list, truncf(ring[i].x) - sx, truncf(ring[i].y) - sy);
    }
    spr_White();
}

// The trail picture that stands for an action of the heroine.
static int spr_TrailAction(int action)
{
    switch (action) {
    case 23: return 56;
    case 24: return 57;
    case 39: return 58;
    case 8:  return 59;
    default: return 55;
    }
}

static void spr_DrawHeroine(float sx, float sy)
{
    Entity *g = girl;
    int a = g->action;
    if (a != 8 && a != 22 && a != 23 && a != 24 && a != 39) dashTrailLength = 0;

    int32_t slots[TRAIL_SLOTS];
    float alphas[TRAIL_SLOTS];
    int n = sprites_TrailSlots(trailPhase, dashTrailLength, slots, alphas);
    for (int k = 0; k < n; k++) {
        const TrailSlot *s = &dashTrailRing[slots[k]];
        if (!s->list) continue;
        spr_Colour(1.0f, 1.0f, 1.0f, alphas[k]);
        spr_Call(g, s->list, truncf(s->x - sx), truncf(s->y - sy));
    }

    TrailSlot *cur = &dashTrailRing[trailPhase & (TRAIL_SLOTS - 1)];
    const SpriteFrame *f = frames_Get(g->type, a, g->frame);
    if (f) {
        cur->list = frames_List(g->type, spr_TrailAction(a), g->frame, g->facing);
        cur->x = spr_ScreenX(f, g->x, g->facing);
        cur->y = spr_ScreenY(f, g->y);
    } else {
        cur->list = 0;
    }
    const TrailSlot *before = &dashTrailRing[(trailPhase - 2) & (TRAIL_SLOTS - 1)];
    TrailSlot *mid = &dashTrailRing[(trailPhase - 1) & (TRAIL_SLOTS - 1)];
    mid->list = cur->list;
    mid->x = (before->x + cur->x) * 0.5f;
    mid->y = (before->y + cur->y) * 0.5f;

    if (g->stun) spr_Colour(1.0f, 0.0f, 0.0f, 1.0f);
    else if (g->dashTimer > 0 && g->dashTimer < 60) spr_Colour(0.75f, 0.75f, 0.75f, 1.0f);
    else spr_White();
    if (f) spr_Call(g, frames_List(g->type, a, g->frame, g->facing), truncf(cur->x) - sx, truncf(cur->y) - sy);
    spr_White();
}

void sprites_DrawGib(const Entity *gib, float sx, float sy)
{
    const SpriteFrame *f = frames_Get(OBJ_GIB, gib->action, gib->frame);
    if (!f) return;
    int32_t list = frames_List(OBJ_GIB, gib->action, gib->frame, gib->facing);
    float X = spr_ScreenX(f, gib->x, gib->facing);
    float tx = truncf(X + (float)(3 * (f->srcW >> 1))) - sx;
    float ty = truncf(0.75f * ((float)(4 * f->anchorY) + gib->y + 1.0f) + (float)(3 * (f->srcH >> 1))) - sy - 1.0f;
    if (spriteRecorder) {
        spr_Call(gib, list, tx, ty);
        return;
    }
    if (!list) return;
    spr_Flush();
    glPushMatrix();
    glTranslatef(tx, ty, 0.0f);
    glRotatef(gib->angle * 180.0f / 3.1415927f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-1.5f * (float)f->srcW, -1.5f * (float)f->srcH, 0.0f);
    glCallList((GLuint)list);
    glPopMatrix();
}

void sprites_Draw(float sx, float sy)
{
    spr_BindSheet();
    spr_White();
    // The save-spot marker always uses the unmirrored placement.
    spr_DrawAs(&checkpointMarker, OBJ_SAVESPOT, checkpointMarker.action, checkpointMarker.frame, 0, sx, sy);

    for (Entity *e = drawLists[OBJ_SPIKES]; e; e = e->chainNext)
        spr_DrawAs(e, OBJ_SPIKES, 48, e->frame, e->facing, sx, sy);
    spr_DrawList(OBJ_SAW, false, sx, sy);
    spr_DrawList(OBJ_PLATFORM, false, sx, sy);

    spr_DrawGhosts(afterimageRing, false, sx, sy);

    static const struct { int type; bool tinted; } middle[] = {
        { OBJ_UPSTRIKER, true }, { OBJ_PAGE, false }, { OBJ_DECOR, true }, { OBJ_DASHER, true },
        { OBJ_BREAKABLE_DOOR, true }, { OBJ_DOOR_V, false }, { OBJ_FLOOR_SWITCH, false },
        { OBJ_WALL_SWITCH, false }, { OBJ_BUBBLE, false }, { OBJ_BOMBER, false },
        { OBJ_STABBY, true }, { OBJ_GHOST, true }, { OBJ_SHAMBLER, true },
    };
    for (const auto &m : middle) spr_DrawList(m.type, m.tinted, sx, sy);

    if (girl && girl->health != 0) spr_DrawHeroine(sx, sy);

    for (Entity *e = drawLists[OBJ_SPIKES]; e; e = e->chainNext)
        spr_DrawAs(e, OBJ_SPIKES, 47, e->frame, e->facing, sx, sy);
    for (Entity *e = drawLists[OBJ_SHAMBLER]; e; e = e->chainNext)
        if (e->action == 48) spr_DrawAs(e, OBJ_SHAMBLER, 47, e->frame, e->facing, sx, sy);

    spr_DrawGhosts(afterimageOverlayRing, true, sx, sy);

    if (girl && girl->health != 0 && girl->action == 48)
        spr_DrawAs(girl, girl->type, 47, girl->frame, girl->facing, sx, sy);
    for (const Entity &gib : gibPool)
        if (gib.health != 0) sprites_DrawGib(&gib, sx, sy);
    if (!spriteRecorder) spr_Flush();
}

void sprites_RecordTrail()
{
    if (!girl) return;
    trailIndex = (trailIndex + 1) & (TRAIL_SLOTS - 1);
    const Entity *g = girl;
    TrailSlot *ghost = &afterimageRing[trailIndex];
    TrailSlot *over = &afterimageOverlayRing[trailIndex];
    const SpriteFrame *f = frames_Get(g->type, g->action, g->frame);
    ghost->list = f ? frames_List(g->type, g->action, g->frame, g->facing) : 0;
    if (f) {
        ghost->x = spr_ScreenX(f, g->x, g->facing);
        ghost->y = spr_ScreenY(f, g->y);
    }
    over->list = 0;
    if (g->action == 48) {
        const SpriteFrame *f47 = frames_Get(g->type, 47, g->frame);
        if (f47) {
            over->list = frames_List(g->type, 47, g->frame, g->facing);
            over->x = spr_ScreenX(f47, g->x, g->facing);
            over->y = spr_ScreenY(f47, g->y);
        }
    }
}

void sprites_ClearRings()
{
    memset(dashTrailRing, 0, sizeof dashTrailRing);
    memset(afterimageRing, 0, sizeof afterimageRing);
    memset(afterimageOverlayRing, 0, sizeof afterimageOverlayRing);
    trailIndex = 0;
    trailPhase = 0;
}
