// audio.cpp — sound requests, loops and music on the sound runtime. Every
// runtime call's result lands in fmResult; a failure ends the game through
// log_Fatal with the call's own line, and from then on this module leaves
// the runtime alone, so a failure is reported once and shutdown is clean.
#include "services/audio.h"

#include <cstdio>

#include "gameplay/entity.h"
#include "gameplay/ghost.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "platform/soundrt.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"

// Turns the sounds and emitters that gameplay reports during a step into runtime calls once per
// audio_Update. audio_Init opens the system, banks, buses and events and starts the wall-slide and
// emitter loops, which keep running and are steered by volume, pitch or position. sfx_Request and
// the tracking routines only fill step tables; audio_Update reads and empties them, so they belong
// before it in a step. music_Play acts at once and alternates between two instances, so the old
// piece can fade under the new one. Helpers stop at the first failed call and return false, and
// their public caller then clears audioLive.
static const float kNoEmitterDist2 = 4224999936.0f;   // 65000 squared
// Offsets are divided by this before the clamp to 2: an emitter 320 units away in x gives PosX
// 0.5, and from 1280 units on it stays at 2.
static const float kOneShotScale = 640.0f;
static const float kGhostScale = 640.0f;
// With the smaller scale a saw reaches the limit of 2 at 720 units, where a ghost needs 1280.
static const float kSawScale = 360.0f;
static const float kFarAway = -2.0f;                  // where an unused loop instance plays

enum {
    SIGIL_POWER_CAP = 2400,
};

// The position in this table is the request number, so the order must match the SND_ numbers. The
// null at 3 is SND_NONE_3, for which no event is looked up.
static const char *const kSoundNames[SND_ONESHOT_COUNT] = {
    "SND_PAGEPICKUP", "SND_CHARGEDOWNATTACKSTART", "SND_CHARGEDOWNATTACKEND", nullptr,
    "SND_CLAWBLOCK", "SND_DOUBLEJUMP", "SND_GIRLDEATH", "SND_GIRLHIT", "SND_HIT_IMPACT", "SND_JUMP",
    "SND_LAND", "SND_MISS", "SND_STRETCHATTACK", "SND_DOOR_DEATH", "SND_SPIKE_HIT", "SND_SPIKE_DEATH",
    "SND_POP_BUBBLE", "SND_FSWITCH", "SND_WSWITCH", "SND_HDOOROPEN", "SND_HDOORCLOSE", "SND_VDOOROPEN",
    "SND_VDOORCLOSE", "SND_BURNING", "SND_CATCHFIRE", "SND_SPEARED", "SND_SAW_CUT", "SND_TIMERON",
    "SND_TIMERTICK1", "SND_TIMERTICK2", "SND_GIBBING", "SND_KICKHIT", "SND_KICKMISS",
    "SND_SAVESPOTBLOCKED", "SND_SAVESPOTREACHED", "SND_SAVESPOTSTART", "SND_HIT_COMBO_UP",
    "SND_GIRLSPLASHDEATH", "SND_MENU_SELECTED", "SND_MENU_UPLEFT", "SND_MENU_DOWNRIGHT",
    "SND_MENU_BLOCKED", "SND_ACHIEVEMENT", "SND_TUT_GOOD", "SND_TUT_BAD", "SND_GLORBDASH",
    "SND_BOMBCOUNTDOWN", "SND_EXPLOSION", "SND_BOMBER_ACTIVATED", "SND_BOMBER_SETBOMB",
    "SND_BOMBER_DEATH", "SND_BOMBER_KICKED", "SND_GHOST_CHASE_SE", "SND_GHOST_TELEPORT",
    "SND_GHOST_ATTACK", "SND_GHOST_DEATH", "SND_GHOST_HEADBOUNCE", "SND_GHOST_HURT",
    "SND_STABBYDROPATTACK", "SND_STABBYJUMP", "SND_STABBY_ACTIVATE", "SND_STABBY_DA_RECOVER",
    "SND_STABBY_JUMP_DOWN", "SND_STABBY_JUMP_UP", "SND_STABBY_SIDE_ATTACK", "SND_HEARTBEAT",
};

// Step state.
int32_t sfxRequest[SND_COUNT];
Entity *sfxEmitter[SND_COUNT];
// Squared distance from the heroine to the emitter kept for that request; squares order the same
// way as distances and need no root.
float   sfxEmitterDist2[SND_COUNT];
Entity *sawNearest[LOOP_EMITTERS];
float   sawNearestDist2[LOOP_EMITTERS];
Entity *ghostIdleNearest[LOOP_EMITTERS];
float   ghostIdleNearestDist2[LOOP_EMITTERS];
Entity *ghostChaseNearest[LOOP_EMITTERS];
float   ghostChaseNearestDist2[LOOP_EMITTERS];

// Run state.
int32_t musicCurrent = MUSIC_SILENCE;
// Counts the accepted music_Play calls, including repeats of the same piece and calls made with
// the sound off.
int32_t musicSwitches = 0;
float   SND_HEART_MUSIC_VOL = 1.0f;
// Nonzero asks the next audio_Step to send the faders; it is cleared only after both bus calls
// have succeeded.
int32_t volumeDirty = 0;
SrtSystem   *fmSystem = nullptr;
int32_t      fmResult = SRT_OK;
SrtBus      *sfxBus = nullptr, *musicBus = nullptr;
// The fader levels found in the banks at start. The settings multiply them, so a bus at 0.8 with a
// setting of 0.5 is sent 0.4.
float        sfxBusLevel = 1.0f, musicBusLevel = 1.0f;
SrtEvent    *sfxEventDesc[SND_ONESHOT_COUNT];
// One-shot instances in starting order. sfxIndex names the slot to use next, which holds the
// oldest sound once the ring has filled.
SrtInstance *sfxInst[SFX_RING];
int32_t      sfxIndex = 0;
SrtInstance *musicInstance[2];
int32_t      musicIndex = 0;
SrtParam    *musicDamage = nullptr;
float        damageLevel = 0.0f;
// The value the runtime was last given, kept apart from damageLevel so that the parameter is
// written only when the two differ.
float        damageLevelSent = 0.0f;
SrtInstance *slideInst = nullptr;
int32_t      slideState = 0;
SrtInstance *sigilInst[SIGIL_NOTES];
int32_t      sigilIndex = 0;
SrtInstance *sawInst[LOOP_EMITTERS], *ghostIdleInst[LOOP_EMITTERS], *ghostChaseInst[LOOP_EMITTERS];

static SrtBank     *masterBank = nullptr, *stringsBank = nullptr;
static SrtEvent    *musicEventDesc[MUSIC_LEVELS];
static SrtEvent    *musicLevelEndEventDesc = nullptr, *musicCreditsEventDesc = nullptr;
static SrtParam    *slidePitch = nullptr;
static SrtParam    *sigilPitch[SIGIL_NOTES];

// The three loops that follow the nearest emitters.
struct LoopSet {
    const char  *path;
    const char  *createMessage;
    const char  *xMessage;
    const char  *yMessage;
    float        scale;
    // Points at the global step tables, so what the tracking routines store there is what
    // audio_UpdateLoops reads and clears through this set.
    Entity     **nearest;
    float       *dist2;
    SrtInstance **inst;
    // Parameter handles of inst[k] under the same index, filled by audio_InitLoops.
    SrtParam    *x[LOOP_EMITTERS];
    SrtParam    *y[LOOP_EMITTERS];
};

static LoopSet loopSets[3] = {
    { "event:/SFX - AUTO/SND_AUTO_SAW_MOVING",
      "FMOD ERROR:FMOD_Studio_EventDescription_CreateInstance(sawEventDesc, &sawInst[i])",
      "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(sawX, 0.0f)",
      "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(sawY, 0.0f)", kSawScale, sawNearest, sawNearestDist2, sawInst, {}, {} },
    { "event:/SFX - AUTO/SND_AUTO_GHOST_IDLE",
      "FMOD ERROR:FMOD_Studio_EventDescription_CreateInstance(ghostIdleEventDesc, &ghostIdleInst[i])",
      "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(ghostIdleX, 0.0f)",
      "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(ghostIdleY, 0.0f)", kGhostScale, ghostIdleNearest,
      ghostIdleNearestDist2, ghostIdleInst, {}, {} },
    { "event:/SFX - AUTO/SND_AUTO_GHOST_CHASE",
      "FMOD ERROR:FMOD_Studio_EventDescription_CreateInstance(ghostChaseEventDesc, &ghostChaseInst[i])",
      "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(ghostChaseX, 0.0f)",
      "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(ghostChaseY, 0.0f)", kGhostScale, ghostChaseNearest,
      ghostChaseNearestDist2, ghostChaseInst, {}, {} },
};

const char *sfx_Name(int index)
{
    // The sigil note has a name but no place in the one-shot table; any other number outside the
    // table gives null.
    if (index < 0 || index >= SND_ONESHOT_COUNT) return index == SND_AUTO_SIGIL_METER_UP ? "SND_AUTO_SIGIL_METER_UP" : nullptr;
    return kSoundNames[index];
}

// Stores the result; on failure ends the game and drops the runtime from
// this module's view (it is still released at shutdown).
static bool audio_Ok(int32_t result, const char *message, const char *detail = "")
{
    fmResult = result;
    if (result == SRT_OK) return true;
    log_Fatal(message, detail);
    return false;
}

// While false, no routine here touches the runtime.
static bool audioLive = false;

// Covers all SND_COUNT entries, including the sigil note, which the clearing loop in audio_Update
// does not reach.
static void audio_ClearRequests()
{
    for (int i = 0; i < SND_COUNT; i++) {
        sfxRequest[i] = 0;
        sfxEmitter[i] = nullptr;
        sfxEmitterDist2[i] = kNoEmitterDist2;
    }
}

static void audio_ClearLoops()
{
    for (LoopSet &l : loopSets)
        for (int k = 0; k < LOOP_EMITTERS; k++) {
            l.nearest[k] = nullptr;
            l.dist2[k] = kNoEmitterDist2;
        }
}

// Puts the module into its silent state without calling the runtime, so a live system must be
// released first or its handle is lost. musicCurrent, musicSwitches, volumeDirty and fmResult keep
// their values.
static void audio_ResetState()
{
    audio_ClearRequests();
    audio_ClearLoops();
    fmSystem = nullptr;
    masterBank = stringsBank = nullptr;
    sfxBus = musicBus = nullptr;
    sfxBusLevel = musicBusLevel = 1.0f;
    for (SrtEvent *&e : sfxEventDesc) e = nullptr;
    for (SrtInstance *&i : sfxInst) i = nullptr;
    sfxIndex = 0;
    for (SrtEvent *&e : musicEventDesc) e = nullptr;
    musicLevelEndEventDesc = musicCreditsEventDesc = nullptr;
    musicInstance[0] = musicInstance[1] = nullptr;
    musicIndex = 0;
    musicDamage = nullptr;
    damageLevel = damageLevelSent = 0.0f;
    slideInst = nullptr;
    slidePitch = nullptr;
    slideState = 0;
    for (int i = 0; i < SIGIL_NOTES; i++) {
        sigilInst[i] = nullptr;
        sigilPitch[i] = nullptr;
    }
    sigilIndex = 0;
    for (LoopSet &l : loopSets)
        for (int k = 0; k < LOOP_EMITTERS; k++) {
            l.inst[k] = nullptr;
            l.x[k] = l.y[k] = nullptr;
        }
    SND_HEART_MUSIC_VOL = 1.0f;
    audioLive = false;
}

// The position parameters are sent within -2 to 2, whatever the distance.
static float audio_Clamp2(float v) { return v < -2.0f ? -2.0f : v > 2.0f ? 2.0f : v; }

static float audio_Dist2(const Entity *e)
{
    // Without a heroine every emitter counts as equally near, and since ties keep the earlier one,
    // the first reported wins.
    if (!girl) return 0.0f;
    float dx = e->x - girl->x;
    float dy = e->y - girl->y;
    return dx * dx + dy * dy;
}

// Creates LOOP_EMITTERS instances for each of the three sets and leaves them running. Later steps
// only move them, so no loop is started or stopped when an emitter comes or goes.
static bool audio_InitLoops()
{
    for (LoopSet &l : loopSets) {
        SrtEvent *desc = nullptr;
        if (!audio_Ok(srt_GetEvent(fmSystem, l.path, &desc), "FMOD ERROR:FMOD_Studio_System_GetEvent", l.path)) return false;
        for (int k = 0; k < LOOP_EMITTERS; k++) {
            if (!audio_Ok(srt_CreateInstance(desc, &l.inst[k]), l.createMessage)) return false;
            if (!audio_Ok(srt_GetParam(l.inst[k], "PosX", &l.x[k]), "FMOD ERROR:FMOD_Studio_EventInstance_GetParameter", "PosX")) return false;
            if (!audio_Ok(srt_GetParam(l.inst[k], "PosY", &l.y[k]), "FMOD ERROR:FMOD_Studio_EventInstance_GetParameter", "PosY")) return false;
            // The position is set before the start so that a loop does not begin at the heroine's
            // place.
            if (!audio_Ok(srt_SetParam(l.x[k], kFarAway), l.xMessage)) return false;
            if (!audio_Ok(srt_SetParam(l.y[k], kFarAway), l.yMessage)) return false;
            if (!audio_Ok(srt_Start(l.inst[k]), l.xMessage)) return false;
        }
    }
    return true;
}

// The order matters: the system before its banks, the banks before the buses and events that are
// looked up by path. A failure leaves the rest null, and audio_Init then keeps the module silent.
static bool audio_Start()
{
    if (!audio_Ok(srt_SystemCreate(SRT_VERSION, &fmSystem), "FMOD ERROR:FMOD_Studio_System_Create")) return false;
    audioLive = true;
    if (!audio_Ok(srt_SystemInitialize(fmSystem, 512), "FMOD ERROR:FMOD_Studio_System_Initialize")) return false;
    if (!audio_Ok(srt_LoadBank(fmSystem, "Content/Master Bank.bank", &masterBank),
                  "FMOD ERROR:FMOD_Studio_System_LoadBankFile", "masterBank")) return false;
    if (!audio_Ok(srt_LoadBank(fmSystem, "Content/Master Bank.strings.bank", &stringsBank),
                  "FMOD ERROR:FMOD_Studio_System_LoadBankFile", "stringsBank")) return false;
    if (!audio_Ok(srt_GetBus(fmSystem, "bus:/SFX", &sfxBus), "FMOD ERROR:FMOD_Studio_System_GetBus", "bus:/SFX")) return false;
    if (!audio_Ok(srt_GetBus(fmSystem, "bus:/Music", &musicBus), "FMOD ERROR:FMOD_Studio_System_GetBus", "bus:/Music")) return false;
    // The bank's own levels must be read before the first write to the faders, or the settings
    // would be multiplied into a level that already contains them.
    if (!audio_Ok(srt_BusGetFader(sfxBus, &sfxBusLevel), "FMOD ERROR:FMOD_Studio_Bus_GetFaderLevel(&sfxBus, SND_SFX_VOL)")) return false;
    if (!audio_Ok(srt_BusGetFader(musicBus, &musicBusLevel), "FMOD ERROR:FMOD_Studio_Bus_GetFaderLevel(&musicBus, SND_MUSIC_VOL)")) return false;
    if (!audio_Ok(srt_BusSetFader(sfxBus, SND_SFX_VOL * sfxBusLevel), "FMOD ERROR:FMOD_Studio_Bus_SetFaderLevel(&sfxBus, SND_SFX_VOL)")) return false;
    if (!audio_Ok(srt_BusSetFader(musicBus, SND_MUSIC_VOL * musicBusLevel), "FMOD ERROR:FMOD_Studio_Bus_SetFaderLevel(&musicBus, SND_MUSIC_VOL)")) return false;

    // The longest path built here is the one for SND_CHARGEDOWNATTACKSTART, 36 characters and the
    // terminator, so a much longer name in kSoundNames would need a larger buffer to avoid being
    // cut.
    char path[64];
    for (int i = 0; i < MUSIC_LEVELS; i++) {
        snprintf(path, sizeof path, "event:/LEVEL MUSIC/LEVEL_%02d", i);
        if (!audio_Ok(srt_GetEvent(fmSystem, path, &musicEventDesc[i]), "FMOD ERROR:FMOD_Studio_System_GetEvent", path)) return false;
    }
    static const char kLevelEnd[] = "event:/NON LEVEL MUSIC/MSC_LEVELEND";
    static const char kCredits[] = "event:/NON LEVEL MUSIC/MSC_CREDITS";
    if (!audio_Ok(srt_GetEvent(fmSystem, kLevelEnd, &musicLevelEndEventDesc), "FMOD ERROR:FMOD_Studio_System_GetEvent", kLevelEnd)) return false;
    if (!audio_Ok(srt_GetEvent(fmSystem, kCredits, &musicCreditsEventDesc), "FMOD ERROR:FMOD_Studio_System_GetEvent", kCredits)) return false;

    static const char kSlide[] = "event:/SFX - AUTO/SND_AUTO_WALLSLIDE";
    SrtEvent *slideDesc = nullptr;
    if (!audio_Ok(srt_GetEvent(fmSystem, kSlide, &slideDesc), "FMOD ERROR:FMOD_Studio_System_GetEvent", kSlide)) return false;
    if (!audio_Ok(srt_CreateInstance(slideDesc, &slideInst), "FMOD ERROR:FMOD_Studio_EventDescription_CreateInstance(slideEventDesc, &slideInst)")) return false;
    if (!audio_Ok(srt_GetParam(slideInst, "Pitch", &slidePitch), "FMOD ERROR:FMOD_Studio_EventInstance_GetParameter", "Pitch")) return false;
    // The slide loop runs from here on at volume 0; audio_UpdateSlide makes it heard by raising
    // the volume, not by starting it.
    if (!audio_Ok(srt_SetVolume(slideInst, 0.0f), "FMOD ERROR:FMOD_Studio_EventInstance_SetVolume(slideInst, 0.0f)")) return false;
    if (!audio_Ok(srt_SetParam(slidePitch, 0.0f), "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(slidePitch, 0.0f)")) return false;
    if (!audio_Ok(srt_Start(slideInst), "FMOD ERROR:FMOD_Studio_EventInstance_Start(slideInst)")) return false;

    static const char kSigil[] = "event:/SFX - AUTO/SND_AUTO_SIGIL_METER_UP";
    SrtEvent *sigilDesc = nullptr;
    if (!audio_Ok(srt_GetEvent(fmSystem, kSigil, &sigilDesc), "FMOD ERROR:FMOD_Studio_System_GetEvent", kSigil)) return false;
    // Each note has its own instance and pitch handle, so a new note can start while earlier ones
    // still sound.
    for (int i = 0; i < SIGIL_NOTES; i++) {
        if (!audio_Ok(srt_CreateInstance(sigilDesc, &sigilInst[i]), "FMOD ERROR:FMOD_Studio_EventDescription_CreateInstance(sigilEventDesc, &sigilInst[i])")) return false;
        if (!audio_Ok(srt_GetParam(sigilInst[i], "Pitch", &sigilPitch[i]), "FMOD ERROR:FMOD_Studio_EventInstance_GetParameter", "Pitch - sigilPitch")) return false;
    }

    if (!audio_InitLoops()) return false;

    for (int i = 0; i < SND_ONESHOT_COUNT; i++) {
        // The gap keeps a null event, which audio_Step tests before it plays a request.
        if (!kSoundNames[i]) continue;
        snprintf(path, sizeof path, "event:/SFX/%s", kSoundNames[i]);
        if (!audio_Ok(srt_GetEvent(fmSystem, path, &sfxEventDesc[i]), "FMOD ERROR:FMOD_Studio_System_GetEvent", kSoundNames[i])) return false;
    }
    return true;
}

void audio_Init()
{
    audio_ResetState();
    if (!SOUND_FLAG) return;
    // fmSystem is kept after a failure, so audio_Shutdown can still release a system that was
    // created.
    if (!audio_Start()) audioLive = false;
}

void audio_Shutdown()
{
    // Tests fmSystem and not audioLive, so the system is released after a failure too. The reset
    // follows because the handles are of no use once the system is gone.
    if (SOUND_FLAG && fmSystem) fmResult = srt_SystemRelease(fmSystem);
    audio_ResetState();
}

// Applies both faders from the settings and the heart's factor.
static bool audio_ApplyVolumes()
{
    // The heart's factor lowers the music bus alone; sound effects follow only their own setting.
    if (!audio_Ok(srt_BusSetFader(sfxBus, SND_SFX_VOL * sfxBusLevel), "FMOD ERROR:FMOD_Studio_Bus_SetFaderLevel(&sfxBus, SND_SFX_VOL)")) return false;
    if (!audio_Ok(srt_BusSetFader(musicBus, SND_MUSIC_VOL * SND_HEART_MUSIC_VOL * musicBusLevel),
                  "FMOD ERROR:FMOD_Studio_Bus_SetFaderLevel(&musicBus, SND_MUSIC_VOL * SND_HEART_MUSIC_VOL)")) return false;
    volumeDirty = 0;
    return true;
}

// Moves damageLevel one step towards what the heroine's health asks for.
// The ends are snapped so that the 0.01 steps land on 0, 0.5 and 1 exactly
// however the float sums round.
static void audio_StepDamage()
{
    // Health of 50 or more, or no heroine, lets the level sink to 0 by 0.01 a step. Health of 1 to
    // 49 holds it at 0.5, and 0 or less raises it to 1. From 0.5, death takes 50 steps to reach 1.
    float d = damageLevel;
    int32_t health = girl ? girl->health : 100;
    if (!girl || health >= 50) {
        if (d > 0.0f) {
            d -= 0.01f;
            if (d < 0.005f) d = 0.0f;
        }
    } else if (health >= 1) {
        if (d > 0.5f) {
            d -= 0.01f;
            // Here d is above 0.5 before the step, so a result under 0.505 is the last step down
            // and is set to 0.5 exactly; otherwise rounding could leave it hovering around the
            // limit.
            if (d < 0.505f) d = 0.5f;
        } else {
            // From below, the level jumps to 0.5 in a single step; only the way down and the way
            // to 1 are gradual.
            d = 0.5f;
        }
    } else if (d < 1.0f) {
        d += 0.01f;
        if (d > 0.995f) d = 1.0f;
    }
    damageLevel = d;
}

static bool audio_UpdateDamage()
{
    // Only a running level or replay moves damageLevel. In other states its value is held while
    // the music itself is sent 0.
    if (gameState == GAME_STATE_LEVEL || gameState == GAME_STATE_REPLAY) {
        audio_StepDamage();
        if (damageLevel != damageLevelSent) {
            // No Damage to write after a switch to non-level music.
            if (musicDamage && !audio_Ok(srt_SetParam(musicDamage, damageLevel), "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(Damage, 0.0f)"))
                return false;
            damageLevelSent = damageLevel;
        }
    } else if (damageLevel != 0.0f) {
        if (musicDamage && !audio_Ok(srt_SetParam(musicDamage, 0.0f), "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(Damage, 0.0f)"))
            return false;
        // Makes the sent value differ from the held one, so the level is written again when play
        // resumes. A held 0.5 gives -0.5 here, which no later step of damageLevel can equal.
        damageLevelSent = damageLevel - 1.0f;
    }
    return true;
}

// Writes to the runtime only when the slide changes, with slideState remembering which of the two
// was set last. Holding on plays at pitch 0, sliding down at pitch 1, and any other action mutes
// the loop.
static bool audio_UpdateSlide()
{
    // A missing heroine counts as no slide, so a loop still sounding is muted when she goes.
    int32_t action = girl ? girl->action : -1;
    if (action == GIRL_ACT_WALL_SLIDE && slideState != GIRL_ACT_WALL_SLIDE) {
        if (!audio_Ok(srt_SetVolume(slideInst, 1.0f), "FMOD ERROR:FMOD_Studio_EventInstance_SetVolume(slideInst, 1.0f)")) return false;
        if (!audio_Ok(srt_SetParam(slidePitch, 0.0f), "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(slidePitch, 0.0f)")) return false;
        slideState = GIRL_ACT_WALL_SLIDE;
    } else if (action == GIRL_ACT_WALL_SLIDE_DOWN && slideState != GIRL_ACT_WALL_SLIDE_DOWN) {
        if (!audio_Ok(srt_SetVolume(slideInst, 1.0f), "FMOD ERROR:FMOD_Studio_EventInstance_SetVolume(slideInst, 1.0f)")) return false;
        if (!audio_Ok(srt_SetParam(slidePitch, 1.0f), "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(slidePitch, 1.0f)")) return false;
        slideState = GIRL_ACT_WALL_SLIDE_DOWN;
    } else if (action != GIRL_ACT_WALL_SLIDE && action != GIRL_ACT_WALL_SLIDE_DOWN &&
               (slideState == GIRL_ACT_WALL_SLIDE || slideState == GIRL_ACT_WALL_SLIDE_DOWN)) {
        if (!audio_Ok(srt_SetVolume(slideInst, 0.0f), "FMOD ERROR:FMOD_Studio_EventInstance_SetVolume(slideInst, 0.0f)")) return false;
        // Marks the loop as muted, so the volume is not written again on every step without a
        // slide.
        slideState = 1;
    }
    return true;
}

static bool audio_UpdateSigil()
{
    if (!sfxRequest[SND_AUTO_SIGIL_METER_UP]) return true;
    // The meter itself is lowered to the note's top: the cap is part of the
    // game's rules, not only of the sound.
    if (GIRL_POWER > SIGIL_POWER_CAP) GIRL_POWER = SIGIL_POWER_CAP;
    // The full 2400 gives 2400 / 200 / 12 = 1.0 and 1200 gives 0.5, so the pitch rises with the
    // meter.
    if (!audio_Ok(srt_SetParam(sigilPitch[sigilIndex], (float)GIRL_POWER / 200.0f / 12.0f),
                  "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(sigilPitch[sigilIndex], (float)GIRL_POWER / 200.0f / 12.0f)"))
        return false;
    if (!audio_Ok(srt_Start(sigilInst[sigilIndex]), "FMOD ERROR:FMOD_Studio_EventInstance_Start(sigilInst[sigilIndex])")) return false;
    // The index moves on only after a successful start; after SIGIL_NOTES notes the first instance
    // is started again.
    sigilIndex = (sigilIndex + 1) % SIGIL_NOTES;
    // Cleared here because audio_Update empties only the one-shot requests while the runtime is
    // live.
    sfxRequest[SND_AUTO_SIGIL_METER_UP] = 0;
    return true;
}

// Sends a position to every loop instance each step, then empties the slot. An emitter that is not
// tracked again before the next update therefore falls back to the far position by itself.
static bool audio_UpdateLoops()
{
    for (LoopSet &l : loopSets) {
        for (int k = 0; k < LOOP_EMITTERS; k++) {
            float px = kFarAway, py = kFarAway;
            Entity *e = l.nearest[k];
            // Outside GAME_STATE_LEVEL even tracked emitters are sent far away, which quiets the
            // loops in menus and replays without stopping them.
            if (e && girl && gameState == GAME_STATE_LEVEL) {
                px = audio_Clamp2((e->x - girl->x) / l.scale);
                py = audio_Clamp2((e->y - girl->y) / l.scale);
            }
            if (!audio_Ok(srt_SetParam(l.x[k], px), l.xMessage)) return false;
            if (!audio_Ok(srt_SetParam(l.y[k], py), l.yMessage)) return false;
            l.nearest[k] = nullptr;
            l.dist2[k] = kNoEmitterDist2;
        }
    }
    return true;
}

static bool audio_PlayOneShot(int i)
{
    // A reference into the ring, so clearing or creating through it changes sfxInst itself.
    SrtInstance *&slot = sfxInst[sfxIndex];
    if (slot) {
        SrtPlayState state = SRT_STOPPED;
        if (!audio_Ok(srt_GetPlayState(slot, &state), "FMOD ERROR:FMOD_Studio_EventInstance_GetPlaybackState(sfxInst[sfxIndex], &state)")) return false;
        // A sound that still plays when the ring comes round is cut off. If one step starts more
        // than SFX_RING sounds, its own first ones are lost this way.
        if (state != SRT_STOPPED &&
            !audio_Ok(srt_Stop(slot, SRT_STOP_NOW), "FMOD ERROR:FMOD_Studio_EventInstance_Stop(sfxInst[sfxIndex], FMOD_STUDIO_STOP_IMMEDIATE)"))
            return false;
        if (!audio_Ok(srt_Release(slot), "FMOD ERROR:FMOD_Studio_EventInstance_Release(sfxInst[sfxIndex])")) return false;
        // Cleared before the create call, so a failure there leaves no handle to a released
        // instance in the ring.
        slot = nullptr;
    }
    if (!audio_Ok(srt_CreateInstance(sfxEventDesc[i], &slot), "FMOD ERROR:FMOD_Studio_EventDescription_CreateInstance(sfxEventDesc[i], &sfxInst[sfxIndex])"))
        return false;
    SrtParam *px = nullptr, *py = nullptr;
    // This result bypasses audio_Ok because a missing PosX is no failure here. fmResult holds the
    // error only until the start call below replaces it.
    int32_t r = srt_GetParam(slot, "PosX", &px);
    fmResult = r;
    if (r == SRT_OK) {   // an event without a position (the menus' sounds) just starts
        if (!audio_Ok(srt_GetParam(slot, "PosY", &py), "FMOD ERROR:fmResult = FMOD_Studio_EventInstance_GetParameter", "PosY")) return false;
        float x = 0.0f, y = 0.0f;
        Entity *e = sfxEmitter[i];
        // The heroine's own sounds, requests without an emitter and sounds without a heroine stay
        // at 0, 0, the centre.
        if (e && e != girl && girl) {
            x = audio_Clamp2((e->x - girl->x) / kOneShotScale);
            y = audio_Clamp2((e->y - girl->y) / kOneShotScale);
        }
        if (!audio_Ok(srt_SetParam(px, x), "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(PX, px)")) return false;
        if (!audio_Ok(srt_SetParam(py, y), "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(PY, py)")) return false;
    }
    if (!audio_Ok(srt_Start(slot), "FMOD ERROR:FMOD_Studio_EventInstance_Start(sfxInst[sfxIndex])")) return false;
    sfxIndex = (sfxIndex + 1) % SFX_RING;
    return true;
}

// Runs one step of runtime work and stops at the first failure. The parts run in a fixed order:
// runtime update, faders, damage, slide, sigil, loops, then the requested one-shots by rising
// number.
static bool audio_Step()
{
    // Comes first, so the changes and starts made below reach the runtime after this update and
    // before the next one.
    if (!audio_Ok(srt_SystemUpdate(fmSystem), "FMOD ERROR:FMOD_Studio_System_Update(fmSystem)")) return false;
    bool apply = volumeDirty != 0;
    if (gameState == GAME_STATE_FRONT_END) {
        apply = false;
        // A heart factor lowered during play must not stay on in the menus, so it returns to 1 and
        // is sent even when volumeDirty is 0.
        if (SND_HEART_MUSIC_VOL < 1.0f) {
            SND_HEART_MUSIC_VOL = 1.0f;
            apply = true;
        } else if (volumeDirty) {
            apply = true;
        }
    }
    if (apply && !audio_ApplyVolumes()) return false;
    if (!audio_UpdateDamage()) return false;
    if (!audio_UpdateSlide()) return false;
    if (!audio_UpdateSigil()) return false;
    if (!audio_UpdateLoops()) return false;
    for (int i = 0; i < SND_ONESHOT_COUNT; i++)
        if (sfxRequest[i] && sfxEventDesc[i] && !audio_PlayOneShot(i)) return false;
    return true;
}

// Call once per step, after gameplay has made its requests. Requests that were not played are
// dropped too, so none is carried into the next step.
void audio_Update()
{
    if (SOUND_FLAG && audioLive && !audio_Step()) audioLive = false;
    if (!SOUND_FLAG) return;
    // Requests compete afresh every step; one without an emitter plays centred.
    for (int i = 0; i < SND_ONESHOT_COUNT; i++) {
        sfxRequest[i] = 0;
        sfxEmitterDist2[i] = kNoEmitterDist2;
        sfxEmitter[i] = nullptr;
    }
    // With the runtime out of use, audio_UpdateSigil and audio_UpdateLoops no longer empty their
    // tables, so it is done here; otherwise old entity pointers would stay in them.
    if (!audioLive) {
        audio_ClearRequests();
        audio_ClearLoops();
    }
}

// Any number of requests for one sound in a step gives one sound, placed at the nearest emitter. A
// request without an emitter still sets the flag but leaves an emitter already found in place.
void sfx_Request(Entity *emitter, int index)
{
    // The check protects the tables, which are indexed by this number. The two excluded numbers
    // have no sound.
    if (index < 0 || index >= SND_COUNT || index == SND_NONE_3 || index == SND_UNUSED_66) return;
    sfxRequest[index] = 1;
    if (!emitter) return;
    float d = audio_Dist2(emitter);
    // The first emitter is taken at any distance, even beyond kNoEmitterDist2; later ones must be
    // strictly nearer.
    if (!sfxEmitter[index] || d < sfxEmitterDist2[index]) {
        sfxEmitter[index] = emitter;
        sfxEmitterDist2[index] = d;
    }
}

// Keeps the three nearest, nearest first; a tie keeps the earlier one.
static void audio_TrackNearest(Entity **nearest, float *dist2, Entity *e)
{
    // With 100, 400 and 900 stored, a new 250 goes into place 1, 400 moves to place 2 and 900
    // drops out. An entity passed twice takes two places, so each should be tracked once a step.
    float d = audio_Dist2(e);
    for (int k = 0; k < LOOP_EMITTERS; k++) {
        if (nearest[k] && !(d < dist2[k])) continue;
        // Runs from the end towards k so that each entry is copied before it is overwritten.
        for (int m = LOOP_EMITTERS - 1; m > k; m--) {
            nearest[m] = nearest[m - 1];
            dist2[m] = dist2[m - 1];
        }
        nearest[k] = e;
        dist2[k] = d;
        return;
    }
}

void sfx_TrackNearestSaw(Entity *saw)
{
    if (saw) audio_TrackNearest(sawNearest, sawNearestDist2, saw);
}

void sfx_TrackNearestGhost(Entity *ghost)
{
    if (!ghost) return;
    // The action picks the set, so a ghost feeds either the idle loop or the chase loop and never
    // both in one call. In any other action it feeds neither.
    if (ghost->action == GHOST_ACT_FLOAT || ghost->action == GHOST_ACT_STOP)
        audio_TrackNearest(ghostIdleNearest, ghostIdleNearestDist2, ghost);
    else if (ghost->action == GHOST_ACT_START || ghost->action == GHOST_ACT_MOVE)
        audio_TrackNearest(ghostChaseNearest, ghostChaseNearestDist2, ghost);
}

// Fades out the current piece, flips to the other slot and starts the new piece there. The piece
// fading in the old slot is released only when a later switch comes back to that slot.
static bool audio_SwitchMusic(int music)
{
    SrtInstance *&current = musicInstance[musicIndex];
    // Empty at the first switch and after silence; then there is nothing to fade.
    if (current) {
        SrtPlayState state = SRT_STOPPED;
        if (!audio_Ok(srt_GetPlayState(current, &state), "FMOD ERROR:FMOD_Studio_EventInstance_GetPlaybackState(musicInstance[musicIndex], &state)")) return false;
        if (state != SRT_STOPPED &&
            !audio_Ok(srt_Stop(current, SRT_STOP_FADE), "FMOD ERROR:FMOD_Studio_EventInstance_Stop(musicInstance[musicIndex], FMOD_STUDIO_STOP_ALLOWFADEOUT)"))
            return false;
    }
    musicIndex = 1 - musicIndex;
    SrtInstance *&slot = musicInstance[musicIndex];
    // This slot holds the piece from before the current one. If it is still fading it is cut off,
    // so at most two pieces sound together. After silence it holds the piece that silence faded
    // out, and a quick new piece cuts that fade.
    if (slot) {
        SrtPlayState state = SRT_STOPPED;
        if (!audio_Ok(srt_GetPlayState(slot, &state), "FMOD ERROR:FMOD_Studio_EventInstance_GetPlaybackState(musicInstance[musicIndex], &state)")) return false;
        if (state != SRT_STOPPED &&
            !audio_Ok(srt_Stop(slot, SRT_STOP_NOW), "FMOD ERROR:FMOD_Studio_EventInstance_Stop(musicInstance[musicIndex], FMOD_STUDIO_STOP_IMMEDIATE)"))
            return false;
        if (!audio_Ok(srt_Release(slot), "FMOD ERROR:FMOD_Studio_EventInstance_Release(musicInstance[musicIndex])")) return false;
        slot = nullptr;
    }
    // Silence takes the flipped slot but leaves it empty, while the old piece fades out in the
    // other one.
    if (music == MUSIC_SILENCE) {
        musicDamage = nullptr;
        return true;
    }
    if (music == MUSIC_LEVEL_END || music == MUSIC_CREDITS) {
        bool end = music == MUSIC_LEVEL_END;
        // These pieces have no Damage handle; null makes audio_UpdateDamage skip the write instead
        // of steering the piece that is fading out.
        musicDamage = nullptr;
        if (!audio_Ok(srt_CreateInstance(end ? musicLevelEndEventDesc : musicCreditsEventDesc, &slot),
                      "FMOD ERROR:FMOD_Studio_EventDescription_CreateInstance", end ? "musicLevelEndEventDesc" : "musicCreditsEventDesc"))
            return false;
    } else {
        if (!audio_Ok(srt_CreateInstance(musicEventDesc[music], &slot), "FMOD ERROR:FMOD_Studio_EventDescription_CreateInstance", "musicEventDesc[level]"))
            return false;
        // Dropped before the lookup, so a failure there does not leave the old piece's handle in
        // use.
        musicDamage = nullptr;
        SrtParam *damage = nullptr;
        if (!audio_Ok(srt_GetParam(slot, "Damage", &damage), "FMOD ERROR:FMOD_Studio_EventDescription_GetParameter", "Damage")) return false;
        musicDamage = damage;
        if (!audio_Ok(srt_SetParam(musicDamage, 0.0f), "FMOD ERROR:FMOD_Studio_ParameterInstance_SetValue(Damage, 0.0f)")) return false;
        // New level music begins undamaged. If the heroine is still hurt, the next step in play
        // raises the level to 0.5 and sends it.
        damageLevel = 0.0f;
    }
    return audio_Ok(srt_Start(slot), "FMOD ERROR:FMOD_Studio_EventInstance_Start(musicInstance[musicIndex])");
}

void music_Play(int music)
{
    // The number later indexes musicEventDesc, so one out of range is logged and changes neither
    // the music nor the counters.
    if (music < MUSIC_SILENCE || music >= MUSIC_LEVELS) {
        char number[16];
        snprintf(number, sizeof number, "%d", music);
        log_Write("Unknown music number, nothing played:", number);
        return;
    }
    // Recorded before the sound check, so the game sees the same music number with the sound on,
    // off or failed. The same number again is not filtered out and restarts the piece.
    musicCurrent = music;
    musicSwitches++;
    if (!SOUND_FLAG || !audioLive) return;
    if (!audio_SwitchMusic(music)) audioLive = false;
}
