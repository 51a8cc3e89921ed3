// shambler.h — the basic melee walker: patrols, turns at walls, ledges and
// bodies, walks up to the heroine and swings a stretch strike on a fixed
// rhythm, crouches to strike low, blocks after two quick hits, and runs and
// lunges for a while after a downward kick. Its think sets the intents in
// the think pass; its update carries them out in the act pass.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

// Its actions (also the animations of its sprite type).
enum ShamblerAction {
    SHAMBLER_ACT_IDLE = 1,
    SHAMBLER_ACT_WALK = 2,
    SHAMBLER_ACT_RUN = 3,            // while alerted, up to 4 x maxSpeed
    SHAMBLER_ACT_FALL = 8,
    SHAMBLER_ACT_CROUCH = 17,        // ready to strike low
    SHAMBLER_ACT_LUNGE = 22,         // the strike while alerted
    SHAMBLER_ACT_STRIKE = 38,        // frame 13 carries the reach the think tests
    SHAMBLER_ACT_LOW_STRIKE = 39,    // frame 14 carries the low reach
    SHAMBLER_ACT_KNOCKED = 41,       // knocked back, sliding on the floor
    SHAMBLER_ACT_TUMBLE = 42,        // knocked into the air
    SHAMBLER_ACT_DOWNED = 44,        // lying dazed
    SHAMBLER_ACT_BLOCK = 45,
    SHAMBLER_ACT_DIE = 46,           // health 0 at frame 8, tick 3; scored at frame 0, tick 1
    SHAMBLER_ACT_SPEARED = 48,       // on a spike object
    SHAMBLER_ACT_SPIKED_ABOVE = 63,
    SHAMBLER_ACT_SPIKED_BELOW = 64,
    SHAMBLER_ACT_SPIKED_SIDE = 65,
    SHAMBLER_ACT_LOW_BLOCK = 72,
};

// Object-file modes (Entity.param).
enum {
    SHAMBLER_MODE_NORMAL = 0,
    SHAMBLER_MODE_GUARD = 1,         // stands and strikes until hurt or thrown
    SHAMBLER_MODE_LINKED = 2,        // asleep until a link; then normal
    SHAMBLER_MODE_LINKED_GUARD = 3,  // asleep until a link; then guard
    SHAMBLER_MODE_INERT = 100,       // never sets intents
    SHAMBLER_MODE_BLOCKER = 200,     // faces the heroine and holds its block
};

void shambler_Register();                 // its think and update into the world passes (start-up)
void shambler_Think(Entity *s);           // think pass: intents, rhythm, guard wake, blocks
void shambler_Update(Entity *s);          // act pass: everything else
int32_t shambler_CanHit(Entity *s);       // 1 when its strike would reach the heroine; may set moveY
void shambler_Accelerate(float *v, Entity *s);   // running speed: the walk rule with 4 x maxSpeed
// Starts the strike of a shambler or an upstriker when the attack intent is
// set and no strike runs; other kinds only get the phase and the reset.
void enemy_StartStretchAttack(Entity *e);
