// audio.cpp — the request side of the audio module. The sound runtime that
// plays the requests is not built yet; see audio.h.
#include "services/audio.h"

#include "gameplay/entity.h"

static const float kNoEmitterDist2 = 4224999936.0f;   // 65000 squared

int32_t sfxRequest[SND_COUNT];
Entity *sfxEmitter[SND_COUNT];
float   sfxEmitterDist2[SND_COUNT];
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
