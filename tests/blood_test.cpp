// blood_test.cpp — the life of a blood pixel against the tile map (stains,
// splashes, sticking, sliding, slow motion, the bounded march) and the
// emitters' pixel counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gameplay/entity.h"
#include "gameplay/world.h"
#include "graphics/blood.h"
#include "graphics/fx.h"
#include "gameplay/checkpoint.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "graphics/map.h"
#include "runtime/game.h"
#include "runtime/rand.h"
#include "support/combat_world.h"
#include "support/determinism.h"
#include "support/level_world.h"
#include "support/temp_dir.h"

namespace {

const float FLOOR_Y = (float)(CombatWorld::FLOOR_ROW * 32);

class BloodTest : public ::testing::Test {
protected:
    CombatWorld w;
    void SetUp() override
    {
        w.Begin();
        randCount = 0;
    }
    void TearDown() override { w.End(); }

    int Graphic(int cx, int cy) const { return mapGraphic[cy * CombatWorld::MAP_W + cx]; }
    // A pixel written straight into a ring slot, as the spawns leave it.
    BloodPixel *Put(BloodPixel *ring, int slot, float x, float y, float vx, float vy, int size, PixelFn fn)
    {
        BloodPixel *p = &ring[slot];
        *p = BloodPixel{};
        p->life = 200;
        p->size = size;
        p->x = x;
        p->y = y;
        p->vx = vx;
        p->vy = vy;
        p->behaviour = fn;
        p->otherRing = ring == bloodRingA ? bloodRingB : bloodRingA;
        p->otherWrite = ring == bloodRingA ? &bloodRingBWrite : &bloodRingAWrite;
        return p;
    }
};

int Live(const BloodPixel *ring)
{
    int n = 0;
    for (int i = 0; i < FX_RING_SIZE; i++) n += ring[i].life != 0;
    return n;
}

} // namespace

// A family A pixel falling through a spike cell raises its graphic value by
// 100 on every step it heads into the cell, up to the last level (400..499).
TEST_F(BloodTest, PixelThroughSpikesStainsEveryStepUpToTheTop)
{
    w.SetCell(10, 10, TILE_SPIKES, 105);
    BloodPixel *p = Put(bloodRingA, 0, 10 * 32 + 16, 10 * 32 + 2, 0.0f, 0.3f, 1, blood_UpdatePixel);
    int seen[6] = {};
    for (int step = 0; step < 6; step++) {
        blood_UpdatePixel(p, 0);
        p->vy = 3.0f;   // keep its pace: a few steps inside the one cell
        seen[step] = Graphic(10, 10);
        if (p->life == 0) break;
    }
    EXPECT_EQ(seen[0], 205);
    EXPECT_EQ(seen[1], 305);
    EXPECT_EQ(seen[2], 405);
    EXPECT_EQ(seen[3], 405);
}

// Family B lowers by 100 while the value is above 199: 350, 250, 150 and no
// further; 150 and 50 are never touched. Family A stops at 400 or more.
TEST_F(BloodTest, StainStepsByFamilyAndStartingValue)
{
    struct Case {
        const char *name;
        PixelFn fn;
        int start;
        int after[3];
    } cases[] = {
        { "B from 350", blood_UpdatePixelB, 350, { 250, 150, 150 } },
        { "B from 150", blood_UpdatePixelB, 150, { 150, 150, 150 } },
        { "B from 50", blood_UpdatePixelB, 50, { 50, 50, 50 } },
        { "A from 5", blood_UpdatePixel, 5, { 105, 205, 305 } },
        { "A from 399", blood_UpdatePixel, 399, { 499, 499, 499 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.SetCell(12, 10, TILE_SPIKES, c.start);
        for (int k = 0; k < 3; k++) {
            // A pixel that heads into the spike cell and stays in the air.
            BloodPixel *p = Put(bloodRingA, 1, 12 * 32 + 16, 10 * 32 + 4, 0.0f, 0.0f, 1, c.fn);
            c.fn(p, 1);
            EXPECT_EQ(Graphic(12, 10), c.after[k]) << "stain " << k;
        }
    }
}

// A size-3 pixel landing on the floor at slot 20 leaves a drip of kind
// (20 mod 3) + 1 = 3 and two size-2 children thrown up in the other ring,
// left then right; at slot 21 no drip. One draw for the splash and two per child.
TEST_F(BloodTest, FloorSplashMakesTwoChildrenAndADripBySlot)
{
    struct Case {
        int slot;
        int dripKind;   // 0 none
    } cases[] = { { 20, SPLAT_DRIP_LARGE }, { 21, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        fx_Reset();
        randCount = 0;
        BloodPixel *p = Put(bloodRingA, c.slot, 300.0f, FLOOR_Y - 3.0f, 1.0f, 6.0f, 3, blood_UpdatePixel);
        blood_UpdatePixel(p, c.slot);
        EXPECT_EQ(p->life, 0);
        EXPECT_EQ(randCount, 5);
        ASSERT_EQ(Live(bloodRingB), 2);
        const BloodPixel &left = bloodRingB[0], &right = bloodRingB[1];
        for (const BloodPixel *ch : { &left, &right }) {
            EXPECT_EQ(ch->size, 2);
            EXPECT_EQ(ch->behaviour, blood_UpdatePixel);
            EXPECT_LT(ch->vy, 0.0f);
            EXPECT_EQ(ch->otherRing, bloodRingA);
            EXPECT_LT(ch->y, FLOOR_Y);
        }
        EXPECT_LT(left.vx, 0.3f);
        EXPECT_GT(right.vx, 0.3f);
        int drips = 0;
        for (const FxSplat &s : splatPool)
            if (s.life) {
                drips++;
                EXPECT_EQ(s.kind, c.dripKind);
            }
        EXPECT_EQ(drips, c.dripKind ? 1 : 0);
    }
}

// Against a wall on its right a pixel stops 3 units left of and 4 above the
// last free point, slides 0.5 a step, and flies again where the wall ends.
TEST_F(BloodTest, PixelHittingAWallSlidesDownItUntilTheWallEnds)
{
    for (int row = 8; row <= 12; row++) w.SetCell(20, row, TILE_SOLID);
    BloodPixel *p = Put(bloodRingA, 3, 20 * 32 - 3.0f, 10 * 32 + 8.0f, 5.0f, 0.0f, 2, blood_UpdatePixel);
    blood_UpdatePixel(p, 3);
    EXPECT_EQ(p->behaviour, blood_UpdateSliding);
    EXPECT_EQ(p->life, 240);
    EXPECT_EQ(p->size, 1);
    EXPECT_FLOAT_EQ(p->x, 20 * 32 - 1.0f - 3.0f);
    EXPECT_FLOAT_EQ(p->y, 10 * 32 + 8.0f - 4.0f);
    float y0 = p->y;
    blood_UpdateSliding(p, 3);
    EXPECT_FLOAT_EQ(p->y, y0 + 0.5f);
    EXPECT_EQ(p->frame, 0);
    int steps = 1;
    while (p->behaviour == blood_UpdateSliding && p->life && steps < 1000) {
        blood_UpdateSliding(p, 3);
        steps++;
    }
    EXPECT_EQ(p->behaviour, blood_UpdatePixel);
    EXPECT_GE(p->y, 13 * 32.0f);
}

// One slide step reads the cells left of, right of and under the pixel in
// its row: either side free of solid and ice lets it fly again, its own cell
// stopping (or lying outside the map, where every cell stops) ends it.
TEST_F(BloodTest, SlideStepReadsItsRowToTheMapsEdges)
{
    const int W = CombatWorld::MAP_W, H = CombatWorld::MAP_H;
    struct Case {
        const char *name;
        float x, y;
        int cells[2][3];   // cx, cy, kind set for the case (a kind of -1: none)
        bool flies, lives;
    } cases[] = {
        { "wall on the right", 20 * 32 + 30.0f, 10 * 32 + 4.0f, { { 21, 10, TILE_SOLID }, { 0, 0, -1 } }, false, true },
        { "ice on the left", 20 * 32 + 2.0f, 10 * 32 + 4.0f, { { 19, 10, TILE_ICE }, { 0, 0, -1 } }, false, true },
        { "free on both sides", 20 * 32 + 2.0f, 10 * 32 + 4.0f, { { 0, 0, -1 }, { 0, 0, -1 } }, true, true },
        { "into a solid cell", 20 * 32 + 2.0f, 10 * 32 + 31.75f, { { 20, 11, TILE_SOLID }, { 19, 11, TILE_SOLID } },
          false, false },
        { "the map's left column", 5.0f, 10 * 32 + 4.0f, { { 0, 10, TILE_EMPTY }, { 1, 10, TILE_EMPTY } }, false, true },
        { "the map's right column", (W - 1) * 32 + 5.0f, 10 * 32 + 4.0f,
          { { W - 1, 10, TILE_EMPTY }, { W - 2, 10, TILE_EMPTY } }, false, true },
        { "below the map", 20 * 32 + 2.0f, H * 32 + 4.0f, { { 0, 0, -1 }, { 0, 0, -1 } }, false, false },
        { "above the map", 20 * 32 + 2.0f, -40.0f, { { 0, 0, -1 }, { 0, 0, -1 } }, false, false },
    };
    for (const Case &c : cases) {
        int saved[2] = {};
        for (int i = 0; i < 2; i++) {
            const int *k = c.cells[i];
            if (k[2] < 0) continue;
            saved[i] = mapLogic[k[1] * W + k[0]];
            w.SetCell(k[0], k[1], k[2]);
        }
        BloodPixel *p = Put(bloodRingA, 5, c.x, c.y, 0.0f, 0.0f, 1, blood_UpdateSliding);
        p->life = 100;
        blood_UpdateSliding(p, 5);
        EXPECT_EQ(p->behaviour == blood_UpdatePixel, c.flies) << c.name;
        EXPECT_EQ(p->life != 0, c.lives) << c.name;
        EXPECT_FLOAT_EQ(p->y, c.y + 0.5f) << c.name;
        for (int i = 1; i >= 0; i--) {
            const int *k = c.cells[i];
            if (k[2] >= 0) w.SetCell(k[0], k[1], saved[i]);
        }
    }
    // Without a map every cell stops.
    int32_t *logic = mapLogic;
    mapLogic = nullptr;
    BloodPixel *p = Put(bloodRingA, 5, 20 * 32 + 2.0f, 10 * 32 + 4.0f, 0.0f, 0.0f, 1, blood_UpdateSliding);
    blood_UpdateSliding(p, 5);
    mapLogic = logic;
    EXPECT_EQ(p->behaviour, blood_UpdateSliding);
    EXPECT_EQ(p->life, 0);
}

// A ceiling holds a drop bigger than 1 (one draw for its drying time) and
// lets it fall again later; a drop of size 1 vanishes there.
TEST_F(BloodTest, CeilingHoldsBigDropsThenLetsThemFall)
{
    w.SetCell(15, 5, TILE_SOLID);
    BloodPixel *p = Put(bloodRingA, 4, 15 * 32 + 16.0f, 6 * 32 + 2.0f, 0.0f, -4.0f, 3, blood_UpdatePixel);
    blood_UpdatePixel(p, 4);
    EXPECT_EQ(randCount, 1);
    EXPECT_EQ(p->behaviour, blood_UpdateStuck);
    EXPECT_EQ(p->size, 2);
    EXPECT_GE(p->life, 180);
    EXPECT_LE(p->life, 380);
    int guard = 0;
    while (p->behaviour == blood_UpdateStuck && guard++ < 400) blood_UpdateStuck(p, 4);
    EXPECT_EQ(p->behaviour, blood_UpdatePixel);
    EXPECT_EQ(p->life, 179);

    BloodPixel *q = Put(bloodRingA, 5, 15 * 32 + 16.0f, 6 * 32 + 2.0f, 0.0f, -4.0f, 1, blood_UpdatePixel);
    blood_UpdatePixel(q, 5);
    EXPECT_EQ(q->life, 0);
}

// In slow motion a flying pixel keeps its life while a stuck one still dries.
TEST_F(BloodTest, SlowMotionKeepsFlyingPixelsAlive)
{
    timeScale = 0.25f;
    BloodPixel *p = Put(bloodRingA, 6, 400.0f, 200.0f, 1.0f, 0.0f, 2, blood_UpdatePixel);
    BloodPixel *s = Put(bloodRingA, 7, 400.0f, 100.0f, 0.0f, 0.0f, 1, blood_UpdateStuck);
    s->life = 170;
    for (int i = 0; i < 10; i++) {
        blood_UpdatePixel(p, 6);
        blood_UpdateStuck(s, 7);
    }
    EXPECT_EQ(p->life, 200);
    EXPECT_FLOAT_EQ(p->vx, 1.0f);
    EXPECT_EQ(s->life, 160);
    EXPECT_EQ(s->frame, 1);
    timeScale = 1.0f;
}

// Wild values never hang the march or reach a cell outside the map: the
// pixel ends, whatever it was.
TEST_F(BloodTest, WildPixelsEndWithoutLeavingTheMap)
{
    struct Case {
        const char *name;
        float x, y, vx, vy;
    } cases[] = {
        { "huge speed into the floor", 300.0f, FLOOR_Y - 40.0f, 0.0f, 1e30f },
        { "huge speed sideways", 300.0f, FLOOR_Y - 40.0f, -3e38f, 2e38f },
        { "not a number", NAN, 300.0f, 1.0f, 1.0f },
        { "infinite speed", 300.0f, 300.0f, INFINITY, 0.0f },
        { "tiny speed at a corner", 300.0f, FLOOR_Y - 0.5f, 1e-30f, 1e-30f },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BloodPixel *p = Put(bloodRingA, 8, c.x, c.y, c.vx, c.vy, 2, blood_UpdatePixel);
        for (int i = 0; i < 300 && p->life; i++) p->behaviour(p, 8);
        EXPECT_EQ(p->life, 0);
    }
}

// Corner cut: a pixel aimed diagonally at the corner of a block, whose unit
// samples slip past it, still settles in bounded time.
TEST_F(BloodTest, MarchPastACornerEnds)
{
    w.SetCell(30, 10, TILE_SOLID);
    BloodPixel *p = Put(bloodRingA, 9, 30 * 32 - 0.9f, 11 * 32 + 0.1f, 1.5f, -1.4f, 2, blood_UpdatePixel);
    blood_UpdatePixel(p, 9);
    EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y));
    EXPECT_LT(fabsf(p->x - 30 * 32.0f), 8.0f);
}

// FX_GIB_TRAIL on a gib of age 20 lives 10 steps: one pixel at L = 9 and 8,
// none for 7..1, all 23 on its last step; and no count draw below 17.
TEST_F(BloodTest, GibTrailCountsFollowItsLife)
{
    Entity gib = {};
    gib.health = 20;
    gib.x = 500.0f;
    gib.y = 300.0f;
    fx_Spawn(&gib, FX_GIB_TRAIL, 0.0f, 0.0f, 0.0f, 0.0f);
    FxEmitter *e = nullptr;
    for (FxEmitter &x : emitterPool)
        if (x.life) e = &x;
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->life, 10);
    int counts[10] = {};
    for (int step = 0; step < 10; step++) {
        int before = Live(bloodRingA) + Live(bloodRingB);
        int drawsBefore = randCount;
        e->behaviour(e);
        counts[step] = Live(bloodRingA) + Live(bloodRingB) - before;
        EXPECT_EQ(randCount - drawsBefore, counts[step] * 7) << "seven draws a pixel, none for the count";
    }
    int want[10] = { 1, 1, 0, 0, 0, 0, 0, 0, 0, 23 };
    for (int i = 0; i < 10; i++) EXPECT_EQ(counts[i], want[i]) << "L = " << 9 - i;
    EXPECT_EQ(e->life, 0);
}

// FX_SAW_BLOOD sheds exactly 28 pixels, one a step during its first 28,
// on a circle of 48 about its owner.
TEST_F(BloodTest, SawBloodShedsTwentyEightPixelsOnACircle)
{
    Entity victim = {};
    victim.health = 100;
    victim.x = 600.0f;
    victim.y = 300.0f;
    fx_Spawn(&victim, FX_SAW_BLOOD, 0.0f, 0.0f, 0.0f, 0.0f);
    FxEmitter *e = nullptr;
    for (FxEmitter &x : emitterPool)
        if (x.life) e = &x;
    ASSERT_NE(e, nullptr);
    int shed[60] = {};
    for (int step = 0; step < 60; step++) {
        int before = Live(bloodRingA) + Live(bloodRingB);
        e->behaviour(e);
        shed[step] = Live(bloodRingA) + Live(bloodRingB) - before;
    }
    int total = 0;
    for (int step = 0; step < 60; step++) {
        EXPECT_EQ(shed[step], step < 28 ? 1 : 0) << step;
        total += shed[step];
    }
    EXPECT_EQ(total, 28);
    for (const BloodPixel *ring : { bloodRingA, bloodRingB })
        for (int i = 0; i < FX_RING_SIZE; i++)
            if (ring[i].life) {
                EXPECT_NEAR(hypotf(ring[i].x - 600.0f, ring[i].y - 300.0f), 48.0f, 0.01f);
            }
}

// An emitter whose owner has died sheds nothing and ends, but still flips
// the ring.
TEST_F(BloodTest, EmitterOfADeadOwnerEndsAfterItsFlip)
{
    Entity body = {};
    body.health = 100;
    fx_Spawn(&body, FX_WOUND, 0.0f, 0.0f, 1.0f, 1.0f);
    FxEmitter *e = nullptr;
    for (FxEmitter &x : emitterPool)
        if (x.life) e = &x;
    ASSERT_NE(e, nullptr);
    body.health = 0;
    int flip = bloodRingFlip;
    randCount = 0;
    e->behaviour(e);
    EXPECT_EQ(e->life, 0);
    EXPECT_EQ(bloodRingFlip, 1 - flip);
    EXPECT_EQ(randCount, 0);
}

// ---- the golden fight ------------------------------------------------------------

namespace {

class BloodFight : public GeneratedWorldTest {
};

const std::string BLOOD_GOLDEN = std::string(QG_TEST_FIXTURES) + "/blood_fight.txt";

// A behaviour as its place in this list: function addresses differ between
// builds, their meaning does not.
int32_t BehaviourIndex(const void *fn)
{
    const void *known[] = {
        (const void *)blood_UpdatePixel, (const void *)blood_UpdateStuck, (const void *)blood_UpdateSliding,
        (const void *)blood_UpdatePixelB, (const void *)blood_UpdateStuckB, (const void *)blood_UpdateSlidingB,
        (const void *)blood_UpdateDebris, (const void *)emitter_Kind1, (const void *)emitter_Kind3,
        (const void *)emitter_Kind4, (const void *)emitter_Kind6, (const void *)emitter_Kind7,
        (const void *)emitter_Kind9, (const void *)emitter_Kind10, (const void *)emitter_Kind11,
        (const void *)emitter_Kind12, (const void *)emitter_Kind15, (const void *)emitter_Kind16,
        (const void *)emitter_Kind17, (const void *)emitter_Kind18, (const void *)emitter_Kind19,
        (const void *)emitter_Kind20, (const void *)emitter_Kind21, (const void *)emitter_Kind31,
        (const void *)emitter_Kind32, (const void *)splat_AnimKind27, (const void *)splat_AnimKind28,
        (const void *)splat_AnimKind29, (const void *)splat_AnimKind30, (const void *)splat_AnimDrip,
    };
    for (int32_t i = 0; i < (int32_t)(sizeof known / sizeof known[0]); i++)
        if (known[i] == fn) return i;
    return fn ? -2 : -1;
}

struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void Word(uint32_t w)
    {
        for (int i = 0; i < 4; i++) {
            h ^= (w >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void Int(int32_t v) { Word((uint32_t)v); }
    void Float(float f)
    {
        uint32_t w;
        memcpy(&w, &f, 4);
        Word(w);
    }
};

int32_t OwnerRef(const Entity *p)
{
    if (!p) return -1;
    if (entityArray && p >= entityArray && p < entityArray + entityCount) return (int32_t)(p - entityArray);
    return -3;
}

uint64_t PoolHash()
{
    Fnv f;
    for (int32_t i = 0; i < FX_EMITTERS; i++) {
        const FxEmitter &e = emitterPool[i];
        if (!e.life) continue;
        f.Int(i), f.Int(e.life), f.Float(e.x), f.Float(e.y), f.Float(e.vx), f.Float(e.vy);
        f.Int(OwnerRef(e.owner)), f.Int(BehaviourIndex((const void *)e.behaviour));
    }
    for (int32_t i = 0; i < FX_SPLATS; i++) {
        const FxSplat &s = splatPool[i];
        if (!s.life) continue;
        f.Int(i), f.Int(s.life), f.Int(s.kind), f.Int(s.frame), f.Float(s.x), f.Float(s.y), f.Int(s.variant);
        f.Int(BehaviourIndex((const void *)s.behaviour));
    }
    for (const BloodPixel *ring : { bloodRingA, bloodRingB }) {
        for (int32_t i = 0; i < FX_RING_SIZE; i++) {
            const BloodPixel &p = ring[i];
            if (!p.life) continue;
            f.Int(i), f.Int(p.life), f.Int(p.frame), f.Int(p.size), f.Float(p.x), f.Float(p.y);
            f.Float(p.vx), f.Float(p.vy), f.Int(p.row), f.Int(p.otherRing == bloodRingA ? 0 : 1);
            f.Int(BehaviourIndex((const void *)p.behaviour));
        }
    }
    const int32_t cursors[] = { emitterCursor, splatCursor, bloodRingAWrite, bloodRingBWrite, bloodRingFlip,
                                bloodSkipToggle, debrisCounter, lastFlashVariant };
    for (int32_t c : cursors) f.Int(c);
    return f.h;
}

uint64_t MapGraphicHash()
{
    Fnv f;
    f.Int(mapWidth), f.Int(mapHeight);
    for (int64_t i = 0; i < (int64_t)mapWidth * mapHeight; i++) f.Int(mapGraphic[i]);
    return f.h;
}

// The fight: into the first shambler with swings and kicks, jumps with air
// swings, on to the second under the hanging spikes; 600 steps.
std::vector<ScriptStep> BloodFightScript()
{
    std::vector<ScriptStep> s;
    auto add = [&](int n, int8_t mx, int8_t my, int8_t jump, int8_t attack) {
        for (int i = 0; i < n; i++) s.push_back(ScriptStep{ mx, my, jump, attack });
    };
    add(40, 0, 0, 0, 0);
    add(26, 1, 0, 0, 0);
    for (int k = 0; k < 14; k++) {
        add(1, 0, 0, 0, 1);
        add(7, 0, 0, 0, 0);
    }
    for (int k = 0; k < 6; k++) {
        add(6, 1, 0, 1, 0);
        add(1, 1, 0, 0, 1);
        add(9, 0, 0, 0, 0);
    }
    for (int k = 0; k < 12; k++) {
        add(1, 0, 0, 0, 1);
        add(5, -1, 0, 0, 0);
    }
    add(60, 1, 0, 0, 0);
    for (int k = 0; k < 12; k++) {
        add(8, 1, 0, 0, 0);
        add(1, 1, 0, 0, 1);
        add(9, 0, 0, 0, 0);
    }
    s.resize(600, ScriptStep{});
    return s;
}

} // namespace

// A fixed fight on story level 1, and where its blood went: the random
// cursor and count, every live record of the effect pools and the stains of
// the graphic layer equal the kept values. QG_UPDATE_FIXTURES=1 rewrites
// them after a deliberate change to blood, effects or the fight.
TEST_F(BloodFight, SixHundredStepsOfFightingLeaveTheKeptBlood)
{
    gameState = GAME_STATE_LEVEL;
    levelAction = LEVEL_ACTION_NONE;
    level_Start(1, 1);
    ASSERT_NE(girl, nullptr);
    std::vector<int32_t> before(mapGraphic, mapGraphic + (size_t)mapWidth * mapHeight);
    int32_t mostPixels = 0;
    for (const ScriptStep &k : BloodFightScript()) {
        det_Step(k);
        mostPixels = std::max(mostPixels, Live(bloodRingA) + Live(bloodRingB));
    }
    det_ReleaseKeys();
    int32_t stained = 0;
    for (size_t i = 0; i < before.size(); i++) stained += mapGraphic[i] != before[i];
    EXPECT_GT(stained, 0) << "the fight stains the level";
    EXPECT_GT(mostPixels, 100);

    char text[256];
    snprintf(text, sizeof text, "randIndex %d\nrandCount %d\npools %016llx\nmapGraphic %016llx\nstained %d\n",
             (int)randIndex, (int)randCount, (unsigned long long)PoolHash(), (unsigned long long)MapGraphicHash(),
             (int)stained);
    if (getenv("QG_UPDATE_FIXTURES")) {
        ASSERT_TRUE(WriteFileText(BLOOD_GOLDEN, text)) << BLOOD_GOLDEN;
    }
    EXPECT_EQ(std::string(text), ReadFileText(BLOOD_GOLDEN));
}
