// postfx.cpp — placeholder until the post-processing module lands.
#include "graphics/postfx.h"

float   rippleTimer = 1.0f;
float   rippleSize = 0.36666667f;
FxPoint ripplePos = { 0.0f, 0.0f };
float   swirlTimer = 1.0f;
FxPoint swirlPos = { 0.0f, 0.0f };
float   ringTimer = 0.9f;
FxPoint checkpointPos = { 0.0f, 0.0f };
float   explosionTimer = 1.0f;
FxPoint explosionPos = { 0.0f, 0.0f };
float   teleportTimer = 0.0f;
FxPoint teleportPos = { 0.0f, 0.0f };
float   flameTimer = 0.0f;
float   flameSpeed = 0.0f;
float   overlayTimer = 0.0f;
int32_t hurtFlashTimer = 0;

uint8_t fboReady = 0;
int32_t glslReady = 0;

void postfx_Update() {}
