// world.cpp — placeholder until the world passes land.
#include "gameplay/world.h"

float timeScale = 1.0f;
void entities_Think() {}
void entities_Update() {}
void anim_Step(Entity *) {}
void anim_StepThen(Entity *, int) {}
int anim_StepHold(Entity *) { return 0; }
