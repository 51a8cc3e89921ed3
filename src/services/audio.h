// audio.h — sound requests and music switches. Gameplay never talks to the
// sound runtime: it raises a request per sound index (the requester nearest
// the heroine wins) and picks music by number; the audio step turns them
// into playing sounds. Until the sound runtime is in, audio_Update only
// clears the step's requests and music_Play only records the choice.
#pragma once
#include <cstdint>

struct Entity;

enum SoundIndex {
    SND_PAGEPICKUP, SND_CHARGEDOWNATTACKSTART, SND_CHARGEDOWNATTACKEND, SND_NONE_3,
    SND_CLAWBLOCK, SND_DOUBLEJUMP, SND_GIRLDEATH, SND_GIRLHIT, SND_HIT_IMPACT, SND_JUMP,
    SND_LAND, SND_MISS, SND_STRETCHATTACK, SND_DOOR_DEATH, SND_SPIKE_HIT, SND_SPIKE_DEATH,
    SND_POP_BUBBLE, SND_FSWITCH, SND_WSWITCH, SND_HDOOROPEN, SND_HDOORCLOSE, SND_VDOOROPEN,
    SND_VDOORCLOSE, SND_BURNING, SND_CATCHFIRE, SND_SPEARED, SND_SAW_CUT, SND_TIMERON,
    SND_TIMERTICK1, SND_TIMERTICK2, SND_GIBBING, SND_KICKHIT, SND_KICKMISS,
    SND_SAVESPOTBLOCKED, SND_SAVESPOTREACHED, SND_SAVESPOTSTART, SND_HIT_COMBO_UP,
    SND_GIRLSPLASHDEATH, SND_MENU_SELECTED, SND_MENU_UPLEFT, SND_MENU_DOWNRIGHT,
    SND_MENU_BLOCKED, SND_ACHIEVEMENT, SND_TUT_GOOD, SND_TUT_BAD, SND_GLORBDASH,
    SND_BOMBCOUNTDOWN, SND_EXPLOSION, SND_BOMBER_ACTIVATED, SND_BOMBER_SETBOMB,
    SND_BOMBER_DEATH, SND_BOMBER_KICKED, SND_GHOST_CHASE_SE, SND_GHOST_TELEPORT,
    SND_GHOST_ATTACK, SND_GHOST_DEATH, SND_GHOST_HEADBOUNCE, SND_GHOST_HURT,
    SND_STABBYDROPATTACK, SND_STABBYJUMP, SND_STABBY_ACTIVATE, SND_STABBY_DA_RECOVER,
    SND_STABBY_JUMP_DOWN, SND_STABBY_JUMP_UP, SND_STABBY_SIDE_ATTACK, SND_HEARTBEAT,
    SND_UNUSED_66,
    SND_AUTO_SIGIL_METER_UP = 67,
    SND_COUNT = 68,
    SND_ONESHOT_COUNT = 66,
};

enum MusicNumber {
    MUSIC_MENU = 0,         // 1..16: the level's music
    MUSIC_LEVEL_END = -1,
    MUSIC_CREDITS = -2,
    MUSIC_SILENCE = -3,
};

// Step state: this step's requests, cleared by audio_Update.
extern int32_t sfxRequest[SND_COUNT];
extern Entity *sfxEmitter[SND_COUNT];
extern float   sfxEmitterDist2[SND_COUNT];
enum { SAW_SOUND_SLOTS = 3 };      // moving saws that keep the looping saw sound
// Step state: the moving saws nearest the heroine, nearest first (null when
// empty), with their squared distances; emptied by audio_Update.
extern Entity *sawNearest[SAW_SOUND_SLOTS];
extern float   sawNearestDist2[SAW_SOUND_SLOTS];
// Run state.
extern int32_t musicCurrent;       // last music number asked for
extern int32_t musicSwitches;      // music_Play calls since start
extern float   SND_HEART_MUSIC_VOL;
extern int32_t volumeDirty;        // a volume changed; faders are applied at the next step

void audio_Init();
void audio_Update();                       // one audio step: consumes the step's requests
void sfx_Request(Entity *emitter, int index); // a one-shot from an object; nearest to the heroine wins
void music_Play(int music);

// Each ghost reports itself every step; the idle and chase loops follow the
// nearest few. Until the sound runtime is in, only the request side exists.
void sfx_TrackNearestGhost(Entity *ghost);

void sfx_TrackNearestSaw(Entity *saw);     // a moving saw bids for one of the saw-sound slots
