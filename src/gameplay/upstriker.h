// upstriker.h — the slow ground enemy that guards the space above it: it
// shuffles toward the heroine at its height, never steps off a ledge, and
// strikes straight up when she passes overhead, holding the strike out while
// she stays there. Two ordinary hits kill it.
#pragma once
#include "gameplay/entity.h"

enum UpstrikerAction {
    UPSTRIKER_ACT_IDLE = 1,
    UPSTRIKER_ACT_WALK = 2,
    UPSTRIKER_ACT_STRIKE = 38,   // held at frame 4 while she stays overhead
    UPSTRIKER_ACT_HURT = 41,
    UPSTRIKER_ACT_SAWN = 46,     // a saw killed it
};

void upstriker_Register();           // its think and update into the world passes (start-up)
void upstriker_Think(Entity *u);     // think pass: walk and strike intents
void upstriker_Update(Entity *u);    // act pass
