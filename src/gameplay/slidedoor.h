// slidedoor.h — the sliding doors: a portcullis that rises 200 units and
// drops back, and two slabs that slide 88 units aside (left, or right for
// the back door) and back. Signals open and close them (moveY 1 open, 0
// closed); a closing door crushes whatever living body its edge meets.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

enum {
    DOOR_V_TRAVEL = 200,     // up from home
    DOOR_H_TRAVEL = 88,      // aside from home
    CRUSH_GIRL_HEALTH = -10,
    CRUSH_GIRL_LIFT = 8,
    CRUSH_BOMBER_DAMAGE = 55,
};

void slideDoor_Register();              // the three updates into the act pass (start-up)
void slideDoorV_Update(Entity *d);      // the portcullis
void slideDoorH_Update(Entity *d);      // the slab opening to the left
void slideDoorHBack_Update(Entity *d);  // the slab opening to the right (silent)
// The crush test of a closing door: every living body of the crushable
// kinds near it whose body box meets the door's crushing edge.
void slideDoor_Crush(Entity *d);
// The crush blood velocity: three draws r1, r2, r3; s = r1 / 32767 - 3,
// vx = 4 s sin(pi/4) r2 / 32767 (negated when the door is right of the
// victim), vy = 4 s cos(pi/4) r3 / 32767.
void slideDoor_CrushVelocity(const Entity *d, const Entity *victim, float *vx, float *vy);
