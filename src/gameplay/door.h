// door.h — the breakable door: a plank door that shakes when kicked or hit,
// loses a third of its health per hit and falls apart on the fourth.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

enum {
    DOOR_ACT_IDLE = 1,
    DOOR_ACT_SHAKE = 41,      // after a kick or a hit; back to idle at its end
    DOOR_ACT_BREAK = 46,      // health gone; leaves the world at DOOR_GONE_FRAME
    DOOR_GONE_FRAME = 7,
    DOOR_HIT_DAMAGE = 33,
    DOOR_HIT_STUN = 15,
};

void door_Register();            // its update into the act pass (start-up)
void door_Update(Entity *d);     // act pass: animation, kicks and hits
