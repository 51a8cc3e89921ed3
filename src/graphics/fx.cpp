// fx.cpp — the effect pools: spawning into them, stepping them and drawing
// them. The records' behaviours are in blood.cpp.
#include "graphics/fx.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "graphics/blood.h"
#include "graphics/frames.h"
#include "graphics/video.h"
#include "runtime/rand.h"
#include "services/audio.h"

static const float FX_PI = 3.14159265f;
static const char *const PARTICLE_SHEET_PATH = "Content/LevelSpecific/particle_sheet0.png";
static const char *const EFFECT_SHEET_PATH = "Content/LevelSpecific/effect_sheet0.png";

// Level state (see the header).
FxEmitter  emitterPool[FX_EMITTERS];
FxSplat    splatPool[FX_SPLATS];
// An fx_Spawn call flips to the other ring before it makes anything, so successive calls fill the
// two rings in turn. A pixel is free exactly when its life is 0.
BloodPixel bloodRingA[FX_RING_SIZE];
BloodPixel bloodRingB[FX_RING_SIZE];
// The search for a free emitter starts one slot after this one; see fx_FindSlot.
int32_t emitterCursor = 0;
int32_t splatCursor = 0;
// The slot fx_RingTake tries next. It is masked with FX_RING_SIZE - 1, which wraps correctly only
// while the ring size is a power of two.
int32_t bloodRingAWrite = 0;
int32_t bloodRingBWrite = 0;
int32_t bloodRingFlip = 0;
// Shared by both rings: it flips when a taker that may be refused meets a live pixel, and its new
// value decides what happens to that slot.
int32_t bloodSkipToggle = 0;
int32_t debrisCounter = 0;
int32_t lastFlashVariant = 0;

// Step scratch.
BloodPixel *fxRing = bloodRingA;
int32_t    *fxRingWrite = &bloodRingAWrite;
BloodPixel *fxOtherRing = bloodRingB;
int32_t    *fxOtherWrite = &bloodRingBWrite;

// Run state.
LoadedImage particleSheet = { nullptr, 0, 0 };
LoadedImage effectSheet = { nullptr, 0, 0 };
GLuint  particleTexture = 0, effectTexture = 0;
GLuint  pixelLists[PARTICLE_ROWS * PARTICLE_COLUMNS];
float   pixelTexCoords[PARTICLE_ROWS * PARTICLE_COLUMNS][8];
GLuint  splatLists[SPLAT_LIST_COUNT];

// Run state: the pixel draw's vertex arrays, sized for both rings full. The
// texture coordinates are overwritten per frame; the indexes never change.
static float    pixelVertexArray[FX_PIXEL_QUADS * 4 * 2];
static float    pixelTexCoordArray[FX_PIXEL_QUADS * 4 * 2];
static uint32_t pixelIndexArray[FX_PIXEL_QUADS * 6];

// Test seams.
FxSpawnCall fxSpawnLog[FX_SPAWN_LOG_SIZE];
int32_t     fxSpawnCount = 0;
void (*fxDrawRecorder)(const FxDrawCall *call) = nullptr;

// ---- live slots ---------------------------------------------------------------

// One bit per slot of each pool that may be live (level state). The update
// visits only set bits, in slot order, so a sparse ring costs what its live
// pixels cost; every writer of a free slot sets its bit, and each update
// clears the bits of the slots it found free.
static const int32_t fxPoolSize[FX_POOL_COUNT] = { FX_EMITTERS, FX_SPLATS, FX_RING_SIZE, FX_RING_SIZE };
// fx_NoteAllLive sets whole words and fx_WalkPool trusts any set bit as an index, so a partly used
// last word would lead the walk past the end of the pool.
static_assert(FX_EMITTERS % 64 == 0 && FX_SPLATS % 64 == 0 && FX_RING_SIZE % 64 == 0, "pools fill whole words");
// Each row of fxLiveBits is as wide as a ring, so a larger pool would not fit in its row.
static_assert(FX_EMITTERS <= FX_RING_SIZE && FX_SPLATS <= FX_RING_SIZE, "the ring is the largest pool");
static uint64_t fxLiveBits[FX_POOL_COUNT][FX_RING_SIZE / 64];

// Marks a slot for the next walk. Index 70 lands in word 1, bit 6 (70 >> 6 and 70 & 63). A pool or
// index out of range is ignored.
void fx_NoteLive(int32_t pool, int32_t index)
{
    if (pool < 0 || pool >= FX_POOL_COUNT || index < 0 || index >= fxPoolSize[pool]) return;
    fxLiveBits[pool][index >> 6] |= (uint64_t)1 << (index & 63);
}

// Marks free slots too; the next fx_Update visits each slot once and clears the bits of those
// whose life is 0. It suits code that has written to the pools without noting single slots.
void fx_NoteAllLive()
{
    for (int32_t k = 0; k < FX_POOL_COUNT; k++)
        for (int32_t w = 0; w < fxPoolSize[k] / 64; w++) fxLiveBits[k][w] = ~(uint64_t)0;
}

// ---- helpers ----------------------------------------------------------------

bool fx_Trunc(float v, int32_t *out)
{
    // The range test is false for NaN as well.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) {
        *out = 0;
        // Converting a float outside the int32 range is undefined in C++, so the value is refused
        // before the cast. Both limits are exclusive: -2147483648 itself is refused as well.
        return false;
    }
    *out = (int32_t)v;
    return true;
}

// Swaps the target ring and its write index with the other pair. After a reset the flip is 0, so
// the first spawn turns it to 1 and writes to ring B.
void fx_FlipRing()
{
    bloodRingFlip = 1 - bloodRingFlip;
    if (bloodRingFlip == 1) {
        fxRing = bloodRingB;
        fxRingWrite = &bloodRingBWrite;
        fxOtherRing = bloodRingA;
        fxOtherWrite = &bloodRingAWrite;
    } else {
        fxRing = bloodRingA;
        fxRingWrite = &bloodRingAWrite;
        fxOtherRing = bloodRingB;
        fxOtherWrite = &bloodRingBWrite;
    }
}

// Hands out a zeroed pixel that already knows the opposite ring, or null when the rule gives way
// to a live one. RING_UNCONDITIONAL never yields null. The caller must set a nonzero life, or the
// slot still counts as free.
BloodPixel *fx_RingTake(BloodPixel *ring, int32_t *write, int32_t rule)
{
    int32_t w = *write & (FX_RING_SIZE - 1);
    BloodPixel *p = &ring[w];
    // An unconditional take overwrites a live pixel without touching the toggle, so it does not
    // disturb the alternation of the other rules.
    if (p->life != 0 && rule != RING_UNCONDITIONAL) {
        bloodSkipToggle = 1 - bloodSkipToggle;
        // With the toggle at 0, the first refusal sets it to 1 and leaves the write index where it
        // is; the second sets it back to 0 and steps past the live slot. Both return null.
        if (rule == RING_POLITE) {
            // Dropped; every other refusal stays on the live slot.
            if (bloodSkipToggle == 0) *write = (w + 1) & (FX_RING_SIZE - 1);
            return nullptr;
        }
        // Here the toggle going from 1 to 0 skips the live slot and returns null, while 0 to 1
        // falls through and takes the slot over.
        if (bloodSkipToggle == 0) {
            *write = (w + 1) & (FX_RING_SIZE - 1);
            return nullptr;
        }
        // An emitter overwrites the live pixel every other time.
    }
    *write = (w + 1) & (FX_RING_SIZE - 1);
    *p = BloodPixel{};
    // Without this bit the walk would never visit the new pixel, though it would still be drawn. A
    // ring pointer other than bloodRingA counts as ring B.
    fx_NoteLive(ring == bloodRingA ? FX_POOL_RING_A : FX_POOL_RING_B, w);
    if (ring == bloodRingA) {
        p->otherRing = bloodRingB;
        p->otherWrite = &bloodRingBWrite;
    } else {
        p->otherRing = bloodRingA;
        p->otherWrite = &bloodRingAWrite;
    }
    return p;
}

// The first free slot after the cursor (the cursor's own slot is not
// looked at), or null; the cursor moves on by one either way.
template <typename Record, int32_t Count>
static Record *fx_FindSlot(Record (&pool)[Count], int32_t *cursor)
{
    // With the cursor at 10 the search looks at 11, 12 and so on, wraps to 0 and ends at 9. If
    // slot 20 is the first free one it is returned, yet the cursor becomes 11, not 20.
    int32_t c = *cursor;
    Record *found = nullptr;
    // Stopping at Count - 1 is what leaves out the cursor's own slot: when only that one is free,
    // the result is null.
    for (int32_t k = 1; k < Count; k++) {
        Record *r = &pool[(c + k) % Count];
        if (r->life == 0) {
            found = r;
            break;
        }
    }
    *cursor = (c + 1) % Count;
    return found;
}

// ---- spawning -----------------------------------------------------------------

static void fx_SpawnEmitter(Entity *owner, int32_t life, float x, float y, float vx, float vy, EmitterFn fn)
{
    FxEmitter *e = fx_FindSlot(emitterPool, &emitterCursor);
    // When no slot is found the effect is dropped without a word; the cursor has still moved on.
    if (!e) return;
    fx_NoteLive(FX_POOL_EMITTERS, (int32_t)(e - emitterPool));
    // A life of 0 leaves the slot free, and the next walk clears its bit. Unlike a ring pixel, the
    // record is not zeroed first, so only the fields assigned here are fresh.
    e->life = life;
    e->x = x;
    e->y = y;
    e->vx = vx;
    e->vy = vy;
    e->owner = owner;
    e->behaviour = fn;
}

// Starts an animated picture from the splat pool at frame 0. Only a hit flash takes a random draw
// here.
static void fx_SpawnSplat(int32_t life, int32_t kind, float x, float y, SplatFn fn)
{
    FxSplat *s = fx_FindSlot(splatPool, &splatCursor);
    if (!s) return;
    fx_NoteLive(FX_POOL_SPLATS, (int32_t)(s - splatPool));
    s->life = life;
    s->kind = kind;
    s->frame = 0;
    s->x = x;
    s->y = y;
    s->variant = 0;
    if (kind == SPLAT_HIT_FLASH) {
        // Never the previous flash's orientation, unless the draw is 32767.
        int32_t r = rand_Next();
        // The step is 1 to 3 for draws below 32767. With r = 16384 and a last variant of 2, 3 * r
        // / 32767 is 1 and (1 + 2 + 1) % 4 gives 0. A draw of 32767 makes the step 4, which
        // repeats the variant.
        lastFlashVariant = (3 * r / 32767 + lastFlashVariant + 1) % 4;
        s->variant = lastFlashVariant;
    }
    s->behaviour = fn;
}

// Splatter shoots its drops at a speed of 3 whatever it was given. A
// velocity without a length has no direction to keep, so it takes a fixed
// one (straight up): the emitter, and every draw it takes, stay the same.
static void fx_SplatterVelocity(float vx, float vy, float *ox, float *oy)
{
    float len = sqrtf(vx * vx + vy * vy);
    // (0, 8) has length 8, so k is 0.375 and the result is (0, 3). A NaN length fails the first
    // test and an overflowing one the second; both take the fixed direction.
    if (len > 0.0f && len < INFINITY) {
        float k = 3.0f / len;
        *ox = vx * k;
        *oy = vy * k;
    } else {
        *ox = 0.0f;
        *oy = -3.0f;
    }
}

// The heroine's colour row for a sprite pixel's red and green on a level.
static int32_t fx_ShatterRow(int32_t r, int32_t g, int32_t level)
{
    // One step of tolerance either way on the 0 to 255 scale.
    auto near = [](int32_t v, int32_t k) { return abs(v - k) <= 1; };
    switch (level) {
    case 12:
        return near(r, 66) ? 4 : 5;
    case 13:
        if (near(r, 73)) return 4;
        // On this level a red near 255 is shared by two colours, so green tells them apart. With
        // neither green it matches no later test and ends in row 11.
        if (near(r, 255) && near(g, 221)) return 5;
        if (near(r, 241)) return 6;
        if (near(r, 200)) return 7;
        if (near(r, 232)) return 8;
        if (near(r, 255) && near(g, 128)) return 9;
        if (near(r, 252)) return 10;
        return 11;
    case 14:
        if (near(r, 255)) return 4;
        if (near(r, 0)) return 5;
        if (near(r, 149)) return 6;
        if (near(r, 113)) return 7;
        if (near(r, 137)) return 8;
        if (near(r, 58)) return 9;
        if (near(r, 114)) return 10;
        return 11;
    default:
        if (near(r, 255)) return 4;
        if (near(r, 230)) return 5;
        // The tolerance keeps this shade apart from the one two tests below: red 144 gives row 6,
        // while 143 gives row 8.
        if (near(r, 145)) return 6;
        if (near(r, 186)) return 7;
        if (near(r, 142)) return 8;
        if (near(r, 90)) return 9;
        if (near(r, 59)) return 10;
        return 11;
    }
}

// The heroine's current sprite bursts: three pixels of her own colours for
// every opaque pixel of her frame, flung upward on top of (vx, vy).
static void fx_GirlShatter(float x0, float y0, float vx0, float vy0)
{
    if (!girl) return;
    // Requested before the frame and sheet are checked, so a missing picture does not silence the
    // death.
    sfxRequest[SND_GIRLSPLASHDEATH] = 1;
    const SpriteFrame *f = frames_Get(OBJ_GIRL, girl->action, girl->frame);
    const uint8_t *px = framesSheet.pixels;
    if (!f || !px) return;
    // The kept buffer may be smaller than the file (a shrunk sheet): rows are
    // its own width long, and nothing outside it is read.
    int64_t bufW = framesSheetBufW, bufH = framesSheetBufH;
    // The rectangle is clipped to the kept pixels in 64 bits, so adding a position and a size
    // cannot overflow. A rectangle wholly outside gives empty loops.
    int64_t row0 = f->srcY < 0 ? 0 : f->srcY;
    int64_t row1 = (int64_t)f->srcY + f->srcH;
    int64_t col0 = f->srcX < 0 ? 0 : f->srcX;
    int64_t col1 = (int64_t)f->srcX + f->srcW;
    if (row1 > bufH) row1 = bufH;
    if (col1 > bufW) col1 = bufW;
    for (int64_t row = row0; row < row1; row++) {
        for (int64_t col = col0; col < col1; col++) {
            // Four bytes per pixel, with alpha in the fourth; fully transparent pixels burst into
            // nothing and take no draws.
            const uint8_t *p = px + ((size_t)row * (size_t)bufW + (size_t)col) * 4;
            if (p[3] == 0) continue;
            int32_t colourRow = fx_ShatterRow(p[0], p[1], currentLevel);
            // Facing 1 mirrors the columns: the first lands at anchorX + srcW and the last at
            // anchorX + 1, instead of anchorX up to anchorX + srcW - 1. One art pixel is 4 world
            // units, which fx_ScreenPos turns into 3 screen pixels, the edge of a pixel of size 1.
            float x = girl->facing == 1
                ? x0 + 4.0f * (float)((int64_t)f->anchorX + f->srcX + f->srcW - col)
                : x0 + 4.0f * (float)((int64_t)f->anchorX + col - f->srcX);
            float y = y0 + 4.0f * (float)((int64_t)f->anchorY + row - f->srcY);
            for (int k = 0; k < 3; k++) {
                // The result needs no null test under this rule. A burst larger than the ring
                // wraps round and overwrites its own first pixels.
                BloodPixel *b = fx_RingTake(fxRing, fxRingWrite, RING_UNCONDITIONAL);
                int32_t r = rand_Next();
                // Sizes 1 to 3; only a draw of 32767 gives 4. The five draws are separate
                // statements because their order decides which number goes where.
                b->size = 1 + 3 * r / 32767;
                int32_t r1 = rand_Next();
                int32_t r2 = rand_Next();
                int32_t r3 = rand_Next();
                int32_t r4 = rand_Next();
                // The two draws add up to 0 to 2, so the angle runs from 0.8 to 1.2 pi and gathers
                // around pi. There the cosine is -1, which is straight up because y grows
                // downward.
                float angle = (((float)r1 / 32767.0f + (float)r2 / 32767.0f) * 0.2f + 0.8f) * FX_PI;
                // Between 0 and 2, with middling speeds the likeliest.
                float speed = (float)r3 / 32767.0f + (float)r4 / 32767.0f;
                b->life = 240;
                b->frame = 0;
                b->row = colourRow;
                b->x = x;
                b->y = y;
                b->vx = vx0 + sinf(angle) * speed;
                b->vy = vy0 + cosf(angle) * speed;
                b->behaviour = blood_UpdatePixelB;
            }
        }
    }
}

// Debris: grey chips that fade through the last columns of row 12. Each
// pixel takes six draws, whatever kind made it.
static void fx_DebrisPixel(int32_t kind, float x, float y, float vx0, float vy0)
{
    // The slot is taken even if live, and the six draws come before the kind is looked at, so the
    // random sequence advances equally for all three formulas.
    BloodPixel *b = fx_RingTake(fxRing, fxRingWrite, RING_UNCONDITIONAL);
    int32_t r0 = rand_Next();
    int32_t r1 = rand_Next();
    int32_t r2 = rand_Next();
    int32_t r3 = rand_Next();
    int32_t r4 = rand_Next();
    int32_t r5 = rand_Next();
    float angle, vx, vy;
    int32_t life;
    if (kind == FX_DEBRIS) {
        // One and a half turns: angles with a positive sine are covered twice, so the random part
        // of vx points right more often than left.
        angle = 3.0f * FX_PI * (float)r0 / 32767.0f;
        // The caller's velocity is added before the factor of 2.5, so it is magnified along with
        // the random part.
        vx = (sinf(angle) * (float)r1 * 0.5f / 32767.0f + vx0) * 2.5f;
        vy = (cosf(angle) * (float)r2 / 32767.0f + vy0) * 2.5f;
        // Each term adds 0 or 1, and 2 only at a draw of 32767. The life is thus normally 15 to
        // 18, at most 21.
        life = 15 + 2 * r3 / 32767 + 2 * r4 / 32767 + 2 * r5 / 32767;
    } else if (kind == FX_DEBRIS_FEW) {
        angle = 2.0f * FX_PI * (float)r0 / 32767.0f;
        vx = (sinf(angle) * 2.0f * (float)r1 / 32767.0f + vx0) * 2.5f;
        vy = (cosf(angle) * 4.0f * (float)r2 / 32767.0f + vy0) * 2.5f;
        // Normally 3 to 18, at most 21: a wide spread, so some chips vanish almost at once.
        life = 3 + 6 * r3 / 32767 + 6 * r4 / 32767 + 6 * r5 / 32767;
    } else {
        angle = 2.0f * FX_PI * (float)r0 / 32767.0f;
        // The same spread as in the branch above, but thrown twice as hard. The life below is
        // normally 12 to 18, at most 21.
        vx = (sinf(angle) * 2.0f * (float)r1 / 32767.0f + vx0) * 5.0f;
        vy = (cosf(angle) * 4.0f * (float)r2 / 32767.0f + vy0) * 5.0f;
        life = 12 + 3 * r3 / 32767 + 3 * r4 / 32767 + 3 * r5 / 32767;
    }
    b->life = life;
    b->frame = 0;
    b->size = 1;
    b->row = PIXEL_ROW_DEBRIS;
    b->x = x;
    b->y = y;
    b->vx = vx;
    b->vy = vy;
    b->behaviour = blood_UpdateDebris;
}

static void fx_Debris(int32_t kind, float x, float y, float vx, float vy)
{
    // Taken even when no chip results, so a call costs one draw plus six for each chip.
    int32_t r = rand_Next();
    int32_t n;
    if (kind == FX_DEBRIS) {
        // Mostly nothing; but never more than five calls in a row.
        int32_t roll = 7 * r / 32767;
        // The roll is 0 to 6, or 7 at a draw of 32767. 5 gives one chip, 6 gives two and 7 gives
        // three; 0 to 4 count as a miss.
        if (roll >= 5) {
            n = roll - 4;
            // A lucky roll restarts the count at 1, so four misses may follow before a chip is
            // forced. After a forced chip it restarts at 0, which allows five.
            debrisCounter = 1;
        } else if (debrisCounter < 5) {
            debrisCounter += 1;
            n = 0;
        } else {
            n = 1;
            debrisCounter = 0;
        }
    } else if (kind == FX_DEBRIS_FEW) {
        // One to three chips, or four at a draw of 32767; the branch below makes four to six, or
        // seven.
        n = 1 + 3 * r / 32767;
    } else {
        n = 4 + 3 * r / 32767;
    }
    for (int32_t i = 0; i < n; i++) fx_DebrisPixel(kind, x, y, vx, vy);
}

// Three drops kicked up from a stained floor: left, right and one at random.
static void fx_FloorSplash(float x, float y, float vx0, float vy0)
{
    for (int attempt = 0; attempt < 3; attempt++) {
        BloodPixel *b = fx_RingTake(fxRing, fxRingWrite, RING_POLITE);
        // A refused drop is skipped with its two draws, so the number of draws depends on how full
        // the ring is. The attempt number still moves on: losing the first means no left drop.
        if (!b) continue;
        int32_t w = (int32_t)(b - fxRing);
        int32_t a = rand_Next();
        int32_t c = rand_Next();
        float vx, vy;
        if (attempt == 0) {
            // The whole number is 8 to 12 (13 at the top draw), so the push is 3.2 to 4.8 to the
            // left, on top of 0.3 of the incoming speed. The second drop mirrors it.
            vx = 0.3f * vx0 - (float)(8 + 5 * a / 32767) * 4.0f * 0.1f;
            // 0.2 to 1.2 times vy0, or 1.3 at the top draw. The sign comes from vy0, so the caller
            // decides whether drops go up or down, and a vy0 of 0 leaves them level.
            vy = (float)(2 + 11 * c / 32767) * vy0 * 0.1f;
        } else if (attempt == 1) {
            vx = 0.3f * vx0 + (float)(8 + 5 * a / 32767) * 4.0f * 0.1f;
            vy = (float)(2 + 11 * c / 32767) * vy0 * 0.1f;
        } else {
            // A whole number from -20 to 20 (21 at the top draw) times 0.7692, so about 15.4 to
            // either side.
            vx = 0.3f * vx0 + (float)(41 * a / 32767 - 20) * 0.7692f;
            vy = (float)(14 * c / 32767) * vy0 * 0.1f;
        }
        b->life = 240;
        b->frame = 0;
        b->size = 1;
        // The colour row follows the slot index rather than a draw: one slot in three gets row 1.
        b->row = w % 3 == 1 ? 1 : 0;
        b->x = x;
        b->y = y;
        b->vx = vx;
        b->vy = vy;
        b->behaviour = blood_UpdatePixel;
    }
}

// The entry point for all effects. Pixel kinds write to the ring just flipped to, while the others
// only claim an emitter or splat slot, whose behaviour then runs in fx_Update.
void fx_Spawn(Entity *owner, int32_t kind, float x, float y, float vx, float vy)
{
    // The log keeps the first calls since the last reset and ignores later ones, while the count
    // goes on and stops at INT32_MAX instead of overflowing.
    if (fxSpawnCount < FX_SPAWN_LOG_SIZE) fxSpawnLog[fxSpawnCount] = FxSpawnCall{ owner, kind, x, y, vx, vy };
    if (fxSpawnCount < INT32_MAX) fxSpawnCount++;

    // Every call flips the ring, whatever it makes.
    fx_FlipRing();

    switch (kind) {
    case FX_GIRL_SHATTER: fx_GirlShatter(x, y, vx, vy); break;
    // A gib health of 61 gives a life of 30. At 0 or 1 the halved value is 0, so the claimed slot
    // stays free and nothing trails.
    case FX_GIB_TRAIL:
        // Its length follows the gib's age; without a gib there is nothing to trail.
        if (owner) fx_SpawnEmitter(owner, owner->health >> 1, x, y, vx, vy, emitter_Kind1);
        break;
    case FX_WOUND: fx_SpawnEmitter(owner, 40, x, y, vx, vy, emitter_Kind3); break;
    case FX_GIRL_WOUND: fx_SpawnEmitter(owner, 40, x, y, vx, vy, emitter_Kind4); break;
    case FX_BURST: fx_SpawnEmitter(owner, 5, x, y, vx, vy, emitter_Kind6); break;
    case FX_GIRL_BURST: fx_SpawnEmitter(owner, 5, x, y, vx, vy, emitter_Kind7); break;
    case FX_GIB_BURST: fx_SpawnEmitter(owner, 5, x, y, vx, vy, emitter_Kind6); break;
    case FX_SPIKE_SIDE: fx_SpawnEmitter(owner, 5, x, y, vx, vy, emitter_Kind9); break;
    case FX_GIRL_SPIKE_SIDE: fx_SpawnEmitter(owner, 5, x, y, vx, vy, emitter_Kind10); break;
    case FX_SPIKE_VERTICAL: fx_SpawnEmitter(owner, 5, x, y, vx, vy, emitter_Kind11); break;
    case FX_GIRL_SPIKE_VERTICAL: fx_SpawnEmitter(owner, 5, x, y, vx, vy, emitter_Kind12); break;
    case FX_GIRL_HIT: fx_SpawnEmitter(nullptr, 5, x, y, vx, vy, emitter_Kind15); break;
    case FX_SPLATTER:
    case FX_GIRL_SPLATTER: {
        float sx, sy;
        fx_SplatterVelocity(vx, vy, &sx, &sy);
        fx_SpawnEmitter(owner, 5, x, y, sx, sy, kind == FX_SPLATTER ? emitter_Kind16 : emitter_Kind17);
        break;
    }
    // Drip rows ignore the velocity passed in and keep no owner.
    case FX_DRIP_ROW: fx_SpawnEmitter(nullptr, 60, x, y, 0.0f, 0.0f, emitter_Kind18); break;
    case FX_GIRL_DRIP_ROW: fx_SpawnEmitter(nullptr, 60, x, y, 0.0f, 0.0f, emitter_Kind19); break;
    case FX_DRIP_COLUMN:
    case FX_GIRL_DRIP_COLUMN:
        // Only the sign of vx matters here: it becomes a direction of 1 or -1, and 0 counts as -1.
        fx_SpawnEmitter(nullptr, 60, x, y, vx > 0.0f ? 1.0f : -1.0f, 0.0f,
                        kind == FX_DRIP_COLUMN ? emitter_Kind20 : emitter_Kind21);
        break;
    case FX_DEBRIS:
    case FX_DEBRIS_FEW:
    case FX_DEBRIS_FAST: fx_Debris(kind, x, y, vx, vy); break;
    case FX_PUFF: fx_SpawnSplat(48, SPLAT_PUFF, x, y, splat_AnimKind27); break;
    case FX_HIT_FLASH: fx_SpawnSplat(12, SPLAT_HIT_FLASH, x, y, splat_AnimKind28); break;
    case FX_IMPACT: fx_SpawnSplat(18, SPLAT_IMPACT, x, y, splat_AnimKind29); break;
    case FX_BLOCKED_MARK: fx_SpawnSplat(6, SPLAT_BLOCKED_MARK, x, y, splat_AnimKind30); break;
    // The position and velocity passed in are ignored; the emitter starts at the owner's own
    // position.
    case FX_SAW_BLOOD:
    case FX_GIRL_SAW_BLOOD:
        // The blood circles the saw's victim; there is none to circle without one.
        if (owner)
            fx_SpawnEmitter(owner, 60, owner->x, owner->y, 0.0f, 0.0f,
                            kind == FX_SAW_BLOOD ? emitter_Kind31 : emitter_Kind32);
        break;
    case FX_FLOOR_SPLASH: fx_FloorSplash(x, y, vx, vy); break;
    default: break;   // the unused kinds and anything above 33: only the flip
    }
}

// Empties the pools and puts cursors, toggles and the spawn count back to their start, so the same
// calls and draws give the same effects again. Sheets, textures and display lists are left alone.
void fx_Reset()
{
    memset(emitterPool, 0, sizeof emitterPool);
    memset(splatPool, 0, sizeof splatPool);
    memset(bloodRingA, 0, sizeof bloodRingA);
    memset(bloodRingB, 0, sizeof bloodRingB);
    bloodRingAWrite = bloodRingBWrite = 0;
    splatCursor = emitterCursor = 0;
    bloodRingFlip = 0;
    bloodSkipToggle = 0;
    debrisCounter = 0;
    lastFlashVariant = 0;
    // The pointers must agree with a flip of 0, or the next fx_FlipRing would choose the same ring
    // again.
    fxRing = bloodRingA;
    fxRingWrite = &bloodRingAWrite;
    fxOtherRing = bloodRingB;
    fxOtherWrite = &bloodRingBWrite;
    fxSpawnCount = 0;
    // Correct only together with the cleared pools: a live record without its bit would be drawn
    // but never stepped.
    memset(fxLiveBits, 0, sizeof fxLiveBits);
}

// ---- stepping -------------------------------------------------------------------

// Runs every live record of a pool in slot order. A record written during the
// walk (new pixels, drips) runs in the same walk when its slot lies ahead;
// one written behind waits for the next step, as in a plain walk of the pool.
template <typename Record, typename Visit>
static void fx_WalkPool(int32_t pool, Record *records, Visit visit)
{
    uint64_t *bits = fxLiveBits[pool];
    int32_t words = fxPoolSize[pool] / 64;
    for (int32_t w = 0; w < words; w++) {
        // Words without set bits cost one test. The inner loop also keeps __builtin_ctzll from
        // being called with 0, for which its result is undefined.
        uint64_t pending = bits[w];
        while (pending) {
            int32_t b = __builtin_ctzll(pending);
            int32_t i = w * 64 + b;
            Record *r = &records[i];
            if (r->life != 0) visit(r, i);
            uint64_t bit = (uint64_t)1 << b;
            // Checked after the visit, so a record that ended during this step loses its bit right
            // away.
            if (r->life == 0) bits[w] &= ~bit;
            // Reads the word again to pick up bits set by the behaviour just run, then masks off
            // this slot and those before it: for b = 5, bits 0 to 5. Built this way, the mask also
            // works for b = 63, where a shift by b + 1 would be undefined.
            pending = bits[w] & ~(bit | (bit - 1));
        }
    }
}

// Emitters and splats run before the rings, so pixels they write are stepped in the same update. A
// record without a behaviour has its life set to 0, since nothing else here would end it.
void fx_Update()
{
    fx_WalkPool(FX_POOL_EMITTERS, emitterPool, [](FxEmitter *e, int32_t) {
        if (e->behaviour) e->behaviour(e);
        else e->life = 0;
    });
    fx_WalkPool(FX_POOL_SPLATS, splatPool, [](FxSplat *s, int32_t) {
        if (s->behaviour) s->behaviour(s);
        else s->life = 0;
    });
    // Ring B runs before ring A.
    BloodPixel *rings[2] = { bloodRingB, bloodRingA };
    // Must stay in the same order as rings, or one ring would be walked with the other's bits. A
    // pixel that ring B writes into ring A still runs in this update; the reverse waits for the
    // next.
    const int32_t ringPools[2] = { FX_POOL_RING_B, FX_POOL_RING_A };
    for (int32_t k = 0; k < 2; k++)
        fx_WalkPool(ringPools[k], rings[k], [](BloodPixel *p, int32_t i) {
            if (p->behaviour) p->behaviour(p, i);
            else p->life = 0;
        });
}

// ---- drawing ----------------------------------------------------------------------

// Screen position of a world point: x scaled, y scaled plus one, less the
// camera. False for a point that has no screen position (not finite).
static bool fx_ScreenPos(float x, float y, int32_t camX, int32_t camY, int32_t *sx, int32_t *sy)
{
    int32_t tx, ty;
    // Truncation happens before the camera is subtracted, so a resting point moves in whole pixels
    // with the camera. x = 10 gives 7.5, then 7, and with camX = 100 ends at -93. The subtraction
    // is done in 64 bits so that it cannot overflow.
    if (!fx_Trunc(0.75f * x, &tx) || !fx_Trunc(0.75f * y, &ty)) return false;
    *sx = (int32_t)((int64_t)tx - camX);
    *sy = (int32_t)(1 + (int64_t)ty - camY);
    return true;
}

// One pass of two: late selects the blocked marks alone, otherwise they are the ones left out.
// With a recorder set, no GL call is made.
static void fx_DrawSplats(int32_t camX, int32_t camY, bool late)
{
    if (!fxDrawRecorder) {
        glBindTexture(GL_TEXTURE_2D, effectTexture);
        // The texture is normally multiplied by the current colour, so white shows it unchanged.
        // The pixel draw that follows in fx_Draw relies on this colour too.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (int32_t i = 0; i < FX_SPLATS; i++) {
        const FxSplat *s = &splatPool[i];
        if (s->life == 0 || (s->kind == SPLAT_BLOCKED_MARK) != late) continue;
        // These values index splatLists, so a record outside the table is skipped rather than
        // drawn.
        if (s->kind < 0 || s->kind >= SPLAT_KIND_COUNT || s->variant < 0 || s->variant >= SPLAT_VARIANTS
            || s->frame < 0 || s->frame >= SPLAT_FRAMES)
            continue;
        int32_t sx, sy;
        if (!fx_ScreenPos(s->x, s->y, camX, camY, &sx, &sy)) continue;
        // The same layout that fx_Load fills: kind outermost, then variant, then frame.
        int32_t list = SPLAT_VARIANTS * SPLAT_FRAMES * s->kind + SPLAT_FRAMES * s->variant + s->frame;
        if (fxDrawRecorder) {
            FxDrawCall call = { 0, list, sx, sy, 0 };
            fxDrawRecorder(&call);
            continue;
        }
        // Still 0 where fx_SplatQuad refused the combination or no list could be made.
        if (!splatLists[list]) continue;
        glPushMatrix();
        glTranslatef((float)sx, (float)sy, 0.0f);
        glCallList(splatLists[list]);
        glPopMatrix();
    }
}

// One live pixel's cell and screen square, or false when it draws nothing.
static bool fx_PixelQuad(const BloodPixel *p, int32_t camX, int32_t camY, int32_t *cell, int32_t *sx, int32_t *sy)
{
    // The checks on row and frame guard the index into the cell tables; a pixel that fails one is
    // not drawn, but keeps running.
    if (p->life == 0) return false;
    if (p->row < 0 || p->row >= PARTICLE_ROWS || p->frame < 0 || p->frame >= PARTICLE_COLUMNS) return false;
    if (!fx_ScreenPos(p->x, p->y, camX, camY, sx, sy)) return false;
    *cell = PARTICLE_COLUMNS * p->row + p->frame;
    return true;
}

// Draws the early splats first and the pixels over them. With glewOk the pixels are gathered into
// one indexed draw; otherwise each is its own display list call.
void fx_Draw(int32_t camX, int32_t camY)
{
    fx_DrawSplats(camX, camY, false);
    if (!fxDrawRecorder) glBindTexture(GL_TEXTURE_2D, particleTexture);

    int32_t quads = 0;
    for (int32_t i = 0; i < FX_RING_SIZE; i++) {
        // The rings are interleaved by index, B before A, so at equal indexes ring A's pixel lies
        // on top.
        const BloodPixel *pair[2] = { &bloodRingB[i], &bloodRingA[i] };
        for (const BloodPixel *p : pair) {
            int32_t cell, sx, sy;
            if (!fx_PixelQuad(p, camX, camY, &cell, &sx, &sy)) continue;
            int32_t edge = 3 * p->size;
            if (fxDrawRecorder) {
                FxDrawCall call = { 1, cell, sx, sy, edge };
                fxDrawRecorder(&call);
            } else if (glewOk) {
                // Eight floats per quad. quads counts only pixels that are drawn, so the arrays
                // stay packed, and two full rings are the most they must hold.
                float *v = &pixelVertexArray[quads * 8];
                float x0 = (float)sx, y0 = (float)sy, x1 = (float)sx + (float)edge, y1 = (float)sy + (float)edge;
                v[0] = x0; v[1] = y0;
                v[2] = x1; v[3] = y0;
                v[4] = x1; v[5] = y1;
                v[6] = x0; v[7] = y1;
                memcpy(&pixelTexCoordArray[quads * 8], pixelTexCoords[cell], sizeof pixelTexCoords[cell]);
                quads++;
            } else {
                glPushMatrix();
                glTranslatef((float)sx, (float)sy, 0.0f);
                // The list holds a unit square, so scaling by the edge gives the same square as
                // the array branch: a size of 2 becomes 6 screen pixels.
                glScalef((float)edge, (float)edge, 0.0f);
                glCallList(pixelLists[cell]);
                glPopMatrix();
            }
        }
    }
    // The recorder and the list branch have already handled each pixel inside the loop.
    if (fxDrawRecorder || !glewOk) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, pixelVertexArray);
    glTexCoordPointer(2, GL_FLOAT, 0, pixelTexCoordArray);
    // Six indexes for each filled quad; what earlier frames left further along in the arrays is
    // not reached.
    if (quads > 0) glDrawElements(GL_TRIANGLES, 6 * quads, GL_UNSIGNED_INT, pixelIndexArray);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Draws what fx_Draw leaves out, so both calls are needed to see all splats.
void fx_DrawLate(int32_t camX, int32_t camY)
{
    fx_DrawSplats(camX, camY, true);
}

// ---- loading ----------------------------------------------------------------------

bool fx_SplatQuad(int32_t kind, int32_t variant, int32_t frame, SplatQuad *q)
{
    int32_t variants = 1, frames = 0;
    float f = (float)frame, v = (float)variant;
    switch (kind) {
    case SPLAT_DRIP_SMALL:
        // Frames run across and variants down. Frame 2 of variant 3 covers u 13 to 18 and v 16 to
        // 20; the 5 by 4 area is drawn 15 by 12, three screen units per texel as for the other
        // kinds.
        variants = 12; frames = 7;
        *q = { 6 * f + 1, 5 * v + 1, 6 * f + 6, 5 * v + 5, -6, 0, 9, 12 };
        break;
    case SPLAT_DRIP_MEDIUM:
        // The blocks are stacked in the sheet: twelve small rows of 5 end at 60, so this one
        // starts at 61. Twelve rows of 9 end at 168, and the large drips start at 169.
        variants = 12; frames = 9;
        *q = { 10 * f + 1, 9 * v + 61, 10 * f + 10, 9 * v + 69, -12, 0, 15, 24 };
        break;
    case SPLAT_DRIP_LARGE:
        variants = 12; frames = 9;
        *q = { 14 * f + 1, 11 * v + 169, 14 * f + 14, 11 * v + 179, -18, 0, 21, 30 };
        break;
    case SPLAT_HIT_FLASH:
        variants = 4; frames = 6;
        *q = { 87 * f + 1, 301, 87 * f + 87, 387, -129, -129, 129, 129 };
        // Exchanging left and right in the sheet mirrors the picture while the screen rectangle
        // stays as it is.
        if (variant >= 2) {
            float u = q->u0;
            q->u0 = q->u1;
            q->u1 = u;
        }
        break;
    case SPLAT_IMPACT:
        frames = 6;
        *q = { 32 * f + 1, 388, 32 * f + 32, 419, -45, -45, 48, 48 };
        break;
    case SPLAT_BLOCKED_MARK:
        frames = 6;
        *q = { 32 * f + 1, 420, 32 * f + 32, 451, -45, -45, 48, 48 };
        break;
    case SPLAT_PUFF:
        frames = 12;
        *q = { 28 * f + 1, 452, 28 * f + 28, 463, -39, -24, 42, 9 };
        break;
    default:
        // An unknown kind leaves q unwritten.
        return false;
    }
    // The ranges are tested last, so for a known kind q has been filled even when the answer is
    // false; callers must look at the result first.
    return variant >= 0 && variant < variants && frame >= 0 && frame < frames;
}

void fx_BuildPixelCells(int32_t w, int32_t h)
{
    // A size of zero or less counts as 1 to avoid dividing by zero.
    float W = (float)(w > 0 ? w : 1), H = (float)(h > 0 ? h : 1);
    for (int32_t row = 0; row < PARTICLE_ROWS; row++) {
        for (int32_t col = 0; col < PARTICLE_COLUMNS; col++) {
            // Cells are 3 texels apart and the first texel of each is left out: column 2 spans 7
            // to 9, not 6 to 9.
            float uL = (float)(3 * col + 1) / W, uR = (float)(3 * col + 3) / W;
            float vT = (float)(3 * row + 1) / H, vB = (float)(3 * row + 3) / H;
            float *t = pixelTexCoords[PARTICLE_COLUMNS * row + col];
            // Clockwise from the top left, the corner order that fx_Draw and fx_CompileQuad also
            // use. Changing it in one place would twist the picture.
            t[0] = uL; t[1] = vT;
            t[2] = uR; t[3] = vT;
            t[4] = uR; t[5] = vB;
            t[6] = uL; t[7] = vB;
        }
    }
}

// Loads a sheet into a kept image and a texture; false when it did not load
// (image_Load has logged it).
static bool fx_LoadSheet(const char *path, LoadedImage *img, GLuint *tex)
{
    int32_t uw = 0, uh = 0;
    if (image_Load(path, &img->pixels, &img->width, &img->height, &uw, &uh) != 0) {
        // A null pointer here lets fx_Free run after a failed load.
        img->pixels = nullptr;
        return false;
    }
    // GL assumes by default that pixel rows start on 4-byte boundaries; 1 tells it that they
    // follow each other directly.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    image_Upload(tex, img->pixels, uw, uh, GL_CLAMP, GL_NEAREST);
    return true;
}

// Records one textured quad into a list without drawing it. uv holds four corner pairs, clockwise
// from the top left.
static void fx_CompileQuad(GLuint list, const float *uv, float x0, float y0, float x1, float y1)
{
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(uv[0], uv[1]); glVertex2f(x0, y0);
    glTexCoord2f(uv[2], uv[3]); glVertex2f(x1, y0);
    glTexCoord2f(uv[4], uv[5]); glVertex2f(x1, y1);
    glTexCoord2f(uv[6], uv[7]); glVertex2f(x0, y1);
    glEnd();
    glEndList();
}

void fx_Load()
{
    for (int32_t k = 0; k < FX_PIXEL_QUADS; k++) {
        float *t = &pixelTexCoordArray[k * 8];
        t[0] = 0; t[1] = 0; t[2] = 1; t[3] = 0; t[4] = 1; t[5] = 1; t[6] = 0; t[7] = 1;
        uint32_t *ix = &pixelIndexArray[k * 6];
        uint32_t b = (uint32_t)k * 4;
        // Two triangles sharing the diagonal from corner 0 to corner 2. For k = 2 the base is 8,
        // giving 8, 9, 10 and 8, 10, 11.
        ix[0] = b; ix[1] = b + 1; ix[2] = b + 2; ix[3] = b; ix[4] = b + 2; ix[5] = b + 3;
    }

    // A failure here ends the loading, so the effect sheet is not tried and the splat lists stay
    // 0.
    if (!fx_LoadSheet(PARTICLE_SHEET_PATH, &particleSheet, &particleTexture)) return;
    // Must come before the loop, which compiles these coordinates into the lists.
    fx_BuildPixelCells(particleSheet.width, particleSheet.height);
    for (int32_t cell = 0; cell < PARTICLE_ROWS * PARTICLE_COLUMNS; cell++) {
        GLuint list = glGenLists(1);
        // The cell keeps list 0, but its coordinates stay usable for the vertex arrays.
        if (!list) continue;
        pixelLists[cell] = list;
        fx_CompileQuad(list, pixelTexCoords[cell], 0.0f, 0.0f, 1.0f, 1.0f);
    }

    if (!fx_LoadSheet(EFFECT_SHEET_PATH, &effectSheet, &effectTexture)) return;
    float W = (float)(effectSheet.width > 0 ? effectSheet.width : 1);
    float H = (float)(effectSheet.height > 0 ? effectSheet.height : 1);
    for (int32_t kind = 0; kind < SPLAT_KIND_COUNT; kind++) {
        for (int32_t v = 0; v < SPLAT_VARIANTS; v++) {
            for (int32_t f = 0; f < SPLAT_FRAMES; f++) {
                SplatQuad q;
                // Combinations the sheet does not have get no list, and fx_DrawSplats passes over
                // the 0 they leave.
                if (!fx_SplatQuad(kind, v, f, &q)) continue;
                GLuint list = glGenLists(1);
                if (!list) continue;
                splatLists[SPLAT_VARIANTS * SPLAT_FRAMES * kind + SPLAT_FRAMES * v + f] = list;
                // Texel edges become texture fractions, in the corner order fx_CompileQuad
                // expects.
                float uv[8] = { q.u0 / W, q.v0 / H, q.u1 / W, q.v0 / H, q.u1 / W, q.v1 / H, q.u0 / W, q.v1 / H };
                fx_CompileQuad(list, uv, q.x0, q.y0, q.x1, q.y1);
            }
        }
    }
    fx_Reset();
}

// Needs the GL context still current for the deletions. Handles and pointers are cleared as they
// are released, so a second call finds nothing left to delete.
void fx_Free()
{
    for (GLuint &list : splatLists) {
        if (list) glDeleteLists(list, 1);
        list = 0;
    }
    for (GLuint &list : pixelLists) {
        if (list) glDeleteLists(list, 1);
        list = 0;
    }
    if (effectTexture) glDeleteTextures(1, &effectTexture);
    if (particleTexture) glDeleteTextures(1, &particleTexture);
    effectTexture = particleTexture = 0;
    free(effectSheet.pixels);
    free(particleSheet.pixels);
    effectSheet = { nullptr, 0, 0 };
    particleSheet = { nullptr, 0, 0 };
}
