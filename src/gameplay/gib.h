// gib.h — bodies torn apart: six parts (or one head) that fly, spin, bounce,
// bleed and come to rest. Gibs live in a fixed pool outside the level's
// entity array, in no list and no grid cell; a slot is only ever reused by a
// new gib, never freed by age.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

enum {
    GIB_POOL_SIZE = 64,
    GIB_PARTS = 6,
    GIB_ACT_PART = 1,
    GIB_ACT_HEAD = 2,
};

// Level state: cleared by the level start and by a checkpoint restore.
extern Entity  gibPool[GIB_POOL_SIZE];   // health is the age: 0 free, else 1 and up (rests at 1)
extern int32_t gibCursor;                // the slot used last

// Tears a body into six parts that keep (vx, vy); requests the gibbing sound.
void gib_Burst(Entity *body, float vx, float vy);
// One head 376 units above a body.
void gib_SpawnHead(Entity *body);
// Moves every live gib; the last step of the act pass.
void gib_UpdateAll();
// One gib's move by velocity (vx, vy) from (x, y), with tile collision.
void gib_Move(Entity *g, float vx, float vy, float x, float y);
// Empties the pool and puts the cursor at 0.
void gib_Reset();
// Fills the pass and motion hooks that reach the gibs (start-up).
void gib_Register();
