// door.cpp — the breakable door.
#include "gameplay/door.h"

#include "gameplay/enemy.h"
#include "gameplay/world.h"
#include "graphics/fx.h"
#include "services/audio.h"

namespace {

// Clears the frame counters even when the action is unchanged, so a second blow during a shake
// starts the shake over.
void restartAnim(Entity *d, int32_t action)
{
    d->action = action;
    d->frame = 0;
    d->frameTicks = 0;
    d->frameTime = 0.0f;
}

} // namespace

void door_Update(Entity *d)
{
    switch (d->action) {
    case DOOR_ACT_IDLE:
        anim_Step(d);
        break;
    case DOOR_ACT_SHAKE:
        anim_StepThen(d, DOOR_ACT_IDLE);
        break;
    case DOOR_ACT_BREAK:
        anim_StepHold(d);
        if (d->frame == DOOR_GONE_FRAME) {
            // The last hit can leave health below zero; it is set to 0 before the door leaves the
            // world.
            d->health = 0;
            entity_Remove(d);
            // Skips the kick and hit handling below, which would restart an animation on a removed
            // door.
            return;
        }
        break;
    default:
        break;
    }
    // Runs before the hit below, so a fresh stun of 15 is still whole when this update ends.
    if (d->stun > 0) d->stun -= 1;

    // A kick only shakes it.
    if (d->kickDir != 0) {
        restartAnim(d, DOOR_ACT_SHAKE);
        d->facing = d->kickDir < 0 ? 1 : 0;
        d->kickDir = 0;
    }

    // Handled after the kick, so when both arrive in one update the hit decides facing and action.
    if (d->hitDir != 0) {
        float vx, vy;
        // Reads hitDir for the spray's side, so it must run before hitDir is cleared; both effects
        // share this one velocity.
        enemy_SprayVelocity(d, &vx, &vy);
        d->facing = d->hitDir > 0 ? 0 : 1;
        // The splinters fly from a little above where the blow landed.
        fx_Spawn(d, FX_WOUND, d->hitOffsetX, d->hitOffsetY - 24.0f, vx, vy);
        fx_Spawn(d, FX_BURST, d->hitOffsetX, d->hitOffsetY - 24.0f, vx, vy);
        d->health -= DOOR_HIT_DAMAGE;
        d->stun = DOOR_HIT_STUN;
        // From 100 health, hits leave 67, 34, 1 and then -32, so the fourth breaks it.
        if (d->health <= 0) {
            restartAnim(d, DOOR_ACT_BREAK);
            sfx_Request(d, SND_DOOR_DEATH);
        } else {
            restartAnim(d, DOOR_ACT_SHAKE);
        }
        d->hitDir = 0;
    }
}

void door_Register() { world_SetUpdate(OBJ_BREAKABLE_DOOR, door_Update); }
