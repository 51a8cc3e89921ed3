/*
 * Starts SDL video, the window and the loaders on a scratch copy of the content, and takes them
 * down after the test. The working directory changes before any relative path is used, and each
 * stage is asserted before the next builds on it. Graphics resources are freed while the window is
 * still open.
 */
#include "support/game_window.h"

#include <unistd.h>

#include <SDL.h>

#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "graphics/gfx.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"

void GameWindowTest::SetUp()
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldCwd = cwd;
    ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    ASSERT_TRUE(WriteFileText("config.txt", "FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\nFIT_TO_SCREEN = 0\n"));
    FULLSCREEN = 0;
    SCREEN_X = W;
    SCREEN_Y = H;
    FIT_TO_SCREEN = 0;
    logFilePath = "errorLog.txt";
    configFilePath = "config.txt";
    gameState = GAME_STATE_FRONT_END;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    video_Init();
    // video_Init's result is judged by what it leaves behind: a window, a scene and an unchanged
    // gameState.
    ASSERT_NE(sdlWindow, nullptr) << ReadFileText("errorLog.txt");
    ASSERT_NE(renderScene, nullptr) << ReadFileText("errorLog.txt");
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << ReadFileText("errorLog.txt");
}

void GameWindowTest::TearDown()
{
    objects_FreeAll();
    gfx_FreeAll();
    video_CloseWindow();
    SDL_Quit();
    config_Reset();
    girl = nullptr;
    gameState = GAME_STATE_FRONT_END;
    if (!oldCwd.empty()) {
        EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    }
}
