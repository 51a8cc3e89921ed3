// girl_test.cpp — the heroine's step and her action state machine in
// scenarios on small maps and frame tables built here: running, jumps,
// walls, damage, death and the prompt, pickups and the goal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/pause.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/rumble.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "support/frame_override.h"
#include "support/temp_dir.h"
#include "runtime/log.h"
#include "frontend/progress.h"

namespace {

constexpr int MAP_W = 40;
constexpr int MAP_H = 30;
constexpr int FLOOR_ROW = 20;
constexpr float GROUND = FLOOR_ROW * 32.0f;   // the floor's surface y

FrameBox Box(int x1, int x2, int y1, int y2)
{
    FrameBox b = {};
    b.present = 1;
    b.x1 = x1;
    b.x2 = x2;
    b.x1Mirrored = -x2;
    b.x2Mirrored = -x1;
    b.y1 = y1;
    b.y2 = y2;
    return b;
}

// The heroine standing, feet at her position; symmetric, so turning keeps her edges.
const FrameBox BODY = Box(-14, 14, -80, -1);
const FrameBox PICKUP = Box(-16, 15, -32, -1);

class GirlTest : public ::testing::Test {
protected:
    FrameOverrides frames;   // the test's own frames, put back after it
    Entity ents[8] = {};
    InputFrame pad = {};
    InputFrame *savedControls = nullptr;
    Entity *savedGirl = nullptr;
    WorldHooks savedWorld = {};
    MotionHooks savedMotion = {};
    Entity *g = nullptr;
    TempDir saves;   // a finished level writes its records and empties its slot here
    std::string logPath;

    void SetUp() override
    {
        saveDir = saves.path.c_str();
        logPath = saves.path + "/errorLog.txt";
        logFilePath = logPath.c_str();
        savedGirl = girl;
        savedControls = activeControls;
        savedWorld = worldHooks;
        savedMotion = motionHooks;
        motionHooks = MotionHooks{};
        activeControls = &pad;
        girl_Register();
        // Every action of hers: one frame of two ticks unless a test says otherwise.
        for (int a = 1; a <= 71; a++) Frames(OBJ_GIRL, a, 1, 2, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_IDLE, 4, 7, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_RUN, 8, 3, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_SKID, 10, 2, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_WALL_SLIDE, 4, 10, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_WALL_SLIDE_DOWN, 2, 10, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_WALL_JUMP, 1, 1, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_WALL_LEAP, 4, 2, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_HURT, 4, 3, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_DEATH_LANDED, 6, 4, BODY);
        Frames(OBJ_GIRL, GIRL_ACT_DEATH, 8, 4, BODY);
        for (int a = 1; a <= 3; a++) Frames(OBJ_GOAL, a, 1, 4, PICKUP);
        Frames(OBJ_BUBBLE, 1, 1, 4, PICKUP);
        Frames(OBJ_PAGE, 1, 1, 4, PICKUP);
        Reset();
    }

    // A fresh world and heroine: the start of every case.
    void Reset()
    {
        memset(&menuKeys, 0, sizeof menuKeys);
        memset(&pad, 0, sizeof pad);
        memset(ents, 0, sizeof ents);
        grid_Clear();
        map_Free();
        mapWidth = MAP_W;
        mapHeight = MAP_H;
        mapLogic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
        mapGraphic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
        for (int x = 0; x < MAP_W; x++) Cell(x, FLOOR_ROW, TILE_SOLID);

        for (int i = 0; i < 8; i++) {
            ents[i].id = i;
            ents[i].health = 100;
        }
        g = &ents[0];
        girl = g;
        g->type = OBJ_GIRL;
        level_ApplyLoadStats(g);   // her constants as the level start gives them
        g->combo = 1;
        Place(g, 400.0f, GROUND, GIRL_ACT_IDLE, 1);

        memset(&checkpointMarker, 0, sizeof checkpointMarker);
        checkpointMarker.x = 400.0f;
        checkpointMarker.y = GROUND - 80.0f;

        deathCountdown = 0;
        respawnPrompt = 0;
        girlInvulnTimer = 0;
        girlPrevHealth = 100;
        memset(moveXHistory, 0, sizeof moveXHistory);
        moveXHistoryIndex = 0;
        slowMoFrames = 0;
        comboHold = 0;
        savePlacing = 0;
        timeScale = 1.0f;
        GIRL_POWER = 0;
        levelAction = LEVEL_ACTION_NONE;
        memset(&levelStats, 0, sizeof levelStats);
        currentLevel = 1;
        easyMode = 0;
        gameState = GAME_STATE_LEVEL;
        menuScreen = SCREEN_MAIN_MENU;
        combat_ClearTables();
        ClearLogs();
    }

    void TearDown() override
    {
        frames.Restore();
        map_Free();
        grid_Clear();
        girl = savedGirl;
        activeControls = savedControls;
        worldHooks = savedWorld;
        motionHooks = savedMotion;
        timeScale = 1.0f;
        gameState = GAME_STATE_FRONT_END;
        levelAction = LEVEL_ACTION_NONE;
        progress_Reset();
        saveDir = "savedata";
        logFilePath = "errorLog.txt";
    }

    void ClearLogs()
    {
        fx_Reset();
        score_ResetLog();
        results_ResetLog();
        save_ResetClearLog();
        audio_Update();
        memset(rumbleRequest, 0, sizeof rumbleRequest);
    }

    void Frames(int type, int action, int count, int duration, FrameBox body)
    {
        SpriteFrame proto = {};
        proto.bodyBox = body;
        proto.duration = duration;
        frames.Set(type, action, count, proto);
    }

    void Cell(int cx, int cy, int kind)
    {
        mapLogic[cy * MAP_W + cx] = kind;
    }

    // Puts e at (x, y) in an action, linked and with its contacts sensed there.
    void Place(Entity *e, float x, float y, int action, int facing)
    {
        e->x = x;
        e->y = y;
        e->action = action;
        e->facing = facing;
        e->frame = 0;
        e->frameTicks = 0;
        e->frameTime = 0.0f;
        grid_Relink(e);
        if (e == g) collide_SenseContacts(e, x, y, nullptr);
    }

    Entity *Pickup(int slot, int type, float x, float y, int action)
    {
        Entity *e = &ents[slot];
        e->type = type;
        Place(e, x, y, action, 0);
        return e;
    }

    // One logic step of hers with these controls (y +1 = down, as the pad gives it).
    void Step(int moveX = 0, int moveY = 0, int jump = 0, int attack = 0)
    {
        pad.moveX = moveX;
        pad.moveY = moveY;
        pad.jump = jump;
        pad.attack = attack;
        girl_ReadControls();
        girl_Update();
    }

    // Holds jump for holdSteps steps, then lets go; returns the highest point.
    float JumpPeak(int holdSteps)
    {
        float top = g->y;
        for (int k = 0; k < 80; k++) {
            Step(0, 0, k < holdSteps ? 1 : 0);
            if (g->y < top) top = g->y;
            if (k > 3 && g->contacts[CONTACT_FLOOR_TOUCH]) break;
        }
        return top;
    }

    int FxCount(int kind) const
    {
        int n = 0;
        for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
            if (fxSpawnLog[i].kind == kind) n++;
        return n;
    }
};

// ---- Running ------------------------------------------------------------

TEST_F(GirlTest, RunFromIdleGainsOneUnitPerStepUpToTwelve)
{
    struct Case {
        int steps;
    } cases[] = { { 1 }, { 5 }, { 12 }, { 20 } };
    for (const Case &c : cases) {
        Reset();
        float expectX = g->x;
        for (int k = 1; k <= c.steps; k++) {
            Step(+1);
            expectX += (float)(k < 12 ? k : 12);
        }
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(g->action, GIRL_ACT_RUN);
        EXPECT_FLOAT_EQ(g->vx, (float)(c.steps < 12 ? c.steps : 12));
        EXPECT_NEAR(g->x, expectX, 1e-3);
        EXPECT_FLOAT_EQ(g->y, GROUND);
    }
}

TEST_F(GirlTest, ShortRunStopsDeadLongRunSkids)
{
    // A run shorter than ten steps, or slower than sqrt(12), stops at once;
    // a longer one skids and loses one unit per step.
    struct Case {
        const char *name;
        int runSteps;
        int action;
        float vxAtRelease, vxNext;
    } cases[] = {
        { "slow", 3, GIRL_ACT_IDLE, 0.0f, 0.0f },
        { "fast but short", 8, GIRL_ACT_IDLE, 0.0f, 0.0f },
        { "long", 15, GIRL_ACT_SKID, 12.0f, 11.0f },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        for (int k = 0; k < c.runSteps; k++) Step(+1);
        Step();
        EXPECT_EQ(g->action, c.action);
        EXPECT_FLOAT_EQ(g->vx, c.vxAtRelease);
        Step();
        EXPECT_FLOAT_EQ(g->vx, c.vxNext);
    }
}

TEST_F(GirlTest, TurningShiftsHerFourUnits)
{
    Step(-1);   // facing 1 to 0: 4 back, then the first unit of the run
    EXPECT_EQ(g->facing, 0);
    EXPECT_NEAR(g->x, 400.0f - 4.0f - 1.0f, 1e-4);
}

// ---- Jumps -----------------------------------------------------------------

TEST_F(GirlTest, TappedAndHeldJumpsReachTheirPeaks)
{
    // After a take-off of two steps the arc starts at -5. Held, it adds 5/t
    // for phases 2 to 9 and then slows by 0.85 per step; tapped, the second
    // step of the arc (-7.5) is the last and the rise slows by 0.85 per step.
    struct Case {
        const char *name;
        int hold;
        float peak;
    } cases[] = {
        { "tapped", 1, 41.9f },
        { "held", 40, 207.166f },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        float top = JumpPeak(c.hold);
        EXPECT_NEAR(GROUND - top, c.peak, 0.05f);
        EXPECT_EQ((int)g->y, (int)GROUND);   // back on the floor
    }
}

TEST_F(GirlTest, OneDoubleJumpAndNoThird)
{
    Step(0, 0, 1);
    for (int k = 0; k < 6; k++) Step();   // a tap, then let go in the air
    ASSERT_FALSE(g->contacts[CONTACT_FLOOR_TOUCH]);
    ClearLogs();
    Step(0, 0, 1);
    EXPECT_EQ(g->action, GIRL_ACT_DOUBLE_JUMP);
    EXPECT_EQ(g->canDoubleJump, 0);
    EXPECT_EQ(sfxRequest[SND_DOUBLEJUMP], 1);
    Step();
    EXPECT_EQ(FxCount(FX_PUFF), 1);   // the double jump's puff, once
    for (int k = 0; k < 3; k++) Step();
    ClearLogs();
    int before = g->action;
    Step(0, 0, 1);
    EXPECT_EQ(sfxRequest[SND_DOUBLEJUMP], 0);
    EXPECT_NE(g->action, GIRL_ACT_DOUBLE_JUMP);
    EXPECT_EQ(g->action, before == GIRL_ACT_APEX ? GIRL_ACT_FALL : before);
}

// The slide under a low ceiling, its handler run alone in the step its
// animation ends: the end test follows the turn into the crouch.
TEST_F(GirlTest, SlideUnderALowCeilingEndsByItsEndTest)
{
    struct Case {
        const char *name;
        float vx;        // her velocity (and the working one) entering the step
        int latchedY;    // -1: down held
        int want;
    } cases[] = {
        { "stopped, down not held: stands up", 0.0f, 0, GIRL_ACT_STAND_UP_SLIPPING },
        { "stopped, down held: to the crouch", 0.0f, -1, GIRL_ACT_SLIDE_TO_CROUCH },
        { "still crawling: goes on", 1.0f, 0, GIRL_ACT_SLIDING },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        Place(g, 400.0f, GROUND, GIRL_ACT_SLIDING, 1);
        // The slide's one frame lasts two ticks: the handler's own step takes
        // the first, the crawl's turn into the crouch the second.
        g->contacts[CONTACT_WALL_ABOVE] = 1;
        g->vx = c.vx;
        g->lastMoveY = c.latchedY;
        GirlWork w = {};
        w.x = g->x;
        w.y = g->y;
        w.v.vx = c.vx;
        girl_RunAction(g, &w);
        EXPECT_EQ(g->action, c.want);
    }
}

// ---- Walls -------------------------------------------------------------------

class GirlWallTest : public GirlTest {
protected:
    static constexpr float WALL_X = 206.0f;   // her x touching the wall column 5

    void WallColumn(int kind)
    {
        for (int y = 0; y < FLOOR_ROW; y++) Cell(5, y, kind);
    }

    // She hangs in the air at the wall, falling, facing it.
    void AtWall(int kind)
    {
        WallColumn(kind);
        Place(g, WALL_X, 400.0f, GIRL_ACT_FALL, 0);
        g->vx = 0.0f;
        g->vy = 0.0f;
        for (int k = 0; k < 4; k++) Step();   // four reads of no direction
    }
};

TEST_F(GirlWallTest, SolidWallIsCaughtIceIsNot)
{
    struct Case {
        const char *name;
        int kind;
        int action;
    } cases[] = {
        { "solid", TILE_SOLID, GIRL_ACT_WALL_SLIDE },
        { "ice", TILE_ICE, GIRL_ACT_FALL },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        AtWall(c.kind);
        EXPECT_EQ(g->action, c.action);
        EXPECT_FLOAT_EQ(g->x, WALL_X);
    }
}

TEST_F(GirlWallTest, WallSlideHalvesGravityDownHeldDoesNot)
{
    AtWall(TILE_SOLID);
    ASSERT_EQ(g->action, GIRL_ACT_WALL_SLIDE);
    // Sliding: vy := (vy + 0.75) x 0.5 every step.
    float vy = g->vy;
    for (int k = 0; k < 3; k++) {
        ClearLogs();
        Step();
        vy = (vy + 0.75f) * 0.5f;
        EXPECT_FLOAT_EQ(g->vy, vy);
        EXPECT_EQ(g->action, GIRL_ACT_WALL_SLIDE);
        EXPECT_EQ(rumbleRequest[4], 1);
    }
    // Down held: full gravity and two sparks per step.
    ClearLogs();
    Step(0, +1);
    EXPECT_EQ(g->action, GIRL_ACT_WALL_SLIDE_DOWN);
    float down = g->vy;
    ClearLogs();
    Step(0, +1);
    EXPECT_FLOAT_EQ(g->vy, down + 0.75f);
    EXPECT_EQ(FxCount(FX_DEBRIS_FEW), 2);
    EXPECT_EQ(rumbleRequest[5], 1);
    Step();
    EXPECT_EQ(g->action, GIRL_ACT_WALL_SLIDE);
}

TEST_F(GirlWallTest, LettingGoNeedsFourReadsAway)
{
    AtWall(TILE_SOLID);
    for (int k = 1; k <= 3; k++) {
        Step(+1);
        SCOPED_TRACE(k);
        EXPECT_EQ(g->action, GIRL_ACT_WALL_SLIDE);
        EXPECT_FLOAT_EQ(g->x, WALL_X);
        EXPECT_EQ(g->facing, 0);
    }
    Step(+1);   // the fourth read: she steers off the wall
    EXPECT_FLOAT_EQ(g->vx, 1.0f);
    EXPECT_FLOAT_EQ(g->x, WALL_X + 1.0f);
    Step(+1);
    EXPECT_EQ(g->action, GIRL_ACT_FALL);
}

TEST_F(GirlWallTest, WallJumpPushesOffAndTurnsAway)
{
    AtWall(TILE_SOLID);
    Step(0, 0, 1);
    EXPECT_EQ(g->action, GIRL_ACT_WALL_JUMP);
    EXPECT_EQ(sfxRequest[SND_JUMP], 1);
    Step(0, 0, 1);
    EXPECT_EQ(g->action, GIRL_ACT_WALL_LEAP);
    EXPECT_EQ(g->facing, 1);
    EXPECT_FLOAT_EQ(g->vx, 3.75f);
    EXPECT_FLOAT_EQ(g->vy, -5.0f);
    EXPECT_NEAR(g->x, WALL_X + 3.75f, 1e-4);
}

// Slow motion stretches the rise up a wall, the wall leap's held impulse and
// its push by trunc(k / timeScale), counted in double: at 0.71428573 the
// rise ends after 13 phases (14 in float), at 0.6666667 the leap holds 2
// steps (3 in float) and its push divides by 3 - jumpHold (4 in float).
// The handlers run alone, so that the scale stays where the row puts it.
TEST_F(GirlWallTest, SlowMotionCountsTruncateInDouble)
{
    enum { RISE, LEAP_HOLD, LEAP_PUSH };
    struct Case {
        const char *name;
        int what;
        float scale;
        int phase;       // RISE: jumpPhase on the wall
        float want;      // RISE: jumpPhase after; LEAP_HOLD: jumpHold; LEAP_PUSH: the divisor d
    } cases[] = {
        { "rise phase 12 at 0.71428573 goes on", RISE, 0.71428573f, 12, 13 },
        { "rise phase 13 at 0.71428573 ends", RISE, 0.71428573f, 13, 13 },
        { "rise phase 9 at full speed goes on", RISE, 1.0f, 9, 10 },
        { "rise phase 10 at full speed ends", RISE, 1.0f, 10, 10 },
        { "leap at 0.6666667 holds 2", LEAP_HOLD, 0.6666667f, 0, 2 },
        { "leap at 0.5 holds 4", LEAP_HOLD, 0.5f, 0, 4 },
        { "leap at full speed holds 2", LEAP_HOLD, 1.0f, 0, 2 },
        { "leap push at 0.6666667 divides by 3", LEAP_PUSH, 0.6666667f, 0, 3 },
        { "leap push at full speed divides by 3", LEAP_PUSH, 1.0f, 0, 3 },
        { "leap push at 0.5 divides by 5", LEAP_PUSH, 0.5f, 0, 5 },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        AtWall(TILE_SOLID);
        ASSERT_EQ(g->action, GIRL_ACT_WALL_SLIDE);
        timeScale = c.scale;
        GirlWork w = {};
        w.x = g->x;
        w.y = g->y;
        if (c.what == RISE) {
            g->jumpPhase = c.phase;
            girl_RunAction(g, &w);
            EXPECT_EQ(g->jumpPhase, (int)c.want);
        } else if (c.what == LEAP_HOLD) {
            g->action = GIRL_ACT_WALL_JUMP;
            g->frame = g->frameTicks = 0;
            g->frameTime = 0.0f;
            for (int k = 0; k < 8 && g->action == GIRL_ACT_WALL_JUMP; k++) girl_RunAction(g, &w);
            ASSERT_EQ(g->action, GIRL_ACT_WALL_LEAP);
            EXPECT_EQ(g->jumpHold, (int)c.want);
        } else {
            g->action = GIRL_ACT_WALL_LEAP;
            g->frame = g->frameTicks = 0;
            g->frameTime = 0.0f;
            g->facing = 1;
            g->jumpHold = 0;
            girl_RunAction(g, &w);
            EXPECT_FLOAT_EQ(w.v.vx, g->accel * 0.75f / c.want);
        }
    }
}

TEST_F(GirlWallTest, KeptFramePositionStaysInsideTheNewAction)
{
    // The slide down has two frames; the wall slide's frame 3 becomes its frame 1.
    AtWall(TILE_SOLID);
    g->frame = 3;
    Step(0, +1);
    EXPECT_EQ(g->action, GIRL_ACT_WALL_SLIDE_DOWN);
    EXPECT_EQ(g->frame, 1);
}

// ---- Damage ------------------------------------------------------------------------

TEST_F(GirlTest, DamagingHitKnocksBackStunsAndProtects)
{
    struct Case {
        const char *name;
        bool onFloor;
        int action;
        float vx, vy;
    } cases[] = {
        // On the floor the knock-back of 24 loses one unit of braking in the
        // same step; in the air 12 stays (no steering while stunned) and the
        // rise of 4 meets the rising gravity.
        { "floor", true, GIRL_ACT_HURT, 23.0f, 0.0f },
        { "air", false, GIRL_ACT_HURT_AIR, 12.0f, -4.0f + 0.85f },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        if (!c.onFloor) Place(g, 400.0f, 300.0f, GIRL_ACT_FALL, 1);
        g->hitDir = 1;
        g->hitSprayX = 2.0f;
        g->hitSprayY = -1.0f;
        Step();
        EXPECT_EQ(g->health, 65);
        EXPECT_EQ(g->action, c.action);
        EXPECT_EQ(g->stun, 15);
        EXPECT_EQ(g->counter, 10);
        EXPECT_EQ(girlInvulnTimer, 30);
        EXPECT_EQ(hurtFlashTimer, 30);
        EXPECT_EQ(g->hitDir, 0);
        EXPECT_EQ(sfxRequest[SND_GIRLHIT], 1);
        EXPECT_FLOAT_EQ(g->vx, c.vx);
        EXPECT_FLOAT_EQ(g->vy, c.vy);
        ASSERT_GE(fxSpawnCount, 1);
        EXPECT_EQ(fxSpawnLog[0].kind, FX_GIRL_HIT);
        EXPECT_FLOAT_EQ(fxSpawnLog[0].vx, -2.0f);
        EXPECT_FLOAT_EQ(fxSpawnLog[0].vy, 1.0f);
        ClearLogs();
        Step();
        EXPECT_EQ(rumbleRequest[3], 1);   // the damage rumble follows in the next step
    }
}

TEST_F(GirlTest, SecondHitByDelay)
{
    // After a damaging hit: within the cool-down nothing; then knock-back
    // without damage until the invulnerability ends; then damage again.
    struct Case {
        int delay;
        int health;
        bool knocked;
    } cases[] = {
        { 9, 65, false }, { 10, 65, true }, { 29, 65, true }, { 30, 30, true },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.delay);
        g->hitDir = -1;
        Step();
        for (int k = 1; k < c.delay; k++) Step();
        Place(g, 400.0f, GROUND, GIRL_ACT_IDLE, 1);
        g->vx = 0.0f;
        ClearLogs();
        g->hitDir = 1;
        Step();
        EXPECT_EQ(g->health, c.health);
        EXPECT_EQ(g->action == GIRL_ACT_HURT, c.knocked);
        EXPECT_EQ(sfxRequest[SND_GIRLHIT], c.health < 65 ? 1 : 0);
        EXPECT_EQ(FxCount(FX_GIRL_HIT), c.knocked ? 1 : 0);
    }
}

TEST_F(GirlTest, StunKeepsMoveXButNoJumpOrAttack)
{
    g->stun = 5;
    g->moveX = 1;
    pad.moveX = -1;
    pad.jump = 1;
    pad.attack = 1;
    girl_ReadControls();
    EXPECT_EQ(g->moveX, 1);
    EXPECT_EQ(g->jump, 0);
    EXPECT_EQ(g->attack, 0);
}

// ---- Death ---------------------------------------------------------------------------

TEST_F(GirlTest, ThirdHitKillsAndThePromptRestartsOrRespawns)
{
    struct Case {
        const char *name;
        int checkpoints;
        int action;
        int deaths;
    } cases[] = {
        { "no checkpoint", 0, LEVEL_ACTION_RESTART, 0 },
        { "checkpoint", 1, LEVEL_ACTION_RESPAWN, 1 },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        levelStats.checkpointsUsed = c.checkpoints;
        int healths[3];
        for (int h = 0; h < 3; h++) {
            g->hitDir = 1;
            g->hitSprayX = -1.0f;
            Step();
            healths[h] = g->health;
            for (int k = 0; k < (h < 2 ? 30 : 80); k++) Step();
        }
        EXPECT_EQ(healths[0], 65);
        EXPECT_EQ(healths[1], 30);
        EXPECT_EQ(healths[2], -5);
        // The body lies still on the floor; its pose ends and the prompt shows.
        EXPECT_EQ(g->action, GIRL_ACT_DEATH_LANDED);
        EXPECT_EQ(deathCountdown, 1);
        EXPECT_EQ(GIRL_POWER, 0);
        Step();
        EXPECT_EQ(respawnPrompt, 1);
        EXPECT_EQ(levelAction, LEVEL_ACTION_NONE);
        menuKeys.confirmEdge = 1;
        Step();
        menuKeys.confirmEdge = 0;
        EXPECT_EQ(levelAction, c.action);
        EXPECT_EQ(levelStats.deaths, c.deaths);
    }
}

TEST_F(GirlTest, FatalHitFromTheLeftFacesRight)
{
    g->health = 30;
    g->facing = 0;
    g->hitDir = 1;
    g->hitSprayX = 0.0f;
    girlInvulnTimer = 0;
    Step();
    EXPECT_EQ(g->health, -5);
    EXPECT_EQ(g->facing, 1);
    EXPECT_EQ(sfxRequest[SND_GIRLDEATH], 1);
    Step();
    EXPECT_EQ(rumbleRequest[2], 1);
}

TEST_F(GirlTest, BlowToExactlyZeroStillEndsInThePrompt)
{
    // Exactly 0 is also the mark of a shattered body; a blow that lands
    // there must still play the death through to the countdown and the prompt.
    struct Case {
        const char *name;
        bool hit;   // a hit taken in her step; else a saw's cut (0 written between her steps)
    } cases[] = {
        { "hit from 35", true },
        { "saw cut to 0", false },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        if (c.hit) {
            g->health = 35;
            g->hitDir = 1;
        } else {
            g->health = 0;
            g->action = GIRL_ACT_HURT_AIR;
        }
        Step();
        EXPECT_LT(g->health, 0);   // dying, not yet finished
        int steps = 0;
        while (deathCountdown != 1 && steps < 200) {
            Step();
            steps++;
        }
        ASSERT_EQ(deathCountdown, 1);
        Step();
        EXPECT_EQ(respawnPrompt, 1);
        menuKeys.confirmEdge = 1;
        Step();
        menuKeys.confirmEdge = 0;
        EXPECT_EQ(levelAction, LEVEL_ACTION_RESTART);
    }
}

TEST_F(GirlTest, BodyOverAGapShattersAndCountsDown)
{
    // Dead on the floor with an empty cell under one foot: she shatters at once.
    Cell(13, FLOOR_ROW, TILE_EMPTY);   // under x 416..447
    Place(g, 420.0f, GROUND, GIRL_ACT_DEATH, 1);
    g->health = -5;
    g->latchFlag = 3;   // a count left over from before
    Step();
    EXPECT_EQ(g->health, 0);
    EXPECT_EQ(deathCountdown, 31);
    EXPECT_EQ(g->latchFlag, 0);
    EXPECT_EQ(FxCount(FX_GIRL_SHATTER), 1);
    // Confirm is ignored until the countdown reaches 1, 30 reads later.
    menuKeys.confirmEdge = 1;
    for (int k = 0; k < 29; k++) Step();
    EXPECT_EQ(deathCountdown, 2);
    EXPECT_EQ(g->latchFlag, 0);
    EXPECT_EQ(levelAction, LEVEL_ACTION_NONE);
    Step();
    EXPECT_EQ(deathCountdown, 1);
    EXPECT_EQ(g->latchFlag, 1);
    EXPECT_EQ(levelAction, LEVEL_ACTION_RESTART);
    menuKeys.confirmEdge = 0;
    EXPECT_FLOAT_EQ(timeScale, 0.5f);   // the game sank to half speed meanwhile
}

// ---- Pickups and the goal ------------------------------------------------------------------

TEST_F(GirlTest, BubblesAndPagesScoreOnTouch)
{
    struct Case {
        const char *name;
        int type;
        int power;
        int points;
        int splatters;
        int badges;
    } cases[] = {
        { "bubble", OBJ_BUBBLE, 0, 3, 2, 0 },
        { "bubble, full meter", OBJ_BUBBLE, 2400, 6, 2, 0 },
        { "page", OBJ_PAGE, 0, 100, 0, 1 },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        GIRL_POWER = c.power;
        Entity *p = Pickup(1, c.type, 405.0f, GROUND - 20.0f, 1);
        Step();
        EXPECT_EQ(p->health, 0);
        ASSERT_EQ(scoreHitCount, 1);
        EXPECT_EQ(scoreHitLog[0].pendingPoints, c.points);
        EXPECT_EQ(scoreHitLog[0].entity, p);
        EXPECT_EQ(scoreHitLog[0].kill, c.type == OBJ_BUBBLE ? 1 : 0);
        EXPECT_EQ(FxCount(FX_SPLATTER), c.splatters);
        EXPECT_EQ(badgeCount, c.badges);
        if (c.badges) {
            EXPECT_EQ(badgeLog[0], BADGE_PAGES_NOTICE);
        }
    }
}

TEST_F(GirlTest, GoalEndsTheLevelOnceInTheSameStep)
{
    struct Case {
        const char *name;
        int level;
        int goals;
        int state;
        int easy;
        int screen;
        int finishes;
    } cases[] = {
        { "one goal", 1, 1, GAME_STATE_LEVEL, 0, SCREEN_RESULTS, 1 },
        { "two goals at once", 1, 2, GAME_STATE_LEVEL, 0, SCREEN_RESULTS, 1 },
        { "replay", 3, 1, GAME_STATE_REPLAY, 0, SCREEN_REPLAY_RESULTS, 1 },
        { "novice", 2, 2, GAME_STATE_LEVEL, 1, SCREEN_RESULTS, 1 },
        { "level 11", 11, 1, GAME_STATE_LEVEL, 0, SCREEN_MAIN_MENU, 0 },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        currentLevel = c.level;
        gameState = c.state;
        easyMode = c.easy;
        GIRL_POWER = 1000;
        for (int i = 0; i < c.goals; i++) Pickup(1 + i, OBJ_GOAL, 410.0f + 4.0f * (float)i, GROUND, 2);
        int switches = musicSwitches;
        Step(+1);
        EXPECT_EQ(resultsFinishLevelCalls, c.easy ? 0 : c.finishes);
        EXPECT_EQ(resultsFinishEasyCalls, c.easy ? c.finishes : 0);
        EXPECT_EQ(musicSwitches - switches, c.finishes);
        EXPECT_EQ(saveClearCalls, c.finishes);
        EXPECT_EQ(menuScreen, c.screen);
        if (c.finishes) {
            EXPECT_EQ(musicCurrent, MUSIC_LEVEL_END);
            EXPECT_EQ(saveClearLastLevel, c.level);
            EXPECT_EQ(saveClearLastEasy, c.easy);
            EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
            EXPECT_EQ(GIRL_POWER, 0);
            EXPECT_EQ(g->moveX, 0);
            EXPECT_EQ(g->lastMoveX, 0);
        } else {
            EXPECT_EQ(gameState, c.state);
        }
    }
}

TEST_F(GirlTest, PauseOpensTheScreenAndStillLatchesIntents)
{
    menuKeys.pauseEdge = 1;
    pad.moveX = 1;
    girl_ReadControls();
    menuKeys.pauseEdge = 0;
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    EXPECT_EQ(pauseReturnState, GAME_STATE_LEVEL);
    EXPECT_EQ(menuScreen, SCREEN_PAUSE);
    EXPECT_EQ(sfxRequest[SND_MENU_SELECTED], 1);
    EXPECT_EQ(g->moveX, 1);
}

TEST_F(GirlTest, MeterIsCappedAndComboTimerRunsOnlyAtFullSpeed)
{
    struct Case {
        const char *name;
        float scale;
        int hold;
        int timer;
        int combo;
    } cases[] = {
        { "full speed", 1.0f, 0, 0, 1 },
        { "held", 1.0f, 1, 1, 4 },
        { "slow motion", 0.5f, 0, 1, 4 },
    };
    for (const Case &c : cases) {
        Reset();
        SCOPED_TRACE(c.name);
        GIRL_POWER = 2950;
        g->comboTimer = 1;
        g->combo = 4;
        comboHold = c.hold;
        timeScale = c.scale;
        Step();
        EXPECT_EQ(GIRL_POWER, 2880);
        EXPECT_EQ(g->comboTimer, c.timer);
        EXPECT_EQ(g->combo, c.combo);
        EXPECT_EQ(comboHold, 0);
    }
}

TEST_F(GirlTest, SawUnderTheRingCentreBlocksTheSaveSpot)
{
    // A blade right at the ring's centre has no direction toward it: its
    // rim point straight above it blocks the placement.
    Place(g, 400.0f, GROUND, GIRL_ACT_SAVE_PLACE, 1);
    g->stateFlag = 1;
    ringTimer = 0.5f;
    checkpointPos.x = 400.0f;
    checkpointPos.y = GROUND - 80.0f;
    Entity *saw = &ents[1];
    saw->type = OBJ_SAW;
    Place(saw, 400.0f, GROUND - 80.0f, 1, 0);
    Step();
    EXPECT_EQ(g->stateFlag, 0);
    EXPECT_EQ(g->stateTimer, 15);
    EXPECT_FLOAT_EQ(g->savedRingTimer, 0.5f);
    EXPECT_FLOAT_EQ(saveBlockerPos.x, 400.0f);
    EXPECT_FLOAT_EQ(saveBlockerPos.y, GROUND - 80.0f - 49.0f);
    EXPECT_EQ(sfxRequest[SND_SAVESPOTBLOCKED], 1);
    EXPECT_EQ(rumbleRequest[12], 1);
}

// ---- Story level 1 of the generated content ------------------------------------------------

class GirlLevelTest : public ::testing::Test {
protected:
    char cwd[4096] = {};
    uint8_t *frameData = nullptr;
    size_t frameSize = 0;
    InputFrame pad = {};
    InputFrame *savedControls = nullptr;
    WorldHooks savedWorld = {};

    void SetUp() override
    {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
        objects_LoadAll();
        ASSERT_TRUE(bytes_LoadFile("Content/frameData.bin", &frameData, &frameSize, 64u << 20));
        ASSERT_TRUE(frames_Parse(frameData, frameSize, "Content/frameData.bin"));
        savedControls = activeControls;
        savedWorld = worldHooks;
        activeControls = &pad;
        memset(&menuKeys, 0, sizeof menuKeys);
        girl_Register();
        deathCountdown = 0;
        girlInvulnTimer = 0;
        levelAction = LEVEL_ACTION_NONE;
        gameState = GAME_STATE_LEVEL;
    }

    void TearDown() override
    {
        activeControls = savedControls;
        worldHooks = savedWorld;
        frames_ReleaseTables(false);
        bytes_FreeFile(frameData);
        objects_FreeAll();
        map_Free();
        EXPECT_EQ(chdir(cwd), 0);
        gameState = GAME_STATE_FRONT_END;
        levelAction = LEVEL_ACTION_NONE;
        girl = nullptr;
    }

    void Step()
    {
        girl_ReadControls();
        girl_Update();
    }
};

TEST_F(GirlLevelTest, DeathWithoutCheckpointRestartsTheLevel)
{
    level_Start(1, 1);
    ASSERT_NE(girl, nullptr);
    for (int k = 0; k < 60 && girl->action != GIRL_ACT_IDLE; k++) Step();
    ASSERT_EQ(girl->action, GIRL_ACT_IDLE);   // appeared and standing
    float startX = girl->x, startY = girl->y;

    girl->health = 30;   // the third hit from full health
    girl->hitDir = -1;
    Step();
    EXPECT_EQ(girl->action, GIRL_ACT_DEATH_AIR);   // the death hit gives way at once on the floor
    int k = 0;
    for (; k < 400 && deathCountdown != 1; k++) Step();
    ASSERT_EQ(deathCountdown, 1) << "the body never came to rest";
    menuKeys.confirmEdge = 1;
    Step();
    menuKeys.confirmEdge = 0;
    EXPECT_EQ(levelAction, LEVEL_ACTION_RESTART);
    EXPECT_EQ(levelStats.deaths, 0);

    EXPECT_EQ(level_DoPendingAction(), 0);
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->health, 100);
    EXPECT_EQ(girl->action, GIRL_ACT_APPEAR);
    EXPECT_FLOAT_EQ(girl->x, startX);
    EXPECT_LE(girl->y, startY);
    EXPECT_EQ(levelAction, LEVEL_ACTION_NONE);
}

} // namespace
