// rumble.h — placeholder until the rumble output lands: the 16 presets that
// gameplay raises and the set-up hook that input_Init calls for its device.
#pragma once
#include <cstdint>

enum { RUMBLE_PRESET_COUNT = 16 };

struct RumbleMotor {
    float   strength;     // 0..1
    int32_t frames;       // logic steps it lasts
    float   step;         // added to the strength each step
    float   stepChange;   // added to the step each step
};

// One rumble: the large (low-frequency) motor, then the small one.
struct RumblePreset {
    RumbleMotor large;
    RumbleMotor small;
};

// Run state.
extern RumblePreset rumblePresets[RUMBLE_PRESET_COUNT];   // built by input_Init
extern int32_t rumbleRequest[RUMBLE_PRESET_COUNT];        // 1 = raised since the last rumble step
extern int32_t rumbleEffectLeftRight;                     // haptic effect id, -1 for none

void rumble_BuildPresets();   // the fixed table of the 16 presets
// Chooses the rumble route of the device just opened (haptic is open) and
// installs rumbleUpdate; 1 when SDL's simple rumble took the device, which
// stops the device search. Until the rumble output lands: no route, 0.
int32_t rumble_SetUp(int32_t padKind);
