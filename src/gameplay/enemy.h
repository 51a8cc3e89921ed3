// enemy.h — the parts of an enemy's update that every walking kind shares.
// A kind's think writes intents in the think pass; its update, in the act
// pass, runs these steps around its own action switch: the begin step and
// the latch, the kicks and hits other modules left in the record, blood
// sprays, the walker movement with its sub-steps, and the hand-off of its
// points and combo to scoring. Neighbourhood searches all walk the 3 x 3
// grid cells in one order: rows top to bottom, each row left to right, each
// cell in its list order.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"
#include "gameplay/motion.h"

// The working position and velocity of one update; the movement applies them.
struct EnemyWork {
    float x, y;
    MoveRecord v;
};

// One bit per ObjectType, for the body filters of the gathers.
constexpr uint32_t enemy_KindBit(int32_t type) { return 1u << (uint32_t)type; }

// What the movement takes as bodies besides the doors.
struct EnemyMoveRules {
    uint32_t liveKinds;        // kinds that stop the walker while their health is above 0
    int32_t  heroineIsBody;    // the heroine stops it too (while alive)
    // Runs after each sub-step's position update (may be null). Returning
    // true stops the movement at once: the hook has taken the walker out of
    // the world, so it is neither settled nor linked back into the grid.
    bool (*afterSubStep)(Entity *e);
};

// Kinds of the movement's door chain: taken whatever their health.
constexpr uint32_t ENEMY_DOOR_KINDS = enemy_KindBit(OBJ_BREAKABLE_DOOR) | enemy_KindBit(OBJ_DOOR_V) |
                                      enemy_KindBit(OBJ_DOOR_H) | enemy_KindBit(OBJ_DOOR_H_BACK);

// The start of an update: entityPrev := e, prevContacts := contacts, the
// previous latched intents and phases saved; w from e's position and velocity.
void enemy_Begin(Entity *e, EnemyWork *w);
// Intents latched for this step; a released attack or jump clears its phase.
void enemy_Latch(Entity *e);
// The first lines of an update for the kinds that wake with a sound (a
// negative wakeSound: none) and leave the world once dead: the activity
// check, the waking sound, and the removal of a dead body. False when the
// update ends here.
bool enemy_WakeOrRemove(Entity *e, int32_t wakeSound);

// The animation back to the first frame of its action; a new action from its start.
void enemy_ResetAnim(Entity *e);
void enemy_SetAction(Entity *e, int32_t action);

// "A point": n points, and n more while the blood meter is full.
void enemy_AddPoints(Entity *e, int32_t n);
// The hand-off: e's combo := the heroine's, then score_RegisterHit.
void enemy_Score(Entity *e, int32_t timed, int32_t doubled, int32_t kill, int32_t bigKill);
// A flash: the heroine's combo + 1, a hit flash above e, the combo sound
// from e and rumble preset 8.
void enemy_Flash(Entity *e);
// e bursts into gibs that keep (vx, vy).
void enemy_Gib(Entity *e, float vx, float vy);
// Height (y2 - y1) of e's current body box, 0 when the frame has none.
int32_t enemy_BodyHeight(const Entity *e);

// A kick the heroine left in e: 0 when none; otherwise the kick direction,
// which is consumed (kickDir := 0), with both combo timers set to 90.
int32_t enemy_TakeKick(Entity *e);

// The blood-spray velocity: three rand_Next draws in order r1, r2, r3;
// s = 3 + r1 / 32767, vx = 4 s sin(pi/4) r2 / 32767 (negated unless e's
// hitDir > 0), vy = -4 s cos(pi/4) r3 / 32767.
void enemy_SprayVelocity(const Entity *e, float *vx, float *vy);
// One blood pair: FX_WOUND then FX_SPLATTER owned by e at its hit point
// (hitOffsetX, hitOffsetY), both with one spray velocity.
void enemy_BloodPair(Entity *e);

// n FX_SPLATTER at the world point (x, y), each with one spray velocity
// (FX_SPLATTER takes a point, not an offset from e).
void enemy_Splatters(Entity *e, int32_t n, float x, float y);

// A floor cell for the ledge and ice tests: solid or ice; nothing outside the map.
bool enemy_FirmCell(int32_t cx, int32_t cy);
// One span against another (edges inclusive): an edge of a inside b, or a
// strictly containing b.
bool enemy_SpansOverlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1);

// The unit vector (dx, dy) / |(dx, dy)|; two bodies at one point (length 0)
// give the fixed direction straight up (0, -1).
void enemy_Direction(float dx, float dy, float *ux, float *uy);

// Visits the entities of the 3 x 3 grid cells around (cx, cy) in the walk
// order; cells outside the grid hold nothing. visit returning true stops the
// walk, and so does the return value.
typedef bool (*EnemyVisitFn)(Entity *o, void *ctx);
bool enemy_ForNeighbours(int32_t cx, int32_t cy, EnemyVisitFn visit, void *ctx);
// The same walk with the visit inlined, for the hot per-step queries.
template <typename Visit>
inline bool enemy_EachNeighbour(int32_t cx, int32_t cy, Visit &&visit)
{
    for (int32_t y = cy - 1; y <= cy + 1; y++) {
        for (int32_t x = cx - 1; x <= cx + 1; x++) {
            Entity **head = grid_Cell(x, y);
            if (!head) continue;
            for (Entity *o = *head; o;) {
                Entity *next = o->gridNext;
                if (visit(o)) return true;
                o = next;
            }
        }
    }
    return false;
}
// The same walk over the body lists only: for a visit that does nothing
// with an entity of a passive kind (GRID_PASSIVE_KINDS), it visits the rest
// in the same order.
template <typename Visit>
inline bool enemy_EachBodyNeighbour(int32_t cx, int32_t cy, Visit &&visit)
{
    for (int32_t y = cy - 1; y <= cy + 1; y++) {
        for (int32_t x = cx - 1; x <= cx + 1; x++) {
            Entity **head = grid_BodyCell(x, y);
            if (!head) continue;
            for (Entity *o = *head; o;) {
                Entity *next = o->bodyNext;
                if (visit(o)) return true;
                o = next;
            }
        }
    }
    return false;
}
// A chainNext chain, in walk order, of the entities around (x, y) other than
// self whose kind is in anyKinds, or in liveKinds with health above 0, plus
// the heroine while alive when heroine is set. Null when none.
Entity *enemy_Gather(const Entity *self, float x, float y, uint32_t liveKinds, uint32_t anyKinds,
                     int32_t heroine);

// The walker movement. prevX, prevY := x, y; out of the grid cell;
// move_StepWalker to the working position; then the working velocity in
// trunc(|v| + 1) sub-steps with contact sensing against the doors and the
// bodies of rules; the overlap check that falls back to the saved pose; back
// into the grid. e's vx, vy end as the applied velocity. Returns true when
// the rules' afterSubStep hook stopped it (the walker left the world).
bool enemy_MoveWalker(Entity *e, EnemyWork *w, const EnemyMoveRules *rules);
// A velocity faster than 7 x the heroine's knockSpeed is scaled down to it.
void enemy_CapSpeed(Entity *e);
