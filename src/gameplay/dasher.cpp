// dasher.cpp — the dasher's think, its update and its two-dimensional mover.
#include "gameplay/dasher.h"

#include <cmath>

#include "gameplay/combat.h"
#include "gameplay/enemy.h"
#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "services/audio.h"

namespace {

enum {
    COMBO_STEPS = 90,
    HIT_RECOVERY = -60,
    // The sign of the stun picks the branch in actionStep: a positive one like this counts down
    // and then lets the animation finish, a negative one counts up with extra drag.
    HIT_STUN = 20,
    HIT_DAMAGE = 55,
    MAX_SLIDE = 64,      // bound of the overlap escapes (a unit per step)
};

// Compared with a squared distance, which saves the square root: 864 * 864 = 746496.
constexpr float FAR2 = 746496.0f;   // 864 units: it hurries three times as fast

// Any tile other than TILE_EMPTY counts as blocking here, whatever its kind.
bool solidCell(int32_t cx, int32_t cy) { return map_LogicAt(cx, cy) != TILE_EMPTY; }

// Both ranges include their ends and may come in either order. dasher_Think relies on that when it
// scans upwards: rows 9 to 6 are swapped and scanned as 6 to 9.
bool anySolid(int32_t c0, int32_t c1, int32_t r0, int32_t r1)
{
    if (c0 > c1) { int32_t t = c0; c0 = c1; c1 = t; }
    if (r0 > r1) { int32_t t = r0; r0 = r1; r1 = t; }
    for (int32_t r = r0; r <= r1; r++)
        for (int32_t c = c0; c <= c1; c++)
            if (solidCell(c, r)) return true;
    return false;
}

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Each side starts open; freeSides only ever closes them.
struct Free {
    bool l = true, r = true, u = true, d = true;
};

// Tells dasher_Think which sides of box b are open. Neighbouring dashers and doors are grown by 2
// units, so a side closes shortly before contact: with b.right at 100 and a neighbour starting at
// 101, oL is 99 and the right side is closed.
Free freeSides(Entity *e, const BodyBox &b)
{
    Free f;
    enemy_EachNeighbour(grid_CellOf(e->x), grid_CellOf(e->y), [&](Entity *o) {
        if (o == e || !(o->type == OBJ_DASHER || o->type == OBJ_BREAKABLE_DOOR || o->type == OBJ_DOOR_V)) return false;
        BodyBox ob;
        if (!collide_BodyBoxAt(o, o->x, o->y, &ob)) return false;
        int32_t oL = ob.left - 2, oR = ob.right + 2, oT = ob.top - 2, oB = ob.bottom + 2;
        // The first two tests catch an edge of b inside the neighbour's span; the third catches a
        // b that is larger and sticks out at both ends.
        if (within(b.top, oT, oB) || within(b.bottom, oT, oB) || (b.top < oT && b.bottom > oB)) {
            // The edge must lie short of the neighbour's far side, so a body that already reaches
            // past it is not held back by it.
            if (oL <= b.right && b.right < oR) f.r = false;
            if (oL < b.left && b.left <= oR) f.l = false;
        }
        if (within(b.left, oL, oR) || within(b.right, oL, oR) || (b.left < oL && b.right > oR)) {
            if (oT < b.top && b.top <= oB) f.u = false;
            if (oT <= b.bottom && b.bottom < oB) f.d = false;
        }
        return false;
    });
    // The last two results are below and above, in that order, and go to d and u.
    int32_t pl, pr, pb, pa;
    actor_ProbeTiles(e, &pl, &pr, &pb, &pa);
    if (pl) f.l = false;
    if (pr) f.r = false;
    if (pb) f.d = false;
    if (pa) f.u = false;
    return f;
}

// A vertical sidestep of the horizontal-first mode.
void sidestepVertically(Entity *e, const Free &f, const BodyBox &b, const BodyBox &h)
{
    // Turning at an obstacle and starting to move each cost one count. From -1 the count runs -2,
    // -3, -4, -5, and the last one puts cooldown at 1, which hands control back to the
    // vertical-first mode of dasher_Think.
    if ((e->moveY > 0 && !f.d) || (e->moveY < 0 && !f.u)) {
        e->moveY = -e->moveY;
        e->cooldown -= 1;
    } else if (e->moveY == 0) {
        // y grows downwards, so 1 heads down when the body is wholly above her; in the other cases
        // it goes up.
        e->moveY = b.bottom < h.top ? 1 : -1;
        e->cooldown -= 1;
    }
    if (e->cooldown < -4) e->cooldown = 1;
}

// Turns the latched direction into velocity and leaves the movement itself to dasher_Move.
void fly(Entity *e, EnemyWork *w)
{
    MoveRecord &v = w->v;
    anim_Step(e);
    float f = 1.0f;
    if (girl) {
        float dx = girl->x - e->x, dy = girl->y - e->y;
        // The factor multiplies the acceleration only; maxSpeed still caps the result.
        if (dx * dx + dy * dy > FAR2) f = 3.0f;
    }
    // The cap comes before the damping, so the speed returned is at most maxSpeed * decel. With no
    // direction (m of 0) the damping still applies, which lets the old speed fade when decel is
    // below 1.
    auto axis = [&](float s, int32_t m) {
        s += (float)m * f * e->accel;
        if (s > e->maxSpeed) s = e->maxSpeed;
        if (s < -e->maxSpeed) s = -e->maxSpeed;
        return s * e->decel;
    };
    v.vx = axis(v.vx, e->lastMoveX);
    v.vy = axis(v.vy, e->lastMoveY);
    // Two dashers flying at each other stop at their touching edges.
    BodyBox b;
    if (!collide_BodyBoxAt(e, e->x, e->y, &b)) return;
    enemy_EachNeighbour(grid_CellOf(e->x), grid_CellOf(e->y), [&](Entity *o) {
        if (o == e || o->type != OBJ_DASHER) return false;
        BodyBox ob;
        if (!collide_BodyBoxAt(o, o->x, o->y, &ob)) return false;
        // Only the component that presses into the other dasher is cancelled, so the two can still
        // part or slide along each other.
        if (enemy_SpansOverlap(b.top, b.bottom, ob.top, ob.bottom)) {
            if (v.vx > 0.0f && b.left < ob.left && ob.left <= b.right) v.vx = 0.0f;
            if (v.vx < 0.0f && b.left <= ob.right && ob.right < b.right) v.vx = 0.0f;
        }
        if (enemy_SpansOverlap(b.left, b.right, ob.left, ob.right)) {
            if (v.vy > 0.0f && b.top < ob.top && ob.top <= b.bottom) v.vy = 0.0f;
            if (v.vy < 0.0f && b.top <= ob.bottom && ob.bottom < b.bottom) v.vy = 0.0f;
        }
        return false;
    });
}

// The attack runs FLY, WINDUP, DASH, RECOVER and back to FLY. Steering happens only in FLY without
// a pending attack; the other actions set or damp the velocity themselves.
void actionStep(Entity *e, EnemyWork *w)
{
    MoveRecord &v = w->v;
    switch (e->action) {
    case DASHER_ACT_FLY:
        if (e->attack) anim_StepThen(e, DASHER_ACT_WINDUP);
        else fly(e, w);
        break;
    case DASHER_ACT_WINDUP:
        // Limited to the first tick of the first frame, so that the sound is not requested on each
        // step of the windup.
        if (e->frame == 0 && e->frameTicks == 1) sfx_Request(e, SND_GLORBDASH);
        anim_StepThen(e, DASHER_ACT_DASH);
        // The decision is used up here, and counter, rewritten on each windup step, takes over in
        // holding back dasher_Think. dasher_Update lowers it before the action runs, so a value of
        // 10 would give nine driven dash steps and end the dash on the tenth.
        e->attack = 0;
        v.vx = 0.0f;
        v.vy = 0.0f;
        e->counter = DASHER_DASH_STEPS;
        // The dash needs a serial that differs from the last one, since hitLog compares serials to
        // tell whether a victim was already resolved. It stays fixed during DASH, so the whole
        // dash counts as one swing. The range test protects the table.
        if (e->id >= 0 && e->id < MAX_LEVEL_ENTITIES) attackSerial[e->id] += 1;
        break;
    case DASHER_ACT_DASH: {
        anim_StepHold(e);
        // Facing 0 is left. Only a touch on the leading side ends the dash; brushing a wall behind
        // does not.
        bool wall = (e->contacts[CONTACT_LEFT_TOUCH] && e->facing == 0) ||
                    (e->contacts[CONTACT_RIGHT_TOUCH] && e->facing == 1);
        if (wall || e->counter == 0) {
            enemy_SetAction(e, DASHER_ACT_RECOVER);
        } else {
            // Set anew on each step, so neither drag nor acceleration changes the dash speed.
            v.vx = e->facing ? 2.0f * e->maxSpeed : -2.0f * e->maxSpeed;
            combat_ResolveAttack(e);
        }
        break;
    }
    case DASHER_ACT_RECOVER:
        v.vx = 0.0f;
        v.vy = 0.0f;
        anim_StepThen(e, DASHER_ACT_FLY);
        break;
    case DASHER_ACT_HURT:
    case DASHER_ACT_THROWN:
        // A negative stun applies airDrag twice per step, so a kicked body brakes harder: a drag
        // of 0.9 leaves 0.81 of the speed.
        v.vx *= e->airDrag;
        v.vy *= e->airDrag;
        if (e->stun > 0) {
            anim_StepHold(e);
            e->stun -= 1;
        } else if (e->stun == 0) {
            anim_StepThen(e, DASHER_ACT_FLY);
        } else {
            anim_StepHold(e);
            v.vx *= e->airDrag;
            v.vy *= e->airDrag;
            e->stun += 1;
            // Goes to FLY at once when the count reaches 0; otherwise the next step would enter
            // the branch above and play the animation out first.
            if (e->stun == 0) enemy_SetAction(e, DASHER_ACT_FLY);
        }
        break;
    default:
        break;
    }
}

// Blood of a hit or a death: pairs at the wound while alive, else single
// splatters where it is.
void blood(Entity *e, int32_t n)
{
    if (e->health <= 0) {
        enemy_Splatters(e, n, e->x, e->y);
        return;
    }
    for (int32_t i = 0; i < n; i++) enemy_BloodPair(e);
}

void scoreKill(Entity *e)
{
    enemy_AddPoints(e, 3);
    enemy_Score(e, 1, 1, 1, 1);
}

// A blow or a kick ends any pending dash: it never dashes later on an old decision.
void dropDash(Entity *e)
{
    // A positive counter would keep dasher_Think from deciding anything, so it goes together with
    // the attack; zero or negative values are left as they are.
    e->attack = 0;
    if (e->counter > 0) e->counter = 0;
}

// Takes no health. The negative stun selects the count-up branch of the HURT action. A side kick
// throws the body straight up, other kicks throw it the way she faces, or to the right when there
// is no girl.
void kickReaction(Entity *e, EnemyWork *w)
{
    Entity *g = girl;
    dropDash(e);
    enemy_SetAction(e, DASHER_ACT_HURT);
    e->stun = -DASHER_KICK_STEPS;
    if (g && g->action == GIRL_ACT_SIDE_KICK) {
        w->v.vx = 0.0f;
        w->v.vy = -45.0f;
    } else {
        w->v.vx = g && g->facing == 0 ? -45.0f : 45.0f;
        w->v.vy = -5.0f;
    }
    e->kickDir = 0;
}

// Runs after kickReaction when both arrive in one step, so its stun and velocity replace those of
// the kick.
void hitReaction(Entity *e, EnemyWork *w)
{
    Entity *g = girl;
    dropDash(e);
    enemy_SetAction(e, DASHER_ACT_HURT);
    e->counter = HIT_RECOVERY;
    // A fully charged downward blow sets health below zero whatever was left, while a normal one
    // takes HIT_DAMAGE: 100 becomes 45.
    bool charged = g && g->action == GIRL_ACT_CHARGE_DOWN && g->chargeFrames > 21;
    if (charged) e->health = -10;
    else e->health -= HIT_DAMAGE;
    e->stun = HIT_STUN;
    // Straight up is the fallback when there is no girl to push away from.
    float ux = 0.0f, uy = -1.0f;
    if (g) enemy_Direction(e->x - g->x, e->y - g->y, &ux, &uy);
    // The push is almost purely sideways: a direction of (0.6, 0.8) gives 4.8 across and 0.08
    // down.
    w->v.vx = 8.0f * ux;
    w->v.vy = 0.1f * uy;
    e->comboFade = 1.0f;
    e->comboPulse = 1.0f;
    e->pendingHits = 0;
    enemy_AddPoints(e, 3);
    if (g) e->combo = g->combo;
    e->comboTimer = COMBO_STEPS;
    int32_t n = 3;
    if (e->health < 0) {
        sfx_Request(g, SND_HIT_COMBO_UP);
        score_RegisterHit(e, 1, (charged || girlDashFrames > 4) ? 1 : 0, 1, 1);
        n = 5;
    }
    blood(e, n);
    // Marks the hit as handled; left set, it would be applied again on the next step.
    e->hitDir = 0;
}

// ---- the mover -------------------------------------------------------------------------

struct Mover {
    // Working state of one dasher_Move call. px and py are a trial position, copied to the entity
    // only while restored is 0. doors heads a list linked through chainNext, and saved is the
    // state to fall back to.
    Entity *e;
    Entity *doors;
    const Entity *saved;
    float px, py;
    int32_t restored;
};

// Rewrites the contacts of the entity itself, which flag and anyOverlap read. It must follow each
// change of px or py, or they answer for the old position.
void sense(Mover &m) { collide_SenseContacts(m.e, m.px, m.py, m.doors); }
bool flag(const Mover &m, int i) { return m.e->contacts[i] != 0; }

// Puts back the animation but neither position nor velocity. The restored mark then keeps the
// trial position from being committed.
void restoreAnimation(Mover &m)
{
    Entity *e = m.e;
    e->action = m.saved->action;
    e->facing = m.saved->facing;
    e->frame = m.saved->frame;
    e->frameTicks = m.saved->frameTicks;
    e->frameTime = m.saved->frameTime;
    m.restored = 1;
}

void restoreAll(Mover &m)
{
    actor_RestorePose(m.e, m.saved->x, m.saved->y, m.saved->vx, m.saved->vy, m.saved, &m.restored);
}

// Looks at overlaps only; merely touching a surface is a valid resting state.
bool anyOverlap(const Entity *e)
{
    const int32_t *c = e->contacts;
    return c[CONTACT_LEFT_OVERLAP] || c[CONTACT_RIGHT_OVERLAP] || c[CONTACT_CEIL_OVERLAP] || c[CONTACT_FLOOR_OVERLAP];
}

// Out of one side, with the vertical nudge of each unit. Returns false when
// the other side began to overlap (the animation state was put back).
bool outOfSide(Mover &m, int dir)
{
    // Moving left (dir -1) gets out of an overlap on the right, and the reverse.
    int into = dir < 0 ? CONTACT_RIGHT_OVERLAP : CONTACT_LEFT_OVERLAP;
    int other = dir < 0 ? CONTACT_LEFT_OVERLAP : CONTACT_RIGHT_OVERLAP;
    for (int n = 0; n < MAX_SLIDE && flag(m, into); n++) {
        m.px += (float)dir;
        sense(m);
        // The gap is too narrow for the box: leaving one side has pushed it into the other, so
        // more steps would not help.
        if (flag(m, other)) {
            restoreAnimation(m);
            return false;
        }
        bool ceil = flag(m, CONTACT_CEIL_OVERLAP), floor = flag(m, CONTACT_FLOOR_OVERLAP);
        // One unit away from a ceiling or floor met on the way out. It is taken back if it leaves
        // both overlapping, since the body then fits neither way.
        if (ceil != floor) {
            float step = ceil ? 1.0f : -1.0f;
            m.py += step;
            sense(m);
            if (flag(m, CONTACT_CEIL_OVERLAP) && flag(m, CONTACT_FLOOR_OVERLAP)) {
                m.py -= step;
                sense(m);
            }
        }
    }
    return true;
}

void outVertically(Mover &m, int dir)
{
    // Same scheme as outOfSide along y, without the sideways nudge.
    int from = dir > 0 ? CONTACT_CEIL_OVERLAP : CONTACT_FLOOR_OVERLAP;
    int other = dir > 0 ? CONTACT_FLOOR_OVERLAP : CONTACT_CEIL_OVERLAP;
    for (int n = 0; n < MAX_SLIDE && flag(m, from); n++) {
        m.py += (float)dir;
        sense(m);
        if (flag(m, other)) {
            restoreAnimation(m);
            return;
        }
    }
}

// Follows a contact of last step a few units: wall (dx), ceiling or floor (dy).
void keepContact(Mover &m, float dx, float dy, int touch, bool pastRegained, bool returnOnStop)
{
    // Moves one unit at a time until the touch is regained. A step that overlaps is undone, and so
    // is the eighteenth, so at most 17 units are kept. With returnOnStop a failed search goes back
    // to the start instead.
    float sx = m.px, sy = m.py;
    // The contacts may still describe a step that the previous call took back, so they are
    // refreshed before the first test.
    sense(m);
    for (int count = 0;;) {
        if (flag(m, touch) && !(pastRegained && count > 15)) return;
        m.px += dx;
        m.py += dy;
        sense(m);
        bool stop = count > 16;
        // Only overlaps along the axis of travel end the search.
        if (dy == 0.0f) stop = stop || flag(m, CONTACT_LEFT_OVERLAP) || flag(m, CONTACT_RIGHT_OVERLAP);
        else stop = stop || flag(m, CONTACT_CEIL_OVERLAP) || flag(m, CONTACT_FLOOR_OVERLAP);
        if (stop) {
            m.px -= dx;
            m.py -= dy;
            if (returnOnStop) {
                m.px = sx;
                m.py = sy;
            }
            return;
        }
        count++;
    }
}

}   // namespace

void dasher_Register() { world_SetUpdate(OBJ_DASHER, dasher_Update); }

// Chooses moveX, moveY and attack for the step. cooldown is both mode and patience: from 0 up the
// dasher first matches her height, below 0 it first closes in sideways, and each forced start or
// turn moves the count towards the other mode.
void dasher_Think(Entity *e)
{
    if (!e->active) return;
    if (e->param == 1) {
        actor_WakeInRadius(e, 512);
        if (e->attack) e->active = 1;
        return;
    }
    // A running dash, a stun or a pending attack keeps its earlier decision; planning now would
    // overwrite the direction it depends on.
    if (e->counter > 0 || e->stun != 0 || e->attack) return;
    Entity *g = girl;
    BodyBox b, h;
    if (!g || !collide_BodyBoxAt(e, e->x, e->y, &b) || !collide_BodyBoxAt(g, g->x, g->y, &h)) return;
    int32_t gMid = math_TruncF(((float)h.top + (float)h.bottom) * 0.5f);
    Free f = freeSides(e, b);

    bool skipShortcut = false;
    if (e->cooldown >= 0) {
        if (b.top > gMid && f.u) {
            e->moveY = -1;
            e->moveX = 0;
        } else if (b.bottom < gMid && f.d) {
            e->moveY = 1;
            e->moveX = 0;
        } else if (within(gMid, b.top, b.bottom)) {
            e->moveX = 0;
            e->moveY = 0;
            e->cooldown = -1;
        } else {
            // The way up or down is blocked, so it searches sideways for an opening. From 1 the
            // count runs 2, 3, 4, 5, and then it gives up on height and switches to -1.
            e->moveY = 0;
            if ((e->moveX > 0 && !f.r) || (e->moveX < 0 && !f.l)) {
                e->moveX = -e->moveX;
                e->cooldown += 1;
            } else if (e->moveX == 0) {
                e->moveX = b.right < h.left ? 1 : -1;
                e->cooldown += 1;
            }
            if (e->cooldown > 4) e->cooldown = -1;
        }
    } else if (b.right < h.left) {
        if (f.r) {
            e->moveX = 1;
            e->moveY = 0;
        } else {
            e->moveX = 0;
            sidestepVertically(e, f, b, h);
        }
    } else if (h.right < b.left) {
        if (f.l) {
            e->moveX = -1;
            e->moveY = 0;
        } else {
            e->moveX = 0;
            sidestepVertically(e, f, b, h);
            skipShortcut = true;
        }
    } else {
        // The two boxes share columns, so only height is left to correct.
        e->moveX = 0;
        e->moveY = 0;
        e->cooldown = 1;
    }

    // While closing in sideways within 512 units, looks for an open shaft to her height. If the
    // cells above or below the body are empty over that rise, the next plan starts in the
    // vertical-first mode.
    if (e->cooldown < 0 && !skipShortcut && f.l && f.r && fabsf(e->x - g->x) < 512.0f) {
        int32_t rise = math_TruncF(g->y - e->y);
        bool test = false, clear = true;
        if (b.bottom > h.bottom) {
            test = true;
            // rise is negative when she is higher. With b.top at 320 and a rise of -100 the rows
            // are 319 >> 5 = 9 and 219 >> 5 = 6, reversed, which anySolid accepts.
            clear = !anySolid(b.left >> 5, b.right >> 5, (b.top - 1) >> 5, (b.top - 1 + rise) >> 5);
        } else if (b.top < h.top) {
            test = true;
            clear = !anySolid(b.left >> 5, b.right >> 5, (b.bottom + 1) >> 5, (b.bottom + 1 + rise) >> 5);
        }
        if (test && clear) {
            e->moveX = e->x > g->x ? -1 : 1;
            e->moveY = 0;
            e->cooldown = 1;
        }
    }

    // A dash is purely horizontal, so it is considered only when her middle lies within the body's
    // height.
    if (!within(gMid, b.top, b.bottom)) return;
    if (g->x >= e->x && h.left - 512 < b.right && f.r) {
        e->attack = 1;
        // Each cell between the two boxes must be empty over the full height of the body. From
        // b.right 100 to h.left 300 these are columns 3 to 9.
        if (anySolid((b.right + 1) >> 5, h.left >> 5, b.top >> 5, b.bottom >> 5)) e->attack = 0;
        if (e->attack) {
            e->moveY = 0;
            // Nearer than 256 units it backs off for a longer run-up. With no room behind, it
            // dashes from where it is.
            if (b.right > h.left - 256 && f.l) {
                e->attack = 0;
                e->moveX = -1;
            } else {
                e->moveX = 1;
            }
        }
    } else if (g->x <= e->x && b.left < h.right + 512 && f.l) {
        e->attack = 1;
        if (anySolid(h.right >> 5, (b.left - 1) >> 5, b.top >> 5, b.bottom >> 5)) e->attack = 0;
        if (e->attack) {
            e->moveY = 0;
            if (b.left < h.right + 256 && f.r) {
                e->attack = 0;
                e->moveX = 1;
            } else {
                e->moveX = -1;
            }
        }
    }
}

// One step: decide, run the action, apply kicks and hits, apply hazards, then move. The velocity
// and position in w are shared by these stages and reach the entity through dasher_Move, so
// anything meant to affect this step's movement must change w before that call.
void dasher_Update(Entity *e)
{
    dasher_Think(e);
    if (!enemy_WakeOrRemove(e, -1)) return;

    EnemyWork w;
    enemy_Begin(e, &w);
    enemy_Latch(e);
    // A moveX of 0 keeps the old facing. dasher_Think sets moveX towards her when it decides on a
    // dash and then stays out of the way, so this also fixes the dash direction.
    if (e->moveX == 1) e->facing = 1;
    else if (e->moveX == -1) e->facing = 0;
    if (e->counter > 0) e->counter -= 1;

    actionStep(e, &w);

    // Read after the action has run: a dash that ended on this step can be hurt again, and one
    // that began on it already ignores blows.
    bool dashing = e->action == DASHER_ACT_DASH;
    if (e->kickDir != 0) {
        if (dashing) e->kickDir = 0;   // dropped: never applied after the dash
        else kickReaction(e, &w);
    }
    if (e->hitDir != 0) {
        if (dashing) {
            e->hitDir = 0;
            e->pendingHits = 0;
        } else {
            hitReaction(e, &w);
        }
    }

    Entity *g = girl;
    // An airborne girl touching the dasher pushes it away from her. 10000 is 100 units squared, a
    // cheap test before the boxes, which are widened by one unit so that mere contact counts. With
    // her straight above, the direction is (0, -1) and the dasher gains 6 downwards.
    if (g && e->action != DASHER_ACT_WINDUP && e->action != DASHER_ACT_DASH && !g->contacts[CONTACT_FLOOR_TOUCH]) {
        float dx = g->x - e->x, dy = g->y - e->y;
        BodyBox a, h;
        if (dx * dx + dy * dy <= 10000.0f && collide_BodyBoxAt(e, e->x, e->y, &a) &&
            collide_BodyBoxAt(g, g->x, g->y, &h) && enemy_SpansOverlap(a.left, a.right, h.left - 1, h.right + 1) &&
            enemy_SpansOverlap(a.top, a.bottom, h.top - 1, h.bottom + 1)) {
            float ux, uy;
            enemy_Direction(dx, dy, &ux, &uy);
            w.v.vx -= 6.0f * ux;
            w.v.vy -= 6.0f * uy;
        }
    }

    const int32_t *k = e->spikeContacts;
    if (k[0] || k[1] || k[2] || k[3]) {
        enemy_Splatters(e, 5, e->x, e->y);
        scoreKill(e);
        // Below zero, so the death check after the move removes it within this step.
        e->health = -10;
    }
    if (e->action != DASHER_ACT_SAWN) {
        // Gets the working position and velocity, so what it changes there is carried into
        // dasher_Move.
        hazard_SawContact(e, &w.x, &w.y, &w.v);
        if (e->action == DASHER_ACT_SAWN) {
            enemy_Splatters(e, 5, e->x, e->y);
            enemy_AddPoints(e, 3);
            // SAWN serves only as a signal from the call above. actionStep has no case for it, so
            // the dasher would hang in that action.
            e->action = DASHER_ACT_HURT;
            enemy_Score(e, 1, 1, 1, 1);
        }
    }
    if (e->action == DASHER_ACT_THROWN) e->action = DASHER_ACT_HURT;

    grid_Unlink(e);
    dasher_Move(e, &entityPrev, w.x, w.y, w.v.vx, w.v.vy);
    // dasher_Move leaves the entity unlinked, so the caller links it again, after the move, when
    // its new position is known.
    grid_Relink(e);

    if (e->health <= 0) {
        e->health = 0;
        entity_Remove(e);
    }
    if (e->y < 32.0f) e->y = 32.0f;
    // When the last of the 90 steps runs out the combo is closed once and its pending points are
    // dropped; a new hit restarts the count.
    if (e->comboTimer > 0 && e->health > 0) {
        e->comboTimer -= 1;
        if (e->comboTimer == 0) {
            score_RegisterHit(e, 0, 0, 0, 1);
            e->pendingPoints = 0;
        }
    }
}

// Works in three stages: free the body from overlaps, regain surfaces touched on the last step,
// then sweep along the velocity. If an overlap cannot be resolved, the pose in saved is put back.
void dasher_Move(Entity *e, const Entity *saved, float x, float y, float vx, float vy)
{
    grid_Unlink(e);
    Entity *doors = nullptr;
    // The list is built anew for this call. It includes horizontal doors, which freeSides does not
    // consider when planning.
    enemy_EachNeighbour(grid_CellOf(x), grid_CellOf(y), [&](Entity *o) {
        if (o != e && (o->type == OBJ_BREAKABLE_DOOR || o->type == OBJ_DOOR_V || o->type == OBJ_DOOR_H ||
                       o->type == OBJ_DOOR_H_BACK)) {
            o->chainNext = doors;   // newest first
            doors = o;
        }
        return false;
    });
    Mover m = { e, doors, saved, x, y, 0 };
    // A live view: each sense call changes what c shows. The foot test below therefore still reads
    // the contacts from before this move, and the tests after sense read the current ones.
    const int32_t *c = e->contacts;
    float sx = timeScale * vx, sy = timeScale * vy;
    if ((e->footLeft && !c[CONTACT_FLOOR_TOUCH] && !c[CONTACT_LEFT_TOUCH]) ||
        (e->footRight && !c[CONTACT_FLOOR_TOUCH] && !c[CONTACT_RIGHT_TOUCH]))
        sx = 0.0f;
    sense(m);
    if (sx < 0.0f && c[CONTACT_LEFT_TOUCH] && !c[CONTACT_RIGHT_TOUCH]) sx = 0.0f;
    if (sx > 0.0f && c[CONTACT_RIGHT_TOUCH] && !c[CONTACT_LEFT_TOUCH]) sx = 0.0f;
    if (sy < 0.0f && c[CONTACT_CEIL_TOUCH] && !c[CONTACT_FLOOR_TOUCH]) sy = 0.0f;
    if (sy > 0.0f && c[CONTACT_FLOOR_TOUCH] && !c[CONTACT_CEIL_TOUCH]) sy = 0.0f;
    // Limits upward speed only, and after time scaling.
    if (sy < -e->maxRise) sy = -e->maxRise;

    // All four sides overlap, so no single side shows the way out. The first corner that is not
    // embedded gives a diagonal: 0 is up-left, 1 up-right, 2 down-left, 3 down-right. It is
    // followed until one side clears, and the escapes below finish the job.
    if (c[CONTACT_LEFT_OVERLAP] && c[CONTACT_RIGHT_OVERLAP] && c[CONTACT_CEIL_OVERLAP] && c[CONTACT_FLOOR_OVERLAP]) {
        int corner = -1;
        for (int i = 0; i < 4 && corner < 0; i++)
            if (!e->embedded[i]) corner = i;
        if (corner < 0) {
            restoreAll(m);
            return;
        }
        const float stepX[4] = { -1.0f, 1.0f, -1.0f, 1.0f }, stepY[4] = { -1.0f, -1.0f, 1.0f, 1.0f };
        for (int n = 0; n < MAX_SLIDE && anyOverlap(e) && c[CONTACT_LEFT_OVERLAP] && c[CONTACT_RIGHT_OVERLAP] &&
                        c[CONTACT_CEIL_OVERLAP] && c[CONTACT_FLOOR_OVERLAP];
             n++) {
            m.px += stepX[corner];
            m.py += stepY[corner];
            sense(m);
            // The chosen corner has run into something solid too, so the diagonal leads nowhere.
            if (e->embedded[corner]) {
                restoreAll(m);
                return;
            }
        }
    }
    // Handled only when a single side overlaps, as that tells the direction. An overlap on both
    // sides is left to the check below, which restores the saved pose.
    if (c[CONTACT_RIGHT_OVERLAP] && !c[CONTACT_LEFT_OVERLAP]) outOfSide(m, -1);
    else if (c[CONTACT_LEFT_OVERLAP] && !c[CONTACT_RIGHT_OVERLAP]) outOfSide(m, +1);
    if (!m.restored && c[CONTACT_CEIL_OVERLAP] && !c[CONTACT_FLOOR_OVERLAP]) outVertically(m, +1);
    if (!m.restored && c[CONTACT_FLOOR_OVERLAP] && !c[CONTACT_CEIL_OVERLAP]) outVertically(m, -1);
    if (anyOverlap(e)) {
        restoreAll(m);
        return;
    }
    if (!m.restored) {
        e->x = m.px;
        e->y = m.py;
    }

    const int32_t *last = e->prevContacts;
    if (last[CONTACT_RIGHT_TOUCH] && !e->platform) keepContact(m, 1.0f, 0.0f, CONTACT_RIGHT_TOUCH, false, false);
    if (last[CONTACT_LEFT_TOUCH] && !e->platform) keepContact(m, -1.0f, 0.0f, CONTACT_LEFT_TOUCH, true, false);
    if (last[CONTACT_CEIL_TOUCH]) keepContact(m, 0.0f, -1.0f, CONTACT_CEIL_TOUCH, true, false);
    // Only the floor search returns to its start: if no floor is found, the body keeps its height.
    if (last[CONTACT_FLOOR_TOUCH]) keepContact(m, 0.0f, 1.0f, CONTACT_FLOOR_TOUCH, false, true);
    if (!m.restored) {
        e->x = m.px;
        e->y = m.py;
    }

    // The sweep: the stored velocity is the time-scaled one, zeroed on the
    // axes that met something.
    float big = fabsf(sx) > fabsf(sy) ? fabsf(sx) : fabsf(sy);
    // One step more than the whole units, so a step stays below one unit and thin obstacles are
    // not skipped: 7.5 gives 8 steps of 0.9375. Zero speed still gives one step, and from 4096 on
    // the count is capped.
    int32_t n = big < 4096.0f ? math_TruncF(big) + 1 : 4096;
    e->vx = sx;
    e->vy = sy;
    float dx = sx / (float)n, dy = sy / (float)n;
    float px = e->x, py = e->y;
    while (n > 0) {
        px += dx;
        py += dy;
        collide_SenseContacts(e, px, py, doors);
        // An overlap on one side blocks the step before it is committed, so the body stays at the
        // last clear position. Sides are tested before ceiling and floor, and the first block ends
        // the sweep on both axes.
        bool l = c[CONTACT_LEFT_OVERLAP] != 0, r = c[CONTACT_RIGHT_OVERLAP] != 0;
        bool up = c[CONTACT_CEIL_OVERLAP] != 0, down = c[CONTACT_FLOOR_OVERLAP] != 0;
        if (l && !r) {
            if (e->vx < 0.0f) e->vx = 0.0f;
            break;
        }
        if (r && !l) {
            if (e->vx > 0.0f) e->vx = 0.0f;
            break;
        }
        if (up && !down) {
            if (e->vy < 0.0f) e->vy = 0.0f;
            break;
        }
        if (down && !up) {
            if (e->vy > 0.0f) e->vy = 0.0f;
            break;
        }
        e->x = px;
        e->y = py;
        n--;
        // Checked after the commit, because a touch is a valid place to rest: the body lands here
        // and stops falling.
        if (e->vy > 0.0f && c[CONTACT_FLOOR_TOUCH]) {
            e->vy = 0.0f;
            break;
        }
    }

    // After a blocked step the contacts describe the rejected position, so they are taken again
    // where the body really is.
    e->contacts[CONTACT_LEFT_OVERLAP] = 0;
    e->contacts[CONTACT_RIGHT_OVERLAP] = 0;
    e->contacts[CONTACT_CEIL_OVERLAP] = 0;
    e->contacts[CONTACT_FLOOR_OVERLAP] = 0;
    collide_SenseContacts(e, e->x, e->y, doors);
    if (anyOverlap(e)) restoreAll(m);
}
