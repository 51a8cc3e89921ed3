// saw.h — saw blades running along their waypoints. One with the stop flag
// halts each time it reaches its first waypoint until a signal starts it.
// The cuts themselves are resolved by the hazards (combat.h); the saw only
// plays the cut and bleeds.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

enum {
    SAW_ACT_SPIN = 1,
    SAW_ACT_CUT_ENEMY = 41,
    SAW_ACT_CUT_GIRL = 42,
    SAW_STOP_AT_START = 0x8000,   // param bit 15
    SAW_WOUND_FRAME = 12,         // the wound opens at this frame of a cut
    SAW_BLEED_FRAMES = 40,        // a cut streams blood while its frame is below this
};

void saw_Register();           // its update into the act pass (start-up)
void saw_Update(Entity *s);    // act pass: cut animation, path, blood, the looping sound
