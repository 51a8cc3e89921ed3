// fx.cpp — placeholder until the effect pools land: spawns are recorded only.
#include "graphics/fx.h"

// Step state (see the header).
FxSpawnCall fxSpawnLog[FX_SPAWN_LOG_SIZE];
int32_t     fxSpawnCount = 0;

void fx_Spawn(Entity *owner, int32_t kind, float x, float y, float vx, float vy)
{
    if (fxSpawnCount < FX_SPAWN_LOG_SIZE) {
        FxSpawnCall &c = fxSpawnLog[fxSpawnCount];
        c.owner = owner;
        c.kind = kind;
        c.x = x;
        c.y = y;
        c.vx = vx;
        c.vy = vy;
    }
    if (fxSpawnCount < INT32_MAX) fxSpawnCount++;
}

void fx_Reset()
{
    fxSpawnCount = 0;
}
