// timer.h — invisible count-downs. A running timer counts its param down one
// count per step of full-speed time, ticking audibly on the way, and when it
// runs out signals its first two targets and starts over. One that targets
// itself turns itself off when it fires: a one-shot delay.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

void timer_Register();              // its update into the act pass (start-up)
void timer_Update(Entity *t);       // act pass: count, tick, fire
bool timer_IsTick(int32_t count);   // whether a count left is one that ticks
