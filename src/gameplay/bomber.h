// bomber.h — the bomb imp: walks a floor, stops when the heroine comes close
// and sets its bomb, a fuse that blinks faster and faster for 120 steps and
// then blows it up. The blast throws and hurts the heroine, knocks or kills
// nearby enemies, flings loose gibs, flips switches and sets off other
// bombers in a chain.
#pragma once
#include "gameplay/entity.h"

// Each normal action has a lit twin one above it; the fuse blink swaps them
// without resetting the animation.
enum BomberAction {
    BOMBER_ACT_IDLE = 1,
    BOMBER_ACT_IDLE_LIT = 2,
    BOMBER_ACT_WALK = 3,
    BOMBER_ACT_WALK_LIT = 4,
    BOMBER_ACT_FALL = 8,
    BOMBER_ACT_FALL_LIT = 9,
    BOMBER_ACT_SKID = 10,          // skidding to a stop; it cannot turn away
    BOMBER_ACT_SKID_LIT = 11,
    BOMBER_ACT_KNOCKED = 41,       // given by others; becomes the tumble
    BOMBER_ACT_TUMBLE = 42,
    BOMBER_ACT_TUMBLE_LIT = 43,
    BOMBER_ACT_DOWNED = 44,
    BOMBER_ACT_DOWNED_LIT = 45,
    BOMBER_ACT_EXPLODE = 46,       // the blast at frame 3
};

enum {
    BOMBER_FUSE_PHASES = 15,       // blink phases of a fresh fuse, 15 down to 1 steps long
    BOMBER_BLAST_FRAME = 3,
};

void bomber_Register();            // its think and update into the world passes (start-up)
void bomber_Think(Entity *b);      // think pass: walk and bomb intents
void bomber_Update(Entity *b);     // act pass
