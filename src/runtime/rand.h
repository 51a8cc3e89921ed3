// rand.h — one random stream shared by gameplay and effects. Every level
// start rewinds the cursor so a level replays identically from its input.
#pragma once
#include <cstdint>

enum { RAND_TABLE_SIZE = 256 };

extern const int32_t randTable[RAND_TABLE_SIZE]; // fixed values 0..32767 (constant data)
extern uint8_t  randIndex;                       // next entry of randTable; wraps 255 -> 0 (level state)
extern uint32_t randCount;                       // draws taken since start; a diagnostic for replay checks (run state)

int32_t rand_Next();   // value at the cursor, then the cursor advances; one call per statement
