// frame_bench.cpp — the drawn frame as a player's machine runs it: the real
// start-up (game_Init) in a scratch directory over the generated content, the
// time to the first interactive main-menu frame with the opening video cut
// short at once, then story level 1 and the 2,048-object stress level played
// with scripted keys, each frame a logic step, the scene and the swap. On a
// machine without a GPU this is Mesa's software renderer under Xvfb, as in
// CI. Reports the median and 99th percentile of a frame with their ratio to
// the 16.67 ms frame, the GL draw calls and the heap allocations of a frame
// (the driver's included: this program replaces malloc), the frame trimmed
// against every layer drawn whole, and the tile layers drawn as per-cell
// display lists (the old way) against one batch per layer, side by side. Asserts nothing. Its own program, since counting
// every allocation and GL call would slow the logic-step benchmarks.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/image.h"
#include "graphics/map.h"
#include "graphics/parallax.h"
#include "graphics/render.h"
#include "graphics/tiles.h"
#include "graphics/video.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"

#ifndef QG_CONTENT_DIR
#define QG_CONTENT_DIR "."
#endif

// ---- counting: every heap allocation and GL draw call of the process ----

static volatile bool counting = false;
static long allocCount = 0, drawCount = 0, bindCount = 0;

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *malloc(size_t size) noexcept
{
    if (counting) allocCount++;
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) noexcept
{
    if (counting) allocCount++;
    return __libc_calloc(count, size);
}
void *realloc(void *p, size_t size) noexcept
{
    if (counting) allocCount++;
    return __libc_realloc(p, size);
}
}
#endif

// The game calls these GL entry points directly; defining them here puts
// this program between the game and the driver.
extern "C" {
#define QG_FORWARD(ret, name, params, args)                                        \
    ret name params                                                                 \
    {                                                                               \
        static ret (*real) params = (ret (*) params)dlsym(RTLD_NEXT, #name);        \
        if (counting) drawCount++;                                                  \
        return real args;                                                           \
    }
QG_FORWARD(void, glCallList, (GLuint list), (list))
QG_FORWARD(void, glCallLists, (GLsizei n, GLenum type, const GLvoid *lists), (n, type, lists))
QG_FORWARD(void, glBegin, (GLenum mode), (mode))
QG_FORWARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
QG_FORWARD(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid *indices),
           (mode, count, type, indices))
#undef QG_FORWARD
void glBindTexture(GLenum target, GLuint texture)
{
    static void (*real)(GLenum, GLuint) = (void (*)(GLenum, GLuint))dlsym(RTLD_NEXT, "glBindTexture");
    if (counting) bindCount++;
    real(target, texture);
}
}

// ---- figures ----

struct Figures {
    double median, p99;
    double draws, allocs;   // per frame
    double binds;           // texture binds per frame
};

static Figures bench_Summarise(std::vector<double> &ms, long draws, long allocs, long binds = 0)
{
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, (size_t)((double)ms.size() * 0.99))];
    f.draws = (double)draws / (double)ms.size();
    f.allocs = (double)allocs / (double)ms.size();
    f.binds = (double)binds / (double)ms.size();
    return f;
}

static void bench_Print(const char *name, const Figures &f)
{
    printf("%-34s median %7.3f ms (%.3f of a frame)  p99 %7.3f ms (%.3f)  %7.1f draw calls  %6.1f texture binds  %8.1f heap allocations a frame\n",
           name, f.median, f.median / 16.667, f.p99, f.p99 / 16.667, f.draws, f.binds, f.allocs);
}

using Clock = std::chrono::steady_clock;
static double bench_Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// ---- scripted play ----

static void bench_Key(int32_t code, bool down)
{
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = code;
    SDL_PushEvent(&ev);
}

// Runs right, then swings and jumps now and then, as the step benchmark does.
static void bench_Script(int32_t n)
{
    static int32_t held[3] = { 0, 0, 0 };
    int32_t want[3] = { 0, 0, 0 };
    if (n >= 40 && n < 200) want[0] = 1;
    else if (n >= 200) {
        int32_t t = (n - 200) % 64;
        want[0] = t >= 32 && t < 40;
        want[1] = t >= 32 && t < 38;
        want[2] = t % 8 == 0;
    }
    const int32_t keys[3] = { IN_KB_M_RT, IN_KB_JUMP, IN_KB_ATTACK };
    for (int i = 0; i < 3; i++)
        if (want[i] != held[i]) {
            bench_Key(keys[i], want[i] != 0);
            held[i] = want[i];
        }
}

// One frame as the main loop runs it (logic step, scene, swap), finished by
// the driver and counted; its time in ms.
static double bench_TimedFrame()
{
    auto t0 = Clock::now();
    counting = true;
    game_LevelStep();
    if (renderScene) renderScene();
    sys_SwapWindow();
    glFinish();
    counting = false;
    return bench_Ms(t0, Clock::now());
}

static Figures bench_PlayFrames(int32_t frames)
{
    std::vector<double> ms;
    ms.reserve((size_t)frames);
    allocCount = drawCount = bindCount = 0;
    for (int32_t n = 0; n < frames && gameState == GAME_STATE_LEVEL; n++) {
        bench_Script(n);
        ms.push_back(bench_TimedFrame());
    }
    if (ms.empty()) ms.push_back(0.0);
    return bench_Summarise(ms, drawCount, allocCount, bindCount);
}

// The same play with the scene trimmed (sceneTrim, as the game draws it)
// and drawn with every layer whole, alternately in blocks of 20 frames, so
// both see the same stretch of the level and the same load on the machine.
static void bench_TrimAgainstWhole(const char *level, int32_t frames)
{
    std::vector<double> ms[2];
    long draws[2] = { 0, 0 }, allocs[2] = { 0, 0 }, binds[2] = { 0, 0 };
    for (int32_t n = 0; n < frames && gameState == GAME_STATE_LEVEL; n++) {
        int way = (n / 20) & 1;
        sceneTrim = way == 0;
        bench_Script(n);
        allocCount = drawCount = bindCount = 0;
        ms[way].push_back(bench_TimedFrame());
        draws[way] += drawCount;
        allocs[way] += allocCount;
        binds[way] += bindCount;
    }
    sceneTrim = true;
    char name[96];
    for (int way = 0; way < 2; way++) {
        if (ms[way].empty()) ms[way].push_back(0.0);
        snprintf(name, sizeof name, "%s, %s", level, way == 0 ? "trimmed" : "layers whole");
        bench_Print(name, bench_Summarise(ms[way], draws[way], allocs[way], binds[way]));
    }
}

// The tile layers alone, drawn the old way (a list call per cell) and the
// new way, alternately at the same camera positions.
static void bench_ListRow(const TileWindow &w, int32_t row, GLuint lists)
{
    const int32_t *cells = mapGraphic + (int64_t)row * mapWidth;
    glPushMatrix();
    glTranslatef((float)w.x, 0.0f, 0.0f);
    for (int32_t c = w.c0; c <= w.c1; c++) {
        int32_t g = cells[c];
        if (g >= 1 && g <= TILE_COUNT) glCallList(lists + (GLuint)(g - 1));
        glTranslatef((float)TILE_SCREEN, 0.0f, 0.0f);
    }
    glPopMatrix();
}

static void bench_ListLayers(float camX, float camY)
{
    TileWindow w = tiles_OutlineWindow(camX, camY);
    glBindTexture(GL_TEXTURE_2D, tileOutlineTexture);
    glPushMatrix();
    glTranslatef(0.0f, (float)(w.y + TILE_SCREEN * (w.r1 - w.r0)), 0.0f);
    for (int32_t row = w.r1; row >= w.r0; row--) {
        bench_ListRow(w, row, tileOutlineLists);
        glTranslatef(0.0f, -(float)TILE_SCREEN, 0.0f);
    }
    glPopMatrix();
    w = tiles_ImageWindow(camX, camY);
    glBindTexture(GL_TEXTURE_2D, tileImageTexture);
    glPushMatrix();
    glTranslatef(0.0f, (float)w.y, 0.0f);
    for (int32_t row = w.r0; row <= w.r1; row++) {
        bench_ListRow(w, row, tileImageLists);
        glTranslatef(0.0f, (float)TILE_SCREEN, 0.0f);
    }
    glPopMatrix();
}

static void bench_TileLayers(const char *level)
{
    std::vector<double> lists, batch;
    long listDraws = 0, batchDraws = 0, listAllocs = 0, batchAllocs = 0;
    for (int i = 0; i < 240; i++) {
        float camX = (float)((i * 37) % 2000), camY = (float)((i * 23) % 600);
        for (int way = 0; way < 2; way++) {
            glClear(GL_COLOR_BUFFER_BIT);
            allocCount = drawCount = 0;
            auto t0 = Clock::now();
            counting = true;
            if (way == 0) bench_ListLayers(camX, camY);
            else {
                tiles_DrawOutline(camX, camY);
                tiles_DrawImage(camX, camY);
            }
            glFinish();
            counting = false;
            double t = bench_Ms(t0, Clock::now());
            (way == 0 ? lists : batch).push_back(t);
            (way == 0 ? listDraws : batchDraws) += drawCount;
            (way == 0 ? listAllocs : batchAllocs) += allocCount;
        }
        sys_SwapWindow();
    }
    char name[96];
    snprintf(name, sizeof name, "%s tiles, lists (old)", level);
    bench_Print(name, bench_Summarise(lists, listDraws, listAllocs));
    snprintf(name, sizeof name, "%s tiles, one batch a layer", level);
    bench_Print(name, bench_Summarise(batch, batchDraws, batchAllocs));
}

// ---- the program ----

static char workDir[256];

static bool bench_MakeWorkDir()
{
    snprintf(workDir, sizeof workDir, "/tmp/qg_frame_bench.XXXXXX");
    if (!mkdtemp(workDir)) return false;
    char link[512];
    snprintf(link, sizeof link, "%s/Content", workDir);
    if (symlink(QG_CONTENT_DIR "/Content", link) != 0) return false;
    if (chdir(workDir) != 0) return false;
    FILE *f = fopen("config.txt", "w");
    if (!f) return false;
    // A window, not the whole screen; no vertical sync, so a frame's time is its work.
    fputs("FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\nFIT_TO_SCREEN = 0\nVSYNCH_FLAG = 0\n", f);
    return fclose(f) == 0;
}

static void bench_RemoveWorkDir()
{
    char path[512];
    const char *files[] = { "Content", "config.txt", "errorLog.txt" };
    for (const char *name : files) {
        snprintf(path, sizeof path, "%s/%s", workDir, name);
        unlink(path);
    }
    rmdir(workDir);
}

static bool bench_StartStress(uint8_t **mapData, size_t *mapSize, ObjectRecord **records, int32_t *count)
{
    uint8_t *objects = nullptr;
    size_t objectsSize = 0;
    bool ok = bytes_LoadFile("Content/Bench/mapDataStress.bin", mapData, mapSize, (size_t)160 << 20) &&
              bytes_LoadFile("Content/Bench/objectDataStress.bin", &objects, &objectsSize, (size_t)64 << 20) &&
              objects_Parse(objects, objectsSize, "Content/Bench/objectDataStress.bin", records, count);
    bytes_FreeFile(objects);
    if (!ok) return false;
    // Story level 1's start, its map and world then replaced by the stress level's.
    level_Start(1, 1);
    map_Parse(*mapData, *mapSize, 1, "Content/Bench/mapDataStress.bin");
    ObjectRecord *kept = objectRecords[1];
    int32_t keptCount = objectCounts[1];
    objectRecords[1] = *records;
    objectCounts[1] = *count;
    level_SpawnObjects(1);
    objectRecords[1] = kept;
    objectCounts[1] = keptCount;
    return true;
}

int main(int, char **)
{
    if (!getenv("DISPLAY")) {
        printf("frame benchmark: no display (run it under xvfb-run); skipped\n");
        return 0;
    }
    if (!bench_MakeWorkDir()) {
        printf("frame benchmark: no scratch directory; skipped\n");
        return 0;
    }
    atexit(bench_RemoveWorkDir);
    printf("Frame benchmark (renderer: see below; figures only, nothing asserted)\n");

    // Start-up to the first interactive main-menu frame, the opening video
    // cut short by Escape as soon as the loop runs.
    auto t0 = Clock::now();
    game_Init();
    if (gameState == GAME_STATE_QUIT) {
        printf("frame benchmark: start-up failed (see %s/errorLog.txt); skipped\n", workDir);
        return 0;
    }
    printf("GL renderer: %s\n", (const char *)glGetString(GL_RENDERER));
    bench_Key(SDLK_ESCAPE, true);
    int32_t frames = 0;
    while (transitionActive && frames < 600 && gameState != GAME_STATE_QUIT) {
        game_Frame();
        frames++;
    }
    bench_Key(SDLK_ESCAPE, false);
    game_Frame();
    double startup = bench_Ms(t0, Clock::now());
    printf("%-34s %7.1f ms (%.3f of the 1 s target, %.1f frames; %d pictures decoded ahead and not taken)\n",
           "start-up to the interactive menu", startup, startup / 1000.0, startup / 16.667, (int)imagePrefetchUnclaimed);

    // Story level 1, as a player plays it.
    tutorialMode = 0;
    easyMode = 0;
    gameState = GAME_STATE_LEVEL;
    levelAction = LEVEL_ACTION_NONE;
    level_Start(1, 1);
    bench_PlayFrames(30);   // warm the driver's caches
    level_Start(1, 1);
    bench_Print("story level 1 frame", bench_PlayFrames(600));
    // The same without the post-processing pass, for its cost.
    int32_t shaders = SHADER_FLAG;
    SHADER_FLAG = 0;
    level_Start(1, 1);
    bench_Print("story level 1 frame, SHADER_FLAG 0", bench_PlayFrames(600));
    SHADER_FLAG = shaders;
    printf("%-34s %d elements, %d draw calls, %d copies a frame\n", "story level 1 parallax", (int)parallaxCount,
           (int)parallaxDrawCalls, (int)parallaxCopies);
    level_Start(1, 1);
    bench_TrimAgainstWhole("story level 1 frame", 1200);
    bench_TileLayers("story level 1");

    uint8_t *stressMap = nullptr;
    size_t stressMapSize = 0;
    ObjectRecord *stressRecords = nullptr;
    int32_t stressCount = 0;
    gameState = GAME_STATE_LEVEL;
    if (bench_StartStress(&stressMap, &stressMapSize, &stressRecords, &stressCount)) {
        bench_Print("stress level frame", bench_PlayFrames(600));
        bench_TrimAgainstWhole("stress level frame", 1200);
        bench_TileLayers("stress level");
    } else {
        printf("stress level: Content/Bench/ did not load\n");
    }

    gameState = GAME_STATE_FRONT_END;
    game_Shutdown();
    bytes_FreeFile(stressMap);
    return 0;
}
