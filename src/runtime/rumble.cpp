// rumble.cpp — the rumble presets, the route chosen for the pad at start-up
// and the per-step output. A pad without rumble, or one pulled out while it
// rumbles, only leaves rumble off: the SDL calls' failures are not errors.
#include "runtime/rumble.h"

#include <cstring>

#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/rumble_testing.h"

enum {
    RUMBLE_PLAY_MS = 2000,         // each simple or controller rumble call lasts this long
    RUMBLE_CONTROLLER_FULL = 65535,
};

static void sdl_DestroyEffect(SDL_Haptic *h, int effect) { SDL_HapticDestroyEffect(h, effect); }
static void sdl_Close(SDL_Haptic *h) { SDL_HapticClose(h); }

const RumbleCalls rumbleSdlCalls = {
    SDL_HapticQuery, SDL_HapticNewEffect, SDL_HapticRunEffect, SDL_HapticUpdateEffect, sdl_DestroyEffect,
    SDL_HapticRumbleInit, SDL_HapticRumblePlay, sdl_Close, SDL_GameControllerHasRumble,
    SDL_GameControllerRumble,
};
RumbleCalls rumbleCalls = rumbleSdlCalls;

// Run state.
RumblePreset rumblePresets[RUMBLE_PRESET_COUNT];
int32_t rumbleRequest[RUMBLE_PRESET_COUNT];
RumblePreset rumbleCurrent;
float rumbleSent[2];
int32_t rumbleEffectLeftRight = -1;
int32_t rumbleEffectSine = -1;
int32_t rumbleRoute = RUMBLE_ROUTE_NONE;

// The effect descriptions stay in memory: each update rewrites one field
// and hands the whole description back to SDL.
static SDL_HapticEffect leftRightEffect;
static SDL_HapticEffect sineEffect;
// The simple route's level, sent every step whether it changed or not.
static float simpleLevel;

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

// ---------------------------------------------------------------------------
// Set-up

static void rumble_Forget()
{
    if (haptic) rumbleCalls.close(haptic);
    haptic = nullptr;
    rumbleEffectLeftRight = -1;
    rumbleEffectSine = -1;
    rumbleRoute = RUMBLE_ROUTE_NONE;
    rumbleUpdate = nullptr;
}

static int32_t rumble_NewEffect(SDL_HapticEffect *effect)
{
    int id = rumbleCalls.newEffect(haptic, effect);
    if (id < 0) log_Debug("Can't SDL_HapticNewEffect.", SDL_GetError());
    return id;
}

static void rumble_Choose(RumbleRoute route, void (*update)())
{
    rumbleRoute = route;
    rumbleUpdate = update;
}

int32_t rumble_SetUp(int32_t kind)
{
    memset(&rumbleCurrent, 0, sizeof rumbleCurrent);
    rumbleSent[0] = rumbleSent[1] = 0.0f;
    simpleLevel = 0.0f;
    rumbleRoute = RUMBLE_ROUTE_NONE;
    rumbleUpdate = nullptr;

    if (haptic) {
        unsigned int caps = rumbleCalls.query(haptic);
        if (kind == PAD_CONTROLLER && (caps & SDL_HAPTIC_LEFTRIGHT)) {
            memset(&leftRightEffect, 0, sizeof leftRightEffect);
            leftRightEffect.type = SDL_HAPTIC_LEFTRIGHT;
            leftRightEffect.leftright.length = 10;
            rumbleEffectLeftRight = rumble_NewEffect(&leftRightEffect);
            // A run that fails leaves a route that updates an idle effect:
            // harmless, and what the device makes of it is its own affair.
            rumbleCalls.runEffect(haptic, rumbleEffectLeftRight, SDL_HAPTIC_INFINITY);
            rumble_Choose(RUMBLE_ROUTE_LEFT_RIGHT, rumble_UpdateLeftRight);
            return 0;
        }
        if (kind == PAD_JOYSTICK && (caps & SDL_HAPTIC_SINE)) {
            memset(&sineEffect, 0, sizeof sineEffect);
            sineEffect.type = SDL_HAPTIC_SINE;
            sineEffect.periodic.direction.type = SDL_HAPTIC_POLAR;
            sineEffect.periodic.direction.dir[0] = 18000;
            sineEffect.periodic.length = 5000;
            sineEffect.periodic.period = 1000;
            sineEffect.periodic.magnitude = 20000;
            sineEffect.periodic.attack_length = 1000;
            sineEffect.periodic.fade_length = 1000;
            rumbleEffectSine = rumble_NewEffect(&sineEffect);
            if (rumbleCalls.runEffect(haptic, rumbleEffectSine, SDL_HAPTIC_INFINITY) < 0) {
                rumble_Forget();
                return 0;
            }
            rumble_Choose(RUMBLE_ROUTE_SINE, rumble_UpdateSine);
            return 0;
        }
        if (rumbleCalls.rumbleInit(haptic) == 0) {
            rumble_Choose(RUMBLE_ROUTE_SIMPLE, rumble_UpdateSimple);
            return 1;
        }
        rumble_Forget();
    }
    // Most pads that SDL drives itself show no haptic device at all, only
    // the controller's own rumble; without this they would never rumble.
    if (kind == PAD_CONTROLLER && gameController && rumbleCalls.controllerHasRumble(gameController))
        rumble_Choose(RUMBLE_ROUTE_CONTROLLER, rumble_UpdateController);
    return 0;
}

void rumble_Close()
{
    if (haptic && rumbleEffectLeftRight >= 0) rumbleCalls.destroyEffect(haptic, rumbleEffectLeftRight);
    rumble_Forget();
}

bool rumble_DeviceOpen()
{
    if (rumbleRoute == RUMBLE_ROUTE_CONTROLLER) return gameController != nullptr;
    return haptic != nullptr;
}

// ---------------------------------------------------------------------------
// The per-step output

static float rumble_Energy(const RumblePreset &p)
{
    return (float)p.large.frames * p.large.strength + (float)p.small.frames * p.small.strength;
}

static void rumble_StepMotor(RumbleMotor *m)
{
    if (m->frames >= 2) {
        m->frames -= 1;
        m->strength += m->step;
        m->step += m->stepChange;
        if (m->strength < 0.0f) m->strength = 0.0f;
        if (m->strength > 1.0f) m->strength = 1.0f;
    } else {
        memset(m, 0, sizeof *m);
    }
}

void rumble_Mix()
{
    for (int n = 0; n < RUMBLE_PRESET_COUNT; n++) {
        if (!rumbleRequest[n]) continue;
        if (rumble_Energy(rumblePresets[n]) > rumble_Energy(rumbleCurrent)) rumbleCurrent = rumblePresets[n];
        rumbleRequest[n] = 0;
    }
    rumble_StepMotor(&rumbleCurrent.large);
    rumble_StepMotor(&rumbleCurrent.small);
}

// True, remembering the strengths, when either differs from those last sent.
static bool rumble_Changed()
{
    float large = rumbleCurrent.large.strength, small = rumbleCurrent.small.strength;
    if (large == rumbleSent[0] && small == rumbleSent[1]) return false;
    rumbleSent[0] = large;
    rumbleSent[1] = small;
    return true;
}

void rumble_UpdateLeftRight()
{
    rumble_Mix();
    if (!rumble_Changed()) return;
    leftRightEffect.leftright.large_magnitude = (Uint16)(int32_t)(rumbleSent[0] * 32767.0f * 2.0f);
    leftRightEffect.leftright.small_magnitude = (Uint16)(int32_t)(rumbleSent[1] * 32767.0f * 2.0f);
    rumbleCalls.updateEffect(haptic, rumbleEffectLeftRight, &leftRightEffect);
}

void rumble_UpdateSine()
{
    rumble_Mix();
    if (!rumble_Changed()) return;
    sineEffect.periodic.attack_level = (Uint16)(int32_t)((rumbleSent[0] + rumbleSent[1]) * 32767.0f);
    rumbleCalls.updateEffect(haptic, rumbleEffectSine, &sineEffect);
}

void rumble_UpdateSimple()
{
    rumble_Mix();
    if (rumble_Changed()) simpleLevel = (rumbleSent[0] + rumbleSent[1]) * 0.5f;
    rumbleCalls.rumblePlay(haptic, simpleLevel, RUMBLE_PLAY_MS);
}

// Sent every step like the simple route, so a held strength never runs out
// and a pad plugged back in picks the rumble up again.
void rumble_UpdateController()
{
    rumble_Mix();
    rumble_Changed();
    if (!gameController) return;
    Uint16 low = (Uint16)(int32_t)(rumbleSent[0] * (float)RUMBLE_CONTROLLER_FULL);
    Uint16 high = (Uint16)(int32_t)(rumbleSent[1] * (float)RUMBLE_CONTROLLER_FULL);
    rumbleCalls.controllerRumble(gameController, low, high, RUMBLE_PLAY_MS);
}
