// fx.h — every blood and hit effect of the game lives in four fixed pools:
// effect emitters (timed sources that shed blood pixels), splats (short
// sprite animations from the effect sheet) and two rings of blood pixels.
// Gameplay only calls fx_Spawn; this module decides which pool receives
// what, runs each live record's behaviour once per logic step and draws the
// pools twice per frame. The behaviours themselves live in blood.h.
//
// Every random value an effect takes is one rand_Next() call, so effects and
// gameplay share one stream and one randCount.
#pragma once
#include <cstdint>

#include <GL/glew.h>

#include "graphics/image.h"

struct Entity;

enum FxKind {
    FX_GIRL_SHATTER = 0, FX_GIB_TRAIL = 1, FX_NONE_2 = 2, FX_WOUND = 3, FX_GIRL_WOUND = 4,
    FX_NONE_5 = 5, FX_BURST = 6, FX_GIRL_BURST = 7, FX_GIB_BURST = 8, FX_SPIKE_SIDE = 9,
    FX_GIRL_SPIKE_SIDE = 10, FX_SPIKE_VERTICAL = 11, FX_GIRL_SPIKE_VERTICAL = 12,
    FX_NONE_13 = 13, FX_NONE_14 = 14, FX_GIRL_HIT = 15, FX_SPLATTER = 16,
    FX_GIRL_SPLATTER = 17, FX_DRIP_ROW = 18, FX_GIRL_DRIP_ROW = 19, FX_DRIP_COLUMN = 20,
    FX_GIRL_DRIP_COLUMN = 21, FX_NONE_22 = 22, FX_NONE_23 = 23, FX_DEBRIS = 24,
    FX_DEBRIS_FEW = 25, FX_DEBRIS_FAST = 26, FX_PUFF = 27, FX_HIT_FLASH = 28,
    FX_IMPACT = 29, FX_BLOCKED_MARK = 30, FX_SAW_BLOOD = 31, FX_GIRL_SAW_BLOOD = 32,
    FX_FLOOR_SPLASH = 33,
    FX_KIND_COUNT = 34,
};

// The kind of a splat animation; its pictures are cut from the effect sheet.
enum SplatKind {
    SPLAT_PUFF = 0,
    SPLAT_DRIP_SMALL = 1,
    SPLAT_DRIP_MEDIUM = 2,
    SPLAT_DRIP_LARGE = 3,
    SPLAT_IMPACT = 4,
    SPLAT_BLOCKED_MARK = 5,   // drawn late, over the tile images and decals
    SPLAT_HIT_FLASH = 6,
    SPLAT_KIND_COUNT = 7,
};

enum {
    FX_EMITTERS = 1024,
    FX_SPLATS = 128,
    FX_RING_SIZE = 4096,           // pixels per ring
    FX_PIXEL_QUADS = 2 * FX_RING_SIZE,
    PARTICLE_ROWS = 13,            // colour rows of the particle sheet
    PARTICLE_COLUMNS = 13,         // columns: drying frames, debris fade
    SPLAT_VARIANTS = 12,
    SPLAT_FRAMES = 12,
    SPLAT_LIST_COUNT = SPLAT_KIND_COUNT * SPLAT_VARIANTS * SPLAT_FRAMES,
    // Colour rows.
    PIXEL_ROW_A = 0,               // 0, 1: everyone's blood but the heroine's
    PIXEL_ROW_B = 2,               // 2, 3: the heroine's blood
    PIXEL_ROW_GIRL = 4,            // 4..11: the heroine's own colours when she bursts
    PIXEL_ROW_DEBRIS = 12,
    // The sizes of the two sheets that fx_Load cuts its pictures from.
    PARTICLE_SHEET_W = 64, PARTICLE_SHEET_H = 64,
    EFFECT_SHEET_W = 1024, EFFECT_SHEET_H = 512,
};

struct FxEmitter;
struct FxSplat;
struct BloodPixel;
typedef void (*EmitterFn)(FxEmitter *e);
typedef void (*SplatFn)(FxSplat *s);
typedef void (*PixelFn)(BloodPixel *p, int32_t slot);

// A timed source of blood pixels; free while life is 0.
struct FxEmitter {
    int32_t life;          // steps left
    float   x, y;          // offset from the owner, or a world point (by kind)
    float   vx, vy;        // velocity handed on to its pixels
    Entity *owner;         // the entity it follows, or null
    EmitterFn behaviour;
};

// A short animation at a point; free while life is 0.
struct FxSplat {
    int32_t life;
    int32_t kind;          // SplatKind
    int32_t frame;         // set by the behaviour from life
    float   x, y;          // world position of the animation's anchor
    int32_t variant;       // colour row of a drip, orientation of a hit flash, else 0
    SplatFn behaviour;
};

// One coloured square of blood or debris; free while life is 0. Its
// behaviour is its state (flight, stuck, sliding, debris).
struct BloodPixel {
    int32_t life;
    int32_t frame;         // particle-sheet column 0..12
    int32_t size;          // edge in art pixels (3 x size screen pixels; 0 draws nothing)
    float   x, y, vx, vy;
    int32_t row;           // particle-sheet row 0..12: the colour
    BloodPixel *otherRing; // the ring this pixel does not live in: a splitting pixel writes its children there
    int32_t *otherWrite;   // that ring's write index
    PixelFn behaviour;
};

// How a writer treats an occupied ring slot (see fx_RingTake).
enum RingRule {
    RING_UNCONDITIONAL = 0,   // overwrite the oldest pixel
    RING_POLITE = 1,          // drop this pixel; the shared toggle decides whether the index moves on
    RING_EMITTER = 2,         // every other time overwrite, else move on and drop
};

// Level state: the pools (zeroed by fx_Reset).
extern FxEmitter  emitterPool[FX_EMITTERS];
extern FxSplat    splatPool[FX_SPLATS];
extern BloodPixel bloodRingA[FX_RING_SIZE];
extern BloodPixel bloodRingB[FX_RING_SIZE];
extern int32_t emitterCursor;      // slot searches start after it
extern int32_t splatCursor;
extern int32_t bloodRingAWrite;    // next slot each ring writes
extern int32_t bloodRingBWrite;
extern int32_t bloodRingFlip;      // 0 or 1: the ring of the next pixels (1 = B), flipped by every spawn
extern int32_t bloodSkipToggle;    // shared by every writer that meets an occupied slot
extern int32_t debrisCounter;      // FX_DEBRIS calls in a row that made nothing
extern int32_t lastFlashVariant;   // variant of the last hit flash

// Step scratch: the ring chosen by the last flip (fx_FlipRing).
extern BloodPixel *fxRing;         // where this batch writes
extern int32_t    *fxRingWrite;    // its write index
extern BloodPixel *fxOtherRing;    // the other ring, and its write index
extern int32_t    *fxOtherWrite;

// Run state: the GL resources fx_Load makes and fx_Free releases.
extern LoadedImage particleSheet;  // pixels kept for the art themes
extern LoadedImage effectSheet;
extern GLuint  particleTexture, effectTexture;
extern GLuint  pixelLists[PARTICLE_ROWS * PARTICLE_COLUMNS];       // one per (row, column) cell
extern float   pixelTexCoords[PARTICLE_ROWS * PARTICLE_COLUMNS][8]; // that cell's four (u, v)
extern GLuint  splatLists[SPLAT_LIST_COUNT];                         // 144 kind + 12 variant + frame; 0 draws nothing

// Test seam: the spawns since the last fx_Reset (the log keeps the first
// FX_SPAWN_LOG_SIZE; fxSpawnCount counts them all).
struct FxSpawnCall {
    const Entity *owner;
    int32_t kind;
    float x, y, vx, vy;
};
enum { FX_SPAWN_LOG_SIZE = 256 };
extern FxSpawnCall fxSpawnLog[FX_SPAWN_LOG_SIZE];
extern int32_t     fxSpawnCount;

// Test seam: while set, fx_Draw and fx_DrawLate report every splat and
// pixel they would draw here and make no GL call.
struct FxDrawCall {
    int32_t isPixel;       // 0 a splat, 1 a blood pixel
    int32_t list;          // splat: index into splatLists; pixel: 13 row + frame
    int32_t x, y;          // screen position of the anchor or the quad's top-left
    int32_t size;          // pixel: edge in screen pixels (3 x size)
};
extern void (*fxDrawRecorder)(const FxDrawCall *call);

// An effect of a kind at (x, y) (an offset from the owner for the kinds that
// follow one) with a velocity in world units per step; owner may be null. A
// spawn that finds no room is dropped silently.
void fx_Spawn(Entity *owner, int32_t kind, float x, float y, float vx, float vy);
void fx_Reset();       // empties all four pools and zeroes every cursor and flag
void fx_Update();      // one logic step: emitters, splats, ring B, ring A, each in slot order
void fx_Draw(int32_t camX, int32_t camY);      // splats (but the blocked mark) and every pixel
void fx_DrawLate(int32_t camX, int32_t camY);  // the blocked marks only, after the decals
void fx_Load();        // start-up (video_Init): both sheets, their textures and lists; empties the pools
void fx_Free();        // shutdown (gfx_FreeAll): lists, textures, kept pixels

// For the behaviours: flips bloodRingFlip and points fxRing / fxOtherRing at
// the rings of the next pixels (B when the flip became 1).
void fx_FlipRing();
// The slot at *write of ring to fill by a writer's rule, with its otherRing
// and otherWrite already pointing at the other ring; the index has moved on.
// Null when the rule drops this pixel (it then takes no random values).
BloodPixel *fx_RingTake(BloodPixel *ring, int32_t *write, int32_t rule);

// The pools by number, for the live-slot marks that let fx_Update skip the
// free slots of each pool.
enum { FX_POOL_EMITTERS, FX_POOL_SPLATS, FX_POOL_RING_A, FX_POOL_RING_B, FX_POOL_COUNT };
void fx_NoteLive(int32_t pool, int32_t index);   // a free slot was just filled (every writer outside the spawns calls it)
void fx_NoteAllLive();                           // after the pools were written directly (tests, restores)
// The integer part of v toward zero, false (and *out 0) when v is not finite
// or outside the int32 range: no effect turns a non-finite float into an int.
bool fx_Trunc(float v, int32_t *out);

// The rectangle of one splat picture on the effect sheet and its quad in
// screen pixels about the anchor; false when (kind, variant, frame) has no
// picture. Texture coordinates u0..u1, v0..v1 are sheet pixels (divide by
// the sheet's size); a mirrored hit flash has u0 > u1.
struct SplatQuad {
    float u0, v0, u1, v1;
    float x0, y0, x1, y1;
};
bool fx_SplatQuad(int32_t kind, int32_t variant, int32_t frame, SplatQuad *q);
// Fills pixelTexCoords for a particle sheet of w x h pixels (no GL needed).
void fx_BuildPixelCells(int32_t w, int32_t h);
