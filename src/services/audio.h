// audio.h — every sound and all music. Gameplay never talks to the sound
// runtime: it raises a request per sound index (the requester nearest the
// heroine wins), lets moving saws and ghosts be tracked for their loops, and
// picks music by number. Once per logic step audio_Update turns the step's
// requests into playing instances positioned relative to the heroine.
//
// With SOUND_FLAG 0 the runtime is never started and nothing here touches
// it; the same holds while the runtime is not up (before audio_Init, after a
// runtime failure has ended the game, after shutdown).
#pragma once
#include <cstdint>

struct Entity;
struct SrtSystem;
struct SrtBank;
struct SrtBus;
struct SrtEvent;
struct SrtInstance;
struct SrtParam;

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
    MUSIC_LEVELS = 17,      // numbers 0..16 have an event each
};

enum {
    SFX_RING = 256,         // one-shot instances live until their slot comes round again
    SIGIL_NOTES = 16,
    LOOP_EMITTERS = 3,      // the nearest saws / idle ghosts / chasing ghosts that are heard
    SAW_SOUND_SLOTS = LOOP_EMITTERS,
};

// The index's name ("SND_JUMP"), or null for 3, 66 and anything outside 0..67.
const char *sfx_Name(int index);

// Step state: this step's requests, cleared by audio_Update.
extern int32_t sfxRequest[SND_COUNT];
extern Entity *sfxEmitter[SND_COUNT];
extern float   sfxEmitterDist2[SND_COUNT];
extern Entity *sawNearest[LOOP_EMITTERS];        // nearest first
extern float   sawNearestDist2[LOOP_EMITTERS];
extern Entity *ghostIdleNearest[LOOP_EMITTERS];
extern float   ghostIdleNearestDist2[LOOP_EMITTERS];
extern Entity *ghostChaseNearest[LOOP_EMITTERS];
extern float   ghostChaseNearestDist2[LOOP_EMITTERS];

// Run state.
extern int32_t musicCurrent;       // last music number asked for
extern int32_t musicSwitches;      // music_Play calls since start
extern float   SND_HEART_MUSIC_VOL;
extern int32_t volumeDirty;        // a volume changed; faders are applied at the next step
extern SrtSystem   *fmSystem;      // null while the runtime is not up
extern int32_t      fmResult;      // the result of the last runtime call
extern SrtBus      *sfxBus, *musicBus;
extern float        sfxBusLevel, musicBusLevel;   // the faders as the bank sets them
extern SrtEvent    *sfxEventDesc[SND_ONESHOT_COUNT];
extern SrtInstance *sfxInst[SFX_RING];
extern int32_t      sfxIndex;      // the next ring slot
extern SrtInstance *musicInstance[2];
extern int32_t      musicIndex;    // the current one
extern SrtParam    *musicDamage;   // "Damage" of the current level music; null for other music
extern float        damageLevel;   // wanted Damage, 0..1
extern float        damageLevelSent;
extern SrtInstance *slideInst;
extern int32_t      slideState;    // 0 at start, 11 or 12 sliding, 1 silent
extern SrtInstance *sigilInst[SIGIL_NOTES];
extern int32_t      sigilIndex;
extern SrtInstance *sawInst[LOOP_EMITTERS], *ghostIdleInst[LOOP_EMITTERS], *ghostChaseInst[LOOP_EMITTERS];

void audio_Init();
void audio_Update();                       // one audio step: consumes the step's requests
void audio_Shutdown();                     // releases the runtime (when SOUND_FLAG is set)
// A one-shot from an object; nearest to the heroine wins. Indexes outside
// 0..67, 3 and 66 are refused.
void sfx_Request(Entity *emitter, int index);
void sfx_TrackNearestSaw(Entity *saw);     // each moving saw, every step it moves
void sfx_TrackNearestGhost(Entity *ghost); // each ghost, every step
void music_Play(int music);                // numbers outside -3..16 are logged and play nothing
