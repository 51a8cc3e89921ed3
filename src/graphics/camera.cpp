// camera.cpp — the view follows the heroine with per-step limits inside the
// map, eases toward the camera stick's look point (or up during her upward
// attacks) and shakes; the same step keeps the dash counters.
#include "graphics/camera.h"

#include <cmath>

#include "gameplay/entity.h"
#include "gameplay/world.h"
#include "graphics/map.h"
#include "runtime/config.h"
#include "runtime/input.h"

// Level state.
float cameraX = 0.0f, cameraY = 0.0f;
float cameraFollowX = 0.0f, cameraFollowY = 0.0f;
CameraLook  cameraLook = { 0.0f, 0.0f, 0, 0 };
CameraShake cameraShake = { 0.0f, 0.0f };
int32_t upLookHold = 0;
int32_t cameraPrevAction = 1;
int32_t dashTrailLength = 0;
int32_t girlDashFrames = 0;
int32_t girlDashing = 0;
int32_t trailPhase = 0;

// Run state.
float   scaledClock = 0.0f;
int32_t scaledClockTicks = 0;


// The stick ramp: 0.1 per step toward the pushed side, back to rest when
// released.
static float cam_Ramp(float look, int32_t push)
{
    if (push > 0) return look + 0.1f > 1.0f ? 1.0f : look + 0.1f;
    if (push < 0) return look - 0.1f < -1.0f ? -1.0f : look - 0.1f;
    if (look > 0.1f) return look - 0.1f;
    if (look < -0.1f) return look + 0.1f;
    return 0.0f;
}

// An easing step: fractions between a half and one still move one unit.
static int32_t cam_EaseStep(float a)
{
    if (a > 0.5f && a < 1.0f) a = 1.0f;
    else if (a < -0.5f && a > -1.0f) a = -1.0f;
    return (int32_t)a;
}

static int32_t cam_Decay(int32_t v) { return (int32_t)((float)v * 0.95f); }

static bool cam_IsUpAttack(int32_t action) { return action == 37 || action == 38; }

void camera_Update()
{
    if (!girl) return;
    const Entity *g = girl;

    cameraFollowX = truncf(cameraFollowX);
    cameraFollowY = truncf(cameraFollowY);

    // The heroine stays at the view's horizontal centre (853.33 = half of
    // 1706.67) and 80 units below its middle.
    int32_t dx = (int32_t)(((double)g->x - 853.3333333333334 - (double)cameraFollowX) * 0.5);
    float stepX;
    if (dashTrailLength > 0) stepX = (float)(dx < -12 ? -12 : (dx > 12 ? 12 : dx));
    else if (dx > 0) stepX = fminf((float)dx, fmaxf(g->vx + 1.0f, 12.0f));
    else stepX = fmaxf((float)dx, fminf(g->vx - 1.0f, -12.0f));
    cameraFollowX += stepX;

    float dy = (g->y - 80.0f - 480.0f - cameraFollowY) * 0.5f;
    int32_t stepY = (int32_t)dy;
    if (dashTrailLength > 0) stepY = stepY < -12 ? -12 : (stepY > 12 ? 12 : stepY);
    cameraFollowY += (float)stepY;

    // The bounds subtract the window size in pixels, as the game always has.
    float maxX = (float)(mapWidth * 32 - 1 - SCREEN_X);
    float maxY = (float)(mapHeight * 32 - 1 - SCREEN_Y);
    if (cameraFollowX < 0.0f) cameraFollowX = 0.0f;
    if (cameraFollowX > maxX) cameraFollowX = maxX;
    if (cameraFollowY < 0.0f) cameraFollowY = 0.0f;
    if (cameraFollowY >= maxY) cameraFollowY = maxY;

    cameraX = truncf(cameraFollowX);
    cameraY = truncf(cameraFollowY);

    int32_t camX = activeControls ? activeControls->camX : 0;
    int32_t camY = activeControls ? activeControls->camY : 0;
    CameraLook *l = &cameraLook;
    l->lookX = cam_Ramp(l->lookX, camX);
    l->lookY = cam_Ramp(l->lookY, -camY);   // the stick's y grows downward, looking up is positive

    if (l->lookX != 0.0f || l->lookY != 0.0f) {
        float m = fmaxf(fabsf(l->lookX), fabsf(l->lookY));
        float ax = (600.0f * l->lookX / m - (float)l->offsetX) * 0.07f;
        float ay = (-320.0f * l->lookY / m - (float)l->offsetY) * 0.07f;
        l->offsetX += cam_EaseStep(ax);
        l->offsetY += cam_EaseStep(ay);
    } else if (cam_IsUpAttack(g->action) && cam_IsUpAttack(cameraPrevAction)) {
        if (upLookHold < 1) {
            upLookHold += 1;
            l->offsetY = cam_Decay(l->offsetY);
        } else if (l->offsetY > -216) {
            float s = sinf((0.5f - (float)l->offsetY / 432.0f) * 3.1415927f);
            l->offsetY -= (int32_t)(10.0f * s) + 1;
        }
        l->offsetX = cam_Decay(l->offsetX);
    } else {
        upLookHold = 0;
        l->offsetX = cam_Decay(l->offsetX);
        l->offsetY = cam_Decay(l->offsetY);
    }
    cameraPrevAction = g->action;

    cameraX += (float)l->offsetX;
    cameraY += (float)l->offsetY;

    cameraX += cameraShake.x;
    cameraY += cameraShake.y;
    cameraShake.x = (float)((double)cameraShake.x * 0.7);
    cameraShake.y = (float)((double)cameraShake.y * 0.7);

    girlDashFrames = (g->health > 0 && girlDashing) ? girlDashFrames + 1 : 0;

    if (!girlDashing && dashTrailLength > 0) dashTrailLength -= 1;
    if (dashTrailLength > 15) dashTrailLength = 15;
    if (girlDashing) dashTrailLength += 1;

    trailPhase = (trailPhase + 2) % 32;

    scaledClock += timeScale;
    scaledClockTicks = (int32_t)scaledClock;
}
