// frontend_window.h — a test fixture running the real game: the generated
// Content/ copied into a scratch working directory, game_Init with a 1280 x
// 720 window, a clock that runs only when the loop sleeps (so frames never
// wait on the wall clock) and a swap hook that keeps the frame about to be
// shown when asked. Runs under Xvfb in CI.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "runtime/game.h"
#include "support/temp_dir.h"

// Key events as SDL delivers them; PushKey is one press (down and up).
void PushKeyEvent(SDL_Keycode key, bool down);
void PushKey(SDL_Keycode key);

class FrontendWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string oldCwd;

    // The last frame kept by Capture or Picture: VIRTUAL_W x VIRTUAL_H RGBA,
    // rows bottom-up as GL reads them.
    static std::vector<unsigned char> captured;
    static bool captureNext;   // the swap hook keeps the next frame
    static void SwapHook();

    void SetUp() override { Prepare(); Start(); }
    void TearDown() override;   // game_Shutdown, then Restore

    // The scratch directory with Content/ and a windowed config.txt, the
    // fake clock and the capturing swap. Fixtures that set more up before
    // the game starts call Prepare, their own steps, then Start.
    void Prepare();
    void Start();                  // game_Init; the front end is up
    void Restore();                // hooks, settings and screens back to their start, the old directory
    void SkipOpening();            // escape cuts the opening video short

    std::string Log();
    void Capture();                // the next drawn frame runs and is kept
    void Picture(const char *name);   // ... and is written as a PNG under the build folder
    const unsigned char *Pixel(int x, int y);   // of the kept frame, y down
    double Brightness(int x0, int y0, int x1, int y1);   // mean of a rectangle of the kept frame, y down

    // Frames until cond holds or the limit passes (or the game quits); the
    // frames run. Returns how many ran.
    template <typename Cond> int RunUntil(Cond cond, int limit)
    {
        int n = 0;
        while (!cond() && n < limit && gameState != GAME_STATE_QUIT) {
            game_Frame();
            n++;
        }
        return n;
    }
};
