// alloc_test.cpp — nothing is allocated per frame: 600 frames of the main
// loop's real frame (the logic step, the scene drawing and the swap) of
// scripted play on story level 1 (running, jumping and swinging into its
// shamblers, through the keyboard path a player uses) ask the heap for
// nothing from the game's own code. Allocations are counted by replacing
// the C allocator and operator new of this test program with ones that
// count and hand on to glibc's; a call counts when it comes from the
// program's own code. The OpenGL driver, the window system and SDL, which
// are shared libraries, allocate inside their own calls as they please and
// are not counted.
//
// Under AddressSanitizer, which owns the allocator, the count comes from
// its allocation hook, which cannot tell who called: there the test runs
// the logic steps alone (no drawing, no driver) and counts every call.
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "gameplay/world.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "support/determinism.h"
#include "support/level_world.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define QG_ALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QG_ALLOC_HOOKS 1
#endif
#endif

namespace {

// Counting is off but for the window under test. Constant-initialised, so
// the allocator can read them before any constructor has run.
std::atomic<int> allocCounting{ 0 };
std::atomic<long> allocCount{ 0 };
std::atomic<size_t> allocFirstSize{ 0 };
std::atomic<int> allocFirstStep{ -1 };
std::atomic<int> allocStep{ 0 };

// Set on the thread that runs the frames while it counts.
thread_local bool allocGameThread = false;

void allocNote(size_t size)
{
    if (!allocCounting.load(std::memory_order_relaxed) || !allocGameThread) return;
    if (allocCount.fetch_add(1, std::memory_order_relaxed) == 0) {
        allocFirstSize.store(size, std::memory_order_relaxed);
        allocFirstStep.store(allocStep.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

}  // namespace

#ifdef QG_ALLOC_HOOKS

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, size_t),
                                                        void (*freeHook)(const volatile void *));

namespace {

void allocMallocHook(const volatile void *, size_t size) { allocNote(size); }
void allocFreeHook(const volatile void *) {}

// The sanitizer keeps a handful of hook slots for the process: one install.
void allocInstall()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(allocMallocHook, allocFreeHook) != 0;
    ASSERT_TRUE(installed) << "the sanitizer refused the allocation hook";
}

}  // namespace

#else

// The program's own code, from the linker's symbols for the executable.
extern "C" char __executable_start, etext;

namespace {

bool allocInProgram(const void *address)
{
    const char *at = (const char *)address;
    return at >= &__executable_start && at < &etext;
}

thread_local bool allocUnwinding = false;

// A call from the program's code counts, unless a shared library is on the
// stack just above it: the C++ library's templates compiled into the
// program also serve the driver's own strings.
void allocNoteFrom(size_t size, const void *caller)
{
    if (!allocCounting.load(std::memory_order_relaxed) || !allocGameThread || allocUnwinding) return;
    if (!allocInProgram(caller)) return;
    allocUnwinding = true;
    void *frames[12];
    int n = backtrace(frames, 12);
    allocUnwinding = false;
    for (int i = 1; i < n; i++)
        if (!allocInProgram(frames[i])) return;
    allocNote(size);
}

// The unwinder loads itself on its first use; that happens before counting.
void allocWarmUnwinder()
{
    void *frames[2];
    backtrace(frames, 2);
}

}  // namespace

// glibc lets a program replace malloc, calloc, realloc and free; these count
// and hand every call on to glibc's own allocator, so blocks from its other
// entry points (memalign and the like) are freed by the same heap.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);

void *malloc(size_t size) noexcept
{
    allocNoteFrom(size, __builtin_return_address(0));
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) noexcept
{
    allocNoteFrom(count * size, __builtin_return_address(0));
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t size) noexcept
{
    allocNoteFrom(size, __builtin_return_address(0));
    return __libc_realloc(p, size);
}

void free(void *p) noexcept { __libc_free(p); }
}

// operator new, which would otherwise reach malloc from the C++ library,
// is counted at its own caller.
void *operator new(size_t size)
{
    allocNoteFrom(size, __builtin_return_address(0));
    void *p = __libc_malloc(size ? size : 1);
    if (!p) std::abort();
    return p;
}
void *operator new[](size_t size)
{
    allocNoteFrom(size, __builtin_return_address(0));
    void *p = __libc_malloc(size ? size : 1);
    if (!p) std::abort();
    return p;
}
void operator delete(void *p) noexcept { __libc_free(p); }
void operator delete[](void *p) noexcept { __libc_free(p); }
void operator delete(void *p, size_t) noexcept { __libc_free(p); }
void operator delete[](void *p, size_t) noexcept { __libc_free(p); }

namespace {
void allocInstall() { allocWarmUnwinder(); }
}  // namespace

#endif

namespace {

// Story level 1 from the spawn with the real heroine and shamblers, started
// as the game starts it, with the modules registered as game_Init does.
class AllocTest : public GeneratedWorldTest {
protected:
    void TearDown() override
    {
        allocCounting.store(0);
        GeneratedWorldTest::TearDown();
    }
};

// Ten seconds of play: she appears, runs into the first shambler and
// swings at it, jumps and swings in the air, then runs on right with jumps
// and swings through the spike pit's ledge toward the next shamblers.
std::vector<ScriptStep> PlayScript()
{
    std::vector<ScriptStep> s;
    auto add = [&](int n, int8_t mx, int8_t jump, int8_t attack) {
        for (int i = 0; i < n; i++) s.push_back(ScriptStep{ mx, 0, jump, attack });
    };
    add(40, 0, 0, 0);   // she appears
    add(26, 1, 0, 0);   // into the first shambler
    for (int k = 0; k < 12; k++) {
        add(1, 0, 0, 1);
        add(7, 0, 0, 0);
    }
    for (int k = 0; k < 4; k++) {
        add(6, 1, 1, 0);
        add(1, 1, 0, 1);
        add(9, 0, 0, 0);
    }
    while (s.size() < 600) {
        add(12, 1, 0, 0);
        add(8, 1, 1, 0);
        add(1, 1, 0, 1);
        add(3, 1, 0, 0);
    }
    s.resize(600);
    return s;
}

TEST_F(AllocTest, SixHundredFramesOfPlayOnStoryLevelOneAllocateNothing)
{
    allocInstall();
    const std::vector<ScriptStep> script = PlayScript();
#ifndef QG_ALLOC_HOOKS
    DetFrameScope frame;
    ASSERT_TRUE(frame.ok) << frame.failure << "\n" << Log();
#endif

    // SDL's event queue takes an entry from the heap only while its list of
    // spent entries is empty, and it starts empty: the first poll would
    // allocate one for the marker event every poll adds. A step meets at
    // most six key events and that marker, so twelve events sent and
    // flushed before the level starts leave entries enough for every step.
    det_ReleaseKeys();
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < 6; i++) {
            SDL_Event ev;
            SDL_zero(ev);
            ev.type = round ? SDL_KEYUP : SDL_KEYDOWN;
            ev.key.keysym.sym = SDLK_UNKNOWN;
            ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
        }
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    gameState = GAME_STATE_LEVEL;
    levelAction = LEVEL_ACTION_NONE;
    level_Start(1, 1);
    ASSERT_NE(girl, nullptr);
    int32_t spawnsBefore = fxSpawnCount;

    allocCount.store(0);
    allocFirstStep.store(-1);
    allocGameThread = true;
    allocCounting.store(1);
    for (size_t i = 0; i < script.size(); i++) {
        allocStep.store((int)i + 1, std::memory_order_relaxed);
#ifdef QG_ALLOC_HOOKS
        det_Step(script[i]);
#else
        det_Frame(script[i]);
#endif
    }
    allocCounting.store(0);
    allocGameThread = false;
    det_ReleaseKeys();

    EXPECT_EQ(allocCount.load(), 0) << "the first allocation came in frame " << allocFirstStep.load() << " ("
                                    << allocFirstSize.load() << " bytes)";

    // The play was a fight: blood was spilt and a shambler was hurt.
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
    EXPECT_GT(fxSpawnCount, spawnsBefore);
    int hurt = 0;
    for (int32_t i = 0; i < entityCount; i++) {
        const Entity &e = entityArray[i];
        if (e.type == OBJ_SHAMBLER && (e.health < 100 || e.kickedByGirl)) hurt++;
    }
    EXPECT_GE(hurt, 1);
}

}  // namespace
