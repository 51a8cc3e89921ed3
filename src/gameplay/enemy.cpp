// enemy.cpp — the shared steps of the enemies' updates.
#include "gameplay/enemy.h"

#include "gameplay/gib.h"

#include <cmath>

#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"

namespace {

constexpr float SIN_QUARTER_PI = 0.70710677f;   // sin(pi/4) = cos(pi/4) in single precision
constexpr int32_t MAX_SUB_STEPS = 4096;         // far above any speed the game reaches
constexpr int32_t MAX_WALK_BODIES = 4096;       // more fall back to following the chain
constexpr int32_t FEW_WALK_BODIES = 8;          // up to this many bodies get no reach boxes

// Step state: the body chain of the walker being moved, laid out in chain
// order, so that each sub-step's body test reads an array instead of
// following the links again.
BodyProbe walkBodies[MAX_WALK_BODIES];

}   // namespace

void enemy_Begin(Entity *e, EnemyWork *w)
{
    entityPrev = *e;
    for (int i = 0; i < CONTACT_COUNT; i++) e->prevContacts[i] = e->contacts[i];
    e->prevMoveX = e->lastMoveX;
    e->stateSeen = e->lastMoveY;
    e->prevAttackPhase = e->attackPhase;
    e->prevJumpPhase = e->jumpPhase;
    w->x = e->x;
    w->y = e->y;
    w->v.vx = e->vx;
    w->v.vy = e->vy;
}

bool enemy_WakeOrRemove(Entity *e, int32_t wakeSound)
{
    bool wasAwake = e->active != 0;
    if (!actor_CheckActive(e) && !e->active) return false;
    if (wakeSound >= 0 && !wasAwake && e->active) sfx_Request(e, wakeSound);
    if (e->health <= 0) {
        e->health = 0;
        entity_Remove(e);
        return false;
    }
    return true;
}

void enemy_Latch(Entity *e)
{
    e->lastMoveX = e->moveX;
    e->lastMoveY = e->moveY;
    if (!e->attack) e->attackPhase = 0;
    if (!e->jump) e->jumpPhase = 0;
}

void enemy_ResetAnim(Entity *e)
{
    e->frame = 0;
    e->frameTicks = 0;
    e->frameTime = 0.0f;
}

void enemy_SetAction(Entity *e, int32_t action)
{
    e->action = action;
    enemy_ResetAnim(e);
}

void enemy_AddPoints(Entity *e, int32_t n)
{
    e->pendingPoints += n;
    if (GIRL_POWER >= GIRL_POWER_FULL) e->pendingPoints += n;
}

void enemy_Score(Entity *e, int32_t timed, int32_t doubled, int32_t kill, int32_t bigKill)
{
    if (girl) e->combo = girl->combo;
    score_RegisterHit(e, timed, doubled, kill, bigKill);
}

int32_t enemy_BodyHeight(const Entity *e)
{
    const SpriteFrame *f = frames_Get(e->type, e->action, e->frame);
    if (!f || !f->bodyBox.present) return 0;
    return f->bodyBox.y2 - f->bodyBox.y1;
}

void enemy_Flash(Entity *e)
{
    if (girl) girl->combo += 1;
    fx_Spawn(nullptr, FX_HIT_FLASH, e->x, e->y - (float)enemy_BodyHeight(e), 0.0f, 0.0f);
    sfx_Request(e, SND_HIT_COMBO_UP);
    rumbleRequest[8] = 1;
}

void enemy_Gib(Entity *e, float vx, float vy) { gib_Burst(e, vx, vy); }

int32_t enemy_TakeKick(Entity *e)
{
    int32_t dir = e->kickDir;
    if (dir == 0) return 0;
    e->kickDir = 0;
    e->comboTimer = 90;
    if (girl) girl->comboTimer = 90;
    return dir;
}

void enemy_SprayVelocity(const Entity *e, float *vx, float *vy)
{
    int32_t r1 = rand_Next();
    int32_t r2 = rand_Next();
    int32_t r3 = rand_Next();
    float s = 3.0f + (float)r1 / 32767.0f;
    float x = 4.0f * s * SIN_QUARTER_PI * (float)r2 / 32767.0f;
    if (!(e->hitDir > 0)) x = -x;
    *vx = x;
    *vy = -4.0f * s * SIN_QUARTER_PI * (float)r3 / 32767.0f;
}

void enemy_BloodPair(Entity *e)
{
    float vx, vy;
    enemy_SprayVelocity(e, &vx, &vy);
    fx_Spawn(e, FX_WOUND, e->hitOffsetX, e->hitOffsetY, vx, vy);
    fx_Spawn(e, FX_SPLATTER, e->hitOffsetX, e->hitOffsetY, vx, vy);
}

void enemy_Splatters(Entity *e, int32_t n, float x, float y)
{
    for (int32_t i = 0; i < n; i++) {
        float vx, vy;
        enemy_SprayVelocity(e, &vx, &vy);
        fx_Spawn(e, FX_SPLATTER, x, y, vx, vy);
    }
}

bool enemy_FirmCell(int32_t cx, int32_t cy)
{
    if (!map_CellInside(cx, cy)) return false;
    int32_t k = map_LogicAt(cx, cy);
    return k == TILE_SOLID || k == TILE_ICE;
}

bool enemy_SpansOverlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1)
{
    return (a0 >= b0 && a0 <= b1) || (a1 >= b0 && a1 <= b1) || (a0 < b0 && b1 < a1);
}

void enemy_Direction(float dx, float dy, float *ux, float *uy)
{
    float d = sqrtf(dx * dx + dy * dy);
    if (!(d > 0.0f) || !std::isfinite(d)) {
        *ux = 0.0f;
        *uy = -1.0f;
        return;
    }
    *ux = dx / d;
    *uy = dy / d;
}

bool enemy_ForNeighbours(int32_t cx, int32_t cy, EnemyVisitFn visit, void *ctx)
{
    return enemy_EachNeighbour(cx, cy, [&](Entity *o) { return visit(o, ctx); });
}

namespace {

struct GatherCtx {
    const Entity *self;
    uint32_t liveKinds, anyKinds;
    int32_t heroine;
    Entity *head;
    Entity **tail;
};

bool gatherVisit(Entity *o, void *p)
{
    GatherCtx *c = (GatherCtx *)p;
    if (o == c->self || o->type < 0 || o->type >= OBJ_TYPE_COUNT) return false;
    uint32_t bit = enemy_KindBit(o->type);
    bool take;
    if (o->type == OBJ_GIRL) take = c->heroine && o->health > 0;
    else take = (c->anyKinds & bit) || ((c->liveKinds & bit) && o->health > 0);
    if (take) {
        *c->tail = o;
        c->tail = &o->chainNext;
    }
    return false;
}

}   // namespace

Entity *enemy_Gather(const Entity *self, float x, float y, uint32_t liveKinds, uint32_t anyKinds,
                     int32_t heroine)
{
    GatherCtx c = { self, liveKinds, anyKinds, heroine, nullptr, nullptr };
    c.tail = &c.head;
    int32_t cx = grid_CellOf(x), cy = grid_CellOf(y);
    // The heroine is a body kind; a filter naming only body kinds takes
    // nothing from the passive ones.
    if (((liveKinds | anyKinds) & ~GRID_BODY_KINDS) == 0)
        enemy_EachBodyNeighbour(cx, cy, [&c](Entity *o) { return gatherVisit(o, &c); });
    else
        enemy_EachNeighbour(cx, cy, [&c](Entity *o) { return gatherVisit(o, &c); });
    *c.tail = nullptr;
    return c.head;
}

namespace {

// What the movement's gather leaves for the sub-steps' body tests.
struct WalkGather {
    int32_t probes;     // members laid out in walkBodies (those that may stop the walker)
    bool complete;      // walkBodies holds every such member (none past MAX_WALK_BODIES)
    bool windowed;      // members out of reach of window were left out
    BodyBox window;     // holds the walker's body box at every sub-step (see windowOf)
};

// A box holding the walker's body box at each of its sub-steps: its box at
// its settled position widened by the whole step's speed and two units for
// the rounding of the sub-steps' sums. The sensing of a walker between the
// sub-steps changes its position only, never its pose; the body test checks
// its box against the window all the same and answers from the whole chain
// when a box lies outside. False when there is no such box worth having.
bool windowOf(const Entity *e, const MoveRecord &v, BodyBox *out)
{
    float ax = fabsf(v.vx), ay = fabsf(v.vy);
    if (!(ax < 64.0f && ay < 64.0f) || !collide_BodyBoxHere(e, out)) return false;
    int32_t mx = (int32_t)ax + 2, my = (int32_t)ay + 2;
    out->left = math_EdgeAt(out->left, -mx);
    out->right = math_EdgeAt(out->right, mx);
    out->top = math_EdgeAt(out->top, -my);
    out->bottom = math_EdgeAt(out->bottom, my);
    return true;
}

// The movement's gather and its split in one walk: the chain
// enemy_Gather(e, x, y, liveKinds, ENEMY_DOOR_KINDS, heroine) would make,
// parted into the members of the door kinds and the rest, each part in the
// walk order, with every chainNext as that gather followed by the split
// leaves it. The bodies that may stop the walker go into walkBodies, in the
// chain's order: every one while there are at most FEW_WALK_BODIES of them
// or no window; in a crowd, with their reach boxes, only those whose reach
// meets the window (a member whose reach misses it cannot meet the walker's
// body box inside it, and the test does nothing for such a member). Without
// probes wanted (a walker that does not move) only the chains are made.
// Doors are never live kinds (liveKinds holds none of them).
WalkGather gatherDoorsAndBodies(const Entity *e, float x, float y, uint32_t liveKinds, int32_t heroine,
                                bool wantProbes, const MoveRecord &v, Entity **doors, Entity **bodies)
{
    WalkGather g = {};
    g.complete = true;
    bool window = wantProbes && windowOf(e, v, &g.window);
    Entity **dt = doors, **bt = bodies;
    int32_t taken = 0, n = 0;
    bool crowd = false;
    // The kind bounds of the kind met last (a crowd is mostly of one kind).
    int32_t lastKind = -1;
    BodyBox offsets = {};
    bool kindHasReach = false;
    // The walk of enemy_EachBodyNeighbour, or of enemy_EachNeighbour when a
    // passive kind may be taken, written out: it is the hot loop of a crowd.
    bool bodyLists = ((liveKinds | ENEMY_DOOR_KINDS) & ~GRID_BODY_KINDS) == 0;
    int32_t cx = grid_CellOf(x), cy = grid_CellOf(y);
    for (int32_t gy = cy - 1; gy <= cy + 1; gy++) {
        for (int32_t gx = cx - 1; gx <= cx + 1; gx++) {
            Entity **head = bodyLists ? grid_BodyCell(gx, gy) : grid_Cell(gx, gy);
            if (!head) continue;
            for (Entity *o = *head, *next; o; o = next) {
                next = bodyLists ? o->bodyNext : o->gridNext;
                if (o == e || o->type < 0 || o->type >= OBJ_TYPE_COUNT) continue;
                uint32_t bit = enemy_KindBit(o->type);
                if (ENEMY_DOOR_KINDS & bit) {
                    *dt = o;
                    dt = &o->chainNext;
                    continue;
                }
                bool take = o->type == OBJ_GIRL ? heroine && o->health > 0 : (liveKinds & bit) && o->health > 0;
                if (!take) continue;
                *bt = o;
                bt = &o->chainNext;
                if (!wantProbes) continue;
                taken++;
                if (window && !crowd && taken > FEW_WALK_BODIES) {
                    // A crowd after all: the members laid out so far are
                    // kept to those in reach too, in their order.
                    crowd = true;
                    int32_t kept = 0;
                    for (int32_t i = 0; i < n; i++)
                        if (collide_ProbeInReach(&walkBodies[i], g.window)) walkBodies[kept++] = walkBodies[i];
                    n = kept;
                }
                int32_t bx = math_TruncF(o->x), by = math_TruncF(o->y);
                BodyBox reach = {};
                bool hasReach = false;
                if (crowd) {
                    // collide_ProbeInReach, with the kind's bounds held and
                    // nothing written for a member out of reach.
                    if (o->type != lastKind) {
                        bool empty;
                        kindHasReach = collide_KindReach(o->type, &offsets, &empty);
                        lastKind = o->type;
                    }
                    if (kindHasReach) {
                        reach.left = math_EdgeAt(bx, offsets.left);
                        reach.right = math_EdgeAt(bx, offsets.right);
                        reach.top = math_EdgeAt(by, offsets.top);
                        reach.bottom = math_EdgeAt(by, offsets.bottom);
                        if (collide_ReachMisses(reach, g.window)) continue;
                        hasReach = true;
                    }
                }
                if (n >= MAX_WALK_BODIES) {
                    g.complete = false;
                    continue;
                }
                BodyProbe &p = walkBodies[n];
                p.o = o;
                p.kind = o->type;
                p.baseX = bx;
                p.baseY = by;
                p.known = 0;
                p.reach = reach;
                p.hasReach = hasReach;
                n++;
            }
        }
    }
    *dt = nullptr;
    *bt = nullptr;
    g.probes = n;
    g.windowed = crowd;
    return g;
}

int32_t subStepCount(float len)
{
    if (!(len < (float)MAX_SUB_STEPS)) return MAX_SUB_STEPS;   // also a NaN speed: bounded
    return (int32_t)(len + 1.0f);
}

}   // namespace

bool enemy_MoveWalker(Entity *e, EnemyWork *w, const EnemyMoveRules *rules)
{
    e->prevX = e->x;
    e->prevY = e->y;
    grid_Unlink(e);
    move_StepWalker(e, &w->v, &entityPrev, w->x, w->y, e->prevX, e->prevY, e->prevVx, e->prevVy);

    // Doors are taken whatever their health; the bodies only while alive.
    // Doors are never live kinds, so one gather splits into two chains.
    // The array stands for the chain while nothing can relink, move or
    // re-pose its members between the sub-steps: no hook runs (the body
    // test changes only their speeds), and it holds every member that may
    // stop the walker.
    float len = sqrtf(w->v.vx * w->v.vx + w->v.vy * w->v.vy);
    bool wantProbes = !rules->afterSubStep && len > 0.0f;
    Entity *doors, *bodies;
    WalkGather g = gatherDoorsAndBodies(e, w->x, w->y, rules->liveKinds & ~ENEMY_DOOR_KINDS, rules->heroineIsBody,
                                        wantProbes, w->v, &doors, &bodies);
    bool listed = wantProbes && g.complete;
    const BodyBox *window = g.windowed ? &g.window : nullptr;

    e->vx = w->v.vx;
    e->vy = w->v.vy;
    if (len > 0.0f) {
        int32_t n = subStepCount(len);
        float dx = w->v.vx / (float)n;
        float dy = w->v.vy / (float)n;
        const int32_t *c = e->contacts;
        for (int32_t i = 0; i < n; i++) {
            float px = e->x + dx;
            float py = e->y + dy;
            collide_SenseContacts(e, px, py, doors);
            bool left = c[CONTACT_LEFT_OVERLAP] != 0, right = c[CONTACT_RIGHT_OVERLAP] != 0;
            bool ceil = c[CONTACT_CEIL_OVERLAP] != 0, floor = c[CONTACT_FLOOR_OVERLAP] != 0;
            if (left != right) break;
            if (ceil && !floor) {
                if (e->vy < 0.0f) e->vy = 0.0f;
                break;
            }
            if (floor && !ceil) {
                if (e->vy > 0.0f) e->vy = 0.0f;
                break;
            }
            if (c[CONTACT_FLOOR_TOUCH] &&
                (listed ? actor_CollideProbes(e, walkBodies, g.probes, window, bodies) : actor_CollideBodies(e, bodies))) {
                // Walked into a body: this sub-step keeps only its y part and
                // the walker makes no more headway in x.
                px -= dx;
                dx = 0.0f;
                if (e->onIce && e->vx != 0.0f) e->vx = -0.75f * e->vx;
            }
            e->x = px;
            e->y = py;
            if (rules->afterSubStep && rules->afterSubStep(e)) return true;
            if (e->vy > 0.0f && c[CONTACT_FLOOR_TOUCH]) {
                e->vy = 0.0f;
                break;
            }
        }
    }

    e->contacts[CONTACT_LEFT_OVERLAP] = 0;
    e->contacts[CONTACT_RIGHT_OVERLAP] = 0;
    e->contacts[CONTACT_CEIL_OVERLAP] = 0;
    e->contacts[CONTACT_FLOOR_OVERLAP] = 0;
    collide_SenseContacts(e, e->x, e->y, doors);
    const int32_t *c = e->contacts;
    if (c[CONTACT_LEFT_OVERLAP] || c[CONTACT_RIGHT_OVERLAP] || c[CONTACT_CEIL_OVERLAP] || c[CONTACT_FLOOR_OVERLAP]) {
        int32_t restored = 0;
        actor_RestorePose(e, e->prevX, e->prevY, e->prevVx, e->prevVy, &entityPrev, &restored);
    }
    grid_Relink(e);
    return false;
}

void enemy_CapSpeed(Entity *e)
{
    if (!girl) return;
    float cap = 7.0f * girl->knockSpeed;
    float len2 = e->vx * e->vx + e->vy * e->vy;
    if (!(len2 > cap * cap)) return;
    float s = cap / sqrtf(len2);
    e->vx = e->vx * s;
    e->vy = e->vy * s;
}
