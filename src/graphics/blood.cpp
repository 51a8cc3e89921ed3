// blood.cpp — the per-step life of every effect record: blood pixels in
// flight, stuck, sliding and drying, debris, the emitter patterns that shed
// pixels, and the splat animations.
#include "graphics/blood.h"

#include <cmath>

#include "gameplay/entity.h"
#include "gameplay/world.h"
#include "graphics/map.h"
#include "runtime/rand.h"

static const float BLOOD_PI = 3.14159265f;

// The two families share every mechanic; they differ in their colour rows,
// in which way they move a stain and in the behaviours they switch between.
struct BloodFamily {
    int32_t stainUp;          // 1 raises stains (A), 0 lowers them (B)
    int32_t row0;             // first colour row; the second is row0 + 1
    PixelFn flight, stuck, sliding;
};
static const BloodFamily FAMILY_A = { 1, PIXEL_ROW_A, blood_UpdatePixel, blood_UpdateStuck, blood_UpdateSliding };
static const BloodFamily FAMILY_B = { 0, PIXEL_ROW_B, blood_UpdatePixelB, blood_UpdateStuckB, blood_UpdateSlidingB };

// ---- map access ---------------------------------------------------------------

// The cell of a world coordinate: the truncated value shifted right by 5.
// math_TruncF keeps a wild or non-finite value defined (far outside the map).
static int32_t blood_Cell(float v) { return math_TruncF(v) >> 5; }

static bool blood_Stops(int32_t cx, int32_t cy)
{
    int32_t k = map_LogicAt(cx, cy);
    return k == TILE_SOLID || k == TILE_ICE;
}

// One stain step on a spike or solid cell: A raises it (up to 499), B lowers
// it (never below 100).
static void blood_Stain(int32_t cx, int32_t cy, const BloodFamily &f)
{
    int32_t *g = map_GraphicCell(cx, cy);
    if (!g) return;
    if (f.stainUp) {
        if (*g < 400) *g += TILE_STAIN_STEP;
    } else if (*g > 199) {
        *g -= TILE_STAIN_STEP;
    }
}

static int32_t blood_DryFrame(int32_t life)
{
    int32_t f = 3 - (life >> 6);
    return f < 0 ? 0 : (f > 3 ? 3 : f);
}

// ---- flight -------------------------------------------------------------------

// A floor hit of a pixel of size 2 or more: it breaks into two smaller drops
// thrown up into the other ring, and maybe a drip.
static void blood_Splash(BloodPixel *p, int32_t slot, const BloodFamily &f)
{
    int32_t s = p->size;
    if (slot % 10 == 0) splat_SpawnDrip(slot % s + 1, p->x, p->y, p->row);
    p->size = s - 1 > 1 ? s - 1 : 1;
    float e = -0.5f * p->vy;
    if (e < -4.0f) e = -4.0f;
    for (int32_t child = 0; child < 2; child++) {
        if (!p->otherRing || !p->otherWrite) break;
        BloodPixel *c = fx_RingTake(p->otherRing, p->otherWrite, RING_POLITE);
        if (!c) continue;
        BloodPixel *ring = c->otherRing;
        int32_t *write = c->otherWrite;
        *c = *p;
        c->otherRing = ring;
        c->otherWrite = write;
        c->behaviour = f.flight;
        int32_t a = rand_Next();
        int32_t b = rand_Next();
        float side;
        if (child == 0) {
            side = -0.4f * p->vy;
            if (side < -4.0f) side = -4.0f;
        } else {
            side = 0.4f * p->vy;
            if (side > 4.0f) side = 4.0f;
        }
        c->vx = 0.3f * p->vx + (8.0f + 6.0f * (float)a / 32767.0f) * side / 10.0f;
        c->vy = e * (2.0f + 10.0f * (float)b / 32767.0f) / 10.0f;
    }
    (void)rand_Next();   // taken whatever became of the children
    p->life = 0;
}

// The pixel is heading into a solid or ice cell: march it one unit at a
// time to the last free point before the obstacle, then stick, splash, slide
// or vanish by which side the obstacle lies on.
static void blood_Collide(BloodPixel *p, int32_t slot, const BloodFamily &f)
{
    float len = sqrtf(p->vx * p->vx + p->vy * p->vy);
    if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(p->x) || !std::isfinite(p->y)) {
        p->life = 0;
        return;
    }
    float ux = p->vx / len, uy = p->vy / len;
    int32_t c0 = blood_Cell(p->x), r0 = blood_Cell(p->y);
    // The point aimed at lies in a stopping cell, but unit samples can pass
    // the corner of that cell; the march then ends after the velocity's
    // length plus one samples with that cell as the obstacle.
    int32_t c = blood_Cell(p->x + p->vx), r = blood_Cell(p->y + p->vy);
    int32_t samples = math_TruncF(len) + 1;
    if (samples > 4096) samples = 4096;
    for (int32_t k = 0; k < samples; k++) {
        float nx = p->x + ux, ny = p->y + uy;
        int32_t nc = blood_Cell(nx), nr = blood_Cell(ny);
        if (blood_Stops(nc, nr)) {
            c = nc;
            r = nr;
            break;
        }
        p->x = nx;
        p->y = ny;
        c0 = nc;
        r0 = nr;
    }

    if (c == c0 && r < r0) {
        // A ceiling: a drop big enough hangs there and dries.
        if (p->size > 1) {
            p->size -= 1;
            p->vx = p->vy = 0.0f;
            p->behaviour = f.stuck;
            int32_t d = rand_Next();
            p->life = 180 + 200 * d / 32767;
            p->frame = blood_DryFrame(p->life);
        } else {
            p->life = 0;
        }
    } else if (c == c0 && r > r0) {
        if (p->size >= 2) {
            blood_Splash(p, slot, f);
        } else {
            if (slot % 20 == 0 && p->size == 1) splat_SpawnDrip(SPLAT_DRIP_SMALL, p->x, p->y, p->row);
            p->life = 0;
        }
    } else if (c == c0) {
        p->life = 0;   // it started inside the obstacle
    } else {
        if (c > c0) p->x -= 3.0f;
        p->y -= 4.0f;
        p->vx = p->vy = 0.0f;
        p->behaviour = f.sliding;
        p->life = 240;
        p->size = 1;
    }
}

static void blood_Flight(BloodPixel *p, int32_t slot, const BloodFamily &f)
{
    int32_t c = blood_Cell(p->x + p->vx), r = blood_Cell(p->y + p->vy);
    p->life -= 1;
    if (p->life <= 0) {
        p->life = 0;
        return;
    }
    if (r < 1 || r >= mapHeight - 1 || c < 1 || c >= mapWidth - 1) {
        p->life = 0;   // the outer ring of cells ends every pixel
        return;
    }
    // Inside the map's outer ring: the cell needs no bounds of its own.
    int32_t k = mapLogic ? mapLogic[(int64_t)r * mapWidth + c] : TILE_SOLID;
    if (k == TILE_SPIKES || k == TILE_SOLID) blood_Stain(c, r, f);
    if ((k == TILE_SOLID || k == TILE_ICE) && (p->vx != 0.0f || p->vy != 0.0f)) {
        blood_Collide(p, slot, f);
        return;
    }
    p->vy += 0.25f * timeScale;
    if (timeScale >= 1.0f) {
        p->vx *= 0.99f;
        p->vy *= 0.99f;
    } else {
        p->life += 1;   // slow motion: in-flight pixels do not age
    }
    p->x += timeScale * p->vx;
    p->y += timeScale * p->vy;
    int32_t most = (p->life >> 6) + 1;
    if (p->size > most) p->size = most;
}

static void blood_Stuck(BloodPixel *p, const BloodFamily &f)
{
    p->life -= 1;
    if (p->life <= 0) {
        p->life = 0;
        return;
    }
    if (p->life >= 180) return;
    if (p->size > 1) p->behaviour = f.flight;   // drops from rest
    else p->frame = blood_DryFrame(p->life);
}

static void blood_Sliding(BloodPixel *p, const BloodFamily &f)
{
    p->life -= 1;
    if (p->life <= 0) {
        p->life = 0;
        return;
    }
    p->frame = blood_DryFrame(p->life);
    p->y += 0.5f;
    int32_t c = blood_Cell(p->x), r = blood_Cell(p->y);
    // The three cells of one row, read through its start: outside the map
    // every cell stops, so a slide always ends there.
    if (!mapLogic || r < 0 || r >= mapHeight) {
        p->life = 0;
        return;
    }
    const int32_t *row = mapLogic + (int64_t)r * mapWidth;
    int32_t w = mapWidth;
    auto stops = [row, w](int32_t cx) {
        if (cx < 0 || cx >= w) return true;
        int32_t k = row[cx];
        return k == TILE_SOLID || k == TILE_ICE;
    };
    if (!stops(c - 1) && !stops(c + 1)) p->behaviour = f.flight;
    if (stops(c)) p->life = 0;
}

void blood_UpdatePixel(BloodPixel *p, int32_t slot) { blood_Flight(p, slot, FAMILY_A); }
void blood_UpdatePixelB(BloodPixel *p, int32_t slot) { blood_Flight(p, slot, FAMILY_B); }
void blood_UpdateStuck(BloodPixel *p, int32_t) { blood_Stuck(p, FAMILY_A); }
void blood_UpdateStuckB(BloodPixel *p, int32_t) { blood_Stuck(p, FAMILY_B); }
void blood_UpdateSliding(BloodPixel *p, int32_t) { blood_Sliding(p, FAMILY_A); }
void blood_UpdateSlidingB(BloodPixel *p, int32_t) { blood_Sliding(p, FAMILY_B); }

void blood_UpdateDebris(BloodPixel *p, int32_t)
{
    p->life -= 1;
    if (p->life <= 0) {
        p->life = 0;
        return;
    }
    int32_t c = blood_Cell(p->x + p->vx), r = blood_Cell(p->y + p->vy);
    if (c < 1 || c >= mapWidth || r < 1 || r >= mapHeight || blood_Stops(c, r)) {
        p->life = 0;
        return;
    }
    p->vy += 0.25f * timeScale;
    if (timeScale >= 1.0f) {
        p->vx *= 0.85f;
        p->vy *= 0.85f;
    } else {
        p->life += 1;
    }
    p->x += timeScale * p->vx;
    p->y += timeScale * p->vy;
    p->frame = 13 - (p->life < 13 ? p->life : 13);
}

// ---- emitters -----------------------------------------------------------------

// What one batch of an emitter's pixels looks like.
enum EmitterShape {
    SHAPE_TRAIL,        // kind 1: offset and velocity turned by the owner's angle
    SHAPE_WOUND,        // kinds 3, 4: drifting back as the wound ages
    SHAPE_BURST,        // kinds 6, 7, 11, 12
    SHAPE_SPIKE_SIDE,   // kinds 9, 10, first batch
    SHAPE_SPIKE_FAN,    // kinds 9, 10, second batch
    SHAPE_GIRL_HIT,     // kind 15
    SHAPE_SPLATTER,     // kinds 16, 17
    SHAPE_DRIP_ROW,     // kinds 18, 19
    SHAPE_DRIP_COLUMN,  // kind 20
    SHAPE_GIRL_COLUMN,  // kind 21
    SHAPE_SAW,          // kinds 31, 32: a circle about the owner
};

// The order of a pixel's own draws: life and size first, or the angle and
// speeds first.
enum { DRAWS_LIFE_FIRST = 0, DRAWS_ANGLE_FIRST = 1 };

static int32_t blood_RandomLife() { int32_t l = rand_Next(); return 128 + 127 * l / 32767; }

static int32_t blood_RandomSize()
{
    int32_t s1 = rand_Next();
    int32_t s2 = rand_Next();
    int32_t s3 = rand_Next();
    int32_t v = 4 * s1 / 32767 + 4 * s2 / 32767 + 4 * s3 / 32767 - 3;
    return v < 0 ? -v : v;
}

// Steps 1 and 2 of every emitter: age it and flip the ring. Returns L.
static int32_t emitter_Begin(FxEmitter *e)
{
    e->life -= 1;
    if (e->life < 0) e->life = 0;
    fx_FlipRing();
    return e->life;
}

// Step 3 for the kinds that follow a living owner.
static bool emitter_OwnerGone(FxEmitter *e)
{
    if (e->owner && e->owner->health != 0) return false;
    e->life = 0;
    return true;
}

// The count of the trail and wound kinds: a few a step while young, then
// the number of k in 8..30 dividing L (all 23 on the last step).
static int32_t emitter_TrailCount(int32_t L)
{
    if (L >= 17) {
        int32_t r = rand_Next();
        return 4 + 3 * r / 32767;
    }
    int32_t n = 0;
    for (int32_t k = 8; k <= 30; k++)
        if (L % k == 0) n++;
    return n;
}

static int32_t emitter_DripCount(int32_t L)
{
    int32_t r = rand_Next();
    int32_t m = 14 + 12 * r / 32767;
    int32_t n;
    fx_Trunc((float)(m * L) * 0.016666668f, &n);
    return n;
}

// Writes up to n pixels of one batch into this step's ring.
static void emitter_Shed(FxEmitter *e, int32_t n, int32_t L, EmitterShape shape, const BloodFamily &f, int32_t order)
{
    const Entity *o = e->owner;
    for (int32_t i = 0; i < n; i++) {
        BloodPixel *p = fx_RingTake(fxRing, fxRingWrite, RING_EMITTER);
        if (!p) continue;
        p->frame = 0;
        p->behaviour = f.flight;
        p->row = f.row0 + (i % 3 == 1 ? 1 : 0);
        int32_t q = 0, p1 = 0, p2 = 0;
        if (shape == SHAPE_DRIP_ROW) {
            p->life = blood_RandomLife();
            p->size = blood_RandomSize();
            p1 = rand_Next();
        } else if (shape == SHAPE_DRIP_COLUMN || shape == SHAPE_GIRL_COLUMN) {
            p->life = blood_RandomLife();
            p->size = blood_RandomSize();
            p1 = rand_Next();
            q = rand_Next();
            p2 = rand_Next();
        } else if (shape == SHAPE_SAW) {
            p->life = blood_RandomLife();
            p->size = blood_RandomSize();
            q = rand_Next();
            p1 = rand_Next();
        } else if (order == DRAWS_ANGLE_FIRST) {
            q = rand_Next();
            p1 = rand_Next();
            p2 = rand_Next();
            p->life = blood_RandomLife();
            p->size = blood_RandomSize();
        } else {
            p->life = blood_RandomLife();
            p->size = blood_RandomSize();
            q = rand_Next();
            p1 = rand_Next();
            p2 = rand_Next();
        }
        float a = 2.0f * BLOOD_PI * (float)q / 32767.0f;
        float sa = sinf(a), ca = cosf(a);
        float fp1 = (float)p1 / 32767.0f, fp2 = (float)p2 / 32767.0f;
        switch (shape) {
        case SHAPE_TRAIL: {
            float t = o->angle, ct = cosf(t), st = sinf(t);
            p->x = o->x + (ct * e->x - st * e->y);
            p->y = o->y + (st * e->x + ct * e->y);
            p->vx = ct * e->vx - st * e->vy + sa * (float)p1 * 0.5f / 32767.0f;
            p->vy = st * e->vx + ct * e->vy + ca * fp2;
            break;
        }
        case SHAPE_WOUND:
            p->x = o->x + e->x;
            p->y = o->y + e->y;
            p->vx = e->vx + sa * (float)p1 * 0.5f / 32767.0f - (float)(30 - L) * 0.125f;
            p->vy = e->vy + ca * fp2;
            break;
        case SHAPE_BURST:
            p->x = o->x + e->x;
            p->y = o->y + e->y;
            p->vx = e->vx + 2.0f * sa * fp1;
            p->vy = e->vy + 4.0f * ca * fp2;
            break;
        case SHAPE_SPIKE_SIDE:
            p->x = o->x + e->x;
            p->y = o->y + e->y;
            p->vx = 1.5f * e->vx + 8.0f * sa * fp1;
            p->vy = e->vy + 4.0f * ca * fp2;
            break;
        case SHAPE_SPIKE_FAN: {
            float K = 0.75f * sqrtf(e->vx * e->vx + e->vy * e->vy);
            float sigma = 2.0f * sa * fp1;
            if (e->vx > 0.0f) sigma = fabsf(sigma);
            else if (e->vx < 0.0f) sigma = -fabsf(sigma);
            p->x = o->x + e->x;
            p->y = o->y + e->y;
            p->vx = K * sigma;
            p->vy = K * (4.0f * ca * fp2);
            break;
        }
        case SHAPE_GIRL_HIT:
        case SHAPE_SPLATTER: {
            float K = 0.75f * sqrtf(e->vx * e->vx + e->vy * e->vy);
            float w = 4.0f * ca * fp2;
            if ((i & 1) && w > 0.0f) w = -w;
            p->x = e->x;
            p->y = e->y;
            p->vx = K * (2.0f * sa * fp1);
            p->vy = K * w;
            if (shape == SHAPE_GIRL_HIT) {
                if (e->vx < 0.0f) p->vx += 5.0f;
                else if (e->vx > 0.0f) p->vx -= 5.0f;
            }
            break;
        }
        case SHAPE_DRIP_ROW:
            p->x = e->x + (2.0f * fp1 - 1.0f) * 20.0f;
            p->y = e->y;
            p->vx = p->vy = 0.0f;
            break;
        case SHAPE_DRIP_COLUMN:
        case SHAPE_GIRL_COLUMN: {
            float b = shape == SHAPE_DRIP_COLUMN ? a : (BLOOD_PI / 4.0f) * (float)q / 32767.0f + 1.1780972f;
            p->x = e->x - 15.0f * e->vx;
            p->y = e->y + (2.0f * fp1 - 1.0f) * 20.0f * e->vx;
            p->vx = e->vx * 2.0f * sinf(b) * fp2;
            p->vy = 0.0f;
            break;
        }
        case SHAPE_SAW: {
            float u = 0.2f + 0.2f * fp1;
            p->x = o->x + 48.0f * sa;
            p->y = o->y + 48.0f * ca;
            p->vx = -48.0f * ca * u;
            p->vy = 48.0f * sa * u;
            break;
        }
        }
    }
}

static void emitter_Trail(FxEmitter *e, EmitterShape shape, const BloodFamily &f)
{
    int32_t L = emitter_Begin(e);
    if (emitter_OwnerGone(e)) return;
    int32_t n = emitter_TrailCount(L);
    emitter_Shed(e, n, L, shape, f, DRAWS_LIFE_FIRST);
}

static void emitter_Burst(FxEmitter *e, const BloodFamily &f, bool ownerTest, int32_t order)
{
    int32_t L = emitter_Begin(e);
    // The kinds without an owner test still read their owner; none to read
    // ends them.
    if (ownerTest ? emitter_OwnerGone(e) : !e->owner) {
        e->life = 0;
        return;
    }
    int32_t r = rand_Next();
    emitter_Shed(e, 14 + 11 * r / 32767, L, SHAPE_BURST, f, order);
}

static void emitter_SpikeSide(FxEmitter *e, const BloodFamily &f)
{
    int32_t L = emitter_Begin(e);
    if (emitter_OwnerGone(e)) return;
    int32_t r = rand_Next();
    emitter_Shed(e, 21 + 20 * r / 32767, L, SHAPE_SPIKE_SIDE, f, DRAWS_ANGLE_FIRST);
    r = rand_Next();
    emitter_Shed(e, 3 + 8 * r / 32767, L, SHAPE_SPIKE_FAN, f, DRAWS_ANGLE_FIRST);
}

static void emitter_Point(FxEmitter *e, EmitterShape shape, const BloodFamily &f, int32_t base, int32_t spread)
{
    int32_t L = emitter_Begin(e);
    int32_t r = rand_Next();
    emitter_Shed(e, base + spread * r / 32767, L, shape, f, DRAWS_LIFE_FIRST);
}

static void emitter_Drip(FxEmitter *e, EmitterShape shape, const BloodFamily &f)
{
    int32_t L = emitter_Begin(e);
    emitter_Shed(e, emitter_DripCount(L), L, shape, f, DRAWS_LIFE_FIRST);
}

static void emitter_Saw(FxEmitter *e, const BloodFamily &f)
{
    int32_t L = emitter_Begin(e);
    if (!e->owner) {
        e->life = 0;
        return;
    }
    emitter_Shed(e, L >> 5, L, SHAPE_SAW, f, DRAWS_LIFE_FIRST);
}

void emitter_Kind1(FxEmitter *e) { emitter_Trail(e, SHAPE_TRAIL, FAMILY_A); }
void emitter_Kind3(FxEmitter *e) { emitter_Trail(e, SHAPE_WOUND, FAMILY_A); }
void emitter_Kind4(FxEmitter *e) { emitter_Trail(e, SHAPE_WOUND, FAMILY_B); }
void emitter_Kind6(FxEmitter *e) { emitter_Burst(e, FAMILY_A, true, DRAWS_LIFE_FIRST); }
void emitter_Kind7(FxEmitter *e) { emitter_Burst(e, FAMILY_B, true, DRAWS_LIFE_FIRST); }
void emitter_Kind9(FxEmitter *e) { emitter_SpikeSide(e, FAMILY_A); }
void emitter_Kind10(FxEmitter *e) { emitter_SpikeSide(e, FAMILY_B); }
void emitter_Kind11(FxEmitter *e) { emitter_Burst(e, FAMILY_A, false, DRAWS_ANGLE_FIRST); }
void emitter_Kind12(FxEmitter *e) { emitter_Burst(e, FAMILY_B, false, DRAWS_ANGLE_FIRST); }
void emitter_Kind15(FxEmitter *e) { emitter_Point(e, SHAPE_GIRL_HIT, FAMILY_B, 14, 11); }
void emitter_Kind16(FxEmitter *e) { emitter_Point(e, SHAPE_SPLATTER, FAMILY_A, 28, 23); }
void emitter_Kind17(FxEmitter *e) { emitter_Point(e, SHAPE_SPLATTER, FAMILY_B, 28, 23); }
void emitter_Kind18(FxEmitter *e) { emitter_Drip(e, SHAPE_DRIP_ROW, FAMILY_A); }
void emitter_Kind19(FxEmitter *e) { emitter_Drip(e, SHAPE_DRIP_ROW, FAMILY_B); }
void emitter_Kind20(FxEmitter *e) { emitter_Drip(e, SHAPE_DRIP_COLUMN, FAMILY_A); }
void emitter_Kind21(FxEmitter *e) { emitter_Drip(e, SHAPE_GIRL_COLUMN, FAMILY_B); }
void emitter_Kind31(FxEmitter *e) { emitter_Saw(e, FAMILY_A); }
void emitter_Kind32(FxEmitter *e) { emitter_Saw(e, FAMILY_B); }

// ---- splat animations -------------------------------------------------------

void splat_AnimKind27(FxSplat *s)
{
    s->life -= 1;
    s->frame = 11 - (s->life >> 2);
}

void splat_AnimKind28(FxSplat *s)
{
    s->life -= 1;
    s->frame = 5 - (s->life >> 1);
}

void splat_AnimKind29(FxSplat *s)
{
    s->life -= 1;
    s->frame = 5 - s->life / 3;
}

void splat_AnimKind30(FxSplat *s)
{
    s->life -= 1;
    s->frame = 5 - s->life;
}

void splat_AnimDrip(FxSplat *s)
{
    s->life -= 1;
    s->frame = (s->kind == SPLAT_DRIP_SMALL ? 7 : 9) - (s->life >> 2);
}

void splat_SpawnDrip(int32_t kind, float x, float y, int32_t variant)
{
    float dx, dy;
    int32_t life;
    switch (kind) {
    case SPLAT_DRIP_SMALL: dx = 6.0f; dy = 18.0f; life = 28; break;
    case SPLAT_DRIP_MEDIUM: dx = 12.0f; dy = 33.0f; life = 36; break;
    case SPLAT_DRIP_LARGE: dx = 18.0f; dy = 39.0f; life = 36; break;
    default: return;
    }
    for (int32_t i = 0; i < FX_SPLATS; i++) {
        FxSplat *s = &splatPool[i];
        if (s->life != 0) continue;
        *s = FxSplat{};
        fx_NoteLive(FX_POOL_SPLATS, i);
        s->life = life;
        s->kind = kind;
        s->frame = 0;
        s->x = x - dx;
        s->y = y - dy;
        s->variant = variant;
        s->behaviour = splat_AnimDrip;
        return;
    }
}
