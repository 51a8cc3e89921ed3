// frames.cpp — placeholder until the sprite-frame loader lands: the tables.
#include "graphics/frames.h"

int32_t      frameCounts[FR_MAX_TYPES * AN_ACTION_MAX];
SpriteFrame *frameTable[FR_MAX_TYPES * AN_ACTION_MAX];

const SpriteFrame *frames_Get(int type, int action, int frame)
{
    if (type < 0 || type >= FR_MAX_TYPES || action < 0 || action >= AN_ACTION_MAX) return nullptr;
    int i = type * AN_ACTION_MAX + action;
    if (frame < 0 || frame >= frameCounts[i] || !frameTable[i]) return nullptr;
    return &frameTable[i][frame];
}
