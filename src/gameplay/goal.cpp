// goal.cpp — the goal and the heart.
#include "gameplay/goal.h"

#include <cmath>

#include "gameplay/enemy.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "runtime/rand.h"
#include "services/audio.h"

namespace {

constexpr int32_t HEART_BLOODS = 5;
constexpr float HEART_BLOOD_RISE = 40.0f;
// The length of the jolt vector: heartHit picks only its direction at random, so a blow shakes the
// view equally hard whichever way it points.
constexpr float HEART_SHAKE = 50.0f;

// Answers one recorded blow. hitDir is what triggers it in heartUpdate, so clearing it here keeps
// the same blow from costing health again on the next step.
void heartHit(Entity *h)
{
    for (int32_t i = 0; i < HEART_BLOODS; i++) {
        float vx, vy;
        enemy_SprayVelocity(h, &vx, &vy);
        fx_Spawn(h, FX_WOUND, h->hitOffsetX, h->hitOffsetY - HEART_BLOOD_RISE, vx, vy);
        fx_Spawn(h, FX_SPLATTER, h->hitOffsetX, h->hitOffsetY - HEART_BLOOD_RISE, vx, vy);
    }
    int32_t r = rand_Next();
    float a = (float)r * 6.2831855f / 32767.0f;
    cameraShake.x = HEART_SHAKE * sinf(a);
    cameraShake.y = HEART_SHAKE * cosf(a);
    h->health -= HEART_HIT_DAMAGE;
    h->stun = HEART_HIT_STUN;
    h->hitDir = 0;
    sfx_Request(h, SND_HIT_COMBO_UP);
}

// Its own clock: the weaker the heart, the faster its frames run.
void heartBeat(Entity *h)
{
    // With no frame data for this position the beat restarts at frame 0, with no heartbeat sound.
    const SpriteFrame *f = frames_Get(h->type, h->action, h->frame);
    if (!f) {
        h->frame = 0;
        return;
    }
    // At health 100 a step adds 1.5 ticks, at health 10 it adds 10.5, both times timeScale. The
    // caller must have ruled out a health of zero.
    h->frameTime += (100.0f / (float)h->health + 0.5f) * timeScale;
    h->frameTicks = math_TruncF(h->frameTime);
    if (h->frameTicks >= f->duration) {
        // Only the fraction carries over: 4.5 ticks against a duration of 4 leaves 0.5. At most
        // one frame passes per step, however many ticks were added.
        h->frameTime -= (float)h->frameTicks;
        h->frameTicks = 0;
        h->frame += 1;
    }
    int32_t count = frameCounts[h->type * AN_ACTION_MAX + h->action];
    if (h->frame >= count) {
        h->frame = 0;
        // Sounds on the wrap, so once per full run of the frames.
        sfx_Request(h, SND_HEARTBEAT);
    }
}

void heartUpdate(Entity *h)
{
    if (girl) {
        float dx = girl->x - h->x, dy = girl->y - h->y;
        float f = goal_HeartMusicFactor(sqrtf(dx * dx + dy * dy));
        // Flags the volume for an update only when the factor moved, so standing still costs
        // nothing.
        if (f != SND_HEART_MUSIC_VOL) volumeDirty = 1;
        SND_HEART_MUSIC_VOL = f;
    }
    if (h->hitDir != 0) heartHit(h);
    if (h->stun > 0) h->stun -= 1;
    // A heart struck below zero is as dead as one at zero: it neither beats
    // (no division by a non-positive health) nor lives on.
    if (h->health > 0) {
        heartBeat(h);
        return;
    }
    girl_FinishLevel();
}

} // namespace

float goal_HeartMusicFactor(float distance)
{
    // At 432 or nearer the result is 0, at 1152 it is 0.8 - 0.3 = 0.5, and from 1872 outward it
    // stays at 1.
    float f = distance / 1440.0f;
    if (f >= 1.3f) f = 1.3f;
    f -= 0.3f;
    if (f < 0.0f) f = 0.0f;
    return f;
}

void goal_Update(Entity *g)
{
    if (currentLevel != GOAL_HEART_LEVEL) {
        anim_Step(g);
        return;
    }
    heartUpdate(g);
}

void goal_Register() { world_SetUpdate(OBJ_GOAL, goal_Update); }
