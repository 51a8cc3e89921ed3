// switch.h — floor switches (a lever the heroine's down kick throws to the
// other side) and wall switches (a knob her side kick turns). Either one
// also fires when signalled, and then toggles its first two targets.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

enum {
    SWITCH_ACT_LEVER_A = 23,    // floor lever on its first side; the wall switch's one animation
    SWITCH_ACT_LEVER_B = 24,    // floor lever on the other side
    FLOOR_SWITCH_REST_FRAME = 6,   // the last frame of a lever's throw, where a kick can catch it
    WALL_SWITCH_REST_FRAME = 11,
    SWITCH_MODE_ONE_SHOT = 1,   // becomes spent at its first firing
    SWITCH_MODE_SPENT = 2,      // fires (lever and sound) but toggles nothing
};

void switch_Register();                 // both switch updates into the act pass (start-up)
void floorSwitch_Update(Entity *w);     // act pass: a matching down kick or a signal fires it
void wallSwitch_Update(Entity *w);      // act pass: a side kick at rest or a signal fires it
// Signals entries 0 and 1 of the switch's target list the way switches and
// sensors do (timers are only started).
void switch_ToggleTargets(Entity *w);
