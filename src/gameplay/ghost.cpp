// ghost.cpp — the ghost's think, its update, its teleport and its mover.
//
// Calm (stateTimer 0) it freezes when she and it look at each other; its
// first hit or teleport enrages it for good (stateTimer 1), doubling its
// latched intents and raising its top speed from 6 to 9.
#include "gameplay/ghost.h"

#include <cmath>

#include "gameplay/combat.h"
#include "gameplay/enemy.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/fx.h"
#include "graphics/postfx.h"
#include "runtime/rumble.h"
#include "services/audio.h"

namespace {

enum {
    COMBO_STEPS = 90,
    // Both ghost_Think and the float and chase states count this down, so where both run the wait
    // is about half of 30 updates.
    STRIKE_COOLDOWN = 30,
    HIT_STUN = 15,
    // Falls by one per update, so 29 updates after a kick it reads 1 and the hurt state turns into
    // a teleport.
    KICK_COUNTER = 30,
};

constexpr float PUSH_RANGE2 = 20000.0f;   // about 141 units
constexpr float HIT_THROW = 75.0f;
constexpr float HEAD_OFFSET = 376.0f;     // the head gib starts this far above the body

bool girlIn(int32_t action) { return girl && girl->action == action; }

// Steering one axis: toward the intent up to 6 (9 enraged), else slowing by decel.
float steer(const Entity *g, float v, int32_t m)
{
    // Without an intent nothing is clamped, so a throw of 75 fades by decel instead of dropping to
    // the cap at once.
    if (m == 0) return v * g->decel;
    // stateTimer must stay 0 or 1 here: with maxSpeed 6 it gives 6 or 9, and any larger value
    // would raise the cap further. An enraged m is +-2, which doubles the acceleration as well.
    float cap = g->maxSpeed * (1.0f + 0.5f * (float)g->stateTimer);
    v += g->accel * (float)m;
    if (v > cap) v = cap;
    if (v < -cap) v = -cap;
    return v;
}

// Starts the chase from rest. The velocity is cleared in w because move() later overwrites g->vx
// and g->vy from it.
void startChase(Entity *g, EnemyWork *w)
{
    sfx_Request(g, SND_GHOST_CHASE_SE);
    enemy_SetAction(g, GHOST_ACT_START);
    w->v.vx = 0.0f;
    w->v.vy = 0.0f;
}

// ghost_Update has already lowered the counter by one, so the second step here makes it fall by
// two: 60 becomes 58, 56 and so on. It must stay even to meet 30, where the jump happens. The
// ghost stands still throughout.
void teleportStep(Entity *g, EnemyWork *w)
{
    Entity *h = girl;
    if (g->counter > 1) {
        g->counter -= 1;
        anim_StepHold(g);
    } else {
        // The counter is put back to 1 after each decrement in ghost_Update, holding this stage
        // until the animation has run out.
        g->counter = 1;
        anim_StepThen(g, GHOST_ACT_MOVE);
    }
    if (g->counter == 1) {
        // The closing animation runs at double pace.
        if (g->action == GHOST_ACT_TELEPORT) anim_StepThen(g, GHOST_ACT_MOVE);
    } else if (g->counter == 30 && h) {
        // At the peak of the effect: 192 units behind her, facing her back.
        w->y = h->y;
        // The new place goes into w, which move() copies to the ghost; g->x set here would be
        // lost. With her at 1000 facing left it lands at 1192.
        if (h->facing == 0) {
            w->x = h->x + (float)GHOST_TELEPORT_GAP;
            g->facing = 0;
        } else {
            w->x = h->x - (float)GHOST_TELEPORT_GAP;
            g->facing = 1;
        }
        g->stateTimer = 1;
    }
    // Rises from 1/29 at counter 58 to 1 at 30, stays 1 at 28 and falls to 1/28 at 1; squaring
    // softens both ends.
    float f = g->counter > 29 ? (float)(59 - g->counter) / 29.0f : (float)g->counter / 28.0f;
    teleportTimer = f * f;
    teleportPos = FxPoint{ w->x, w->y - 27.0f };
    w->v.vx = 0.0f;
    w->v.vy = 0.0f;
    // The animation has handed over to the chase. Clearing the counter lets the next teleport load
    // its full 60 steps.
    if (g->action != GHOST_ACT_TELEPORT) g->counter = 0;
}

// Returns true when the ghost left the world.
bool actionStep(Entity *g, EnemyWork *w)
{
    MoveRecord &v = w->v;
    switch (g->action) {
    case GHOST_ACT_FLOAT:
        anim_Step(g);
        // During the cool-down the ghost neither steers nor brakes, so it keeps drifting at its
        // present speed.
        if (g->cooldown > 0) {
            g->cooldown -= 1;
            break;
        }
        if (g->lastMoveX != 0) startChase(g, w);
        else v.vx *= g->decel;
        if (g->lastMoveY != 0) startChase(g, w);
        else v.vy *= g->decel;
        ghost_StartAttack(g);
        break;
    case GHOST_ACT_START:
        anim_StepThen(g, GHOST_ACT_MOVE);
        v.vx = 0.0f;
        v.vy = 0.0f;
        // Overrides whatever the animation chose: if the intents vanish during the start, it
        // hovers again.
        if (g->lastMoveX == 0 && g->lastMoveY == 0) enemy_SetAction(g, GHOST_ACT_FLOAT);
        break;
    case GHOST_ACT_MOVE:
        if (g->cooldown > 0) {
            anim_StepThen(g, GHOST_ACT_STOP);
            g->cooldown -= 1;
            break;
        }
        v.vx = steer(g, v.vx, g->lastMoveX);
        v.vy = steer(g, v.vy, g->lastMoveY);
        if (g->lastMoveX == 0 && g->lastMoveY == 0) {
            anim_StepThen(g, GHOST_ACT_STOP);
            if (g->action == GHOST_ACT_STOP) sfx_Request(g, SND_GHOST_CHASE_SE);
        } else {
            anim_Step(g);
        }
        ghost_StartAttack(g);
        break;
    case GHOST_ACT_STOP:
        v.vx = steer(g, v.vx, g->lastMoveX);
        v.vy = steer(g, v.vy, g->lastMoveY);
        // A new intent goes through the float state, which starts the chase on the next update.
        if (g->lastMoveX != 0 || g->lastMoveY != 0) enemy_SetAction(g, GHOST_ACT_FLOAT);
        if (g->lastMoveX == 0 && g->lastMoveY == 0) anim_StepThen(g, GHOST_ACT_FLOAT);
        else anim_Step(g);
        break;
    case GHOST_ACT_ATTACK:
        if (g->frame == 0 && g->frameTicks == 0) sfx_Request(g, SND_GHOST_ATTACK);
        v.vx *= g->decel;
        v.vy *= g->decel;
        anim_StepThen(g, GHOST_ACT_MOVE);
        // Resolved after the animation step, so the strike is tested with the frame just reached.
        combat_ResolveAttack(g);
        break;
    case GHOST_ACT_HURT:
        // Stun comes from a blow, the counter from a kick. A counter reaching 1 with no stun left
        // leads to a teleport; with neither running, the ghost floats again once the animation
        // ends.
        if (g->stun == 0) {
            if (g->counter == 1) {
                // A kicked or blasted ghost teleports once its counter runs out.
                g->pendingHits = 0;
                g->stun = 0;
                g->counter = GHOST_TELEPORT_STEPS;
                enemy_SetAction(g, GHOST_ACT_TELEPORT);
            } else if (g->counter <= 0) {
                anim_StepThen(g, GHOST_ACT_FLOAT);
            } else {
                anim_Step(g);
            }
        } else {
            g->stun -= 1;
            if (g->counter <= 0 && g->stun <= 0) anim_StepThen(g, GHOST_ACT_FLOAT);
            else anim_Step(g);
        }
        v.vx *= g->decel;
        v.vy *= g->decel;
        if (g->action == GHOST_ACT_FLOAT) g->cooldown = STRIKE_COOLDOWN;
        break;
    case GHOST_ACT_TELEPORT:
        teleportStep(g, w);
        break;
    case GHOST_ACT_DIE:
        teleportTimer = 0.0f;
        v.vx = 0.0f;
        v.vy = 0.0f;
        // The ghost leaves only when the death animation is over. The true result makes
        // ghost_Update stop, since move() would link the removed ghost back into the grid.
        if (anim_StepHold(g)) {
            score_RegisterHit(g, 1, 0, 1, 1);
            gib_SpawnHead(g);
            g->health = 0;
            entity_Remove(g);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// Runs after actionStep, so the hurt state is first played on the next update. Her side kick sends
// the ghost straight up; otherwise it flies sideways, a kickDir of 2 giving a speed of 40.
void kickReaction(Entity *g, EnemyWork *w)
{
    Entity *h = girl;
    sfx_Request(g, SND_GHOST_TELEPORT);
    if (girlIn(GIRL_ACT_SIDE_KICK)) {
        w->v.vx = 0.0f;
        w->v.vy = -20.0f;
    } else {
        w->v.vx = 20.0f * (float)g->kickDir;
        w->v.vy = 0.0f;
    }
    g->kickDir = 0;
    g->counter = KICK_COUNTER;
    enemy_SetAction(g, GHOST_ACT_HURT);
    if (h && h->combo > 1) h->comboTimer = COMBO_STEPS;
}

// Returns true when the ghost left the world.
bool hitReaction(Entity *g, EnemyWork *w)
{
    Entity *h = girl;
    g->stateTimer = 1;
    // It turns to look against her facing. Without a heroine it faces left and is thrown right.
    g->facing = h && h->facing == 0 ? 1 : 0;
    if (g->action == GHOST_ACT_TELEPORT) {
        // Teleporting it takes no hit; the blow is spent all the same.
        g->hitDir = 0;
        return false;
    }
    enemy_Splatters(g, 3, g->x, g->y - 40.0f);
    // Two blows not yet answered by a teleport make ghost_Think order one; the count is cleared
    // when that teleport begins.
    g->pendingHits += 1;
    g->health -= GHOST_HIT_DAMAGE;
    g->stun = HIT_STUN;
    enemy_SetAction(g, GHOST_ACT_HURT);
    w->v.vx = h && h->facing == 0 ? -HIT_THROW : HIT_THROW;
    w->v.vy = 0.0f;
    // A down attack charged for more than 21 frames kills outright, whatever health is left.
    if (h && h->action == GIRL_ACT_CHARGE_DOWN && h->chargeFrames > 21) {
        enemy_Splatters(g, 2, g->x, g->y - 40.0f);
        sfx_Request(h, SND_HIT_COMBO_UP);
        // gib_SpawnHead places the head 376 above the body, so lowering the ghost first makes the
        // head start where the ghost was: 1000 becomes 1376, and the head appears at 1000.
        g->y += HEAD_OFFSET;
        gib_SpawnHead(g);
        badge_Award(BADGE_DROP_KILL);
        enemy_AddPoints(g, 1);
        h->comboTimer = COMBO_STEPS;
        enemy_Score(g, 1, 1, 1, 1);
        g->health = 0;
        entity_Remove(g);
        return true;
    }
    if (g->health <= 0) {
        g->stun = 0;
        // Health 0 would make the next ghost_Update remove the ghost at once; -10 marks it as
        // dying, so the death animation can play.
        g->health = -10;
        g->action = GHOST_ACT_DIE;   // the animation starts from the hurt reset above
        sfx_Request(g, SND_GHOST_DEATH);
    } else {
        sfx_Request(g, SND_GHOST_HURT);
    }
    enemy_AddPoints(g, 1);
    g->comboFade = 1.0f;
    g->comboPulse = 1.0f;
    g->comboTimer = COMBO_STEPS;
    if (h) {
        h->comboTimer = COMBO_STEPS;
        g->combo = h->combo;
    }
    g->hitDir = 0;
    return false;
}

// Her body grown by one unit on every side against the ghost's, on both axes.
bool touchesHer(const Entity *g, const Entity *h)
{
    BodyBox a, b;
    if (!collide_BodyBoxAt(g, g->x, g->y, &a) || !collide_BodyBoxAt(h, h->x, h->y, &b)) return false;
    return enemy_SpansOverlap(a.left, a.right, b.left - 1, b.right + 1) &&
           enemy_SpansOverlap(a.top, a.bottom, b.top - 1, b.bottom + 1);
}

// A flung ghost knocks the living ghosts it meets into the hurt state. Those already hurt are
// skipped, so two touching ghosts do not keep striking each other.
void bowl(Entity *g, const MoveRecord &v)
{
    BodyBox a;
    if (!collide_BodyBoxAt(g, g->x, g->y, &a)) return;
    enemy_EachNeighbour(grid_CellOf(g->x), grid_CellOf(g->y), [&](Entity *o) {
        if (o == g || o->type != OBJ_GHOST || o->health <= 0 || o->action == GHOST_ACT_HURT) return false;
        BodyBox b;
        if (!collide_BodyBoxAt(o, o->x, o->y, &b) || !collide_BoxesMeet(a, b)) return false;
        enemy_SetAction(o, GHOST_ACT_HURT);
        float dx = g->x - o->x, dy = g->y - o->y;
        // With both at the same point there is no direction between them, so 93 percent of the
        // velocity is passed on as it is: 75 gives 69.75.
        if (dx == 0.0f && dy == 0.0f) {
            o->vx = 0.93f * v.vx;
            o->vy = 0.93f * v.vy;
        } else {
            float ux, uy;
            enemy_Direction(dx, dy, &ux, &uy);
            o->vx = 0.93f * v.vx * ux;
            o->vy = 0.93f * v.vy * uy;
        }
        return false;
    });
}

// The ghost's own mover: tiles never stop it; other ghosts do only while
// the heroine is out of the push range.
void move(Entity *g, EnemyWork *w, float her2)
{
    g->x = w->x;
    g->y = w->y;
    // Taken after the position is copied from w, so a teleport's jump does not count as distance
    // travelled in this update.
    g->prevX = g->x;
    g->prevY = g->y;
    grid_Unlink(g);
    Entity *bodies = nullptr;
    // A ghost that is hurt or close to her gathers no bodies and so passes through other ghosts.
    if (g->action != GHOST_ACT_HURT && her2 > PUSH_RANGE2)
        bodies = enemy_Gather(g, g->x, g->y, enemy_KindBit(OBJ_GHOST), 0, 0);
    g->vx = w->v.vx;
    g->vy = w->v.vy;
    float len = sqrtf(w->v.vx * w->v.vx + w->v.vy * w->v.vy);
    if (len > 0.0f) {
        // Keeps each step under one unit: a speed of 9 makes 10 steps of 0.9. Past 4096 steps the
        // count is capped and the steps grow longer.
        int32_t n = len < 4096.0f ? (int32_t)(len + 1.0f) : 4096;
        float dx = w->v.vx / (float)n, dy = w->v.vy / (float)n;
        for (int32_t i = 0; i < n; i++) {
            float px = g->x, py = g->y;
            g->x = px + dx;
            g->y = py + dy;
            if (bodies && actor_CollideBodies(g, bodies)) {
                g->x = px;
                g->y = py;
                break;
            }
        }
    }
    grid_Relink(g);
}

}   // namespace

void ghost_Register()
{
    world_SetThink(OBJ_GHOST, ghost_Think);
    world_SetUpdate(OBJ_GHOST, ghost_Update);
}

void ghost_StartAttack(Entity *g)
{
    if (!g->attack || girlInvulnTimer != 0) return;
    // Each strike raises the ghost's serial by one; ids beyond the table are left out to keep the
    // index in range.
    if (g->id >= 0 && g->id < MAX_LEVEL_ENTITIES) attackSerial[g->id] += 1;
    enemy_SetAction(g, GHOST_ACT_ATTACK);
    g->cooldown = STRIKE_COOLDOWN;
}

void ghost_Think(Entity *g)
{
    if (!g->active) return;
    if (g->param == 1) {
        actor_WakeInRadius(g, 5);
        return;
    }
    // A strike runs to its end with the intents that began it, and the cool-down is not counted
    // here meanwhile.
    if (g->action == GHOST_ACT_ATTACK) return;
    if (g->cooldown > 0) g->cooldown -= 1;
    Entity *h = girl;
    BodyBox a, b;
    if (!h || !collide_BodyBoxAt(g, g->x, g->y, &a) || !collide_BodyBoxAt(h, h->x, h->y, &b)) return;

    g->moveX = 0;
    g->moveY = 0;
    if (h->x > g->x) {
        // Aims for a gap of 8 to 32 units. With her left edge at 500, a right edge of 460 closes
        // in, 495 backs off, and 480 only moves to turn a ghost that faces away.
        if (a.right < b.left - 32) g->moveX = 1;
        else if (a.right > b.left - 8) g->moveX = -1;
        else if (g->facing == 0) g->moveX = 1;
    } else {
        if (a.left > b.right + 32) g->moveX = -1;
        else if (a.left < b.right + 8) g->moveX = 1;
        else if (g->facing == 1) g->moveX = -1;
    }
    // For the ghost +1 means down, as the intent is added straight to vy and y grows downward.
    if (a.bottom < b.bottom - 16) g->moveY = 1;
    else if (a.top > b.top + 16) g->moveY = -1;

    if (g->stateTimer == 0) {
        bool gaze = (h->facing == 1 && g->x > h->x && g->facing == 0) || (h->facing == 0 && g->x < h->x && g->facing == 1);
        if (gaze) {
            g->attack = 0;
            g->moveX = 0;
            g->moveY = 0;
        }
    }
    bool level = a.bottom >= b.bottom - 16 && a.top <= b.top + 16;
    bool leftOfHer = b.left - 32 <= a.right && a.right <= b.left - 8 && g->facing == 1;
    bool rightOfHer = b.right + 8 <= a.left && a.left <= b.right + 32 && g->facing == 0;
    // Tested after the gaze, so even a calm ghost frozen by her look strikes when level and inside
    // the gap.
    if (level && (leftOfHer || rightOfHer) && g->cooldown == 0) {
        g->attack = 1;
        g->moveX = 0;
        g->moveY = 0;
    }
    if (g->moveX != 0 || g->moveY != 0) g->attack = 0;
    // For a ghost the jump intent is the order to teleport.
    g->jump = g->pendingHits > 1 ? 1 : 0;
}

void ghost_Update(Entity *g)
{
    if (!actor_ActivateNear(g) && !g->active) return;
    if (g->health == 0) {
        teleportTimer = 0.0f;
        entity_Remove(g);
        return;
    }
    Entity *h = girl;
    EnemyWork w;
    enemy_Begin(g, &w);
    int32_t scale = g->stateTimer > 0 ? 2 : 1;
    g->lastMoveX = g->moveX * scale;
    g->lastMoveY = g->moveY * scale;
    if (!g->attack) g->attackPhase = 0;

    if (!g->jump) {
        g->jumpPhase = 0;
    } else {
        if (g->pendingHits > 1) {
            enemy_Flash(g);
            if (h) {
                h->comboTimer = COMBO_STEPS;
                g->combo = h->combo;
            }
        }
        sfx_Request(g, SND_GHOST_TELEPORT);
        g->pendingHits = 0;
        enemy_SetAction(g, GHOST_ACT_TELEPORT);
        g->stun = 0;
        // A counter still running is kept, so a repeated order does not restart a teleport.
        if (g->counter == 0) g->counter = GHOST_TELEPORT_STEPS;
    }

    if (g->lastMoveX > 0 || g->hitDir == -1) g->facing = 1;
    else if (g->lastMoveX < 0 || g->hitDir == 1) g->facing = 0;
    if (g->counter > 0) g->counter -= 1;

    if (actionStep(g, &w)) return;
    // The kick comes before the blow, so when both land in one update the blow's throw replaces
    // the kick's.
    if (g->kickDir != 0) kickReaction(g, &w);
    if (g->hitDir != 0 && hitReaction(g, &w)) return;

    // Without a heroine the distance counts as huge, so other ghosts block the way as usual.
    float her2 = 1.0e30f;
    if (h) {
        float dx = g->x - h->x, dy = g->y - h->y;
        her2 = dx * dx + dy * dy;
        if (her2 <= PUSH_RANGE2 && touchesHer(g, h)) {
            float ux, uy;
            enemy_Direction(dx, dy, &ux, &uy);
            w.v.vx += 6.0f * ux;
            w.v.vy += 6.0f * uy;
        }
    }
    if (g->action == GHOST_ACT_HURT && w.v.vx * w.v.vx + w.v.vy * w.v.vy > 1.0f) bowl(g, w.v);

    move(g, &w, her2);

    if (g->health > 0 && g->comboTimer > 0) {
        if (h && h->combo > g->combo) g->combo = h->combo;
        // The combo clock stands still while the ghost is hurt; when it runs out the pending hit
        // is registered and its points cleared.
        if (g->action != GHOST_ACT_HURT) {
            g->comboTimer -= 1;
            if (g->comboTimer == 0) {
                score_RegisterHit(g, 0, 0, 0, 1);
                g->pendingPoints = 0;
            }
        }
    }
    // Catches deaths that hitReaction did not start, and returns a dying ghost to its death after
    // a kick has put it into the hurt state.
    if (g->health <= 0 && g->action != GHOST_ACT_DIE) {
        g->stun = 0;
        g->health = -10;
        enemy_SetAction(g, GHOST_ACT_DIE);
    }
    // No tile stops the ghost, so this is its upper limit.
    if (g->y < 32.0f) g->y = 32.0f;
    sfx_TrackNearestGhost(g);
}
