// rumble_testing.h — the SDL calls the rumble output makes, as a table that
// tests replace: SDL's virtual joysticks have no haptic device, so a fake
// stands in for one.
#pragma once
#include <SDL.h>

struct RumbleCalls {
    unsigned int (*query)(SDL_Haptic *haptic);
    int (*newEffect)(SDL_Haptic *haptic, SDL_HapticEffect *effect);
    int (*runEffect)(SDL_Haptic *haptic, int effect, Uint32 iterations);
    int (*updateEffect)(SDL_Haptic *haptic, int effect, SDL_HapticEffect *data);
    void (*destroyEffect)(SDL_Haptic *haptic, int effect);
    int (*rumbleInit)(SDL_Haptic *haptic);
    int (*rumblePlay)(SDL_Haptic *haptic, float strength, Uint32 length);
    void (*close)(SDL_Haptic *haptic);
    SDL_bool (*controllerHasRumble)(SDL_GameController *pad);
    int (*controllerRumble)(SDL_GameController *pad, Uint16 low, Uint16 high, Uint32 ms);
};

extern RumbleCalls rumbleCalls;            // the calls in use
extern const RumbleCalls rumbleSdlCalls;   // SDL's own
