// determinism_test.cpp — the replay harness on a motion-only run of story
// level 1, and its report of a deliberately perturbed replay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL.h>

#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "gameplay/motion.h"
#include "gameplay/world.h"
#include "graphics/frames.h"
#include "graphics/map.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "support/determinism.h"
#include "support/temp_dir.h"

namespace {

// A heroine who only runs, jumps and falls: the motion routines driven by
// her controls in the order her own update uses them. It stands in for her
// update until that module exists, so the harness covers motion.
void StandInReadControls()
{
    if (!girl) return;
    girl->moveX = activeControls->moveX;
    girl->moveY = -activeControls->moveY;   // intents count up as +1
    girl->jump = activeControls->jump;
    girl->attack = activeControls->attack;
}

// Keeps the stand-in in poses the sprite frames have, since it plays no
// animation of its own.
void StandInPose(Entity *g, int32_t fallback)
{
    if (!frames_Get(g->type, g->action, g->frame)) {
        g->action = fallback;
        g->frame = 0;
    }
}

void StandInUpdate()
{
    Entity *g = girl;
    if (!g) return;
    entityPrev = *g;
    memcpy(g->prevContacts, g->contacts, sizeof g->contacts);
    bool onFloor = g->contacts[CONTACT_FLOOR_TOUCH] != 0;
    g->lastMoveX = g->moveX;
    g->lastMoveY = g->moveY;
    if (!g->jump && !g->jumpHold) g->jumpPhase = 0;
    if (g->moveX > 0) g->facing = 1;
    if (g->moveX < 0) g->facing = 0;

    MoveRecord v = { g->vx, g->vy };
    if (onFloor) {
        if (g->lastMoveX) move_Accelerate(&v.vx, g);
        else move_Decelerate(&v.vx, g);
        girl_StartJump(g);
    } else {
        move_AirSteer(&v.vx, g);
        girl_DoubleJump(g);
    }
    move_JumpArc(g, &v);
    StandInPose(g, 1);

    g->prevX = g->x;
    g->prevY = g->y;
    g->prevVx = g->vx;
    g->prevVy = g->vy;
    grid_Unlink(g);
    move_StepWalker(g, &v, &entityPrev, g->x, g->y, g->prevX, g->prevY, g->prevVx, g->prevVy);

    // Sub-steps of at most one unit, as the walking kinds move.
    g->vx = v.vx;
    g->vy = v.vy;
    float s = sqrtf(v.vx * v.vx + v.vy * v.vy);
    if (s > 0.0f) {
        int n = (int)(s + 1.0f);
        float sx = v.vx / (float)n, sy = v.vy / (float)n;
        float px = g->x, py = g->y;
        for (int i = 0; i < n; i++) {
            px += sx;
            py += sy;
            collide_SenseContacts(g, px, py, nullptr);
            const int32_t *c = g->contacts;
            if (c[CONTACT_LEFT_OVERLAP] != c[CONTACT_RIGHT_OVERLAP]) break;
            if (c[CONTACT_CEIL_OVERLAP] && !c[CONTACT_FLOOR_OVERLAP]) {
                if (g->vy < 0.0f) g->vy = 0.0f;
                break;
            }
            if (c[CONTACT_FLOOR_OVERLAP] && !c[CONTACT_CEIL_OVERLAP]) {
                if (g->vy > 0.0f) g->vy = 0.0f;
                break;
            }
            g->x = px;
            g->y = py;
            if (g->vy > 0.0f && c[CONTACT_FLOOR_TOUCH]) {
                g->vy = 0.0f;
                break;
            }
        }
    }
    collide_SenseContacts(g, g->x, g->y, nullptr);
    const int32_t *c = g->contacts;
    if (c[CONTACT_LEFT_OVERLAP] || c[CONTACT_RIGHT_OVERLAP] || c[CONTACT_CEIL_OVERLAP] || c[CONTACT_FLOOR_OVERLAP]) {
        int32_t restored = 0;
        actor_RestorePose(g, g->prevX, g->prevY, g->prevVx, g->prevVy, &entityPrev, &restored);
    }
    grid_Relink(g);
    if (!onFloor && g->contacts[CONTACT_FLOOR_TOUCH]) {
        move_Land(g, &v);
        StandInPose(g, 1);
    }
}

std::vector<ScriptStep> Script()
{
    std::vector<ScriptStep> s;
    auto add = [&](int n, int8_t mx, int8_t my, int8_t jump) {
        for (int i = 0; i < n; i++) s.push_back(ScriptStep{ mx, my, jump, 0 });
    };
    add(30, 0, 0, 0);    // settle
    add(40, 1, 0, 0);    // run right
    add(12, 1, 0, 1);    // jump while running
    add(6, 1, 0, 0);
    add(8, 1, 0, 1);     // double jump
    add(30, 0, 0, 0);    // glide to a stop
    add(50, -1, 0, 0);   // run back left
    add(10, -1, 0, 1);
    add(20, 0, 1, 0);    // hold down
    add(20, 0, 0, 0);
    return s;
}

struct DeterminismTest : ::testing::Test {
    TempDir dir;
    std::string logPath;
    const char *savedLog = nullptr;
    char cwd[4096] = {};
    WorldHooks savedHooks = {};
    uint8_t *frameData = nullptr;
    size_t frameSize = 0;

    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        config_Reset();
        savedLog = logFilePath;
        logPath = dir.path + "/errorLog.txt";
        logFilePath = logPath.c_str();
        saveDir = dir.path.c_str();
        input_Init();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
        objects_LoadAll();
        ASSERT_TRUE(bytes_LoadFile("Content/frameData.bin", &frameData, &frameSize, 64u << 20));
        ASSERT_TRUE(frames_Parse(frameData, frameSize, "Content/frameData.bin"));
        savedHooks = worldHooks;
        worldHooks.girlReadControls = StandInReadControls;
        worldHooks.girlUpdate = StandInUpdate;
        gameState = GAME_STATE_FRONT_END;
    }

    void TearDown() override
    {
        worldHooks = savedHooks;
        frames_ReleaseTables(false);
        bytes_FreeFile(frameData);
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

    std::string Log() const { return ReadFileText(logPath); }
};

} // namespace

TEST(DeterminismHarness, FieldTableCoversTheEntityRecord)
{
    EXPECT_EQ(det_CheckFieldTable(), "");
}

TEST_F(DeterminismTest, MotionRunReplaysToIdenticalHashes)
{
    DeterminismRun run;
    run.level = 1;
    run.script = Script();
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe() << "\n" << Log();
    EXPECT_EQ(r.firstStep, -1) << r.Describe();
    EXPECT_EQ(r.steps, (int32_t)run.script.size());
    // The run did move her: the replay ends away from where she was built.
    ASSERT_NE(girl, nullptr);
    EXPECT_NE(girl->x, girlAtLoad.x);
}

TEST_F(DeterminismTest, PerturbedReplayIsReportedAtItsStep)
{
    const int32_t step = 55;   // running right
    DeterminismRun run;
    run.level = 1;
    run.script = Script();
    run.beforeReplay = [step] {
        InputFrame f = {};
        replay_DecodeStep(replayRaw[step - 1], &f);   // the byte of that step
        f.moveX = -f.moveX;
        if (f.moveX == 0) f.moveX = 1;
        replayRaw[step - 1] = replay_EncodeStep(&f);
    };
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe();
    EXPECT_EQ(r.firstStep, step) << r.Describe();
    std::string text = r.Describe();
    EXPECT_NE(text.find("entity " + std::to_string(girlAtLoad.id)), std::string::npos) << text;
    EXPECT_NE(text.find(": vx: "), std::string::npos) << text;
    EXPECT_EQ(text.find("did not repeat"), std::string::npos) << text;
}
