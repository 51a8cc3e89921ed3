// postfx.h — placeholder until the post-processing module lands: the effect
// parameters that gameplay starts and the scene renderer's fallback effects
// read, and the readiness flags of the render targets and programs (both 0
// here, so the scene always takes the path without post-processing).
#pragma once
#include <cstdint>

struct FxPoint {
    float x, y;   // world units
};

// Level state: written by gameplay, advanced once per drawn frame by postfx_Update.
extern float   rippleTimer;     // ground ripple progress 0..1 (1 idle)
extern float   rippleSize;      // its reach in texture widths
extern FxPoint ripplePos;
extern float   swirlTimer;      // page swirl progress (1 idle)
extern FxPoint swirlPos;
extern float   ringTimer;       // save-spot ring; rests at 0.9
extern FxPoint checkpointPos;   // centre of the ring
extern float   explosionTimer;  // bomb blast progress (1 idle)
extern FxPoint explosionPos;
extern float   teleportTimer;   // ghost teleport strength
extern FxPoint teleportPos;
extern float   flameTimer;      // size of the flame ring round the heroine; 0 none
extern float   flameSpeed;      // per-frame change of flameTimer
extern float   overlayTimer;    // screen tint: 0 none, to 1 hurt, to 2 dying, 3 tutorial hold
extern int32_t hurtFlashTimer;  // steps of hurt flash

// Run state.
extern uint8_t fboReady;        // the render targets were built
extern int32_t glslReady;       // the shader programs exist

void postfx_Update();           // advances the effect timers once per drawn frame (nothing yet)
