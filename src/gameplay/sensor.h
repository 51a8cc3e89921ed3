// sensor.h — invisible circles that signal their first two targets when a
// body of a chosen kind enters: once on entering, again only after every
// such body has left and one enters anew.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

enum {
    SENSOR_RADIUS_MASK = 0xFF,   // param bits 0-7: radius in tiles
};

void sensor_Register();            // its update into the act pass (start-up)
void sensor_Update(Entity *s);     // act pass: look for a body in reach
// The kind bit of param (bits 8-14) a sensor reacts to for an object kind; 0 for none.
int32_t sensor_KindBit(int32_t type);
