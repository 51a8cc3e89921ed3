// world.h — the think and act passes over the kind lists, the animation
// steps every kind uses, and the game-speed factor.
#pragma once
#include "gameplay/entity.h"

extern float timeScale;    // 1.0 normal speed, lower in slow motion (level state)

void entities_Think();     // intents from controls and AI, in the fixed kind order
void entities_Update();    // the act pass, in the fixed kind order, gibs last
void anim_Step(Entity *e);                      // advance; loop at the end
void anim_StepThen(Entity *e, int nextAction);  // advance; at the end switch action
int  anim_StepHold(Entity *e);                  // advance; hold the last frame, 1 while held
