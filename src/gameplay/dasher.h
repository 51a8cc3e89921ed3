// dasher.h — the flying enemy that needs no floor: it steers in both axes
// around walls, doors and other dashers to line up with the heroine and,
// level with her across a clear row, winds up and dashes at twice its top
// speed. It cannot be hurt while dashing; otherwise one hit kills it.
#pragma once
#include "gameplay/entity.h"

enum DasherAction {
    DASHER_ACT_FLY = 3,
    DASHER_ACT_WINDUP = 22,
    DASHER_ACT_RECOVER = 25,
    DASHER_ACT_DASH = 38,      // hits and kicks are dropped
    DASHER_ACT_HURT = 41,
    DASHER_ACT_THROWN = 42,    // given by others; handled as the hurt action
    DASHER_ACT_SAWN = 46,
};

enum {
    DASHER_DASH_STEPS = 30,
    DASHER_KICK_STEPS = 60,
};

void dasher_Register();        // its update into the act pass (the think runs inside it)
void dasher_Think(Entity *d);  // steering, the chase mode and the dash decision
void dasher_Update(Entity *d); // act pass; calls dasher_Think first
// Moves d from (x, y) by (vx, vy) x timeScale, resolving overlaps; a blocked
// move puts back the pose saved in `saved` (entityPrev of the update).
void dasher_Move(Entity *d, const Entity *saved, float x, float y, float vx, float vy);
