// rumble.cpp — placeholder until the rumble output lands: the preset table
// and a set-up that chooses no route, so rumbleUpdate stays null.
#include "runtime/rumble.h"

#include <cstring>

RumblePreset rumblePresets[RUMBLE_PRESET_COUNT];
int32_t rumbleRequest[RUMBLE_PRESET_COUNT];
int32_t rumbleEffectLeftRight = -1;

void rumble_BuildPresets()
{
    // Strength and frames of the large motor, then of the small one; no
    // preset ramps (step and stepChange stay 0). "Off" is 0 for 0 frames.
    static const float table[RUMBLE_PRESET_COUNT][4] = {
        {1.0f, 30, 0.25f, 90}, {0.0f, 0, 0.5f, 7},   {1.0f, 30, 1.0f, 30}, {0.6f, 15, 0.4f, 15},
        {0.0f, 0, 0.1f, 3},    {0.1f, 3, 0.1f, 3},   {0.3f, 15, 0.0f, 0},  {0.0f, 0, 0.4f, 15},
        {0.0f, 0, 0.7f, 15},   {0.5f, 15, 0.0f, 0},  {1.0f, 30, 1.0f, 10}, {1.0f, 30, 1.0f, 10},
        {0.0f, 0, 1.0f, 15},   {0.5f, 40, 0.5f, 40}, {0.7f, 20, 0.7f, 7},  {0.4f, 10, 0.4f, 5},
    };
    memset(rumblePresets, 0, sizeof rumblePresets);
    for (int i = 0; i < RUMBLE_PRESET_COUNT; i++) {
        rumblePresets[i].large.strength = table[i][0];
        rumblePresets[i].large.frames = (int32_t)table[i][1];
        rumblePresets[i].small.strength = table[i][2];
        rumblePresets[i].small.frames = (int32_t)table[i][3];
    }
}

int32_t rumble_SetUp(int32_t) { return 0; }
