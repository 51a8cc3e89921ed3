// step_bench.cpp — the logic step of a level as the frame loop runs it
// (camera, think, act, effects, orbs), on story level 1 and on the stress
// level the content generator writes under Content/Bench/: 2,048 entities,
// over five hundred shamblers on seven shelves, the effect pools kept full
// of blood. The input prologue runs too, with scripted keys, but only the
// world passes are timed. Reports microseconds per step and the ratio to
// the 16.67 ms frame; asserts nothing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/rand.h"
#include "runtime/replay.h"

#ifndef QG_CONTENT_DIR
#define QG_CONTENT_DIR "."
#endif

namespace {

constexpr double FRAME_US = 1e6 / 60.0;
constexpr int32_t CYCLE_STEPS = 600;     // steps timed from one level start to the next
constexpr int32_t STRESS_WARMUP = 600;   // untimed steps of the run that wakes the shelves
constexpr int32_t STORY_RUN = 66;        // story level 1: the steps that take her to the first shambler
const char *STRESS_MAP = "Content/Bench/mapDataStress.bin";
const char *STRESS_OBJECTS = "Content/Bench/objectDataStress.bin";

// Run state of the benchmark program: what start-up loaded.
bool benchUp = false;
char logPath[512];
char tempDir[256];
uint8_t *frameData = nullptr;
size_t frameSize = 0;
uint8_t *stressMap = nullptr;
size_t stressMapSize = 0;
ObjectRecord *stressRecords = nullptr;
int32_t stressCount = 0;

// The log file and its directory go when the program ends.
void bench_RemoveTemp()
{
    remove(logPath);
    rmdir(tempDir);
}

// The world without a window: SDL's event queue for the input path, the
// object files, the sprite frames, the two kinds' registration as game_Init
// makes it, and the stress level's two files.
bool bench_Init(benchmark::State &state)
{
    if (benchUp) return true;
    snprintf(tempDir, sizeof tempDir, "/tmp/qg_bench.XXXXXX");
    if (!mkdtemp(tempDir) || SDL_Init(SDL_INIT_EVENTS) != 0 || chdir(QG_CONTENT_DIR) != 0) {
        state.SkipWithError("no temporary directory, SDL events or content directory");
        return false;
    }
    config_Reset();
    snprintf(logPath, sizeof logPath, "%s/errorLog.txt", tempDir);
    atexit(bench_RemoveTemp);
    logFilePath = logPath;
    saveDir = tempDir;
    input_Init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    objects_LoadAll();
    if (!bytes_LoadFile("Content/frameData.bin", &frameData, &frameSize, 64u << 20) ||
        !frames_ParseChecked(frameData, frameSize, "Content/frameData.bin")) {
        state.SkipWithError("Content/frameData.bin did not load");
        return false;
    }
    girl_Register();
    shambler_Register();

    uint8_t *objects = nullptr;
    size_t objectsSize = 0;
    bool ok = bytes_LoadFile(STRESS_MAP, &stressMap, &stressMapSize, 64u << 20) &&
              bytes_LoadFile(STRESS_OBJECTS, &objects, &objectsSize, 64u << 20) &&
              objects_Parse(objects, objectsSize, STRESS_OBJECTS, &stressRecords, &stressCount);
    bytes_FreeFile(objects);
    if (!ok) {
        state.SkipWithError("the stress level under Content/Bench/ did not load");
        return false;
    }
    benchUp = true;
    return true;
}

// The keys a script step holds.
struct BenchKeys {
    int32_t right, jump, attack;
};

// The keys of step n of a cycle: she appears, runs right until step
// runUntil, then fights where she stands: a swing every eighth step, and
// now and then a step forward with a jump and an air swing.
BenchKeys bench_Keys(int32_t n, int32_t runUntil)
{
    if (n < 40) return BenchKeys{ 0, 0, 0 };
    if (n < runUntil) return BenchKeys{ 1, 0, 0 };
    int32_t t = (n - runUntil) % 64;
    if (t < 32) return BenchKeys{ 0, 0, t % 8 == 0 };
    if (t < 38) return BenchKeys{ 1, 1, 0 };
    if (t == 38) return BenchKeys{ 1, 0, 1 };
    if (t < 48) return BenchKeys{ 0, 0, 0 };
    return BenchKeys{ 1, 0, t % 8 == 0 };
}

// The keys go in as key events, the way a player's keyboard reaches the
// game; only changes are sent.
BenchKeys heldKeys = {};

void bench_PushKey(int32_t code, bool down)
{
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = code;
    SDL_PushEvent(&ev);
}

void bench_PressKeys(const BenchKeys &k)
{
    if (k.right != heldKeys.right) bench_PushKey(IN_KB_M_RT, k.right != 0);
    if (k.jump != heldKeys.jump) bench_PushKey(IN_KB_JUMP, k.jump != 0);
    if (k.attack != heldKeys.attack) bench_PushKey(IN_KB_ATTACK, k.attack != 0);
    heldKeys = k;
}

// The input prologue of a step, as the frame loop runs it.
void bench_Input(int32_t n, int32_t runUntil)
{
    bench_PressKeys(bench_Keys(n, runUntil));
    input_PollEvents();
    if (padPoll) padPoll();
    input_Update();
}

void bench_StartStory1()
{
    gameState = GAME_STATE_LEVEL;
    tutorialMode = 0;
    easyMode = 0;
    levelAction = LEVEL_ACTION_NONE;
    bench_PressKeys(BenchKeys{ 0, 0, 0 });
    input_PollEvents();
    level_Start(1, 1);
}

// The stress level through the level start's own steps: story level 1 is
// started, then its map is replaced from the stress map's bytes and the
// world rebuilt from the stress records, lent to level 1's slot for the
// spawn. The records stay alive: the entities point into their lists.
void bench_StartStress()
{
    bench_StartStory1();
    map_Parse(stressMap, stressMapSize, 1, STRESS_MAP);
    ObjectRecord *keptRecords = objectRecords[1];
    int32_t keptCount = objectCounts[1];
    objectRecords[1] = stressRecords;
    objectCounts[1] = stressCount;
    level_SpawnObjects(1);
    objectRecords[1] = keptRecords;
    objectCounts[1] = keptCount;
}

// The world passes of game_LevelStep, timed one by one: the camera and
// the orbs together, the think pass, the act pass and the effects.
struct StepTimes {
    double total, think, act, fx;
};

StepTimes bench_TimedStep()
{
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    camera_Update();
    auto t1 = Clock::now();
    entities_Think();
    auto t2 = Clock::now();
    entities_Update();
    auto t3 = Clock::now();
    fx_Update();
    auto t4 = Clock::now();
    hud_UpdateOrbs();
    auto t5 = Clock::now();
    auto sec = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    return StepTimes{ sec(t0, t5), sec(t1, t2), sec(t2, t3), sec(t3, t4) };
}

// Fills every free slot of the effect pools with blood from the shamblers:
// wounds, splatters and bursts into the emitters, puffs, impacts and hit
// flashes into the splats, floor splashes into both rings.
void bench_SaturateBlood()
{
    Entity *owners = entityLists[OBJ_SHAMBLER];
    Entity *owner = owners;
    auto nextOwner = [&]() {
        Entity *o = owner ? owner : girl;
        if (owner) owner = owner->next ? owner->next : owners;
        return o;
    };
    int32_t freeEmitters = 0, freeSplats = 0;
    for (const FxEmitter &e : emitterPool) freeEmitters += e.life == 0;
    for (const FxSplat &s : splatPool) freeSplats += s.life == 0;
    static const int32_t emitterKinds[3] = { FX_WOUND, FX_SPLATTER, FX_BURST };
    for (int32_t i = 0; i < freeEmitters; i++) {
        Entity *o = nextOwner();
        fx_Spawn(o, emitterKinds[i % 3], 0.0f, -48.0f, i & 1 ? 2.0f : -2.0f, -1.5f);
    }
    static const int32_t splatKinds[3] = { FX_PUFF, FX_IMPACT, FX_HIT_FLASH };
    for (int32_t i = 0; i < freeSplats; i++) {
        Entity *o = nextOwner();
        fx_Spawn(nullptr, splatKinds[i % 3], o->x, o->y - 48.0f, 0.0f, 0.0f);
    }
    for (int32_t tries = 0; tries < 3 * FX_RING_SIZE; tries++) {
        bool full = true;
        for (int32_t i = 0; i < FX_RING_SIZE && full; i++) full = bloodRingA[i].life != 0 && bloodRingB[i].life != 0;
        if (full) break;
        // A few spawns between the scans: the scan costs more than a splash.
        for (int32_t k = 0; k < 64; k++) {
            Entity *o = nextOwner();
            fx_Spawn(nullptr, FX_FLOOR_SPLASH, o->x, o->y, 1.0f, -2.0f);
        }
        tries += 63;
    }
}

int32_t bench_Live(int32_t kind, bool awakeOnly)
{
    int32_t n = 0;
    for (Entity *e = entityLists[kind]; e; e = e->next) n += e->health > 0 && (!awakeOnly || e->active);
    return n;
}

int32_t bench_LivePixels()
{
    int32_t n = 0;
    for (int32_t i = 0; i < FX_RING_SIZE; i++) n += (bloodRingA[i].life != 0) + (bloodRingB[i].life != 0);
    return n;
}

// Averages of what each timed step met.
struct StepTally {
    double steps = 0.0;
    StepTimes sum = {};
    double awake = 0.0, pixels = 0.0;
    void Note(const StepTimes &t)
    {
        steps += 1.0;
        sum.total += t.total;
        sum.think += t.think;
        sum.act += t.act;
        sum.fx += t.fx;
        awake += bench_Live(OBJ_SHAMBLER, true);
        pixels += bench_LivePixels();
    }
    // Microseconds per step of the whole step and of each pass, the whole
    // step's share of the 16.67 ms frame, and the world it ran on.
    void Report(benchmark::State &state) const
    {
        double k = steps > 0.0 ? 1.0 / steps : 0.0;
        double us = sum.total * 1e6 * k;
        state.counters["us_per_step"] = us;
        state.counters["frame_ratio"] = us / FRAME_US;
        state.counters["think_us"] = sum.think * 1e6 * k;
        state.counters["act_us"] = sum.act * 1e6 * k;
        state.counters["fx_us"] = sum.fx * 1e6 * k;
        state.counters["awake_shamblers"] = awake * k;
        state.counters["blood_pixels"] = pixels * k;
        state.counters["entities"] = entityCount;
    }
};

// Story level 1 as a player meets it: every cycle starts the level, and the
// scripted run fights its shamblers from the spawn on.
void BM_StepStoryLevel1(benchmark::State &state)
{
    if (!bench_Init(state)) return;
    StepTally tally;
    int32_t n = CYCLE_STEPS;
    for (auto _ : state) {
        if (n >= CYCLE_STEPS || gameState != GAME_STATE_LEVEL) {
            bench_StartStory1();
            n = 0;
        }
        bench_Input(n++, STORY_RUN);
        StepTimes t = bench_TimedStep();
        state.SetIterationTime(t.total);
        tally.Note(t);
    }
    tally.Report(state);
}
BENCHMARK(BM_StepStoryLevel1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The stress level after an untimed run along the middle shelf has woken
// every shelf: the crowd at its end fights her while the rest patrol, and
// every free effect slot is refilled with blood before each step.
void BM_StepStressLevel(benchmark::State &state)
{
    if (!bench_Init(state)) return;
    StepTally tally;
    int32_t n = CYCLE_STEPS + STRESS_WARMUP;
    for (auto _ : state) {
        // A level start the game made by itself (a restart after her death)
        // loads story level 1: that ends the cycle too.
        if (n >= CYCLE_STEPS + STRESS_WARMUP || gameState != GAME_STATE_LEVEL || entityCount != stressCount) {
            bench_StartStress();
            for (n = 0; n < STRESS_WARMUP; n++) {
                bench_Input(n, STRESS_WARMUP);
                bench_TimedStep();
            }
        }
        bench_Input(n++, STRESS_WARMUP);
        bench_SaturateBlood();
        StepTimes t = bench_TimedStep();
        state.SetIterationTime(t.total);
        tally.Note(t);
    }
    tally.Report(state);
}
BENCHMARK(BM_StepStressLevel)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A fingerprint of the world after every step of one fixed stress cycle
// (the warm-up run, then the timed part with the blood refills), so that a
// change meant to be invisible can be checked to leave every step alone by
// comparing the figure of two builds. Not a time: one pass, printed as a
// counter (its low and high 24 bits, which a double counter keeps exactly).
uint64_t bench_Fnv(uint64_t h, uint32_t w) { return (h ^ w) * 1099511628211ull; }

uint64_t bench_WorldHash(uint64_t h)
{
    auto word = [&h](const void *p) {
        uint32_t w;
        memcpy(&w, p, 4);
        h = bench_Fnv(h, w);
    };
    for (int32_t i = 0; i < entityCount; i++) {
        const Entity &e = entityArray[i];
        word(&e.x);
        word(&e.y);
        word(&e.vx);
        word(&e.vy);
        word(&e.health);
        word(&e.action);
        word(&e.frame);
        word(&e.frameTicks);
        word(&e.facing);
        word(&e.active);
        word(&e.moveX);
        word(&e.attack);
        word(&e.counter);
        word(&e.cooldown);
        for (int32_t c : e.contacts) word(&c);
        h = bench_Fnv(h, e.gridNext ? (uint32_t)e.gridNext->id : 0xffffffffu);
    }
    h = bench_Fnv(h, randIndex);
    h = bench_Fnv(h, randCount);
    for (const FxEmitter &e : emitterPool) h = bench_Fnv(h, (uint32_t)e.life);
    return h;
}

void BM_StressFingerprint(benchmark::State &state)
{
    if (!bench_Init(state)) return;
    uint64_t h = 14695981039346656037ull;
    for (auto _ : state) {
        h = 14695981039346656037ull;
        bench_StartStress();
        for (int32_t n = 0; n < STRESS_WARMUP + CYCLE_STEPS; n++) {
            bench_Input(n, STRESS_WARMUP);
            if (n >= STRESS_WARMUP) bench_SaturateBlood();
            bench_TimedStep();
            h = bench_WorldHash(h);
        }
    }
    state.counters["hash_lo24"] = (double)(h & 0xffffff);
    state.counters["hash_hi24"] = (double)((h >> 40) & 0xffffff);
}
BENCHMARK(BM_StressFingerprint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
