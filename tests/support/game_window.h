// game_window.h — a test fixture with the game's real hidden-window start-up:
// the generated Content/ copied into a scratch working directory, a 1280 x
// 720 window (FULLSCREEN 0), video_Init with every level-independent
// loader, and shutdown through gfx_FreeAll. Runs under Xvfb in CI.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

class GameWindowTest : public ::testing::Test {
protected:
    static constexpr int W = 1280, H = 720;
    TempDir dir;
    std::string oldCwd;

    void SetUp() override;
    void TearDown() override;
};
