// slidedoor.cpp — the sliding doors and the crush.
//
// The doors stay in the grid cell of their home position while they slide:
// they never move more than the travel away from it, and every query that
// looks for them walks the neighbouring cells anyway.
#include "gameplay/slidedoor.h"

#include "gameplay/combat.h"
#include "gameplay/enemy.h"
#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/fx.h"
#include "runtime/rand.h"
#include "services/audio.h"

namespace {

constexpr float SIN_QUARTER_PI = 0.70710677f;   // sin(pi/4) = cos(pi/4) in single precision
constexpr float DOOR_V_OPEN_ACCEL = 0.15f;
constexpr float DOOR_CLOSE_ACCEL = 0.5f;
constexpr float DOOR_H_ACCEL = 0.5f;
constexpr int32_t CRUSH_BLOODS = 5;
constexpr int32_t COMBO_STEPS = 90;

void moveBy(Entity *d)
{
    d->x += d->vx * timeScale;
    d->y += d->vy * timeScale;
}

// The open and close sounds play once per change of state.
void soundOnChange(Entity *d, int32_t state, int32_t sound)
{
    if (d->stateSeen == state) return;
    sfx_Request(d, sound);
    d->stateSeen = state;
}

void resetAnim(Entity *e, int32_t action)
{
    e->action = action;
    e->frame = 0;
    e->frameTicks = 0;
    e->frameTime = 0.0f;
}

// The hand-off of a crush kill to scoring: a point (two with a full meter),
// the combo kept alive, and a timed, doubled big kill.
void scoreCrush(Entity *v)
{
    enemy_AddPoints(v, 1);
    if (girl) girl->comboTimer = COMBO_STEPS;
    enemy_Score(v, 1, 1, 1, 1);
}

void splatters(const Entity *d, Entity *v)
{
    for (int32_t i = 0; i < CRUSH_BLOODS; i++) {
        float vx, vy;
        slideDoor_CrushVelocity(d, v, &vx, &vy);
        fx_Spawn(nullptr, FX_SPLATTER, v->x, v->y, vx, vy);
    }
}

void crushGirl(const Entity *d, Entity *g)
{
    // Her blood bursts from her middle; the draws are taken whatever shows.
    float mid = -0.5f * (float)enemy_BodyHeight(g);
    for (int32_t i = 0; i < CRUSH_BLOODS; i++) {
        float vx, vy;
        slideDoor_CrushVelocity(d, g, &vx, &vy);
        fx_Spawn(g, FX_GIRL_BURST, 0.0f, mid, vx, vy);
    }
    g->contacts[CONTACT_FLOOR_TOUCH] = 0;
    g->footLeft = 0;
    g->footRight = 0;
    resetAnim(g, GIRL_ACT_HURT_AIR);
    g->y -= (float)CRUSH_GIRL_LIFT;
    g->moveX = 0;
    g->moveY = 0;
    g->health = CRUSH_GIRL_HEALTH;
}

// Knocked back with a held stun and dead; it finishes dying in its own update.
void crushWalker(const Entity *d, Entity *v)
{
    v->active = 1;
    resetAnim(v, 41);
    v->health = -10;
    v->stun = 15;
    splatters(d, v);
    scoreCrush(v);
}

void crushBomber(Entity *d, Entity *b)
{
    b->active = 1;
    if (b->health != 100) {
        // Already hurt: the door only grinds on it.
        static const float debris[CRUSH_BLOODS][2] = { { -6, -6 }, { -5, -7 }, { 0, -8 }, { 5, -7 }, { 6, -6 } };
        for (const auto &v : debris) fx_Spawn(d, FX_DEBRIS_FAST, d->x, d->y, v[0], v[1]);
        return;
    }
    sfx_Request(d, SND_BOMBER_DEATH);
    resetAnim(b, 44);
    if (b->stun == 0 && b->stateTimer == 0) {
        b->stun = 15;
        b->stateTimer = 15;
    }
    b->pendingPoints += 1;
    b->health -= CRUSH_BOMBER_DAMAGE;
    if (GIRL_POWER >= GIRL_POWER_FULL) b->pendingPoints += 1;
    if (girl) girl->comboTimer = COMBO_STEPS;
    enemy_Score(b, 1, 1, 1, 1);
    splatters(d, b);
}

bool crushable(const Entity *v)
{
    switch (v->type) {
    case OBJ_GIRL:
        return v->health > 0;
    case OBJ_SHAMBLER:
    case OBJ_UPSTRIKER:
    case OBJ_DASHER:
    case OBJ_BOMBER:
    case OBJ_STABBY:
        return v->health != 0;
    default:
        return false;
    }
}

// Moves toward a far end at travel from home: accelerating by accel, the
// last move clipped so it lands on the end (or at most one step past it).
// sign -1 opens toward smaller x, +1 toward larger x.
void slideAside(Entity *d, int32_t sign, bool closing)
{
    // The far end in 64 bits: a home read from a level file may lie near the
    // ends of the int range.
    int64_t home = d->pathX[0];
    if (!closing) {
        float end = (float)(home + sign * DOOR_H_TRAVEL);
        int64_t at = math_TruncF(d->x);
        bool before = sign < 0 ? at > home - DOOR_H_TRAVEL : at < home + DOOR_H_TRAVEL;
        if (!before) {
            d->vx = d->vy = 0.0f;
            d->x = end;
            return;
        }
        moveBy(d);
        d->vx += (float)sign * DOOR_H_ACCEL;
        bool passes = sign < 0 ? end > d->x + d->vx : end < d->x + d->vx;
        if (passes) d->vx = end - d->x;
        return;
    }
    bool before = sign < 0 ? math_TruncF(d->x) < home : math_TruncF(d->x) > home;
    if (!before) {
        d->vx = d->vy = 0.0f;
        d->x = (float)home;
        return;
    }
    moveBy(d);
    d->vx -= (float)sign * DOOR_H_ACCEL;
    slideDoor_Crush(d);
}

} // namespace

void slideDoor_CrushVelocity(const Entity *d, const Entity *victim, float *vx, float *vy)
{
    int32_t r1 = rand_Next();
    int32_t r2 = rand_Next();
    int32_t r3 = rand_Next();
    float s = (float)r1 / 32767.0f - 3.0f;
    float x = 4.0f * s * SIN_QUARTER_PI * (float)r2 / 32767.0f;
    if (d->x > victim->x) x = -x;
    *vx = x;
    *vy = 4.0f * s * SIN_QUARTER_PI * (float)r3 / 32767.0f;
}

void slideDoor_Crush(Entity *d)
{
    BodyBox edge;
    if (!combat_AttackBox(d, &edge)) return;
    int cx0, cy0;
    grid_Near2x2(d->x, d->y, &cx0, &cy0);
    for (int cy = cy0; cy <= cy0 + 1; cy++) {
        for (int cx = cx0; cx <= cx0 + 1; cx++) {
            Entity **head = grid_Cell(cx, cy);
            if (!head) continue;
            for (Entity *v = *head; v;) {
                // Read before the victim is handled: a crushed shambler
                // leaves the cell, and the walk goes on behind it.
                Entity *next = v->gridNext;
                BodyBox body;
                if (v != d && crushable(v) && collide_BodyBoxAt(v, v->x, v->y, &body) &&
                    collide_BoxesMeet(edge, body)) {
                    switch (v->type) {
                    case OBJ_GIRL:
                        crushGirl(d, v);
                        break;
                    case OBJ_SHAMBLER:
                        v->active = 1;
                        scoreCrush(v);
                        enemy_Gib(v, 0.0f, 0.0f);
                        entity_Remove(v);
                        v->health = 0;
                        break;
                    case OBJ_STABBY:
                        sfx_Request(d, SND_BOMBER_DEATH);
                        crushWalker(d, v);
                        break;
                    case OBJ_BOMBER:
                        crushBomber(d, v);
                        break;
                    default:
                        crushWalker(d, v);
                        break;
                    }
                }
                v = next;
            }
        }
    }
}

void slideDoorV_Update(Entity *d)
{
    anim_Step(d);
    int64_t home = d->pathY[0];   // 64 bits, as in slideAside
    if (d->moveY == 1) {
        soundOnChange(d, 1, SND_VDOOROPEN);
        if ((int64_t)math_TruncF(d->y) > home - DOOR_V_TRAVEL) {
            if (d->vy > 0.0f) d->vy = 0.0f;
            moveBy(d);
            d->vy -= DOOR_V_OPEN_ACCEL;
        } else {
            d->vx = d->vy = 0.0f;
            d->y = (float)(home - DOOR_V_TRAVEL);
        }
    } else if (d->moveY == 0) {
        soundOnChange(d, 0, SND_VDOORCLOSE);
        if (math_TruncF(d->y) < home) {
            if (d->vy < 0.0f) d->vy = 0.0f;
            moveBy(d);
            d->vy += DOOR_CLOSE_ACCEL;
            slideDoor_Crush(d);
        } else {
            d->vx = d->vy = 0.0f;
            d->y = (float)home;
        }
    }
}

void slideDoorH_Update(Entity *d)
{
    anim_Step(d);
    if (d->moveY == 1) {
        soundOnChange(d, 1, SND_HDOOROPEN);
        slideAside(d, -1, false);
    } else if (d->moveY == 0) {
        soundOnChange(d, 0, SND_HDOORCLOSE);
        slideAside(d, -1, true);
    }
}

void slideDoorHBack_Update(Entity *d)
{
    anim_Step(d);
    if (d->moveY == 1) slideAside(d, +1, false);
    else if (d->moveY == 0) slideAside(d, +1, true);
}

void slideDoor_Register()
{
    world_SetUpdate(OBJ_DOOR_V, slideDoorV_Update);
    world_SetUpdate(OBJ_DOOR_H, slideDoorH_Update);
    world_SetUpdate(OBJ_DOOR_H_BACK, slideDoorHBack_Update);
}
