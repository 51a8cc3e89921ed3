// camera.h — where the view looks; moved once per logic step. The view spans
// 1706.67 x 960 world units (the 1280 x 720 virtual screen at 0.75).
#pragma once
#include <cstdint>

struct CameraLook {
    float   lookX;      // -1..1, horizontal stick ramp
    float   lookY;      // -1..1, vertical stick ramp, positive = looking up
    int32_t offsetY;    // world units added to cameraY
    int32_t offsetX;    // world units added to cameraX
};

struct CameraShake {
    float x, y;         // world units; gameplay sets it, the camera adds and decays it
};

// Level state (the level start and the respawn place the follow point).
extern float cameraX, cameraY;             // top-left of the view, world units
extern float cameraFollowX, cameraFollowY; // the follow point: the camera before look and shake, whole units
extern CameraLook  cameraLook;             // the look offset; zeroed by the level start
extern CameraShake cameraShake;
extern int32_t upLookHold;                 // the up-look's one-step delay, 0 or 1
extern int32_t cameraPrevAction;           // the heroine's action at the previous step
extern int32_t dashTrailLength;            // 0..16 steps of dash trail shown
extern int32_t girlDashFrames;             // steps the current dash has lasted; enemies compare it with 4 and 5
extern int32_t girlDashing;                // set by the heroine's dash for each step at full dash speed
extern int32_t trailPhase;                 // 0..31, the dash trail's write slot

// Run state: never reset.
extern float   scaledClock;                // timeScale summed over all steps
extern int32_t scaledClockTicks;           // its truncation, the post-processing frame counter

void camera_Update();   // follows the heroine within the map's bounds, adds look and shake
