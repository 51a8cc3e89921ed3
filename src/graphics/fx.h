// fx.h — placeholder until the effect pools land: the one entry point that
// gameplay calls to make blood and hit effects. Until then every spawn is
// only recorded, for the tests, and makes nothing (and draws no random values).
#pragma once
#include <cstdint>

struct Entity;

enum FxKind {
    FX_GIRL_SHATTER = 0, FX_GIB_TRAIL = 1, FX_NONE_2 = 2, FX_WOUND = 3, FX_GIRL_WOUND = 4,
    FX_NONE_5 = 5, FX_BURST = 6, FX_GIRL_BURST = 7, FX_GIB_BURST = 8, FX_SPIKE_SIDE = 9,
    FX_GIRL_SPIKE_SIDE = 10, FX_SPIKE_VERTICAL = 11, FX_GIRL_SPIKE_VERTICAL = 12,
    FX_NONE_13 = 13, FX_NONE_14 = 14, FX_GIRL_HIT = 15, FX_SPLATTER = 16,
    FX_GIRL_SPLATTER = 17, FX_DRIP_ROW = 18, FX_GIRL_DRIP_ROW = 19, FX_DRIP_COLUMN = 20,
    FX_GIRL_DRIP_COLUMN = 21, FX_NONE_22 = 22, FX_NONE_23 = 23, FX_DEBRIS = 24,
    FX_DEBRIS_FEW = 25, FX_DEBRIS_FAST = 26, FX_PUFF = 27, FX_HIT_FLASH = 28,
    FX_IMPACT = 29, FX_BLOCKED_MARK = 30, FX_SAW_BLOOD = 31, FX_GIRL_SAW_BLOOD = 32,
    FX_FLOOR_SPLASH = 33,
};

// One recorded spawn.
struct FxSpawnCall {
    const Entity *owner;
    int32_t kind;
    float x, y, vx, vy;
};

enum { FX_SPAWN_LOG_SIZE = 256 };

// Step state for the tests: the spawns since the last fx_Reset (the log
// keeps the first FX_SPAWN_LOG_SIZE; fxSpawnCount counts them all).
extern FxSpawnCall fxSpawnLog[FX_SPAWN_LOG_SIZE];
extern int32_t     fxSpawnCount;

// An effect of a kind at a position (an offset from the owner for the kinds
// that follow one) with a velocity; owner may be null.
void fx_Spawn(Entity *owner, int32_t kind, float x, float y, float vx, float vy);
void fx_Reset();   // empties the pools (here: the log)
