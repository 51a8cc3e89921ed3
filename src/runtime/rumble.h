// rumble.h — pad vibration by preset: gameplay raises one of 16 fixed
// presets, and once per logic step the rumble output mixes the requests (the
// strongest wins), runs the two motors down and sends the strengths to the
// pad through the route chosen at start-up.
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

// The ways a device can take the strengths, fixed at start-up.
enum RumbleRoute {
    RUMBLE_ROUTE_NONE,
    RUMBLE_ROUTE_LEFT_RIGHT,   // haptic left/right effect (game controllers)
    RUMBLE_ROUTE_SINE,         // haptic sine effect (joysticks)
    RUMBLE_ROUTE_SIMPLE,       // SDL's simple haptic rumble
    RUMBLE_ROUTE_CONTROLLER,   // the game controller's own rumble, for pads SDL gives no haptic device
};

// Run state.
extern RumblePreset rumblePresets[RUMBLE_PRESET_COUNT];   // built by input_Init
extern int32_t rumbleRequest[RUMBLE_PRESET_COUNT];        // 1 = raised since the last rumble step
extern RumblePreset rumbleCurrent;                        // the rumble being played
extern float rumbleSent[2];                               // large and small strengths last sent
extern int32_t rumbleEffectLeftRight;                     // haptic effect ids, -1 for none
extern int32_t rumbleEffectSine;
extern int32_t rumbleRoute;                               // a RumbleRoute

void rumble_BuildPresets();   // the fixed table of the 16 presets
// Chooses the rumble route of the device input_Init just opened and installs
// rumbleUpdate; a pad without any rumble keeps none. Returns 1 when SDL's
// simple rumble took the device, which stops the device search.
int32_t rumble_SetUp(int32_t padKind);
// Destroys the left/right effect and closes the haptic device (both may be
// absent); forgets the route.
void rumble_Close();
bool rumble_DeviceOpen();     // a route is set up on an open device

// The mixing and motor step every route runs first.
void rumble_Mix();
// The routes; rumbleUpdate points at one of them.
void rumble_UpdateLeftRight();
void rumble_UpdateSine();
void rumble_UpdateSimple();
void rumble_UpdateController();
