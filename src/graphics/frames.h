// frames.h — sprite frames: per sprite type and action the list of frames
// with their collision boxes, durations, anchors and sheet rectangles, and
// the drawing of entities from them.
#pragma once
#include <cstddef>
#include <cstdint>

#include <GL/glew.h>

#include "gameplay/entity.h"
#include "graphics/image.h"

// Plain constants rather than an enum: they are multiplied with ObjectType
// values to index the tables.
constexpr int32_t FR_MAX_TYPES = 82;      // sprite types; 0..26 are the object kinds, the rest skins
constexpr int32_t AN_ACTION_MAX = 73;     // actions per type
constexpr int32_t FRAME_RECORD_INTS = 30; // int32 words of one frame record in frameData.bin
constexpr int32_t TRAIL_SLOTS = 32;       // entries of the dash-trail and death-ghost rings

// World units relative to the truncated position, y down.
struct FrameBox {
    int32_t present;
    int32_t x1, x2;                 // edges while facing 0 (left)
    int32_t x1Mirrored, x2Mirrored; // edges while facing 1 (right)
    int32_t y1, y2;
};

struct SpriteFrame {
    FrameBox bodyBox, attackBox, platformBox;
    int32_t duration;               // ticks the frame lasts
    int32_t anchorX, anchorY;       // draw offset in art pixels
    int32_t srcX, srcY, srcW, srcH; // rectangle in the sheet, pixels
};

// One picture remembered for later drawing, in screen units without the camera.
struct TrailSlot {
    int32_t list;                   // display list, 0 = empty
    float   x, y;
};

// A (type, action) whose frames gameplay reads by number: the frame data
// must hold at least minFrames frames there, and when tickFrame is not -1
// that frame must last at least minDuration ticks (an event "at frame F,
// tick T" needs T + 1), or the load fails.
struct FrameRequirement {
    int32_t type, action, minFrames;
    int32_t tickFrame, minDuration;
};

// Run state, filled once at start-up (a theme may swap entries in).
extern int32_t      frameCounts[FR_MAX_TYPES * AN_ACTION_MAX];  // frames per (type, action)
extern SpriteFrame *frameTable[FR_MAX_TYPES * AN_ACTION_MAX];   // their records, null when none
extern int32_t     *frameLists[FR_MAX_TYPES * AN_ACTION_MAX][2]; // display lists per frame: [0] normal, [1] mirrored
extern int32_t      frameCountsBackup[FR_MAX_TYPES * AN_ACTION_MAX]; // the tables as loaded, for the art themes
extern SpriteFrame *frameTableBackup[FR_MAX_TYPES * AN_ACTION_MAX];
extern int32_t     *frameListsBackup[FR_MAX_TYPES * AN_ACTION_MAX][2];
extern GLuint       framesTexture;  // "Content/frames.png" on the GPU
extern LoadedImage  framesSheet;    // its pixels, kept for the art themes
extern int32_t      framesSheetBufW, framesSheetBufH; // size of framesSheet.pixels as kept (after any shrink)
extern const FrameRequirement frameRequirements[];  // fixed frame numbers gameplay reads
extern const int32_t frameRequirementCount;

// Frame state: the per-kind draw lists, rebuilt by sprites_BuildDrawLists.
extern Entity *drawLists[OBJ_TYPE_COUNT];

// Level state (cleared at level start): the dash trail and the death ghosts.
extern TrailSlot dashTrailRing[TRAIL_SLOTS];
extern TrailSlot afterimageRing[TRAIL_SLOTS];
extern TrailSlot afterimageOverlayRing[TRAIL_SLOTS];
extern int32_t   trailIndex;        // last written slot of the ghost rings

// Test seam: while set, the sprite drawing reports every sprite here and
// makes no GL call.
struct SpriteDraw {
    const Entity *entity;           // null for trail and ghost pictures
    int32_t list;                   // display list called
    float   x, y;                   // translation in screen units
    float   r, g, b, a;             // colour in effect
};
extern void (*spriteRecorder)(const SpriteDraw *draw);

// The frame of an entity's (type, action, frame), or null when out of range.
// Inline: the neighbourhood walks ask for it once per body they meet.
inline const SpriteFrame *frames_Get(int type, int action, int frame)
{
    if (type < 0 || type >= FR_MAX_TYPES || action < 0 || action >= AN_ACTION_MAX) return nullptr;
    int i = type * AN_ACTION_MAX + action;
    if (frame < 0 || frame >= frameCounts[i] || !frameTable[i]) return nullptr;
    return &frameTable[i][frame];
}
// The display list of that frame for a facing (0 normal, 1 mirrored), 0 when none.
int32_t frames_List(int type, int action, int frame, int facing);

void frames_Load();     // start-up: sheet, frame data, two display lists per frame
void frames_Free();     // shutdown: lists, records, texture, sheet pixels
// Parses a frameData.bin image into frameTable and frameCounts (no GL needed).
// A malformed file logs a fatal line naming path and leaves the tables empty.
bool frames_Parse(const uint8_t *data, size_t size, const char *path);
// frames_Parse, then the fixed frame numbers of frameRequirements checked; a
// shortfall is a fatal line naming path and leaves the tables empty.
bool frames_ParseChecked(const uint8_t *data, size_t size, const char *path);
// Gives every parsed frame its two display lists for a sheet of sheetW x
// sheetH pixels. With compile false the lists are only numbered, not built
// (headless tests), and frames_ReleaseTables forgets them without GL.
void frames_BuildLists(int sheetW, int sheetH, bool compile);
void frames_ReleaseTables(bool deleteLists); // frees records and list arrays, clears all tables

void sprites_BuildDrawLists(int32_t camX, int32_t camY);  // per kind, nearby entities by ascending id
void sprites_DrawBackground(float sx, float sy);          // goal and horizontal doors, behind the tile outlines
// The sprite pass sends runs of sprites as one vertex array (run state);
// off, each sprite is its own list call, the drawing the batch must match.
extern bool spriteBatch;
void sprites_Draw(float sx, float sy);                    // everything else, in the fixed kind order
void sprites_DrawGib(const Entity *gib, float sx, float sy); // one gib, turned about its centre
void sprites_RecordTrail();                               // one death ghost where the heroine lies
void sprites_ClearRings();                                // empties both ghost rings and the dash trail

// The dash-trail slots drawn for a ring phase and trail length, oldest
// first, with their alphas; returns how many (at most 2 x length).
int sprites_TrailSlots(int32_t phase, int32_t length, int32_t *slots, float *alphas);
float sprites_GhostAlpha(int32_t slot);                   // alpha of a death ghost in its ring slot
