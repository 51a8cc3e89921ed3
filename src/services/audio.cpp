// audio.cpp — the request side of the audio module. The sound runtime that
// plays the requests is not built yet; see audio.h.
#include "services/audio.h"

#include "gameplay/entity.h"

static const float kNoEmitterDist2 = 4224999936.0f;   // 65000 squared

int32_t sfxRequest[SND_COUNT];
Entity *sfxEmitter[SND_COUNT];
float   sfxEmitterDist2[SND_COUNT];
Entity *sawNearest[SAW_SOUND_SLOTS];
float   sawNearestDist2[SAW_SOUND_SLOTS];
int32_t musicCurrent = MUSIC_SILENCE;
int32_t musicSwitches = 0;
float   SND_HEART_MUSIC_VOL = 1.0f;
int32_t volumeDirty = 0;

static void audio_ClearRequests()
{
    for (int i = 0; i < SND_COUNT; i++) {
        sfxRequest[i] = 0;
        sfxEmitter[i] = nullptr;
        sfxEmitterDist2[i] = kNoEmitterDist2;
    }
    for (int i = 0; i < SAW_SOUND_SLOTS; i++) {
        sawNearest[i] = nullptr;
        sawNearestDist2[i] = 0.0f;
    }
}

void audio_Init() { audio_ClearRequests(); }

void audio_Update() { audio_ClearRequests(); }

void sfx_Request(Entity *emitter, int index)
{
    if (index < 0 || index >= SND_COUNT) return;
    sfxRequest[index] = 1;
    if (!emitter) return;
    float d = 0.0f;
    if (girl) {
        float dx = emitter->x - girl->x;
        float dy = emitter->y - girl->y;
        d = dx * dx + dy * dy;
    }
    if (!sfxEmitter[index] || d < sfxEmitterDist2[index]) {
        sfxEmitter[index] = emitter;
        sfxEmitterDist2[index] = d;
    }
}

void music_Play(int music)
{
    musicCurrent = music;
    musicSwitches++;
}

void sfx_TrackNearestGhost(Entity *ghost) { (void)ghost; }

// The slots stay sorted: a saw goes in front of the first slot that is empty
// or strictly farther, the rest move down and the last falls out.
void sfx_TrackNearestSaw(Entity *saw)
{
    if (!saw) return;
    float d = 0.0f;
    if (girl) {
        float dx = saw->x - girl->x;
        float dy = saw->y - girl->y;
        d = dx * dx + dy * dy;
    }
    for (int i = 0; i < SAW_SOUND_SLOTS; i++) {
        if (sawNearest[i] && !(sawNearestDist2[i] > d)) continue;
        for (int k = SAW_SOUND_SLOTS - 1; k > i; k--) {
            sawNearest[k] = sawNearest[k - 1];
            sawNearestDist2[k] = sawNearestDist2[k - 1];
        }
        sawNearest[i] = saw;
        sawNearestDist2[i] = d;
        return;
    }
}
