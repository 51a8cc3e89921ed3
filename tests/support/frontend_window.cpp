/*
 * Runs the whole game inside a test. Prepare builds the scratch directory and installs the clock
 * and swap hooks, Start boots the game, and the test then drives it one game_Frame at a time. Time
 * is a single counter, moved on by the delay hook and by each buffer swap. To keep a picture,
 * Capture sets a flag and runs a frame; the swap hook then reads the pixels into a static buffer
 * that the pixel helpers index. The hooks stay in place until the game has shut down.
 */
#include "support/frontend_window.h"

#include <unistd.h>

#include <cstring>

#include <lodepng.h>

#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "gameplay/tutorial.h"
#include "graphics/gfx.h"
#include "graphics/video.h"
#include "platform/vidplay_testing.h"
#include "runtime/config.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"

std::vector<unsigned char> FrontendWindowTest::captured;
bool FrontendWindowTest::captureNext = false;

namespace {

uint32_t fakeTicks = 0;
uint32_t FakeTicks() { return fakeTicks; }
void FakeDelay(uint32_t ms) { fakeTicks += ms; }

} // namespace

void PushKeyEvent(SDL_Keycode key, bool down)
{
    SDL_Event ev = {};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = key;
    SDL_PushEvent(&ev);
}

void PushKey(SDL_Keycode key)
{
    PushKeyEvent(key, true);
    PushKeyEvent(key, false);
}

void FrontendWindowTest::SwapHook()
{
    // Each swap costs one tick, so time moves on even in a frame that never sleeps.
    fakeTicks += 1;
    if (captureNext) {
        captured.assign((size_t)VIRTUAL_W * VIRTUAL_H * 4, 0);
        // Read before the swap: afterwards the contents of the back buffer are undefined.
        glReadPixels(0, 0, VIRTUAL_W, VIRTUAL_H, GL_RGBA, GL_UNSIGNED_BYTE, captured.data());
        captureNext = false;
    }
    if (sdlWindow) SDL_GL_SwapWindow(sdlWindow);
}

void FrontendWindowTest::Prepare()
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldCwd = cwd;
    ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    ASSERT_TRUE(WriteFileText("config.txt", "FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\n"
                                            "FIT_TO_SCREEN = 0\nVSYNCH_FLAG = 0\nSHADER_FLAG = 0\n"));
    // Both names are relative, so they land in the scratch directory only because the chdir came
    // first.
    logFilePath = "errorLog.txt";
    configFilePath = "config.txt";
    fakeTicks = 0;
    captureNext = false;
    sysClock.getTicks = FakeTicks;
    sysClock.delay = FakeDelay;
    sysClock.swapWindow = SwapHook;
    vid_SetFrameByFrame(true);
}

void FrontendWindowTest::Start()
{
    game_Init();
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << Log();
}

void FrontendWindowTest::SkipOpening()
{
    PushKey(SDLK_ESCAPE);
    game_Frame();
    ASSERT_EQ(transitionActive, 0);
}

void FrontendWindowTest::TearDown()
{
    game_Shutdown();
    Restore();
}

void FrontendWindowTest::Restore()
{
    vid_SetFrameByFrame(false);
    sys_UseSdlClock();
    screen_ResetAll();
    progress_Reset();
    config_Reset();
    gameState = GAME_STATE_FRONT_END;
    tutorialMode = 0;
    easyMode = 0;
    memset(&menuKeys, 0, sizeof menuKeys);
    // GoogleTest runs TearDown even when SetUp failed; oldCwd is still empty if getcwd did, and
    // there is nowhere to go back to.
    if (!oldCwd.empty()) {
        EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    }
}

std::string FrontendWindowTest::Log() { return ReadFileText("errorLog.txt"); }

void FrontendWindowTest::Capture()
{
    captureNext = true;
    game_Frame();
    ASSERT_EQ(captured.size(), (size_t)VIRTUAL_W * VIRTUAL_H * 4);
}

void FrontendWindowTest::Picture(const char *name)
{
    Capture();
    std::vector<unsigned char> flipped(captured.size());
    size_t row = (size_t)VIRTUAL_W * 4;
    // PNG rows run top-down and GL rows bottom-up, so output row 0 is GL row VIRTUAL_H - 1.
    for (int y = 0; y < VIRTUAL_H; y++)
        memcpy(&flipped[(size_t)y * row], &captured[(size_t)(VIRTUAL_H - 1 - y) * row], row);
    // Byte 3 of each pixel is alpha; whatever blending left there would make the PNG partly
    // see-through.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    std::string path = std::string(QG_CONTENT_DIR) + "/../" + name;
    EXPECT_EQ(lodepng_encode32_file(path.c_str(), flipped.data(), VIRTUAL_W, VIRTUAL_H), 0u) << path;
}

const unsigned char *FrontendWindowTest::Pixel(int x, int y)
{
    // A frame must have been captured and x, y must lie inside it. The pointer looks into the
    // shared buffer, so the next capture changes what it shows.
    return &captured[((size_t)(VIRTUAL_H - 1 - y) * VIRTUAL_W + (size_t)x) * 4];
}

double FrontendWindowTest::Brightness(int x0, int y0, int x1, int y1)
{
    double sum = 0;
    int n = 0;
    // x1 and y1 are exclusive: (0, 0, 2, 2) averages four pixels. An empty rectangle gives 0.
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const unsigned char *p = Pixel(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            n++;
        }
    return n ? sum / n : 0;
}
