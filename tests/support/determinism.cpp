// determinism.cpp — the replay harness: scripted play, world capture,
// recording round trip, playback and the step-by-step comparison.
#include "support/determinism.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "frontend/results.h"
#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/entity.h"
#include "gameplay/tutorial.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/gfx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "graphics/video.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/rand.h"
#include "runtime/replay.h"

namespace {

// What the words of a block or a field are.
enum Kind {
    K_I32,      // signed integers
    K_F32,      // float bit patterns
    K_U8,       // one byte value per word
    K_ENT,      // entity references: id, -1 none, -2 the save-spot marker, 0x40000000 + slot a gib, -3 elsewhere
    K_PATH,     // an object record list: a hash of its pathCount values, -1 none
    K_ENTITY,   // a whole entity record, laid out by the field table
    K_CELLS,    // map cells, row-major
    K_HEADS,    // (index, id) pairs of non-empty list or cell heads
    K_RAW,      // words of a record with mixed fields, shown in hex
    K_SLOTS,    // live pool records: slot number, then the record's words
    K_DERIVED,  // a field rebuilt from hashed state (an index): no words
};

struct Field {
    const char *name;
    size_t offset;
    size_t size;
    int kind;
};

#define DET_FIELD(f, k) { #f, offsetof(Entity, f), sizeof(((Entity *)nullptr)->f), k }

// Every field of Entity in declaration order. A field added to Entity must
// be added here too (det_CheckFieldTable tells).
const Field entityFields[] = {
    DET_FIELD(active, K_I32),       DET_FIELD(id, K_I32),           DET_FIELD(type, K_I32),
    DET_FIELD(bodyNext, K_DERIVED), DET_FIELD(refBody, K_ENT),      DET_FIELD(x, K_F32),            DET_FIELD(y, K_F32),
    DET_FIELD(prevX, K_F32),        DET_FIELD(prevY, K_F32),        DET_FIELD(next, K_ENT),
    DET_FIELD(prev, K_ENT),         DET_FIELD(gridNext, K_ENT),     DET_FIELD(gridPrev, K_ENT),
    DET_FIELD(cellX, K_I32),        DET_FIELD(cellY, K_I32),        DET_FIELD(vx, K_F32),
    DET_FIELD(vy, K_F32),           DET_FIELD(prevVx, K_F32),       DET_FIELD(prevVy, K_F32),
    DET_FIELD(angle, K_F32),        DET_FIELD(spin, K_F32),         DET_FIELD(chainNext, K_ENT),
    DET_FIELD(pathX, K_PATH),       DET_FIELD(pathY, K_PATH),       DET_FIELD(pathIndex, K_I32),
    DET_FIELD(pathCount, K_I32),    DET_FIELD(platform, K_ENT),     DET_FIELD(param, K_I32),
    DET_FIELD(maxSpeed, K_F32),     DET_FIELD(accel, K_F32),        DET_FIELD(decel, K_F32),
    DET_FIELD(iceAccel, K_F32),     DET_FIELD(slideDecel, K_F32),   DET_FIELD(maxRise, K_F32),
    DET_FIELD(knockSpeed, K_F32),   DET_FIELD(jumpImpulse, K_F32),  DET_FIELD(maxFall, K_F32),
    DET_FIELD(riseGravity, K_F32),  DET_FIELD(airDrag, K_F32),      DET_FIELD(hitDir, K_I32),
    DET_FIELD(kickDir, K_I32),      DET_FIELD(pendingHits, K_I32),  DET_FIELD(chargeFrames, K_I32),
    DET_FIELD(stateTimer, K_I32),   DET_FIELD(stun, K_I32),         DET_FIELD(hitOffsetX, K_F32),
    DET_FIELD(hitOffsetY, K_F32),   DET_FIELD(hitSprayX, K_F32),    DET_FIELD(hitSprayY, K_F32),
    DET_FIELD(aiTimer, K_I32),      DET_FIELD(dashTimer, K_I32),    DET_FIELD(impalingSaw, K_ENT),
    DET_FIELD(canDoubleJump, K_I32), DET_FIELD(jumpHold, K_I32),    DET_FIELD(health, K_I32),
    DET_FIELD(moveX, K_I32),        DET_FIELD(moveY, K_I32),        DET_FIELD(attack, K_I32),
    DET_FIELD(jump, K_I32),         DET_FIELD(attackArmed, K_I32),  DET_FIELD(jumpPuff, K_I32),
    DET_FIELD(lastMoveX, K_I32),    DET_FIELD(lastMoveY, K_I32),    DET_FIELD(attackPhase, K_I32),
    DET_FIELD(jumpPhase, K_I32),    DET_FIELD(prevMoveX, K_I32),    DET_FIELD(stateSeen, K_I32),
    DET_FIELD(prevAttackPhase, K_I32), DET_FIELD(prevJumpPhase, K_I32), DET_FIELD(counter, K_I32),
    DET_FIELD(cooldown, K_I32),     DET_FIELD(latchFlag, K_I32),    DET_FIELD(action, K_I32),
    DET_FIELD(facing, K_I32),       DET_FIELD(frame, K_I32),        DET_FIELD(frameTicks, K_I32),
    DET_FIELD(frameTime, K_F32),    DET_FIELD(contacts, K_I32),     DET_FIELD(embedded, K_I32),
    DET_FIELD(footLeft, K_I32),     DET_FIELD(footRight, K_I32),    DET_FIELD(onIce, K_I32),
    DET_FIELD(spikeContacts, K_I32), DET_FIELD(prevContacts, K_I32), DET_FIELD(spikeVx, K_F32),
    DET_FIELD(spikeVy, K_F32),      DET_FIELD(hitTally, K_I32),     DET_FIELD(swingHits, K_I32),
    DET_FIELD(pendingPoints, K_I32), DET_FIELD(comboFade, K_F32),   DET_FIELD(combo, K_I32),
    DET_FIELD(comboPulse, K_F32),   DET_FIELD(savedRingTimer, K_F32), DET_FIELD(comboTimer, K_I32),
    DET_FIELD(stateFlag, K_I32),    DET_FIELD(kickedByGirl, K_I32),  DET_FIELD(bodyPrev, K_DERIVED), DET_FIELD(fixtureNext, K_DERIVED), DET_FIELD(fixturePrev, K_DERIVED),
};
constexpr int FIELD_COUNT = sizeof entityFields / sizeof entityFields[0];

// Words a field takes in the canonical record.
size_t fieldWords(const Field &f)
{
    if (f.kind == K_DERIVED) return 0;
    if (f.kind == K_ENT || f.kind == K_PATH) return f.size / sizeof(void *);
    return f.size / 4;
}

struct Global {
    const char *name;
    const void *ptr;
    size_t size;
    int kind;
};

// Level state outside the entities that a replay must reproduce. Run state
// that no level start resets (the scaled clock, the story timer) and the
// input side, which differs by design between play and playback, stay out.
const Global globals[] = {
    { "entityCount", &entityCount, sizeof entityCount, K_I32 },
    { "randIndex", &randIndex, sizeof randIndex, K_U8 },
    { "randCount", &randCount, sizeof randCount, K_I32 },
    { "timeScale", &timeScale, sizeof timeScale, K_F32 },
    { "currentLevel", &currentLevel, sizeof currentLevel, K_I32 },
    { "levelTimer", &levelTimer, sizeof levelTimer, K_I32 },
    { "levelAction", &levelAction, sizeof levelAction, K_I32 },
    // The enemy and page totals are left out: a watched replay keeps the
    // figures of its own recording there on purpose. So are the time, kills
    // and pages found, which only the level end writes (from the world
    // hashed here), into replayStats while a replay is watched.
    { "levelStats.deaths", &levelStats.deaths, sizeof levelStats.deaths, K_I32 },
    { "levelStats.checkpointsUsed", &levelStats.checkpointsUsed, sizeof levelStats.checkpointsUsed, K_I32 },
    { "levelStats.bestCombo", &levelStats.bestCombo, sizeof levelStats.bestCombo, K_I32 },
    { "noDamageFlag", &noDamageFlag, sizeof noDamageFlag, K_I32 },
    { "cameraX", &cameraX, sizeof cameraX, K_F32 },
    { "cameraY", &cameraY, sizeof cameraY, K_F32 },
    { "cameraFollowX", &cameraFollowX, sizeof cameraFollowX, K_F32 },
    { "cameraFollowY", &cameraFollowY, sizeof cameraFollowY, K_F32 },
    { "cameraLook", &cameraLook, sizeof cameraLook, K_I32 },
    { "cameraShake", &cameraShake, sizeof cameraShake, K_F32 },
    { "girlDashFrames", &girlDashFrames, sizeof girlDashFrames, K_I32 },
    { "girlDashing", &girlDashing, sizeof girlDashing, K_I32 },
    { "upLookHold", &upLookHold, sizeof upLookHold, K_I32 },
    { "cameraPrevAction", &cameraPrevAction, sizeof cameraPrevAction, K_I32 },
    { "dashTrailLength", &dashTrailLength, sizeof dashTrailLength, K_I32 },
    { "trailPhase", &trailPhase, sizeof trailPhase, K_I32 },
    { "rippleTimer", &rippleTimer, sizeof rippleTimer, K_F32 },
    { "rippleSize", &rippleSize, sizeof rippleSize, K_F32 },
    { "ripplePos", &ripplePos, sizeof ripplePos, K_F32 },
    { "swirlTimer", &swirlTimer, sizeof swirlTimer, K_F32 },
    { "ringTimer", &ringTimer, sizeof ringTimer, K_F32 },
    { "explosionTimer", &explosionTimer, sizeof explosionTimer, K_F32 },
    { "teleportTimer", &teleportTimer, sizeof teleportTimer, K_F32 },
    { "flameTimer", &flameTimer, sizeof flameTimer, K_F32 },
    { "overlayTimer", &overlayTimer, sizeof overlayTimer, K_F32 },
    { "hurtFlashTimer", &hurtFlashTimer, sizeof hurtFlashTimer, K_I32 },
    { "swirlPos", &swirlPos, sizeof swirlPos, K_F32 },
    { "checkpointPos", &checkpointPos, sizeof checkpointPos, K_F32 },
    { "explosionPos", &explosionPos, sizeof explosionPos, K_F32 },
    { "teleportPos", &teleportPos, sizeof teleportPos, K_F32 },
    { "flameSpeed", &flameSpeed, sizeof flameSpeed, K_F32 },
    // The heroine's level state.
    { "deathCountdown", &deathCountdown, sizeof deathCountdown, K_I32 },
    { "respawnPrompt", &respawnPrompt, sizeof respawnPrompt, K_I32 },
    { "girlInvulnTimer", &girlInvulnTimer, sizeof girlInvulnTimer, K_I32 },
    { "girlPrevHealth", &girlPrevHealth, sizeof girlPrevHealth, K_I32 },
    { "moveXHistory", moveXHistory, sizeof moveXHistory, K_I32 },
    { "moveXHistoryIndex", &moveXHistoryIndex, sizeof moveXHistoryIndex, K_I32 },
    { "slowMoFrames", &slowMoFrames, sizeof slowMoFrames, K_I32 },
    { "comboHold", &comboHold, sizeof comboHold, K_I32 },
    { "savePlacing", &savePlacing, sizeof savePlacing, K_I32 },
    { "saveBlockerPos", &saveBlockerPos, sizeof saveBlockerPos, K_F32 },
    // Scoring.
    { "score", &score, sizeof score, K_I32 },
    { "GIRL_POWER", &GIRL_POWER, sizeof GIRL_POWER, K_I32 },
    { "scorePopups", scorePopups, sizeof scorePopups, K_RAW },
    { "bloodOrbs", bloodOrbs, sizeof bloodOrbs, K_RAW },
    { "girlPowerShown", &girlPowerShown, sizeof girlPowerShown, K_I32 },
    { "girlPowerPending", &girlPowerPending, sizeof girlPowerPending, K_I32 },
    { "meterFlashTimer", &meterFlashTimer, sizeof meterFlashTimer, K_I32 },
    // The effect pools' cursors and flags (the pools are blocks of their own).
    { "emitterCursor", &emitterCursor, sizeof emitterCursor, K_I32 },
    { "splatCursor", &splatCursor, sizeof splatCursor, K_I32 },
    { "bloodRingAWrite", &bloodRingAWrite, sizeof bloodRingAWrite, K_I32 },
    { "bloodRingBWrite", &bloodRingBWrite, sizeof bloodRingBWrite, K_I32 },
    { "bloodRingFlip", &bloodRingFlip, sizeof bloodRingFlip, K_I32 },
    { "bloodSkipToggle", &bloodSkipToggle, sizeof bloodSkipToggle, K_I32 },
    { "debrisCounter", &debrisCounter, sizeof debrisCounter, K_I32 },
    { "lastFlashVariant", &lastFlashVariant, sizeof lastFlashVariant, K_I32 },
    { "gibCursor", &gibCursor, sizeof gibCursor, K_I32 },
    // Save spots.
    { "snapshotScore", &snapshotScore, sizeof snapshotScore, K_I32 },
    { "checkpointScore", &checkpointScore, sizeof checkpointScore, K_I32 },
};

uint64_t fnv(uint64_t h, uint32_t w)
{
    for (int i = 0; i < 4; i++) {
        h ^= (w >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
    return h;
}

uint32_t entityRef(const Entity *p)
{
    if (!p) return (uint32_t)-1;
    if (entityArray && p >= entityArray && p < entityArray + entityCount) return (uint32_t)(p - entityArray);
    if (p == &checkpointMarker) return (uint32_t)-2;
    if (p >= gibPool && p < gibPool + GIB_POOL_SIZE) return 0x40000000u | (uint32_t)(p - gibPool);
    return (uint32_t)-3;
}

// A code or data address that is the same in every run of one program (a
// behaviour function, a ring), folded to one word.
uint32_t addressWord(const void *p)
{
    uintptr_t v = (uintptr_t)p;
    return (uint32_t)v ^ (uint32_t)((uint64_t)v >> 32);
}

template <typename Fn>
uint32_t codeWord(Fn *fn)
{
    uintptr_t v = 0;
    static_assert(sizeof fn <= sizeof v, "a function pointer fits a word pair");
    memcpy(&v, &fn, sizeof fn);
    return (uint32_t)v ^ (uint32_t)((uint64_t)v >> 32);
}

uint32_t floatWord(float f)
{
    uint32_t w;
    memcpy(&w, &f, 4);
    return w;
}

// Which blood ring a pointer into the rings or their write indexes names.
uint32_t ringRef(const void *p)
{
    if (!p) return (uint32_t)-1;
    if (p == bloodRingA || p == &bloodRingAWrite) return 0;
    if (p == bloodRingB || p == &bloodRingBWrite) return 1;
    return addressWord(p);
}

uint32_t pathRef(const int32_t *p, int32_t count)
{
    if (!p) return (uint32_t)-1;
    uint64_t h = 14695981039346656037ull;
    int32_t n = count < 0 ? 0 : (count > 4096 ? 4096 : count);
    for (int32_t i = 0; i < n; i++) h = fnv(h, (uint32_t)p[i]);
    return (uint32_t)(h ^ (h >> 32));
}

void appendEntity(const Entity &e, std::vector<uint32_t> &out)
{
    const unsigned char *base = (const unsigned char *)&e;
    for (const Field &f : entityFields) {
        size_t n = fieldWords(f);
        for (size_t i = 0; i < n; i++) {
            const unsigned char *at = base + f.offset;
            if (f.kind == K_ENT) {
                const Entity *p;
                memcpy(&p, at + i * sizeof p, sizeof p);
                out.push_back(entityRef(p));
            } else if (f.kind == K_PATH) {
                const int32_t *p;
                memcpy(&p, at + i * sizeof p, sizeof p);
                out.push_back(pathRef(p, e.pathCount));
            } else {
                uint32_t w;
                memcpy(&w, at + i * 4, 4);
                out.push_back(w);
            }
        }
    }
}

std::string wordText(int kind, uint32_t w)
{
    char text[48];
    if (kind == K_F32) {
        float f;
        memcpy(&f, &w, 4);
        snprintf(text, sizeof text, "%.9g", (double)f);
    } else if (kind == K_PATH) {
        snprintf(text, sizeof text, "list#%08x", w);
    } else if (kind == K_RAW) {
        snprintf(text, sizeof text, "0x%08x", w);
    } else {
        snprintf(text, sizeof text, "%d", (int32_t)w);
    }
    return text;
}

// Names the field at word index i of a canonical entity record.
void entityWordField(size_t i, const Field **field, size_t *element)
{
    size_t at = 0;
    for (const Field &f : entityFields) {
        size_t n = fieldWords(f);
        if (i < at + n) {
            *field = &f;
            *element = i - at;
            return;
        }
        at += n;
    }
    *field = nullptr;
    *element = 0;
}

// Script key state as pushed to SDL.
ScriptStep held = {};

void pushKey(int32_t code, bool down)
{
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = code;
    SDL_PushEvent(&ev);
}

void pressKeys(const ScriptStep &k)
{
    struct { int8_t want, had; int32_t code; } keys[] = {
        { (int8_t)(k.moveX < 0), (int8_t)(held.moveX < 0), IN_KB_M_LF },
        { (int8_t)(k.moveX > 0), (int8_t)(held.moveX > 0), IN_KB_M_RT },
        { (int8_t)(k.moveY < 0), (int8_t)(held.moveY < 0), IN_KB_M_UP },
        { (int8_t)(k.moveY > 0), (int8_t)(held.moveY > 0), IN_KB_M_DN },
        { k.jump, held.jump, IN_KB_JUMP },
        { k.attack, held.attack, IN_KB_ATTACK },
        { k.confirm, held.confirm, SDLK_RETURN },
        { k.pause, held.pause, SDLK_ESCAPE },
    };
    for (auto &key : keys)
        if ((key.want != 0) != (key.had != 0)) pushKey(key.code, key.want != 0);
    held = k;
}

// The swing tables of the level's ids: each attacker's serial, and each
// attacker's row of the hit log folded into one word.
void appendCombatBlocks(std::vector<StateBlock> &blocks)
{
    int32_t n = entityCount < 0 ? 0 : (entityCount > MAX_LEVEL_ENTITIES ? MAX_LEVEL_ENTITIES : entityCount);
    StateBlock serials{ "attackSerial", K_I32, {} };
    StateBlock rows{ "hitLog rows", K_RAW, {} };
    for (int32_t a = 0; a < n; a++) {
        serials.words.push_back((uint32_t)attackSerial[a]);
        uint64_t h = 14695981039346656037ull;
        for (int32_t v = 0; v < n; v++) h = fnv(h, (uint32_t)hitLog[a][v]);
        rows.words.push_back((uint32_t)(h ^ (h >> 32)));
    }
    blocks.push_back(std::move(serials));
    blocks.push_back(std::move(rows));
}

// The live records of the effect pools, slot by slot.
void appendFxBlocks(std::vector<StateBlock> &blocks)
{
    StateBlock em{ "emitterPool", K_SLOTS, {} };
    for (int32_t i = 0; i < FX_EMITTERS; i++) {
        const FxEmitter &e = emitterPool[i];
        if (e.life == 0) continue;
        uint32_t w[] = { (uint32_t)i, (uint32_t)e.life, floatWord(e.x), floatWord(e.y), floatWord(e.vx),
                         floatWord(e.vy), entityRef(e.owner), codeWord(e.behaviour) };
        em.words.insert(em.words.end(), w, w + sizeof w / sizeof w[0]);
    }
    blocks.push_back(std::move(em));

    StateBlock sp{ "splatPool", K_SLOTS, {} };
    for (int32_t i = 0; i < FX_SPLATS; i++) {
        const FxSplat &p = splatPool[i];
        if (p.life == 0) continue;
        uint32_t w[] = { (uint32_t)i, (uint32_t)p.life, (uint32_t)p.kind, (uint32_t)p.frame, floatWord(p.x),
                         floatWord(p.y), (uint32_t)p.variant, codeWord(p.behaviour) };
        sp.words.insert(sp.words.end(), w, w + sizeof w / sizeof w[0]);
    }
    blocks.push_back(std::move(sp));

    for (int ring = 0; ring < 2; ring++) {
        StateBlock b{ ring ? "bloodRingB" : "bloodRingA", K_SLOTS, {} };
        const BloodPixel *pixels = ring ? bloodRingB : bloodRingA;
        for (int32_t i = 0; i < FX_RING_SIZE; i++) {
            const BloodPixel &p = pixels[i];
            if (p.life == 0) continue;
            uint32_t w[] = { (uint32_t)i, (uint32_t)p.life, (uint32_t)p.frame, (uint32_t)p.size,
                             floatWord(p.x), floatWord(p.y), floatWord(p.vx), floatWord(p.vy),
                             (uint32_t)p.row, ringRef(p.otherRing), ringRef(p.otherWrite),
                             codeWord(p.behaviour) };
            b.words.insert(b.words.end(), w, w + sizeof w / sizeof w[0]);
        }
        blocks.push_back(std::move(b));
    }

    StateBlock rings{ "fxRing pointers", K_I32, {} };
    rings.words.push_back(ringRef(fxRing));
    rings.words.push_back(ringRef(fxRingWrite));
    rings.words.push_back(ringRef(fxOtherRing));
    rings.words.push_back(ringRef(fxOtherWrite));
    blocks.push_back(std::move(rings));
}

} // namespace

uint64_t StateBlock::Hash() const
{
    uint64_t h = 14695981039346656037ull;
    h = fnv(h, (uint32_t)kind);
    for (uint32_t w : words) h = fnv(h, w);
    return h;
}

std::string det_CheckFieldTable()
{
    // The fields must follow each other with no more than alignment padding
    // between them and reach the end of the record.
    size_t at = 0;
    for (const Field &f : entityFields) {
        if (f.offset < at) return std::string("field out of order: ") + f.name;
        if (f.offset - at >= alignof(Entity)) return std::string("bytes before ") + f.name + " are in no field";
        at = f.offset + f.size;
    }
    if (sizeof(Entity) - at >= alignof(Entity)) return "bytes at the end of Entity are in no field";
    return "";
}

void det_ReleaseKeys() { pressKeys(ScriptStep{}); }

void det_Step(const ScriptStep &keys)
{
    pressKeys(keys);
    game_LevelStep();
}

void det_LessonStep(const ScriptStep &keys)
{
    pressKeys(keys);
    game_TutorialStep();
}

void det_Frame(const ScriptStep &keys)
{
    pressKeys(keys);
    game_Frame();
}

namespace {

// The fake clock: the pacing's sleep advances it, so a frame never waits.
uint32_t fakeTicks = 0;
uint32_t fakeGetTicks() { return fakeTicks; }
void fakeDelay(uint32_t ms) { fakeTicks += ms; }

} // namespace

DetFrameScope::DetFrameScope(int32_t force30fps)
{
    savedClock = sysClock;
    sysClock.getTicks = fakeGetTicks;
    sysClock.delay = fakeDelay;
    savedForce = FORCE_30FPS;
    FORCE_30FPS = force30fps;
    if (sdlWindow && renderScene) {
        ok = true;
        return;
    }
    // A window of the default size in a window, read from a settings file of
    // its own so that nothing else the test has set is touched.
    savedFullscreen = FULLSCREEN;
    savedW = SCREEN_X;
    savedH = SCREEN_Y;
    savedFit = FIT_TO_SCREEN;
    savedConfigPath = configFilePath;
    configPath = std::string(saveDir) + "/det_config.txt";
    FILE *f = fopen(configPath.c_str(), "w");
    if (!f) {
        failure = "cannot write " + configPath;
        return;
    }
    fputs("FULLSCREEN = 0\nSCREEN_X = 427\nSCREEN_Y = 240\nFIT_TO_SCREEN = 0\n", f);
    fclose(f);
    configFilePath = configPath.c_str();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = std::string("no video: ") + SDL_GetError();
        configFilePath = savedConfigPath;
        return;
    }
    opened = true;
    // Frame tables parsed without a window give way to the loader's own.
    reparseFrames = false;
    for (int32_t i = 0; i < FR_MAX_TYPES * AN_ACTION_MAX && !reparseFrames; i++) reparseFrames = frameCounts[i] > 0;
    if (reparseFrames) frames_ReleaseTables(false);
    int32_t stateBefore = gameState;
    video_Init();
    if (gameState != stateBefore) failure = "the window's start-up failed (see the log)";
    else if (!sdlWindow || !renderScene) failure = "the window did not open (see the log)";
    gameState = stateBefore;
    ok = failure.empty();
}

DetFrameScope::~DetFrameScope()
{
    det_ReleaseKeys();
    sysClock = savedClock;
    FORCE_30FPS = savedForce;
    if (!opened) return;
    gfx_FreeAll();
    video_CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    configFilePath = savedConfigPath;
    FULLSCREEN = savedFullscreen;
    SCREEN_X = savedW;
    SCREEN_Y = savedH;
    FIT_TO_SCREEN = savedFit;
    remove(configPath.c_str());
    if (reparseFrames) {
        uint8_t *data = nullptr;
        size_t size = 0;
        if (bytes_LoadFile("Content/frameData.bin", &data, &size, 64u << 20)) {
            frames_ParseChecked(data, size, "Content/frameData.bin");
            bytes_FreeFile(data);
        }
    }
}

std::vector<StateBlock> det_Capture()
{
    std::vector<StateBlock> blocks;
    char name[64];
    for (int32_t i = 0; entityArray && i < entityCount; i++) {
        snprintf(name, sizeof name, "entity %d (type %d)", i, entityArray[i].type);
        StateBlock b{ name, K_ENTITY, {} };
        appendEntity(entityArray[i], b.words);
        blocks.push_back(std::move(b));
    }
    // The two copies a save spot keeps: the snapshot of one in progress and
    // the committed checkpoint a respawn rebuilds the world from.
    const struct { const char *name; const Entity *array; } copies[] = {
        { "snapshot", entityArraySnapshot }, { "checkpoint", entityArrayCheckpoint },
    };
    for (const auto &copy : copies) {
        for (int32_t i = 0; copy.array && i < entityCount; i++) {
            snprintf(name, sizeof name, "%s %d", copy.name, i);
            StateBlock b{ name, K_ENTITY, {} };
            appendEntity(copy.array[i], b.words);
            blocks.push_back(std::move(b));
        }
    }
    {
        StateBlock b{ "checkpointMarker", K_ENTITY, {} };
        appendEntity(checkpointMarker, b.words);
        blocks.push_back(std::move(b));
    }
    {
        StateBlock b{ "entityLists", K_HEADS, {} };
        for (int t = 0; t < OBJ_TYPE_COUNT; t++) {
            b.words.push_back((uint32_t)t);
            b.words.push_back(entityRef(entityLists[t]));
        }
        blocks.push_back(std::move(b));
    }
    {
        StateBlock b{ "entityGrid", K_HEADS, {} };
        for (int c = 0; c < GRID_CELLS * GRID_CELLS; c++) {
            if (!entityGrid[c]) continue;
            b.words.push_back((uint32_t)c);
            b.words.push_back(entityRef(entityGrid[c]));
        }
        blocks.push_back(std::move(b));
    }
    int64_t cells = (mapLogic && mapGraphic) ? (int64_t)mapWidth * mapHeight : 0;
    for (int layer = 0; layer < 2; layer++) {
        StateBlock b{ layer ? "mapGraphic" : "mapLogic", K_CELLS, {} };
        b.words.push_back((uint32_t)mapWidth);
        b.words.push_back((uint32_t)mapHeight);
        const int32_t *data = layer ? mapGraphic : mapLogic;
        for (int64_t i = 0; i < cells; i++) b.words.push_back((uint32_t)data[i]);
        blocks.push_back(std::move(b));
    }
    for (const Global &g : globals) {
        StateBlock b{ g.name, g.kind, {} };
        if (g.kind == K_U8) {
            const uint8_t *p = (const uint8_t *)g.ptr;
            for (size_t i = 0; i < g.size; i++) b.words.push_back(p[i]);
        } else {
            for (size_t i = 0; i + 4 <= g.size; i += 4) {
                uint32_t w;
                memcpy(&w, (const unsigned char *)g.ptr + i, 4);
                b.words.push_back(w);
            }
        }
        blocks.push_back(std::move(b));
    }
    // A lesson's state, in a tutorial only: elsewhere it is run state that
    // the level start leaves alone (the lesson is also the strip's cursor).
    // Its key edges are the input side and stay out.
    if (tutorialMode) {
        StateBlock b{ "lesson", K_I32, {} };
        for (int32_t v : { tutLesson, tutPhase, tutCaption, tutTimer, tutFailures, tutHold, tutHealthSeen, tutDownedFrames })
            b.words.push_back((uint32_t)v);
        blocks.push_back(std::move(b));
    }
    appendCombatBlocks(blocks);
    appendFxBlocks(blocks);
    // The gib pool: every live slot, as a whole entity record.
    for (int32_t i = 0; i < GIB_POOL_SIZE; i++) {
        if (gibPool[i].health == 0) continue;
        snprintf(name, sizeof name, "gib %d", i);
        StateBlock b{ name, K_ENTITY, {} };
        appendEntity(gibPool[i], b.words);
        blocks.push_back(std::move(b));
    }
    return blocks;
}

uint64_t det_HashWorld()
{
    uint64_t h = 14695981039346656037ull;
    for (const StateBlock &b : det_Capture()) {
        uint64_t bh = b.Hash();
        h = fnv(h, (uint32_t)bh);
        h = fnv(h, (uint32_t)(bh >> 32));
    }
    return h;
}

std::vector<std::string> det_Diff(const std::vector<StateBlock> &a, const std::vector<StateBlock> &b)
{
    std::vector<std::string> out;
    if (a.size() != b.size()) {
        out.push_back("the worlds hold different numbers of blocks (" + std::to_string(a.size()) + " -> " +
                      std::to_string(b.size()) + ")");
    }
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; i++) {
        const StateBlock &x = a[i], &y = b[i];
        if (x.name != y.name) {
            out.push_back("block " + x.name + " -> " + y.name);
            continue;
        }
        if (x.words == y.words) continue;
        if (x.words.size() != y.words.size()) {
            out.push_back(x.name + ": size " + std::to_string(x.words.size()) + " -> " +
                          std::to_string(y.words.size()));
            continue;
        }
        int shown = 0;
        for (size_t w = 0; w < x.words.size() && shown < 16; w++) {
            if (x.words[w] == y.words[w]) continue;
            shown++;
            std::string where;
            int kind = x.kind;
            if (x.kind == K_ENTITY) {
                const Field *f;
                size_t element;
                entityWordField(w, &f, &element);
                where = f ? f->name : "?";
                if (f && fieldWords(*f) > 1) where += "[" + std::to_string(element) + "]";
                kind = f ? f->kind : K_I32;
            } else if (x.kind == K_CELLS) {
                where = w < 2 ? (w ? "height" : "width") : "cell " + std::to_string(w - 2);
                kind = K_I32;
            } else if (x.kind == K_HEADS) {
                where = "entry " + std::to_string(w / 2);
                kind = K_I32;
            } else {
                where = "word " + std::to_string(w);
            }
            out.push_back(x.name + ": " + where + ": " + wordText(kind, x.words[w]) + " -> " +
                          wordText(kind, y.words[w]));
        }
    }
    return out;
}

std::string DeterminismReport::Describe() const
{
    if (!ran) return "the run did not start: " + failure;
    if (firstStep < 0) return std::to_string(steps) + " steps replayed to identical hashes";
    std::string s = "replay differs first at step " + std::to_string(firstStep) + " of " + std::to_string(steps);
    for (const std::string &d : differences) s += "\n  " + d;
    return s;
}

namespace {

std::vector<uint64_t> hashes(const std::vector<StateBlock> &blocks)
{
    std::vector<uint64_t> h;
    h.reserve(blocks.size());
    for (const StateBlock &b : blocks) h.push_back(b.Hash());
    return h;
}

// What no level start resets and no level's play can tell apart, put back
// before each run so that two runs start alike: the post-processing
// parameters that gameplay starts and only drawing winds down (the harness
// draws nothing; a player's drawn frames would have run them out long
// before the next level), and the camera's memory of the heroine's last
// action, which the first step overwrites and reads only in an up attack,
// never the action of a level start.
void restBetweenRuns()
{
    cameraPrevAction = 1;
    swirlTimer = 1.0f;
    swirlPos = FxPoint{ 0.0f, 0.0f };
    explosionTimer = 1.0f;
    explosionPos = FxPoint{ 0.0f, 0.0f };
    teleportTimer = 0.0f;
    teleportPos = FxPoint{ 0.0f, 0.0f };
    flameTimer = 0.0f;
    flameSpeed = 0.0f;
    overlayTimer = 0.0f;
    hurtFlashTimer = 0;
    // The flame of a full meter pulses on the scaled clock, which no level
    // start rewinds.
    scaledClock = 0.0f;
    scaledClockTicks = 0;
}

void startLive(int32_t level)
{
    det_ReleaseKeys();
    restBetweenRuns();
    gameState = GAME_STATE_LEVEL;
    levelAction = LEVEL_ACTION_NONE;
    level_Start(level, 1);
}

int32_t resultsCalls() { return resultsFinishLevelCalls + resultsFinishEasyCalls; }

// Notes the first step after which the run is no longer in its level.
void noteEnd(DeterminismEnd *end, int32_t step, int32_t inState, int32_t resultsBefore)
{
    if (end->step >= 0 || gameState == inState) return;
    end->step = step;
    end->state = gameState;
    end->screen = menuScreen;
    end->resultsCalls = resultsCalls() - resultsBefore;
}

} // namespace

void det_RestBetweenRuns() { restBetweenRuns(); }

namespace {

// Hashes of a run's frames by the step each was taken at.
struct FrameHashes {
    std::vector<int32_t> steps;
    std::vector<std::vector<uint64_t>> blocks;
    const std::vector<uint64_t> *At(int32_t step) const
    {
        for (size_t i = 0; i < steps.size(); i++)
            if (steps[i] == step) return &blocks[i];
        return nullptr;
    }
};

ScriptStep scriptAt(const std::vector<ScriptStep> &script, size_t step)
{
    return step < script.size() ? script[step] : ScriptStep{};
}

// The frames of the script from the level start, each holding the keys of
// its first step. Stops after the frame in which the level is left, or
// once the script is spent.
void playScript(const DeterminismRun &run, int32_t frames, DeterminismReport *r, FrameHashes *out,
                int32_t resultsBefore, bool *recordingOk)
{
    int32_t perFrame = FORCE_30FPS ? 2 : 1;
    for (int32_t frame = 0; frame < frames; frame++) {
        int32_t before = replayFrames;
        det_Frame(scriptAt(run.script, (size_t)before));
        if (out) {
            out->steps.push_back(replayFrames);
            out->blocks.push_back(hashes(det_Capture()));
        }
        if (!r) continue;
        r->frames++;
        r->steps = replayFrames;
        noteEnd(&r->live, r->steps, GAME_STATE_LEVEL, resultsBefore);
        if (r->live.step >= 0) break;
        if (replayFrames != before + perFrame) *recordingOk = false;
    }
}

} // namespace

DeterminismReport det_Run(const DeterminismRun &run)
{
    DeterminismReport r;
    DetFrameScope scope(run.force30fps);
    if (!scope.ok) {
        r.failure = scope.failure;
        gameState = GAME_STATE_FRONT_END;
        return r;
    }
    int32_t recordMode = run.force30fps ? 1 : 0;
    int32_t replayMode = run.replayForce30fps < 0 ? recordMode : (run.replayForce30fps ? 1 : 0);

    // Live play, recorded by input_Update as the game records it, until the
    // script ends or the level is left (the goal hands over to the results).
    int32_t resultsBefore = resultsCalls();
    startLive(run.level);
    if (run.afterStart) run.afterStart();
    if (!girl) {
        r.failure = "level " + std::to_string(run.level) + " has no heroine";
        gameState = GAME_STATE_FRONT_END;
        return r;
    }
    FrameHashes recorded;
    // The world as the recording began, kept whole: a level start that does
    // not reset everything shows at step 0 and is named against this.
    std::vector<StateBlock> liveStart = det_Capture();
    recorded.steps.push_back(0);
    recorded.blocks.push_back(hashes(liveStart));
    int32_t perFrame = recordMode ? 2 : 1;
    int32_t scriptFrames = ((int32_t)run.script.size() + perFrame - 1) / perFrame;
    bool recordingOk = true;
    playScript(run, scriptFrames, &r, &recorded, resultsBefore, &recordingOk);
    det_ReleaseKeys();
    if (!recordingOk) {
        r.failure = "a frame recorded other than " + std::to_string(perFrame) + " steps";
        gameState = GAME_STATE_FRONT_END;
        return r;
    }

    // The recording goes the whole way a shared replay goes: packed,
    // written, read back and unpacked.
    replay_Encode();
    replay_Save();
    memset(replayRaw, 0, (size_t)r.steps);
    replayFrames = 0;
    if (!replay_Load()) {
        r.failure = "the saved replay did not load";
        gameState = GAME_STATE_FRONT_END;
        return r;
    }
    replay_Decode();
    if (replayFrames != r.steps) {
        r.failure = "the replay unpacked to " + std::to_string(replayFrames) + " steps";
        gameState = GAME_STATE_FRONT_END;
        return r;
    }
    if (run.beforeReplay) run.beforeReplay();
    r.ran = true;

    // Playback: no keys held; the recorded bytes drive every step. Frames
    // are compared where both runs took a hash at the same step.
    FORCE_30FPS = replayMode;
    resultsBefore = resultsCalls();
    gameState = GAME_STATE_REPLAY;
    levelAction = LEVEL_ACTION_NONE;
    restBetweenRuns();
    level_Start(replayLevel, 1);
    if (run.afterStart) run.afterStart();
    std::vector<StateBlock> mismatch;
    int32_t step = 0;
    while (true) {
        const std::vector<uint64_t> *want = recorded.At(step);
        if (want) {
            std::vector<StateBlock> now = det_Capture();
            if (hashes(now) != *want) {
                r.firstStep = step;
                mismatch = std::move(now);
                break;
            }
        }
        if (step > 0) noteEnd(&r.replay, step, GAME_STATE_REPLAY, resultsBefore);
        if (step >= r.steps || gameState != GAME_STATE_REPLAY) break;
        det_Frame(ScriptStep{});
        step = replayPos;
    }
    if (r.firstStep < 0) {
        gameState = GAME_STATE_FRONT_END;
        return r;
    }

    // Which fields: play the script again up to the differing frame (it
    // reproduces the recorded hashes, or that is itself a desync) and
    // compare the two worlds there block by block.
    FORCE_30FPS = recordMode;
    startLive(run.level);
    if (run.afterStart) run.afterStart();
    int32_t framesThere = 0;
    for (size_t i = 1; i < recorded.steps.size() && recorded.steps[i] <= r.firstStep; i++) framesThere++;
    playScript(run, framesThere, nullptr, nullptr, 0, nullptr);
    det_ReleaseKeys();
    std::vector<StateBlock> again = det_Capture();
    if (hashes(again) != *recorded.At(r.firstStep)) {
        r.differences.push_back("the live run itself did not repeat at this step");
        if (r.firstStep == 0) again = std::move(liveStart);
    }
    std::vector<std::string> d = det_Diff(again, mismatch);
    r.differences.insert(r.differences.end(), d.begin(), d.end());
    gameState = GAME_STATE_FRONT_END;
    return r;
}

DeterminismPlayback det_PlayFile(const std::string &path, int32_t force30fps)
{
    DeterminismPlayback p;
    det_ReleaseKeys();
    gameState = GAME_STATE_FRONT_END;
    // Nothing of an earlier recording may stand in for a file that fails.
    if (replayRaw) memset(replayRaw, 0, (size_t)(replayFrames > 0 ? replayFrames : 0));
    replayFrames = 0;
    replayLevel = 0;
    uint8_t *data = nullptr;
    size_t size = 0;
    // The file is a level and a length word before its packed stream.
    if (!bytes_LoadFile(path.c_str(), &data, &size, (size_t)8 + REPLAY_PACKED_SIZE)) {
        p.failure = "cannot read " + path;
        return p;
    }
    bool ok = replay_LoadImage(data, size, path.c_str());
    bytes_FreeFile(data);
    if (!ok) {
        p.failure = "the game refused " + path;
        return p;
    }
    replay_Decode();
    p.loaded = true;
    p.level = replayLevel;
    p.frames = replayFrames;

    DetFrameScope scope(force30fps);
    if (!scope.ok) {
        p.failure = scope.failure;
        p.loaded = false;
        return p;
    }
    int32_t resultsBefore = resultsCalls();
    gameState = GAME_STATE_REPLAY;
    levelAction = LEVEL_ACTION_NONE;
    restBetweenRuns();
    level_Start(replayLevel, 1);
    p.hashes.push_back(det_HashWorld());
    p.hashSteps.push_back(0);
    // The step after the last byte hands back to the front end by itself.
    while (gameState == GAME_STATE_REPLAY && replayPos <= p.frames) {
        det_Frame(ScriptStep{});
        p.hashes.push_back(det_HashWorld());
        p.hashSteps.push_back(replayPos);
        noteEnd(&p.end, replayPos, GAME_STATE_REPLAY, resultsBefore);
    }
    gameState = GAME_STATE_FRONT_END;
    return p;
}
