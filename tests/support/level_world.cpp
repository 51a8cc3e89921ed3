/*
 * Loads objects and frame data straight from the content directory and registers the modules over
 * saved copies of the hooks, so levels can be stepped without a window. TearDown puts the hooks
 * back, clears what play left behind, frees the data and returns to the old directory.
 */
#include "support/level_world.h"

#include <unistd.h>

#include <SDL.h>

#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"

void GeneratedWorldTest::SetUp()
{
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    config_Reset();
    savedLog = logFilePath;
    // The paths are absolute, so the chdir below does not move them. The two globals borrow these
    // strings' buffers, and TearDown points them elsewhere before the strings die.
    logPath = dir.path + "/errorLog.txt";
    logFilePath = logPath.c_str();
    saveDir = dir.path.c_str();
    input_Init();
    // Drops events already queued, so none of them counts as a test's input.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
    objects_LoadAll();
    ASSERT_TRUE(bytes_LoadFile("Content/frameData.bin", &frameData, &frameSize, 64u << 20));
    ASSERT_TRUE(frames_ParseChecked(frameData, frameSize, "Content/frameData.bin"));
    // The modules' start-up registration, as game_Init makes it.
    savedHooks = worldHooks;
    savedMotion = motionHooks;
    motionHooks = MotionHooks{};
    for (int kind = 0; kind < OBJ_TYPE_COUNT; kind++) {
        // Setting null hands back the previous entry, so one call both saves and clears; a kind
        // that registration leaves out then has no entry.
        savedThinks[kind] = world_SetThink(kind, nullptr);
        savedUpdates[kind] = world_SetUpdate(kind, nullptr);
    }
    game_RegisterKinds();
    gameState = GAME_STATE_FRONT_END;
}

void GeneratedWorldTest::TearDown()
{
    for (int kind = 0; kind < OBJ_TYPE_COUNT; kind++) {
        world_SetThink(kind, savedThinks[kind]);
        world_SetUpdate(kind, savedUpdates[kind]);
    }
    worldHooks = savedHooks;
    motionHooks = savedMotion;
    fx_Reset();
    score_Clear();
    hurtFlashTimer = 0;
    timeScale = 1.0f;
    frames_ReleaseTables(false);
    bytes_FreeFile(frameData);
    frameData = nullptr;
    objects_FreeAll();
    map_Free();
    EXPECT_EQ(chdir(cwd), 0);
    input_Shutdown();
    SDL_Quit();
    config_Reset();
    gameState = GAME_STATE_FRONT_END;
    girl = nullptr;
    logFilePath = savedLog;
    saveDir = ".";
}
