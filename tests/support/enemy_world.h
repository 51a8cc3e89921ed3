// enemy_world.h — a small walled floor with the generated sprite frames and
// a heroine who never moves by herself, for the scenario tables of the
// enemy kinds. Enemies are spawned with their load defaults, awake, and
// stepped by the world's own think and act passes with every enemy kind
// registered (the heroine's and the gibs' steps stay out).
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "gameplay/entity.h"
#include "gameplay/motion.h"
#include "gameplay/world.h"

class EnemyWorldTest : public ::testing::Test {
public:
    static constexpr int MAP_W = 96;
    static constexpr int MAP_H = 40;
    static constexpr int FLOOR_ROW = 30;
    static constexpr float GROUND = FLOOR_ROW * 32.0f;   // surface y of the floor

    Entity ents[16] = {};
    int steps = 0;

    void SetUp() override;
    void TearDown() override;

    // The heroine stands (or floats) at x, y, facing right unless told.
    void PlaceGirl(float x, float y, int facing = 1);
    // An enemy of kind with its load defaults, awake, in its list and cell.
    Entity *Spawn(int kind, int slot, float x, float y, int facing = 0);
    // One think pass and one act pass.
    void Step();
    void StepN(int n)
    {
        for (int i = 0; i < n; i++) Step();
    }
    bool InWorld(const Entity *e) const;
    void SetTile(int cx, int cy, int32_t kind);
    int SoundsRequested(int sound) const;   // requests of this step's table (cleared by Step)
    int soundCount[128] = {};               // per sound index: steps in which it was requested

private:
    uint8_t *frameData = nullptr;
    size_t frameSize = 0;
    Entity *savedGirl = nullptr;
    WorldHooks savedHooks = {};
};
