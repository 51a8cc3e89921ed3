// ghost.h — the flying enemy that ignores tiles and gravity: it drifts after
// the heroine keeping a short gap, strikes when level with her, freezes under
// her gaze while calm, and teleports behind her after two hits. Its own mover
// lives here; tiles never stop it, other ghosts sometimes do.
#pragma once
#include "gameplay/entity.h"

enum GhostAction {
    GHOST_ACT_FLOAT = 1,       // hovering (idle loop)
    GHOST_ACT_START = 2,       // starting to chase (chase loop)
    GHOST_ACT_MOVE = 3,        // chasing (chase loop)
    GHOST_ACT_STOP = 4,        // stopping (idle loop)
    GHOST_ACT_ATTACK = 38,
    GHOST_ACT_HURT = 42,       // hit, kicked, bowled or blasted: flung away
    GHOST_ACT_TELEPORT = 45,   // hits do nothing but enrage it
    GHOST_ACT_DIE = 46,
};

enum {
    GHOST_HEALTH = 66,
    GHOST_HIT_DAMAGE = 10,
    GHOST_TELEPORT_STEPS = 60,   // counter at a teleport start; it falls by 2 per update
    GHOST_TELEPORT_GAP = 192,    // the jump lands this far behind her
};

void ghost_Register();            // its think and update into the world passes (start-up)
void ghost_Think(Entity *g);      // think pass: flight, strike and teleport intents
void ghost_Update(Entity *g);     // act pass
void ghost_StartAttack(Entity *g);// the strike, unless she is invulnerable
