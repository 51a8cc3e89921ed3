// goal.h — the level's goal. On most levels it only animates, and touching
// it ends the level (girl.h). On story level 11 every goal is a beating
// heart: it quiets the music as the heroine nears, bleeds and shakes the
// view when struck, beats faster as it weakens, and its death ends the level.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

enum {
    GOAL_HEART_LEVEL = 11,
    HEART_HIT_DAMAGE = 10,
    HEART_HIT_STUN = 15,
};

void goal_Register();           // its update into the act pass (start-up)
void goal_Update(Entity *g);    // act pass: the goal's animation, or the heart's whole step
// The music factor for a heroine at distance d from the heart:
// min(d / 1440, 1.3) - 0.3, not below 0.
float goal_HeartMusicFactor(float distance);
