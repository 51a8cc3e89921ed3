// motion.cpp — movement routines and the contact model shared by every actor.
//
// Contact sensing answers, for a body box at a trial position, which sides
// touch (solid within one unit outside the edge) or overlap (the edge itself
// inside solid) tiles and bodies, where spikes hurt, and what the actor stands
// on. The walker settles an actor at a new position by sensing again after
// every unit of nudge. Every cell is read through map_LogicAt, which answers
// solid outside the map, and every search that nudges or scans has a bound.
#include "gameplay/motion.h"

#include <cmath>
#include <cstring>

#include "gameplay/world.h"
#include "graphics/frames.h"
#include "graphics/map.h"

// Run state.
MotionHooks motionHooks;

namespace {

// Actions motion sets or tests by number.
enum {
    ACT_JUMP = 4,
    ACT_DOUBLE_JUMP = 5,
    ACT_FALL = 8,
    ACT_LAND = 9,
    ACT_WALL_GRAB = 15,
    ACT_CROUCH = 16,
    ACT_LANDED_AIR_ATTACK = 22,   // 22..26 land the air swings 49..53
    ACT_DOWN_KICK = 30,
    ACT_SIDE_KICK = 31,
    ACT_KNOCKED_BACK = 41,
    ACT_THROWN = 42,
    ACT_DYING = 46,
    ACT_IMPALED = 48,
    ACT_AIR_ATTACK_FIRST = 49,
    ACT_AIR_ATTACK_LAST = 53,
};

// Bounds of the searches that step along a path. The walker's pushes out of
// a side, a ceiling or a floor and its diagonal escape move one unit per
// sense; no body in the game is near this size, so a push this long means
// the actor is buried and the search gives up instead of walking forever.
constexpr int PUSH_LIMIT = 256;
constexpr int STEP_UP_LIMIT = 31;      // a climb that needs this many units fails
constexpr int FREE_SPOT_RADIUS = 32;   // the free-spot search tries offsets 0..32 on each axis
constexpr int KEEP_LIMIT = 18;         // following a wall, ceiling or floor kept from last step
constexpr int KEEP_LIMIT_STABBY = 66;  // the stabby hops down longer steps
constexpr int CEILING_KEEP_TOUCH = 15; // a ceiling met beyond this many units is not kept
constexpr int LANDING_LIFT_LIMIT = 17; // the heroine's landing lifts her back onto a floor

constexpr float MOVE_ICE_CAP = 12.0f;  // no kind goes faster than this on ice, units per step

// Truncation toward zero that stays defined for any float.
int32_t cellOf(int32_t c) { return c >> 5; }

int32_t tileAt(int32_t cx, int32_t cy) { return map_LogicAt(cx, cy); }

bool isWall(int32_t kind) { return kind > TILE_SPIKES; }

// The logic layer read a row at a time, with the map's pointer and size held
// in locals: map_LogicAt's answers (TILE_SOLID outside the map), for a run of
// reads between which nothing changes the map.
struct MapRows {
    const int32_t *logic;
    int32_t w, h;
    // The start of row cy, or null for a row outside the map.
    const int32_t *row(int32_t cy) const
    {
        return logic && cy >= 0 && cy < h ? logic + (int64_t)cy * w : nullptr;
    }
    int32_t at(const int32_t *row, int32_t cx) const { return row && cx >= 0 && cx < w ? row[cx] : TILE_SOLID; }
};

MapRows mapRows() { return MapRows{ mapLogic, mapWidth, mapHeight }; }

// Shape 1..12 of a spike cell by its graphic value, 0 when it has none.
int32_t spikeShapeAt(int32_t cx, int32_t cy)
{
    if (!mapGraphic || !map_CellInside(cx, cy)) return 0;
    int32_t g = mapGraphic[(int64_t)cy * mapWidth + cx];
    if (g < 0 || g >= SPIKE_SHAPE_COUNT) return 0;
    return spikeShape[g];
}

bool isHeroine(const Entity *e) { return e->type == OBJ_GIRL; }

bool isWalkerKind(int32_t type)
{
    return type == OBJ_SHAMBLER || type == OBJ_BOMBER || type == OBJ_STABBY;
}

bool isDoorTop(int32_t type) { return type == OBJ_DOOR_H || type == OBJ_DOOR_H_BACK; }

void resetAnim(Entity *e)
{
    e->frame = 0;
    e->frameTicks = 0;
    e->frameTime = 0.0f;
}

void sound(Entity *e, int32_t index)
{
    if (motionHooks.soundRequest) motionHooks.soundRequest(e, index);
}

int32_t girlPower() { return motionHooks.girlPower ? motionHooks.girlPower() : 0; }

inline bool frameBox(const FrameBox &fb, const Entity *e, float x, float y, BodyBox *out)
{
    if (!fb.present) return false;
    int32_t bx = math_TruncF(x);
    int32_t by = math_TruncF(y);
    out->left = math_EdgeAt(bx, e->facing ? fb.x1Mirrored : fb.x1);
    out->right = math_EdgeAt(bx, e->facing ? fb.x2Mirrored : fb.x2);
    out->top = math_EdgeAt(by, fb.y1);
    out->bottom = math_EdgeAt(by, fb.y2);
    return true;
}

inline const SpriteFrame *frameOf(const Entity *e) { return frames_Get(e->type, e->action, e->frame); }

bool pointInBox(int32_t px, int32_t py, const BodyBox &b)
{
    return px >= b.left && px <= b.right && py >= b.top && py <= b.bottom;
}

// Visits the entities of the cells cx0..cx1 by cy0..cy1, row by row and each
// row left to right, skipping cells outside the grid. Every walk here looks
// for doors, platforms or walkers, so only the body lists are walked: the
// passive kinds they leave out would each be passed by.
template <typename Fn>
bool forCells(int cx0, int cy0, int cx1, int cy1, Fn fn)
{
    for (int cy = cy0; cy <= cy1; cy++) {
        for (int cx = cx0; cx <= cx1; cx++) {
            Entity **head = grid_BodyCell(cx, cy);
            if (!head) continue;
            for (Entity *o = *head; o; ) {
                Entity *next = o->bodyNext;
                if (fn(o)) return true;
                o = next;
            }
        }
    }
    return false;
}

// The doors and platforms of the 2 x 2 block nearest (x, y), in the same
// order: every walk of this block looks for those kinds alone.
template <typename Fn>
bool forNear2x2(float x, float y, Fn fn)
{
    int cx0, cy0;
    grid_Near2x2(x, y, &cx0, &cy0);
    for (int cy = cy0; cy <= cy0 + 1; cy++) {
        for (int cx = cx0; cx <= cx0 + 1; cx++) {
            Entity **head = grid_FixtureCell(cx, cy);
            if (!head) continue;
            for (Entity *o = *head; o; ) {
                Entity *next = o->fixtureNext;
                if (fn(o)) return true;
                o = next;
            }
        }
    }
    return false;
}

// ---- Spike rules ----------------------------------------------------------

enum { EDGE_LEFT = 1, EDGE_RIGHT = 2, EDGE_TOP = 4, EDGE_BOTTOM = 8 };
enum { SIDE_LEFT = 1, SIDE_RIGHT = 2, SIDE_ABOVE = 4, SIDE_BELOW = 8 };

struct SpikeRule {
    uint8_t edges;      // box edges the cell is found from
    uint8_t needBoth;   // 1: both edges must lie in their halves; 0: the edge it was found from
    uint8_t sides;      // sides hurt
};

// By spike shape 0..12.
const SpikeRule spikeRules[13] = {
    { 0, 0, 0 },
    { EDGE_LEFT | EDGE_TOP, 1, SIDE_LEFT | SIDE_ABOVE },        // 1
    { EDGE_TOP, 0, SIDE_ABOVE },                                // 2
    { EDGE_RIGHT | EDGE_TOP, 1, SIDE_RIGHT | SIDE_ABOVE },      // 3
    { EDGE_RIGHT, 0, SIDE_RIGHT },                              // 4
    { EDGE_RIGHT | EDGE_BOTTOM, 1, SIDE_RIGHT | SIDE_BELOW },   // 5
    { EDGE_BOTTOM, 0, SIDE_BELOW },                             // 6
    { EDGE_LEFT | EDGE_BOTTOM, 1, SIDE_LEFT | SIDE_BELOW },     // 7
    { EDGE_LEFT, 0, SIDE_LEFT },                                // 8
    { EDGE_LEFT | EDGE_TOP, 0, SIDE_LEFT | SIDE_ABOVE },        // 9
    { EDGE_LEFT | EDGE_BOTTOM, 0, SIDE_LEFT | SIDE_BELOW },     // 10
    { EDGE_RIGHT | EDGE_TOP, 0, SIDE_RIGHT | SIDE_ABOVE },      // 11
    { EDGE_RIGHT | EDGE_BOTTOM, 0, SIDE_RIGHT | SIDE_BELOW },   // 12
};

// Whether a box edge lies in the half of its cell that spikes found from it
// hurt: the left edge in the lower x half, the right edge in the upper x
// half, the top edge in the lower y half, the bottom edge in the upper y half.
bool edgeInHalf(const BodyBox &b, int edge)
{
    switch (edge) {
    case EDGE_LEFT: return (b.left & 31) < 16;
    case EDGE_RIGHT: return (b.right & 31) >= 16;
    case EDGE_TOP: return (b.top & 31) < 16;
    default: return (b.bottom & 31) >= 16;
    }
}

void applySpike(Entity *e, const BodyBox &b, int32_t shape, int foundFrom)
{
    if (shape < 1 || shape > 12) return;
    const SpikeRule &r = spikeRules[shape];
    if (!(r.edges & foundFrom)) return;
    bool hurts;
    if (r.needBoth) {
        hurts = true;
        for (int edge = EDGE_LEFT; edge <= EDGE_BOTTOM; edge <<= 1)
            if ((r.edges & edge) && !edgeInHalf(b, edge)) hurts = false;
    } else {
        hurts = edgeInHalf(b, foundFrom);
    }
    if (!hurts) return;
    int32_t *c = e->contacts;
    if (r.sides & SIDE_LEFT) { c[CONTACT_LEFT_TOUCH] = 1; e->spikeContacts[0] = 1; }
    if (r.sides & SIDE_RIGHT) { c[CONTACT_RIGHT_TOUCH] = 1; e->spikeContacts[1] = 1; }
    if (r.sides & SIDE_ABOVE) { c[CONTACT_CEIL_TOUCH] = 1; e->spikeContacts[2] = 1; }
    if (r.sides & SIDE_BELOW) { c[CONTACT_FLOOR_TOUCH] = 1; e->spikeContacts[3] = 1; }
    // Moving into the spikes: remember the speed of the impact.
    bool into = (foundFrom == EDGE_LEFT && e->vx < 0.0f) || (foundFrom == EDGE_RIGHT && e->vx > 0.0f) ||
                (foundFrom == EDGE_TOP && e->vy < 0.0f) || (foundFrom == EDGE_BOTTOM && e->vy > 0.0f);
    if (into) {
        e->spikeVx = e->vx;
        e->spikeVy = e->vy;
    }
}

// An overlap cell on a box edge, of logic kind kind: a wall sets the overlap
// flag, a spike cell goes through the spike rules.
void edgeCell(Entity *e, const BodyBox &b, int32_t kind, int32_t cx, int32_t cy, int foundFrom, int overlapFlag)
{
    if (isWall(kind)) e->contacts[overlapFlag] = 1;
    else if (kind == TILE_SPIKES) applySpike(e, b, spikeShapeAt(cx, cy), foundFrom);
}

// ---- Contact sensing steps ------------------------------------------------

void senseBodies(Entity *e, const BodyBox &b, Entity *chain)
{
    int32_t *c = e->contacts;
    for (Entity *o = chain; o; o = o->chainNext) {
        if (o == e) continue;
        if (isDoorTop(o->type) && e->type != OBJ_DASHER) continue;   // door tops come later
        BodyBox ob;
        if (!collide_BodyBoxHere(o, &ob)) continue;
        if (b.top <= ob.bottom && b.bottom >= ob.top) {
            if (b.left <= ob.left) {
                if (b.right + 1 >= ob.left) c[CONTACT_RIGHT_TOUCH] = 1;
                if (b.right >= ob.left) c[CONTACT_RIGHT_OVERLAP] = 1;
            }
            if (b.right >= ob.right) {
                if (b.left - 1 <= ob.right) c[CONTACT_LEFT_TOUCH] = 1;
                if (b.left <= ob.right) c[CONTACT_LEFT_OVERLAP] = 1;
            }
        }
        if (b.left <= ob.right && b.right >= ob.left) {
            if (b.top <= ob.top) {
                if (b.bottom + 1 >= ob.top) c[CONTACT_FLOOR_TOUCH] = 1;
                if (b.bottom >= ob.top) c[CONTACT_FLOOR_OVERLAP] = 1;
            }
            if (b.bottom >= ob.bottom) {
                if (b.top - 1 <= ob.bottom) c[CONTACT_CEIL_TOUCH] = 1;
                if (b.top <= ob.bottom) c[CONTACT_CEIL_OVERLAP] = 1;
            }
        }
    }
}

void senseTiles(Entity *e, const BodyBox &b)
{
    int32_t *c = e->contacts;
    int32_t colL = cellOf(b.left), colR = cellOf(b.right);
    int32_t rowT = cellOf(b.top), rowB = cellOf(b.bottom);
    int32_t colOutL = cellOf(b.left - 1), colOutR = cellOf(b.right + 1);
    const MapRows m = mapRows();

    for (int32_t row = rowT; row <= rowB; row++) {
        const int32_t *r = m.row(row);
        edgeCell(e, b, m.at(r, colL), colL, row, EDGE_LEFT, CONTACT_LEFT_OVERLAP);
        if (isWall(m.at(r, colOutL))) c[CONTACT_LEFT_TOUCH] = 1;
        edgeCell(e, b, m.at(r, colR), colR, row, EDGE_RIGHT, CONTACT_RIGHT_OVERLAP);
        if (isWall(m.at(r, colOutR))) c[CONTACT_RIGHT_TOUCH] = 1;
    }

    int32_t rowAbove = cellOf(b.top - 1), rowHead = cellOf(b.top - 33), rowBelow = cellOf(b.bottom + 1);
    const int32_t *top = m.row(rowT), *above = m.row(rowAbove), *head = m.row(rowHead);
    const int32_t *bottom = m.row(rowB), *below = m.row(rowBelow);
    int walls = 0, solids = 0, barriers = 0;
    for (int32_t col = colL; col <= colR; col++) {
        edgeCell(e, b, m.at(top, col), col, rowT, EDGE_TOP, CONTACT_CEIL_OVERLAP);
        if (isWall(m.at(above, col))) c[CONTACT_CEIL_TOUCH] = 1;
        if (isWall(m.at(head, col))) c[CONTACT_WALL_ABOVE] = 1;
        edgeCell(e, b, m.at(bottom, col), col, rowB, EDGE_BOTTOM, CONTACT_FLOOR_OVERLAP);
        int32_t under = m.at(below, col);
        if (isWall(under)) {
            c[CONTACT_FLOOR_TOUCH] = 1;
            walls++;
            if (under == TILE_SOLID) solids++;
            if (under == TILE_BARRIER) barriers++;
        }
    }
    // Ice, or ice mixed with barriers, is slippery; one solid cell makes the
    // floor firm, and barriers alone are not ice.
    if (walls > 0 && solids == 0 && barriers < walls) e->onIce = 1;
}

void senseWallGrab(Entity *e, const BodyBox &b, float y)
{
    int32_t *c = e->contacts;
    if (c[CONTACT_FLOOR_TOUCH] || c[CONTACT_CEIL_TOUCH]) return;
    int32_t col;
    if (c[CONTACT_LEFT_TOUCH] && e->facing == 0) col = cellOf(b.left - 1);
    else if (c[CONTACT_RIGHT_TOUCH] && e->facing == 1) col = cellOf(b.right + 1);
    else return;
    c[CONTACT_WALL_GRAB] = 1;
    int32_t ty = math_TruncF(y);
    // Only solid walls can be grabbed; ice and barriers cannot.
    for (int32_t row = cellOf(math_EdgeAt(ty, -80)); row <= cellOf(ty); row++) {
        if (tileAt(col, row) != TILE_SOLID) {
            c[CONTACT_WALL_GRAB] = 0;
            return;
        }
    }
}

void senseEmbedded(Entity *e, const BodyBox &b, Entity *chain)
{
    const int32_t *c = e->contacts;
    if (!(c[CONTACT_LEFT_OVERLAP] && c[CONTACT_RIGHT_OVERLAP] && c[CONTACT_CEIL_OVERLAP] &&
          c[CONTACT_FLOOR_OVERLAP]))
        return;
    const int32_t px[4] = { b.left, b.right, b.left, b.right };
    const int32_t py[4] = { b.top, b.top, b.bottom, b.bottom };
    for (int i = 0; i < 4; i++) {
        if (isWall(tileAt(cellOf(px[i]), cellOf(py[i])))) {
            e->embedded[i] = 1;
            continue;
        }
        for (Entity *o = chain; o; o = o->chainNext) {
            BodyBox ob;
            if (o == e || !collide_BodyBoxHere(o, &ob)) continue;
            if (pointInBox(px[i], py[i], ob)) {
                e->embedded[i] = 1;
                break;
            }
        }
    }
}

// Door tops: returns true when e stands on one (no platform is tested then).
bool senseDoorTops(Entity *e, const BodyBox &b, float x, float y)
{
    bool standing = false;
    forNear2x2(x, y, [&](Entity *d) {
        if (d == e || !isDoorTop(d->type)) return false;
        BodyBox db;
        if (!collide_BodyBoxHere(d, &db)) return false;
        if (!(b.left <= db.right && b.right >= db.left)) return false;
        if (b.bottom + 4 >= db.top + 5 && b.bottom + 4 <= db.bottom) {
            e->platform = nullptr;
            e->contacts[CONTACT_FLOOR_TOUCH] = 1;
            if (b.left >= db.left) e->footLeft = 1;
            if (b.right <= db.right) e->footRight = 1;
            standing = true;
        }
        if (b.bottom + 3 >= db.top + 5 && b.bottom + 3 <= db.bottom) e->contacts[CONTACT_FLOOR_OVERLAP] = 1;
        return false;
    });
    return standing;
}

void sensePlatforms(Entity *e, const BodyBox &b, float x, float y)
{
    int32_t *c = e->contacts;
    if (c[CONTACT_FLOOR_TOUCH] || c[CONTACT_FLOOR_OVERLAP]) return;
    bool settled = false;
    bool notRising = e->y <= y && e->vy >= 0.0f;
    forNear2x2(x, y, [&](Entity *p) {
        if (p == e || p->type != OBJ_PLATFORM) return false;
        const SpriteFrame *f = frameOf(p);
        bool qualifies = false;
        if (f) {
            const FrameBox &pb = f->platformBox;
            int32_t px = math_TruncF(p->x);
            int32_t surface = math_EdgeAt(math_TruncF(p->y), pb.y2);
            int32_t sl = math_EdgeAt(px, p->facing ? pb.x1Mirrored : pb.x1);
            int32_t sr = math_EdgeAt(px, p->facing ? pb.x2Mirrored : pb.x2);
            if (b.left <= sr && b.right >= sl && surface == b.bottom + 4) {
                if (notRising) {
                    if (b.left >= sl) e->footLeft = 1;
                    if (b.right <= sr) e->footRight = 1;
                }
                // Bits 14 and 15 mark platforms that carry riders even upward.
                qualifies = notRising || (p->param & 0xC000) != 0;
            }
        }
        if (settled) return false;
        if (!qualifies) {
            e->platform = nullptr;
            e->refBody = nullptr;
            return false;
        }
        if (isHeroine(e) && e->jumpPhase > 0 && (e->lastMoveY < 0 || e->refBody)) {
            // Down held in a jump, or already dropping: she falls through.
            c[CONTACT_FLOOR_TOUCH] = 0;
            e->platform = nullptr;
            e->refBody = p;
            e->action = ACT_FALL;
            resetAnim(e);
        } else {
            c[CONTACT_FLOOR_TOUCH] = 1;
            e->platform = p;
            e->refBody = nullptr;
        }
        settled = true;
        return false;
    });
}

bool anyOverlap(const Entity *e)
{
    const int32_t *c = e->contacts;
    return c[CONTACT_CEIL_OVERLAP] || c[CONTACT_LEFT_OVERLAP] || c[CONTACT_RIGHT_OVERLAP] ||
           c[CONTACT_FLOOR_OVERLAP];
}

bool allOverlaps(const Entity *e)
{
    const int32_t *c = e->contacts;
    return c[CONTACT_CEIL_OVERLAP] && c[CONTACT_LEFT_OVERLAP] && c[CONTACT_RIGHT_OVERLAP] &&
           c[CONTACT_FLOOR_OVERLAP];
}

// The limit above which ice no longer carries the speed, shared by the
// routines that run on ice.
float iceLimit(float v, const Entity *e)
{
    if (v > MOVE_ICE_CAP) v = MOVE_ICE_CAP;
    else if (v > e->maxSpeed) v -= e->iceAccel;
    if (v < -MOVE_ICE_CAP) v = -MOVE_ICE_CAP;
    else if (v < -e->maxSpeed) v += e->iceAccel;
    return v;
}

float clampSpeed(float v, const Entity *e)
{
    if (v > e->maxSpeed) return e->maxSpeed;
    if (v < -e->maxSpeed) return -e->maxSpeed;
    return v;
}

} // namespace

// ---- Boxes -----------------------------------------------------------------

bool collide_BodyBoxAt(const Entity *e, float x, float y, BodyBox *out)
{
    const SpriteFrame *f = frameOf(e);
    return f && frameBox(f->bodyBox, e, x, y, out);
}

bool collide_BoxesMeet(const BodyBox &a, const BodyBox &b)
{
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

namespace {

// One entity's pose as last worked out, with what it was worked out from.
struct PoseMemo {
    const Entity *owner;
    uint32_t pass;
    uint32_t xBits, yBits;
    int32_t type, action, frame, facing;
    PoseBoxes boxes;
};

// Step state: the kept poses by entity id, valid for the pass numbered
// posePass while posePassOpen; poseScratch answers outside a pass and for
// records outside entityArray.
PoseMemo poseMemo[MAX_LEVEL_ENTITIES];
uint32_t posePass = 0;
bool posePassOpen = false;
PoseBoxes poseScratch;

uint32_t floatBits(float v)
{
    uint32_t w;
    memcpy(&w, &v, sizeof w);
    return w;
}

void workOutPose(const Entity *e, PoseBoxes *p)
{
    const SpriteFrame *f = frameOf(e);
    p->hasBody = f && frameBox(f->bodyBox, e, e->x, e->y, &p->body);
    p->hasAttack = f && frameBox(f->attackBox, e, e->x, e->y, &p->attack);
}

} // namespace

void collide_BeginPass()
{
    posePass += 1;
    if (posePass == 0) {
        // After 2^32 passes the numbers come round: no old entry may match.
        memset(poseMemo, 0, sizeof poseMemo);
        posePass = 1;
    }
    posePassOpen = true;
}

void collide_EndPass() { posePassOpen = false; }

namespace {

// Step state: the offsets that bound every box of a kind's frames, worked
// out at the kind's first use in a pass (reachPass says which pass).
struct KindReach {
    uint32_t pass;
    bool any;
    int32_t minX, maxX, minY, maxY;
};
KindReach kindReach[OBJ_TYPE_COUNT];

void widenBy(KindReach &k, const FrameBox &b)
{
    if (!b.present) return;
    const int32_t xs[4] = { b.x1, b.x2, b.x1Mirrored, b.x2Mirrored };
    for (int32_t x : xs) {
        if (!k.any || x < k.minX) k.minX = x;
        if (!k.any || x > k.maxX) k.maxX = x;
        k.any = true;
    }
    k.minY = math_MinI(k.minY, math_MinI(b.y1, b.y2));
    k.maxY = math_MaxI(k.maxY, math_MaxI(b.y1, b.y2));
}

const KindReach &reachOfKind(int32_t type)
{
    KindReach &k = kindReach[type];
    if (k.pass == posePass) return k;
    k.pass = posePass;
    k.any = false;
    k.minX = k.maxX = 0;
    k.minY = INT32_MAX;
    k.maxY = INT32_MIN;
    for (int32_t a = 0; a < AN_ACTION_MAX; a++) {
        int32_t i = type * AN_ACTION_MAX + a;
        const SpriteFrame *frames = frameTable[i];
        if (!frames) continue;
        for (int32_t f = 0; f < frameCounts[i]; f++) {
            widenBy(k, frames[f].bodyBox);
            widenBy(k, frames[f].attackBox);
        }
    }
    return k;
}

} // namespace

bool collide_ReachOf(const Entity *e, BodyBox *out, bool *empty)
{
    *empty = false;
    if (!posePassOpen || e->type < 0 || e->type >= OBJ_TYPE_COUNT) return false;
    const KindReach &k = reachOfKind(e->type);
    if (!k.any) {
        *empty = true;
        return false;
    }
    // Edges are placed with math_EdgeAt, which keeps the order of offsets,
    // so the extreme offsets bound every edge.
    int32_t bx = math_TruncF(e->x), by = math_TruncF(e->y);
    out->left = math_EdgeAt(bx, k.minX);
    out->right = math_EdgeAt(bx, k.maxX);
    out->top = math_EdgeAt(by, k.minY);
    out->bottom = math_EdgeAt(by, k.maxY);
    return true;
}

bool collide_KindReach(int32_t kind, BodyBox *offsets, bool *empty)
{
    *empty = false;
    if (!posePassOpen || kind < 0 || kind >= OBJ_TYPE_COUNT) return false;
    const KindReach &k = reachOfKind(kind);
    if (!k.any) {
        *empty = true;
        return false;
    }
    offsets->left = k.minX;
    offsets->right = k.maxX;
    offsets->top = k.minY;
    offsets->bottom = k.maxY;
    return true;
}

void collide_ReachProbes(BodyProbe *probes, int32_t count)
{
    int32_t lastKind = -1;
    const KindReach *k = nullptr;
    for (int32_t i = 0; i < count; i++) {
        BodyProbe &p = probes[i];
        p.hasReach = 0;
        if (!posePassOpen || p.kind < 0 || p.kind >= OBJ_TYPE_COUNT) continue;
        if (p.kind != lastKind) {
            k = &reachOfKind(p.kind);
            lastKind = p.kind;
        }
        if (!k->any) continue;
        p.reach.left = math_EdgeAt(p.baseX, k->minX);
        p.reach.right = math_EdgeAt(p.baseX, k->maxX);
        p.reach.top = math_EdgeAt(p.baseY, k->minY);
        p.reach.bottom = math_EdgeAt(p.baseY, k->maxY);
        p.hasReach = 1;
    }
}

bool collide_ProbeInReach(BodyProbe *p, const BodyBox &window)
{
    p->hasReach = 0;
    if (!posePassOpen || p->kind < 0 || p->kind >= OBJ_TYPE_COUNT) return true;
    const KindReach &k = reachOfKind(p->kind);
    if (!k.any) return true;
    p->reach.left = math_EdgeAt(p->baseX, k.minX);
    p->reach.right = math_EdgeAt(p->baseX, k.maxX);
    p->reach.top = math_EdgeAt(p->baseY, k.minY);
    p->reach.bottom = math_EdgeAt(p->baseY, k.maxY);
    p->hasReach = 1;
    return !collide_ReachMisses(p->reach, window);
}

const PoseBoxes *collide_PoseOf(const Entity *e)
{
    int32_t id = e->id;
    if (!posePassOpen || id < 0 || id >= MAX_LEVEL_ENTITIES || id >= entityCount || e != &entityArray[id]) {
        workOutPose(e, &poseScratch);
        return &poseScratch;
    }
    PoseMemo &m = poseMemo[id];
    uint32_t xb = floatBits(e->x), yb = floatBits(e->y);
    if (m.owner != e || m.pass != posePass || m.xBits != xb || m.yBits != yb || m.type != e->type ||
        m.action != e->action || m.frame != e->frame || m.facing != e->facing) {
        m.owner = e;
        m.pass = posePass;
        m.xBits = xb;
        m.yBits = yb;
        m.type = e->type;
        m.action = e->action;
        m.frame = e->frame;
        m.facing = e->facing;
        workOutPose(e, &m.boxes);
    }
    return &m.boxes;
}

// ---- Horizontal speed -------------------------------------------------------

void move_Accelerate(float *v, Entity *e)
{
    if (!e->onIce) {
        *v = clampSpeed(*v + (float)e->lastMoveX * e->accel, e);
        return;
    }
    *v = iceLimit(*v + (float)e->lastMoveX * e->iceAccel, e);
}

void move_Decelerate(float *v, Entity *e)
{
    float s = *v;
    if (!e->onIce) {
        if (s * s > e->maxSpeed * e->maxSpeed) s = s * 0.5f;
        if (s > 0.0f) {
            s -= e->decel;
            if (s < 0.0f) s = 0.0f;
        } else if (s < 0.0f) {
            s += e->decel;
            if (s > 0.0f) s = 0.0f;
        }
        *v = s;
        return;
    }
    if (s * s < e->iceAccel * e->iceAccel) s = s < 0.0f ? -e->iceAccel : e->iceAccel;
    *v = iceLimit(s, e);
}

void move_IceCoast(float *v, Entity *e)
{
    if (!e->onIce || (!e->active && !isHeroine(e)) || (isWalkerKind(e->type) && e->param == 1)) {
        *v = 0.0f;
        return;
    }
    float s = *v;
    if (s * s < e->iceAccel * e->iceAccel) {
        if (s < 0.0f) s = -e->iceAccel;
        else if (s > 0.0f) s = e->iceAccel;
        else s = e->facing ? e->iceAccel : -e->iceAccel;
    }
    *v = iceLimit(s, e);
}

void move_IceBoost(float *v, Entity *e)
{
    if (!e->onIce) return;
    float quarter = e->maxSpeed / 4.0f;
    float s = *v;
    if (s * s >= quarter * quarter) {
        s += e->facing ? e->iceAccel : -e->iceAccel;
    } else if (s < 0.0f) {
        s = -quarter;
    } else if (s > 0.0f) {
        s = quarter;
    } else {
        s = e->facing ? quarter : -quarter;
    }
    *v = s;
}

void move_AirSteer(float *v, Entity *e)
{
    if (e->stun > 0) return;
    float s = *v;
    if (e->lastMoveX != 0) {
        s = clampSpeed(s + e->accel * (float)e->lastMoveX, e);
    } else if (e->facing == 1) {
        s -= e->decel * 0.5f;
        if (s < 0.0f) s = 0.0f;
    } else {
        s += e->decel * 0.5f;
        if (s > 0.0f) s = 0.0f;
    }
    *v = s;
}

// ---- Jumps and landings ------------------------------------------------------

void move_JumpArc(Entity *e, MoveRecord *rec)
{
    float ts = timeScale;
    float impulse = e->jumpImpulse;
    if (isHeroine(e)) impulse -= e->spin;   // a rising platform under her adds to her jump

    auto takeOff = [&]() {
        // A faster upward speed stays while the double jump is still to come.
        if (e->canDoubleJump) rec->vy = math_MinF(rec->vy, -impulse);
        else rec->vy = -impulse;
    };

    if (e->jumpPhase == 1) {
        takeOff();
        e->jumpPhase = 2;
    } else if ((e->jumpPhase > 0 || e->jumpHold > 0) && e->jumpPhase < math_TruncF(10.0f / ts)) {
        if (e->jumpHold > 0) e->jumpHold -= 1;
        float t = (float)e->jumpPhase * ts;
        if (t <= 1.0f) takeOff();
        else rec->vy = rec->vy / ts - impulse / t;
        e->jumpPhase += 1;
    } else {
        if (isHeroine(e)) e->spin = 0.0f;
        if (rec->vy < 0.0f) rec->vy += e->riseGravity;
        else rec->vy += 0.75f;
        rec->vy = math_MinF(rec->vy, e->maxFall);
    }
}

void girl_StartJump(Entity *e)
{
    if (!e->jump || e->jumpPhase != 0) return;
    e->jumpHold = world_TruncByTimeScale(2.0);
    if (e->contacts[CONTACT_WALL_ABOVE] == 0) e->jumpPuff = 1;
    e->jumpPhase = 1;
    e->canDoubleJump = 1;
    if (e->dashTimer > 60) e->dashTimer = 60;
    sound(e, MOTION_SND_JUMP);
    e->action = ACT_JUMP;
    resetAnim(e);
    if (!e->platform || e->lastMoveY >= 0) return;

    // Down held on a platform: drop through it, unless a door top or a
    // non-empty cell lies right under the falling pose.
    e->action = ACT_FALL;
    BodyBox b;
    bool blocked = false;
    if (collide_BodyBoxHere(e, &b)) {
        blocked = forNear2x2(e->x, e->y, [&](Entity *d) {
            BodyBox db;
            return d != e && isDoorTop(d->type) && collide_BodyBoxHere(d, &db) &&
                   collide_BoxesMeet(b, db);
        });
        int32_t row = cellOf(b.bottom + 1);
        for (int32_t col = cellOf(b.left); !blocked && col <= cellOf(b.right); col++)
            if (tileAt(col, row) != TILE_EMPTY) blocked = true;
    }
    if (blocked) {
        e->action = ACT_JUMP;
        e->platform = nullptr;
    }
}

void girl_DoubleJump(Entity *e)
{
    if (e->jump && e->jumpPhase == 0 && e->canDoubleJump) {
        e->spin = 0.0f;
        e->jumpHold = world_TruncByTimeScale(2.0);
        resetAnim(e);
        e->canDoubleJump = 0;
        e->jumpPuff = 1;
        e->jumpPhase = 1;
        e->action = ACT_DOUBLE_JUMP;
        sound(e, MOTION_SND_DOUBLEJUMP);
    } else if (e->jumpHold > 0) {
        e->jumpHold -= 1;
    }
}

void girl_CheckCrouch(Entity *e)
{
    if (e->lastMoveY < 0) {
        e->action = ACT_CROUCH;
        resetAnim(e);
    }
}

void girl_CheckWallSlide(Entity *e)
{
    if (e->contacts[CONTACT_WALL_GRAB]) {
        e->action = ACT_WALL_GRAB;
        resetAnim(e);
    }
}

void move_StartFall(Entity *e)
{
    e->canDoubleJump = 1;
    if (e->contacts[CONTACT_FLOOR_TOUCH]) return;
    if (isHeroine(e) || isWalkerKind(e->type)) {
        e->action = ACT_FALL;
        resetAnim(e);
    }
}

void move_Land(Entity *e, MoveRecord *rec)
{
    if (!e->contacts[CONTACT_FLOOR_TOUCH]) return;
    sound(e, MOTION_SND_LAND);
    e->jumpHold = 0;
    if (isHeroine(e) && e->action >= ACT_AIR_ATTACK_FIRST && e->action <= ACT_AIR_ATTACK_LAST) {
        // The landing versions of her air swings keep the animation position.
        e->action = e->action - ACT_AIR_ATTACK_FIRST + ACT_LANDED_AIR_ATTACK;
    } else {
        e->action = ACT_LAND;
        resetAnim(e);
    }
    e->vy = 0.0f;
    rec->vy = 0.0f;
    if (isHeroine(e) && e->attackPhase >= 1 && e->attackPhase <= 4) e->attackPhase = 0;
}

// ---- Contact sensing ---------------------------------------------------------

void collide_SenseContacts(Entity *e, float x, float y, Entity *chain)
{
    BodyBox b;
    if (!collide_BodyBoxAt(e, x, y, &b)) return;
    for (int i = 0; i < CONTACT_COUNT; i++) e->contacts[i] = 0;
    for (int i = 0; i < 4; i++) {
        e->embedded[i] = 0;
        e->spikeContacts[i] = 0;
    }
    e->footLeft = 0;
    e->footRight = 0;
    e->onIce = 0;
    e->platform = nullptr;
    if (e->action == ACT_IMPALED) return;

    senseBodies(e, b, chain);
    senseTiles(e, b);
    senseWallGrab(e, b, y);
    senseEmbedded(e, b, chain);

    e->footLeft = isWall(tileAt(cellOf(b.left - 1), cellOf(b.bottom + 1))) ? 1 : 0;
    e->footRight = isWall(tileAt(cellOf(b.right + 1), cellOf(b.bottom + 1))) ? 1 : 0;
    if (e->type == OBJ_GHOST) return;
    if (e->contacts[CONTACT_FLOOR_TOUCH] && e->footLeft && e->footRight) return;

    if (senseDoorTops(e, b, x, y)) return;
    if (e->type != OBJ_DASHER) sensePlatforms(e, b, x, y);
}

// ---- Walker step --------------------------------------------------------------

void actor_RestorePose(Entity *e, float x, float y, float vx, float vy, const Entity *saved,
                       int32_t *restored)
{
    e->action = saved->action;
    e->frame = saved->frame;
    e->facing = saved->facing;
    e->frameTicks = saved->frameTicks;
    e->frameTime = saved->frameTime;
    e->x = x;
    e->y = y;
    e->vx = vx;
    e->vy = vy;
    for (int i = 0; i < CONTACT_COUNT; i++) e->contacts[i] = e->prevContacts[i];
    *restored = 1;
}

namespace {

// One walker call: the position being settled and what happened to it.
struct Walk {
    Entity *e;
    Entity *doors;        // door chain near the target
    float px, py;         // the position being settled
    int32_t restored;     // the saved pose was put back
    const Entity *saved;  // the pose of the start of the update
};

void walkSenseAt(Walk &w, float x, float y) { collide_SenseContacts(w.e, x, y, w.doors); }
void walkSense(Walk &w) { walkSenseAt(w, w.px, w.py); }
bool walkFlag(const Walk &w, int i) { return w.e->contacts[i] != 0; }

void walkRestorePose(Walk &w)
{
    Entity *e = w.e;
    e->action = w.saved->action;
    e->frame = w.saved->frame;
    e->facing = w.saved->facing;
    e->frameTicks = w.saved->frameTicks;
    e->frameTime = w.saved->frameTime;
    w.restored = 1;
}

Entity *doorChainNear(const Entity *e, float x, float y)
{
    Entity *head = nullptr, **tail = &head;
    forNear2x2(x, y, [&](Entity *d) {
        if (d == e) return false;
        if (d->type == OBJ_BREAKABLE_DOOR || d->type == OBJ_DOOR_V || isDoorTop(d->type)) {
            *tail = d;
            tail = &d->chainNext;
        }
        return false;
    });
    *tail = nullptr;
    return head;
}

// Stuck on all four sides: escape diagonally toward the first free corner.
// Returns true when the walk ended in a restore.
bool escapeCorner(Walk &w, float prevX, float prevY, float prevVx, float prevVy)
{
    Entity *e = w.e;
    static const float stepX[4] = { -1.0f, 1.0f, -1.0f, 1.0f };
    static const float stepY[4] = { -1.0f, -1.0f, 1.0f, 1.0f };
    int corner = -1;
    for (int i = 0; i < 4; i++) {
        if (!e->embedded[i]) {
            corner = i;
            break;
        }
    }
    if (corner >= 0) {
        for (int n = 0; n < PUSH_LIMIT; n++) {
            w.px += stepX[corner];
            w.py += stepY[corner];
            walkSense(w);
            if (e->embedded[corner]) break;
            if (!allOverlaps(e)) return false;
        }
    }
    actor_RestorePose(e, prevX, prevY, prevVx, prevVy, w.saved, &w.restored);
    return true;
}

void stepUp(Walk &w)
{
    float startY = w.py;
    int n = 0;
    while (walkFlag(w, CONTACT_FLOOR_OVERLAP) && !walkFlag(w, CONTACT_CEIL_OVERLAP) && !walkFlag(w, CONTACT_CEIL_TOUCH) &&
           n < STEP_UP_LIMIT) {
        w.py -= 1.0f;
        walkSense(w);
        n++;
        if (walkFlag(w, CONTACT_CEIL_OVERLAP)) {
            walkRestorePose(w);
            break;
        }
    }
    if (n >= STEP_UP_LIMIT) w.py = startY;
}

// The vertical nudge that goes with each unit of a sideways push.
void nudgeVertically(Walk &w)
{
    if (walkFlag(w, CONTACT_CEIL_OVERLAP) && !walkFlag(w, CONTACT_FLOOR_OVERLAP)) {
        w.py += 1.0f;
        walkSense(w);
        if (walkFlag(w, CONTACT_CEIL_OVERLAP) && walkFlag(w, CONTACT_FLOOR_OVERLAP)) w.py -= 1.0f;
    } else if (walkFlag(w, CONTACT_FLOOR_OVERLAP) && !walkFlag(w, CONTACT_CEIL_OVERLAP)) {
        w.py -= 1.0f;
        walkSense(w);
        if (walkFlag(w, CONTACT_CEIL_OVERLAP) && walkFlag(w, CONTACT_FLOOR_OVERLAP)) w.py += 1.0f;
    }
}

// dir -1 pushes out of the right side (leftward), +1 out of the left side.
void pushSideways(Walk &w, int dir)
{
    int into = dir < 0 ? CONTACT_RIGHT_OVERLAP : CONTACT_LEFT_OVERLAP;
    int away = dir < 0 ? CONTACT_LEFT_OVERLAP : CONTACT_RIGHT_OVERLAP;
    int awayTouch = dir < 0 ? CONTACT_LEFT_TOUCH : CONTACT_RIGHT_TOUCH;
    for (int n = 0; n < PUSH_LIMIT && walkFlag(w, into) && !walkFlag(w, away); n++) {
        if (walkFlag(w, awayTouch)) break;
        w.px += (float)dir;
        walkSense(w);
        if (walkFlag(w, away)) {
            walkRestorePose(w);
            break;
        }
        nudgeVertically(w);
    }
}

// dir +1 moves down out of a ceiling, -1 up out of a floor.
void pushVertically(Walk &w, int dir)
{
    int from = dir > 0 ? CONTACT_CEIL_OVERLAP : CONTACT_FLOOR_OVERLAP;
    int other = dir > 0 ? CONTACT_FLOOR_OVERLAP : CONTACT_CEIL_OVERLAP;
    int otherTouch = dir > 0 ? CONTACT_FLOOR_TOUCH : CONTACT_CEIL_TOUCH;
    if (!walkFlag(w, from) || walkFlag(w, other) || walkFlag(w, otherTouch)) return;
    for (int n = 0; n < PUSH_LIMIT; n++) {
        w.py += (float)dir;
        walkSense(w);
        if (walkFlag(w, other)) {
            walkRestorePose(w);
            return;
        }
        if (!walkFlag(w, from)) return;
    }
}

bool freeSpotSearch(Walk &w)
{
    for (int i = 0; i <= FREE_SPOT_RADIUS; i++) {
        for (int j = 0; j <= FREE_SPOT_RADIUS; j++) {
            const float tx[4] = { w.px + (float)j, w.px - (float)j, w.px + (float)j, w.px - (float)j };
            const float ty[4] = { w.py + (float)i, w.py + (float)i, w.py - (float)i, w.py - (float)i };
            for (int k = 0; k < 4; k++) {
                walkSenseAt(w, tx[k], ty[k]);
                if (!anyOverlap(w.e)) {
                    w.px = tx[k];
                    w.py = ty[k];
                    return true;
                }
            }
        }
    }
    return false;
}

// Follows a wall kept from last step sideways until it is touched again.
void keepWall(Walk &w, int dir)
{
    int touch = dir > 0 ? CONTACT_RIGHT_TOUCH : CONTACT_LEFT_TOUCH;
    walkSense(w);
    if (walkFlag(w, touch)) return;
    float startX = w.px;
    for (int n = 0; n < KEEP_LIMIT; n++) {
        w.px += (float)dir;
        walkSense(w);
        if (walkFlag(w, CONTACT_LEFT_OVERLAP) || walkFlag(w, CONTACT_RIGHT_OVERLAP)) break;
        if (walkFlag(w, touch)) return;
    }
    w.px = startX;
}

void keepCeiling(Walk &w)
{
    walkSense(w);
    if (walkFlag(w, CONTACT_CEIL_TOUCH)) return;
    float startY = w.py;
    for (int n = 1; n <= KEEP_LIMIT; n++) {
        w.py -= 1.0f;
        walkSense(w);
        if (walkFlag(w, CONTACT_CEIL_OVERLAP) || walkFlag(w, CONTACT_FLOOR_OVERLAP)) break;
        // A ceiling first met this far up is not the one of last step.
        if (walkFlag(w, CONTACT_CEIL_TOUCH) && n <= CEILING_KEEP_TOUCH) return;
    }
    w.py = startY;
}

void keepFloor(Walk &w)
{
    walkSense(w);
    if (walkFlag(w, CONTACT_FLOOR_TOUCH)) return;
    int limit = w.e->type == OBJ_STABBY ? KEEP_LIMIT_STABBY : KEEP_LIMIT;
    float startY = w.py;
    for (int n = 0; n < limit; n++) {
        w.py += 1.0f;
        walkSense(w);
        if (walkFlag(w, CONTACT_CEIL_OVERLAP) || walkFlag(w, CONTACT_FLOOR_OVERLAP)) break;
        if (walkFlag(w, CONTACT_FLOOR_TOUCH)) return;
    }
    w.py = startY;
}

// A landing heroine who lost the floor under her is lifted back onto it.
void liftLanding(Walk &w)
{
    float startY = w.py;
    for (int n = 0; n < LANDING_LIFT_LIMIT; n++) {
        w.py -= 1.0f;
        walkSense(w);
        if (anyOverlap(w.e)) break;
        if (walkFlag(w, CONTACT_FLOOR_TOUCH)) return;
    }
    w.py = startY;
}

} // namespace

void move_StepWalker(Entity *e, MoveRecord *rec, const Entity *saved, float x, float y,
                     float prevX, float prevY, float prevVx, float prevVy)
{
    const int32_t *last = e->prevContacts;
    float ts = timeScale;
    rec->vx = rec->vx * ts;
    rec->vy = rec->vy * ts;

    // Hanging beside a ledge in the air: no drift into its corner.
    if (e->footLeft && !last[CONTACT_FLOOR_TOUCH] && !last[CONTACT_LEFT_TOUCH] && rec->vx < 0.0f)
        rec->vx = 0.0f;
    if (e->footRight && !last[CONTACT_FLOOR_TOUCH] && !last[CONTACT_RIGHT_TOUCH] && rec->vx > 0.0f)
        rec->vx = 0.0f;

    // A rising platform under the jumping heroine may carry her faster.
    if (!(isHeroine(e) && e->spin < 0.0f && e->jumpPhase > 0) && rec->vy < -e->maxRise)
        rec->vy = -e->maxRise;

    Walk w;
    w.e = e;
    w.doors = doorChainNear(e, x, y);
    w.px = x;
    w.py = y;
    w.restored = 0;
    w.saved = saved;
    walkSense(w);

    bool finished = false;
    if (allOverlaps(e)) finished = escapeCorner(w, prevX, prevY, prevVx, prevVy);

    if (!finished) {
        if (last[CONTACT_FLOOR_TOUCH] && !last[CONTACT_LEFT_TOUCH] && !last[CONTACT_RIGHT_TOUCH]) stepUp(w);
        pushSideways(w, -1);
        if (!walkFlag(w, CONTACT_RIGHT_OVERLAP)) pushSideways(w, +1);
        pushVertically(w, +1);
        pushVertically(w, -1);
        if (anyOverlap(e)) freeSpotSearch(w);
        if (anyOverlap(e)) {
            actor_RestorePose(e, prevX, prevY, prevVx, prevVy, saved, &w.restored);
            finished = true;
        }
    }

    if (finished) {
        rec->vx = 0.0f;
        rec->vy = 0.0f;
        return;
    }

    if (!w.restored) {
        e->x = w.px;
        e->y = w.py;
    }

    // Keep the contacts of last step: walls, ceiling and floor are followed
    // a little way so an actor does not lose them to rounding or a slope.
    if (last[CONTACT_RIGHT_TOUCH] && !e->platform) keepWall(w, +1);
    if (last[CONTACT_LEFT_TOUCH] && !e->platform) keepWall(w, -1);
    if (last[CONTACT_CEIL_TOUCH]) keepCeiling(w);
    if (last[CONTACT_FLOOR_TOUCH]) keepFloor(w);
    if (isHeroine(e) && e->action == ACT_LAND && last[CONTACT_FLOOR_TOUCH] && !walkFlag(w, CONTACT_FLOOR_TOUCH))
        liftLanding(w);

    if (!w.restored) {
        e->x = w.px;
        e->y = w.py;
    }

    const int32_t *c = e->contacts;
    bool leftOnly = c[CONTACT_LEFT_TOUCH] && !c[CONTACT_RIGHT_TOUCH];
    bool rightOnly = c[CONTACT_RIGHT_TOUCH] && !c[CONTACT_LEFT_TOUCH];
    if ((leftOnly && rec->vx < 0.0f) || (rightOnly && rec->vx > 0.0f)) {
        // On ice a wall sends the walker back at three quarters of its speed.
        rec->vx = (c[CONTACT_FLOOR_TOUCH] && e->onIce) ? rec->vx * -0.75f : 0.0f;
    }
    if (c[CONTACT_CEIL_TOUCH] && !c[CONTACT_FLOOR_TOUCH] && rec->vy < 0.0f) rec->vy = 0.0f;
    if (c[CONTACT_FLOOR_TOUCH] && !c[CONTACT_CEIL_TOUCH] && rec->vy > 0.0f) rec->vy = 0.0f;
}

// ---- Bodies ------------------------------------------------------------------

namespace {

// What one member does to e, whose body box is eb: 1 when it stops e.
inline int32_t collideBody(Entity *e, const BodyBox &eb, Entity *o)
{
    if (o == e || o->type == OBJ_FLOOR_SWITCH || o->type == OBJ_WALL_SWITCH) return 0;
    // One frame look-up serves both of o's boxes (the swing test reads and
    // changes nothing); without a frame o has neither.
    const SpriteFrame *f = frameOf(o);
    if (!f) return 0;
    BodyBox ab;
    if (frameBox(f->attackBox, o, o->x, o->y, &ab) && ab.left <= ab.right && motionHooks.swingIsFresh &&
        motionHooks.swingIsFresh(o, e) && collide_BoxesMeet(eb, ab)) {
        // Her kicks do not stop what they touch; they only mark it.
        bool kick = isHeroine(o) && (o->action == ACT_SIDE_KICK || o->action == ACT_DOWN_KICK);
        if (!kick) return 1;
    }
    BodyBox ob;
    if (!frameBox(f->bodyBox, o, o->x, o->y, &ob) || !collide_BoxesMeet(eb, ob)) return 0;
    bool toward = (o->x > e->x && e->vx > 0.0f) || (o->x < e->x && e->vx < 0.0f);
    if (!toward) return 0;
    if ((isWalkerKind(o->type) || isHeroine(o)) && o->onIce) {
        o->vx = e->vx * 0.75f;
        e->vx = 0.0f;
    }
    if (isDoorTop(o->type)) {
        e->vy = 0.0f;
        if (o->y < e->y) e->contacts[CONTACT_FLOOR_TOUCH] = 1;
        if (o->y > e->y) e->contacts[CONTACT_CEIL_TOUCH] = 1;
    }
    return 1;
}

} // namespace

int32_t actor_CollideBodies(Entity *e, Entity *chain)
{
    BodyBox eb;
    // Without a body of its own nothing meets it: every member is passed by.
    if (!collide_BodyBoxHere(e, &eb)) return 0;
    for (Entity *o = chain; o; o = o->chainNext) {
        if (collideBody(e, eb, o)) return 1;
    }
    return 0;
}

int32_t actor_CollideProbes(Entity *e, BodyProbe *probes, int32_t count, const BodyBox *window, Entity *chain)
{
    BodyBox eb;
    if (!collide_BodyBoxHere(e, &eb)) return 0;
    if (window && !(eb.left >= window->left && eb.right <= window->right && eb.top >= window->top &&
                    eb.bottom <= window->bottom))
        return actor_CollideBodies(e, chain);
    for (int32_t i = 0; i < count; i++) {
        BodyProbe &p = probes[i];
        Entity *o = p.o;
        // Out of reach: neither box of o can meet eb, and nothing below
        // changes anything for a member whose boxes miss it.
        if (p.hasReach && collide_ReachMisses(p.reach, eb)) continue;
        if (!p.known) {
            // The tests of collideBody that depend on o alone.
            p.known = 1;
            p.skip = o == e || o->type == OBJ_FLOOR_SWITCH || o->type == OBJ_WALL_SWITCH;
            if (!p.skip) {
                const PoseBoxes *pose = collide_PoseOf(o);
                p.attack = pose->attack;
                p.body = pose->body;
                p.hasAttack = pose->hasAttack && p.attack.left <= p.attack.right;
                p.hasBody = pose->hasBody;
            } else {
                p.hasAttack = p.hasBody = 0;
            }
        }
        if (p.skip) continue;
        if (p.hasAttack && motionHooks.swingIsFresh && motionHooks.swingIsFresh(o, e) &&
            collide_BoxesMeet(eb, p.attack)) {
            bool kick = isHeroine(o) && (o->action == ACT_SIDE_KICK || o->action == ACT_DOWN_KICK);
            if (!kick) return 1;
        }
        if (!p.hasBody || !collide_BoxesMeet(eb, p.body)) continue;
        bool toward = (o->x > e->x && e->vx > 0.0f) || (o->x < e->x && e->vx < 0.0f);
        if (!toward) continue;
        if ((isWalkerKind(o->type) || isHeroine(o)) && o->onIce) {
            o->vx = e->vx * 0.75f;
            e->vx = 0.0f;
        }
        if (isDoorTop(o->type)) {
            e->vy = 0.0f;
            if (o->y < e->y) e->contacts[CONTACT_FLOOR_TOUCH] = 1;
            if (o->y > e->y) e->contacts[CONTACT_CEIL_TOUCH] = 1;
        }
        return 1;
    }
    return 0;
}

int32_t actor_BowlOver(Entity *e, const MoveRecord *rec)
{
    BodyBox eb;
    if (!collide_BodyBoxHere(e, &eb)) return 0;
    float vx = rec->vx;
    float vy = rec->vy;
    int cx = grid_CellOf(e->x), cy = grid_CellOf(e->y);
    bool died = forCells(cx - 1, cy - 1, cx + 1, cy + 1, [&](Entity *v) {
        if (v == e) return false;
        if (!(v->type == OBJ_SHAMBLER || v->type == OBJ_BOMBER || v->type == OBJ_STABBY || v->type == OBJ_DASHER))
            return false;
        if (v->health <= 0 || v->action == ACT_KNOCKED_BACK || v->action == ACT_THROWN) return false;
        bool toward = (v->x < e->x && vx < 0.0f) || (v->x > e->x && vx > 0.0f) || v->x == e->x;
        BodyBox vb;
        if (!toward || !collide_BodyBoxHere(v, &vb) || !collide_BoxesMeet(eb, vb)) return false;

        if (v->type == OBJ_SHAMBLER && v->param == 1) v->param = 0;   // dormant: woken
        if (v->type == OBJ_BOMBER && v->stun <= 0 && v->stateTimer == 0) {
            v->stun = 15;
            v->stateTimer = 15;
        }
        v->active = 1;
        v->action = ACT_THROWN;
        resetAnim(v);
        v->counter = 240;
        v->vx = vx * 0.93f;
        v->vy = -fabsf(vy * 0.93f);
        if (!e->onIce) vx = vx * 0.3f;   // each victim slows the bowling body

        if (e->health < 0) {
            // Thrown already dead: it bursts on the victim.
            e->action = ACT_DYING;
            resetAnim(e);
            if (e->type == OBJ_SHAMBLER && motionHooks.gibBurst) motionHooks.gibBurst(e, 0.0f, 0.0f);
            entity_Remove(e);
            e->pendingPoints += 1;
            if (girlPower() >= 2400) e->pendingPoints += 1;
            e->health = 0;
            if (girl) e->combo = girl->combo;
            if (motionHooks.scoreRegisterHit) motionHooks.scoreRegisterHit(e, 1, 1, 1, 1);
            return true;
        }
        return false;
    });
    return died ? 1 : 0;
}

// ---- Waking --------------------------------------------------------------------

void actor_WakeInRadius(Entity *e, int32_t radiusTiles)
{
    e->moveX = 0;
    e->moveY = 0;
    e->jump = 0;
    if (!girl) return;
    float dx = e->x - girl->x;
    float dy = e->y - girl->y;
    float r = 32.0f * (float)radiusTiles;
    if (dx * dx + dy * dy < r * r && e->stun <= 0) {
        e->attack = 1;
        e->param = 0;   // the dormant mode ends
    }
}

int32_t actor_ActivateNear(Entity *e)
{
    if (e->param == 2 || e->param == 3) return e->active;   // woken only by a link
    if (!e->active) {
        bool near = false;
        if (girl) {
            float dx = e->x - girl->x;
            float dy = e->y - girl->y;
            near = fabsf(dx) < 512.0f && fabsf(dy) < 512.0f;
        }
        if (near) {
            e->active = 1;
        } else {
            e->moveX = 0;
            e->moveY = 0;
            e->attack = 0;
            e->jump = 0;
            e->counter = 0;
        }
    }
    return e->active;
}

int32_t actor_CheckActive(Entity *e)
{
    if (e->param == 2 || e->param == 3) return e->active;
    if (e->active) return 1;
    if (!girl) {
        e->moveX = 0;
        e->moveY = 0;
        e->attack = 0;
        e->jump = 0;
        e->counter = 0;
        return e->active;
    }
    float dx = e->x - girl->x;
    float dy = e->y - girl->y;
    if (fabsf(dx) < 864.0f && fabsf(dy) < 512.0f) {
        e->active = 1;
    } else {
        e->moveX = 0;
        e->moveY = 0;
        e->attack = 0;
        e->jump = 0;
        e->counter = 0;
    }
    // Asleep actors in the update zone still move (they fall and settle).
    if (fabsf(dx) < 1280.0f && dy > -2400.0f && dy < 640.0f) return 1;
    return e->active;
}

void actor_ProbeTiles(Entity *e, int32_t *left, int32_t *right, int32_t *below, int32_t *above)
{
    *left = *right = *below = *above = 0;
    BodyBox b;
    if (!collide_BodyBoxHere(e, &b)) return;
    int32_t reach = math_TruncF(e->maxSpeed);
    if (reach < 0) reach = 0;
    if (reach > 1024) reach = 1024;   // a probe never looks further than a few cells
    auto anyIn = [](int32_t c0, int32_t c1, int32_t r0, int32_t r1) {
        for (int32_t r = r0; r <= r1; r++)
            for (int32_t c = c0; c <= c1; c++)
                if (tileAt(c, r) != TILE_EMPTY) return 1;
        return 0;
    };
    int32_t rowT = cellOf(b.top), rowB = cellOf(b.bottom);
    int32_t colL = cellOf(b.left), colR = cellOf(b.right);
    *left = anyIn(cellOf(b.left - 24 - reach), cellOf(b.left - 24), rowT, rowB);
    *right = anyIn(cellOf(b.right + 24), cellOf(b.right + 24 + reach), rowT, rowB);
    *below = anyIn(colL, colR, cellOf(b.bottom + 24), cellOf(b.bottom + 24 + reach));
    *above = anyIn(colL, colR, cellOf(b.top - 24 - reach), cellOf(b.top - 24));
}
