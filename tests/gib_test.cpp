// gib_test.cpp — the gib pool: what a burst and a head make and how many
// random values they take, parts born in walls, gibs fixed on spikes, and
// which slot a full pool gives up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gameplay/entity.h"
#include "gameplay/gib.h"
#include "gameplay/world.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "runtime/rand.h"
#include "services/audio.h"
#include "support/combat_world.h"

namespace {

const float FLOOR_Y = (float)(CombatWorld::FLOOR_ROW * 32);

class GibTest : public ::testing::Test {
protected:
    CombatWorld w;
    Entity *heroine = nullptr;

    void SetUp() override
    {
        w.Begin();
        FrameBox body = TestBox(-8, 7, -8, 7);
        w.SetFrames(OBJ_GIB, GIB_ACT_PART, 6, body, {}, body);
        w.SetFrames(OBJ_GIB, GIB_ACT_HEAD, 1, body, {}, body);
        heroine = w.Add(OBJ_GIRL, 200.0f, FLOOR_Y);
        heroine->riseGravity = 0.85f;
        heroine->maxFall = 18.0f;
        gib_Reset();
        randCount = 0;
    }
    void TearDown() override
    {
        gib_Reset();
        w.End();
    }
    int Live() const
    {
        int n = 0;
        for (const Entity &g : gibPool) n += g.health != 0;
        return n;
    }
};

int SpawnsOf(int kind)
{
    int n = 0;
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++) n += fxSpawnLog[i].kind == kind;
    return n;
}

} // namespace

// Eight draws a part: age, angle, speed, lift, spin, then the trail's two
// speeds and its factor. The parts fill the slots after the cursor, and the
// even slots also shed a burst of blood.
TEST_F(GibTest, BurstMakesSixPartsFromTheirOwnDraws)
{
    struct Case {
        const char *name;
        int facing;
    } cases[] = { { "facing left", 0 }, { "facing right", 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gib_Reset();
        fx_Reset();
        randIndex = 0;
        randCount = 0;
        memset(sfxRequest, 0, sizeof sfxRequest);
        Entity *body = w.Add(OBJ_SHAMBLER, 600.0f, FLOOR_Y);
        body->facing = c.facing;
        gib_Burst(body, 2.0f, -1.0f);
        EXPECT_EQ(randCount, 48);
        EXPECT_EQ(gibCursor, 6);
        EXPECT_EQ(Live(), 6);
        EXPECT_EQ(SpawnsOf(FX_GIB_TRAIL), 6);
        EXPECT_EQ(SpawnsOf(FX_GIB_BURST), 3);
        EXPECT_EQ(sfxEmitter[SND_GIBBING] != nullptr || sfxRequest[SND_GIBBING] != 0, true);
        static const float offsets[6][2] = { { 12, -72 }, { 8, -44 }, { -16, -60 }, { 4, -44 }, { -16, -24 }, { 16, -12 } };
        for (int part = 0; part < 6; part++) {
            const Entity &g = gibPool[part + 1];
            const int32_t *r = &randTable[8 * part];
            EXPECT_EQ(g.type, OBJ_GIB);
            EXPECT_EQ(g.action, GIB_ACT_PART);
            EXPECT_EQ(g.frame, part);
            EXPECT_EQ(g.facing, c.facing);
            EXPECT_EQ(g.health, 100 + 28 * r[0] / 32767);
            EXPECT_FLOAT_EQ(g.x, 600.0f + (c.facing ? -offsets[part][0] : offsets[part][0]));
            EXPECT_FLOAT_EQ(g.y, FLOOR_Y + offsets[part][1]);
            float a = (float)r[1] * 6.2831855f / 32767.0f;
            float speed = (float)r[2] / 32767.0f + 4.5f;
            EXPECT_FLOAT_EQ(g.vx, sinf(a) * speed + 2.0f);
            EXPECT_FLOAT_EQ(g.vy, cosf(a) * speed - (2.0f * (float)r[3] / 32767.0f + 2.0f) - 1.0f);
            EXPECT_FLOAT_EQ(g.spin, (0.05f * (float)r[4] / 32767.0f - 0.1f) * 3.14159265f);
            EXPECT_EQ(g.angle, 0.0f);
        }
        entity_Remove(body);
    }
}

TEST_F(GibTest, HeadStartsHighAboveTheBodyWithNoInheritedSpeed)
{
    Entity *ghost = w.Add(OBJ_GHOST, 700.0f, FLOOR_Y);
    randIndex = 0;
    gib_SpawnHead(ghost);
    EXPECT_EQ(randCount, 8);
    const Entity &g = gibPool[1];
    EXPECT_EQ(g.action, GIB_ACT_HEAD);
    EXPECT_EQ(g.frame, 0);
    EXPECT_FLOAT_EQ(g.x, 700.0f);
    EXPECT_FLOAT_EQ(g.y, FLOOR_Y - 376.0f);
    float a = (float)randTable[1] * 6.2831855f / 32767.0f;
    EXPECT_FLOAT_EQ(g.vx, sinf(a) * ((float)randTable[2] / 32767.0f + 4.5f));
}

// A wall column left of the body holds parts 2 and 4 (16 units behind it):
// they are freed at once, the others fly.
TEST_F(GibTest, PartsBornInsideAWallAreFreedAtOnce)
{
    for (int row = 16; row < CombatWorld::FLOOR_ROW; row++) w.SetCell(18, row, TILE_SOLID);
    Entity *body = w.Add(OBJ_SHAMBLER, 612.0f, FLOOR_Y);
    gib_Burst(body, 0.0f, 0.0f);
    for (int part = 0; part < 6; part++) {
        bool inWall = part == 2 || part == 4;
        EXPECT_EQ(gibPool[part + 1].health == 0, inWall) << "part " << part;
    }
    EXPECT_EQ(Live(), 4);
}

// Parts fall onto a floor of spikes, are held there and age down to 1,
// still drawn, and never move again.
TEST_F(GibTest, GibsOnSpikesStayFixedAndAgeToOne)
{
    int graphic = 0;
    for (int v = 101; v <= 156 && !graphic; v++)
        if (spikeShape[v] == 6) graphic = v;
    ASSERT_NE(graphic, 0);
    for (int x = 0; x < CombatWorld::MAP_W; x++) w.SetCell(x, CombatWorld::FLOOR_ROW - 1, TILE_SPIKES, graphic);
    Entity *body = w.Add(OBJ_SHAMBLER, 900.0f, FLOOR_Y - 64.0f);
    gib_Burst(body, 0.0f, 0.0f);
    entity_Remove(body);
    for (int step = 0; step < 200; step++) gib_UpdateAll();
    Entity held[GIB_POOL_SIZE];
    memcpy(held, gibPool, sizeof held);
    int stuck = 0;
    for (const Entity &g : gibPool) {
        if (g.health == 0) continue;
        bool spiked = g.spikeContacts[0] || g.spikeContacts[1] || g.spikeContacts[2] || g.spikeContacts[3];
        stuck += spiked;
        if (spiked) {
            EXPECT_LE(g.health, 100);
        }
    }
    EXPECT_GT(stuck, 0);
    for (int step = 0; step < 200; step++) gib_UpdateAll();
    for (int s = 0; s < GIB_POOL_SIZE; s++) {
        const Entity &g = gibPool[s];
        if (g.health == 0) continue;
        bool spiked = g.spikeContacts[0] || g.spikeContacts[1] || g.spikeContacts[2] || g.spikeContacts[3];
        if (!spiked) continue;
        EXPECT_EQ(g.x, held[s].x);
        EXPECT_EQ(g.y, held[s].y);
        EXPECT_EQ(g.health, 1);
    }
}

// Gibs left alone bounce and come to rest on the floor, never inside it.
TEST_F(GibTest, LooseGibsComeToRestOnTheFloor)
{
    Entity *body = w.Add(OBJ_SHAMBLER, 900.0f, FLOOR_Y);
    gib_Burst(body, 0.0f, -6.0f);
    entity_Remove(body);
    for (int step = 0; step < 600; step++) gib_UpdateAll();
    for (const Entity &g : gibPool) {
        if (g.health == 0) continue;
        EXPECT_LE(g.y + 7.0f, FLOOR_Y);
        EXPECT_GT(g.y, FLOOR_Y - 40.0f);
        EXPECT_LT(fabsf(g.vx) + fabsf(g.vy), 1.0f);
        EXPECT_GE(g.angle, 0.0f);
        EXPECT_LT(g.angle, 6.2831855f);
    }
}

// All 64 slots near the heroine: a new gib takes the youngest after the
// cursor; a gib far from her goes first, wherever its age.
TEST_F(GibTest, FullPoolReusesTheYoungestOrAFarGib)
{
    Entity *body = w.Add(OBJ_SHAMBLER, 300.0f, FLOOR_Y);
    for (int s = 0; s < GIB_POOL_SIZE; s++) {
        gibPool[s].type = OBJ_GIB;
        gibPool[s].health = 50 + s;
        gibPool[s].x = 300.0f;
        gibPool[s].y = FLOOR_Y - 100.0f;
    }
    gibPool[40].health = 3;
    gibPool[10].health = 2;   // younger, but before the cursor's walk reaches it
    gibCursor = 20;
    gib_SpawnHead(body);
    EXPECT_EQ(gibCursor, 10) << "the walk covers the whole pool but the cursor's own slot";
    gibCursor = 20;
    gibPool[10].health = 80;
    gib_SpawnHead(body);
    EXPECT_EQ(gibCursor, 40);
    EXPECT_EQ(gibPool[40].action, GIB_ACT_HEAD);

    gibPool[50].x = 300.0f + 4000.0f;   // far away
    gibCursor = 45;
    gib_SpawnHead(body);
    EXPECT_EQ(gibCursor, 50);
}

// A reused slot starts clean: nothing of the gib it held survives.
TEST_F(GibTest, ReusedSlotKeepsNothingOfItsOldGib)
{
    Entity *body = w.Add(OBJ_SHAMBLER, 300.0f, FLOOR_Y);
    gibPool[1].health = 5;
    gibPool[1].platform = body;
    gibPool[1].refBody = body;
    gibPool[1].counter = 99;
    for (int s = 2; s < GIB_POOL_SIZE; s++) gibPool[s].health = 100;
    for (Entity &g : gibPool) {
        g.x = 300.0f;
        g.y = FLOOR_Y - 100.0f;
    }
    gibCursor = 0;
    gib_SpawnHead(body);
    ASSERT_EQ(gibCursor, 1);
    EXPECT_EQ(gibPool[1].platform, nullptr);
    EXPECT_EQ(gibPool[1].refBody, nullptr);
    EXPECT_EQ(gibPool[1].counter, 0);
}
