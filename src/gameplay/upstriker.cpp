// upstriker.cpp — the upstriker's think and update.
//
// It walks by the frames of its walk animation (4 units a frame) rather than
// by its tiny velocity, and moves through the walker step without sub-steps.
#include "gameplay/upstriker.h"

#include "gameplay/combat.h"
#include "gameplay/enemy.h"
#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "gameplay/world.h"
#include "graphics/fx.h"
#include "runtime/rumble.h"
#include "services/audio.h"

namespace {

enum {
    COMBO_STEPS = 90,
    // The hurt state adds 1 to the counter per update and ends at -1, so from -60 it lasts 59
    // updates.
    HIT_RECOVERY = -60,
    HIT_STUN = 15,
    HELD_FRAME = 4,       // the strike stays out on this frame
    HIT_DAMAGE = 55,
};

constexpr float TURN_STEP = 4.0f;
constexpr float WALK_STEP = 4.0f;

// The column it guards: 40 to 300 units above, within 64 sideways.
bool overheadStrikeZone(const Entity *u, const Entity *g)
{
    // Smaller y is higher. With the upstriker at y 1000, she must be strictly between 700 and 960,
    // and 4096 is 64 squared, so a dx of exactly 64 is already outside.
    float dx = g->x - u->x;
    return u->y - 300.0f < g->y && g->y < u->y - 40.0f && dx * dx < 4096.0f;
}

void clearIntents(Entity *u)
{
    u->moveX = 0;
    u->moveY = 0;
    u->jump = 0;
    u->attack = 0;
}

// Advances the current action by one update. Horizontal results go into the work copy, which the
// caller passes to the walker step afterwards, so a change to u->x here would not reach that step.
void actionStep(Entity *u, EnemyWork *w)
{
    Entity *g = girl;
    switch (u->action) {
    case UPSTRIKER_ACT_IDLE:
        anim_Step(u);
        w->v.vx = 0.0f;
        if (u->lastMoveX != 0) {
            float vx = (float)u->lastMoveX * u->accel;
            if (vx > u->maxSpeed) vx = u->maxSpeed;
            if (vx < -u->maxSpeed) vx = -u->maxSpeed;
            w->v.vx = vx;
            enemy_SetAction(u, UPSTRIKER_ACT_WALK);
        }
        enemy_StartStretchAttack(u);
        break;
    case UPSTRIKER_ACT_WALK:
        if (u->lastMoveX != 0) {
            anim_Step(u);
            // frameTicks is 0 only on the step that enters a new animation frame, so the 4 units
            // are added once per frame and not once per update.
            if (u->frameTicks == 0) w->x += u->facing ? WALK_STEP : -WALK_STEP;
        } else {
            anim_StepThen(u, UPSTRIKER_ACT_IDLE);
            w->v.vx = 0.0f;
        }
        enemy_StartStretchAttack(u);
        break;
    case UPSTRIKER_ACT_STRIKE: {
        anim_StepThen(u, UPSTRIKER_ACT_IDLE);
        bool hitHer = false;
        // Both ids index the hit log, so each is range-checked first. An entry equal to the
        // current attack serial means this swing has already landed on her.
        if (g && u->id >= 0 && u->id < MAX_LEVEL_ENTITIES && g->id >= 0 && g->id < MAX_LEVEL_ENTITIES)
            hitHer = hitLog[u->id][g->id] == attackSerial[u->id];
        if (u->action == UPSTRIKER_ACT_STRIKE) {
            // A landed hit skips ahead to the held frame. Without a hit, the held frame's ticks
            // are rewound for as long as she stays in the column, so the strike waits for her;
            // once she is hit or leaves, the animation runs on.
            if (hitHer && u->frame < HELD_FRAME) {
                u->frame = HELD_FRAME;
                u->frameTicks = 0;
                u->frameTime = 0.0f;
            } else if (!hitHer && g && overheadStrikeZone(u, g) && u->frame == HELD_FRAME) {
                u->frameTicks = 0;
                u->frameTime = 0.0f;
            }
        } else {
            // The animation step above has already left the strike, so the request is dropped here
            // to keep the finished swing from counting as a new one.
            u->attack = 0;
            u->attackPhase = 0;
        }
        w->v.vx = 0.0f;
        combat_ResolveAttack(u);
        break;
    }
    case UPSTRIKER_ACT_HURT:
        anim_Step(u);
        // Friction stops at zero and never reverses the slide: with a speed of 0.3 and a decel of
        // 0.5 the result is 0, not -0.2.
        if (w->v.vx > 0.0f) w->v.vx = w->v.vx - u->decel < 0.0f ? 0.0f : w->v.vx - u->decel;
        else if (w->v.vx < 0.0f) w->v.vx = w->v.vx + u->decel > 0.0f ? 0.0f : w->v.vx + u->decel;
        if (u->counter > 0) u->counter -= 1;
        else if (u->counter < -1) u->counter += 1;
        if (u->counter == -1) {
            enemy_SetAction(u, UPSTRIKER_ACT_IDLE);
            u->counter = 0;
            u->stun = 0;
        }
        break;
    default:
        break;
    }
}

// Blood of a hit: pairs while it lives; a dead one draws the same numbers
// for a kind that makes nothing, so the random stream stays in step.
void hitBlood(Entity *u)
{
    int32_t n = u->health > 0 ? 3 : 5;
    for (int32_t i = 0; i < n; i++) {
        float vx, vy;
        enemy_SprayVelocity(u, &vx, &vy);
        float ox = u->hitOffsetX, oy = u->hitOffsetY - 40.0f;
        if (u->health > 0) {
            fx_Spawn(u, FX_WOUND, ox, oy, vx, vy);
            fx_Spawn(u, FX_SPLATTER, ox, oy, vx, vy);
        } else {
            fx_Spawn(u, FX_NONE_13, ox, oy, vx, vy);
        }
    }
}

// Runs once per hit, when hitDir is set. Damage comes before the blood because hitBlood picks its
// effects by the health that is left.
void hitReaction(Entity *u)
{
    Entity *g = girl;
    enemy_AddPoints(u, 1);
    if (g) {
        u->combo = g->combo;
        g->comboTimer = COMBO_STEPS;
    }
    u->comboTimer = COMBO_STEPS;
    enemy_SetAction(u, UPSTRIKER_ACT_HURT);
    u->counter = HIT_RECOVERY;
    bool plunge = g && g->action == GIRL_ACT_CHARGE_DOWN;
    // A plunge charged 22 frames or more kills whatever the health; 18 to 21 frames adds a flash
    // to the usual 55 damage. The negative health is picked up at the end of the same update.
    if (plunge && g->chargeFrames > 21) {
        u->health = -10;
        enemy_Score(u, 1, 1, 1, 1);
    } else {
        if (plunge && g->chargeFrames > 17) {
            enemy_Flash(u);
            u->combo = g->combo;
        }
        u->health -= HIT_DAMAGE;
    }
    u->stun = HIT_STUN;
    u->pendingHits = 0;
    hitBlood(u);
    // hitDir is what triggers this reaction, so leaving it set would deal the damage again on the
    // next update.
    u->hitDir = 0;
}

}   // namespace

void upstriker_Register()
{
    world_SetThink(OBJ_UPSTRIKER, upstriker_Think);
    world_SetUpdate(OBJ_UPSTRIKER, upstriker_Update);
}

void upstriker_Think(Entity *u)
{
    if (!u->active) return;
    Entity *g = girl;
    if (!g) return;
    float dx = g->x - u->x;
    // With param 1 it stands still and only strikes upward while its health is at least 100. Below
    // that, param becomes 0 for good and the ordinary behaviour starts in this same pass.
    if (u->param == 1) {
        clearIntents(u);
        if (u->health >= 100) {
            if (overheadStrikeZone(u, g) && g->y <= u->y + 1.0f) u->attack = 1;
            return;
        }
        u->param = 0;
    }
    if (g->health <= 0) {
        clearIntents(u);
        u->counter = 0;
        return;
    }
    // Wider than the strike zone: it also stops walking when she is level with it. Between 40
    // above and 1 below, attack keeps its earlier value.
    if (u->y - 300.0f < g->y && g->y <= u->y + 1.0f && dx * dx < 4096.0f) {
        if (g->y < u->y - 40.0f) u->attack = 1;
        u->moveX = 0;
    } else {
        u->attack = 0;
        if (u->y - 280.0f < g->y && g->y <= u->y + 80.0f) {
            // 196608 is about 443 units squared. When she is outside the vertical band, moveX is
            // not touched and the last direction carries on.
            if (dx * dx < 196608.0f) u->moveX = dx > 0.0f ? 1 : -1;
            else u->moveX = 0;
        }
    }
    // Comes last so that it also cancels a direction kept from an earlier pass.
    if (u->moveX < 0 && !u->footLeft) u->moveX = 0;
    if (u->moveX > 0 && !u->footRight) u->moveX = 0;
}

void upstriker_Update(Entity *u)
{
    if (!actor_CheckActive(u) && !u->active) return;
    // The death paths below set health to 0 after scoring, so an entity that gets here again is
    // removed without a second score.
    if (u->health == 0) {
        entity_Remove(u);
        return;
    }

    EnemyWork w;
    enemy_Begin(u, &w);
    // The walker falls back to where the update began when it cannot settle.
    u->prevX = u->x;
    u->prevY = u->y;
    u->prevVx = u->vx;
    u->prevVy = u->vy;
    enemy_Latch(u);

    if (u->lastMoveX == 1 && u->facing == 0) {
        // The turn shift goes into both the entity and the work copy, because the walker step is
        // given the work position.
        u->x += TURN_STEP;
        w.x += TURN_STEP;
        u->facing = 1;
    } else if (u->lastMoveX == -1 && u->facing == 1) {
        u->x -= TURN_STEP;
        w.x -= TURN_STEP;
        u->facing = 0;
    }

    w.v.vy += u->riseGravity;
    if (w.v.vy > u->maxFall) w.v.vy = u->maxFall;

    actionStep(u, &w);
    // Counted down before the hit reaction, so a fresh stun keeps its full 15 updates.
    if (u->stun > 0) u->stun -= 1;
    if (u->hitDir != 0) hitReaction(u);

    hazard_SawContact(u, &w.x, &w.y, &w.v);
    // Checked before the move: a sawn one is scored and removed here and never reaches the walker
    // step or the splatters below.
    if (u->action == UPSTRIKER_ACT_SAWN) {
        for (int32_t i = 0; i < 5; i++) {
            float vx, vy;
            enemy_SprayVelocity(u, &vx, &vy);
            fx_Spawn(u, FX_NONE_13, u->hitOffsetX, u->hitOffsetY - 40.0f, vx, vy);
        }
        enemy_AddPoints(u, 1);
        enemy_Score(u, 1, 1, 1, 1);
        u->health = 0;
        entity_Remove(u);
        return;
    }

    grid_Unlink(u);
    move_StepWalker(u, &w.v, &entityPrev, w.x, w.y, u->prevX, u->prevY, u->prevVx, u->prevVy);
    u->vx = w.v.vx;
    u->vy = w.v.vy;
    grid_Relink(u);

    // Death waits until after the move, so the splatters appear where the body ended up.
    if (u->health <= 0) {
        enemy_Splatters(u, 5, u->x, u->y);
        score_RegisterHit(u, 1, 0, 1, 1);
        u->health = 0;
        entity_Remove(u);
        return;
    }
    // The combo runs down only in updates that touch floor or ceiling, so time in the air does not
    // use it up. The 90th such update since the last hit closes the combo and clears the pending
    // points.
    if (u->comboTimer > 0 && (u->contacts[CONTACT_FLOOR_TOUCH] || u->contacts[CONTACT_CEIL_TOUCH])) {
        u->comboTimer -= 1;
        if (u->comboTimer == 0) {
            score_RegisterHit(u, 0, 0, 0, 1);
            u->pendingPoints = 0;
        }
    }
}
