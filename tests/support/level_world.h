// level_world.h — a test fixture holding the generated levels with the
// modules registered as game_Init registers them: the heroine and the
// enemies and the devices, the real motion hooks, SDL events only (no window), the log and
// the save directory in a scratch folder. Tests start a level with
// level_Start and step it with the determinism harness.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "gameplay/motion.h"
#include "gameplay/world.h"
#include "support/temp_dir.h"

class GeneratedWorldTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string logPath;
    const char *savedLog = nullptr;
    char cwd[4096] = {};
    WorldHooks savedHooks = {};
    MotionHooks savedMotion = {};
    // Every kind's pass entries as they were, put back by TearDown.
    EntityStepFn savedThinks[OBJ_TYPE_COUNT] = {}, savedUpdates[OBJ_TYPE_COUNT] = {};
    uint8_t *frameData = nullptr;
    size_t frameSize = 0;

    void SetUp() override;
    void TearDown() override;
    std::string Log() const { return ReadFileText(logPath); }
};
