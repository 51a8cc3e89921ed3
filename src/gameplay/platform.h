// platform.h — moving platforms: planks that run along their waypoints and
// carry whatever stands on them. A plain one circles its path; one with the
// stop flag halts at its first waypoint until ridden or signalled; a
// ride-driven one runs forward while ridden and back to its start when not.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

enum {
    PLATFORM_RIDE_DRIVEN = 0x4000,   // param bit 14
    PLATFORM_STOP_AT_START = 0x8000, // param bit 15
    PLATFORM_RIDER_GAP = 4,          // a body stands on it when its body bottom + 4 is the surface
};

void platform_Register();            // its update into the act pass (start-up)
void platform_Update(Entity *p);     // first of the act pass: move and carry the riders
