// fx_test.cpp — the effect pools: what each spawn kind makes and how many
// random values it takes, the ring flip, the slot search, the debris rhythm,
// the heroine's burst, the two draw passes and the generated sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "graphics/blood.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/image.h"
#include "runtime/rand.h"
#include "services/audio.h"

namespace {

int CountLive(const BloodPixel *ring)
{
    int n = 0;
    for (int i = 0; i < FX_RING_SIZE; i++) n += ring[i].life != 0;
    return n;
}

int CountEmitters()
{
    int n = 0;
    for (const FxEmitter &e : emitterPool) n += e.life != 0;
    return n;
}

int CountSplats()
{
    int n = 0;
    for (const FxSplat &s : splatPool) n += s.life != 0;
    return n;
}

std::vector<FxDrawCall> drawCalls;
void RecordDraw(const FxDrawCall *c) { drawCalls.push_back(*c); }

class FxTest : public ::testing::Test {
protected:
    Entity *savedGirl = nullptr;
    uint8_t savedIndex = 0;
    int32_t savedLevel = 0;

    void SetUp() override
    {
        savedGirl = girl;
        savedIndex = randIndex;
        savedLevel = currentLevel;
        girl = nullptr;
        currentLevel = 1;
        fx_Reset();
        drawCalls.clear();
    }
    void TearDown() override
    {
        fxDrawRecorder = nullptr;
        fx_Reset();
        girl = savedGirl;
        randIndex = savedIndex;
        currentLevel = savedLevel;
    }
    // Random values taken by one spawn from the table position start.
    uint32_t Spawn(int32_t kind, Entity *owner, uint8_t start, float vx = 1.0f, float vy = -2.0f)
    {
        randIndex = start;
        uint32_t before = randCount;
        fx_Spawn(owner, kind, 100.0f, 200.0f, vx, vy);
        EXPECT_EQ((uint8_t)(start + (randCount - before)), randIndex) << "the cursor and the count moved apart";
        return randCount - before;
    }
};

// What every kind makes from an empty pool, and exactly how many random
// values it takes. The debris counts follow from the table: randTable[0]
// is 41 (a low roll) and randTable[3] is 26500 (7 x 26500 / 32767 = 5).
TEST_F(FxTest, EverySpawnKindFillsItsPoolAndTakesItsDraws)
{
    struct Case {
        const char *name;
        int32_t kind;
        bool owner;
        uint8_t start;
        uint32_t draws;
        int emitters, splats, pixels;
        int32_t life;               // of the record made (emitter, splat or first pixel)
    };
    const Case cases[] = {
        { "shatter without a heroine", FX_GIRL_SHATTER, false, 0, 0, 0, 0, 0, 0 },
        { "gib trail: half the gib's age", FX_GIB_TRAIL, true, 0, 0, 1, 0, 0, 10 },
        { "gib trail without a gib", FX_GIB_TRAIL, false, 0, 0, 0, 0, 0, 0 },
        { "none 2", FX_NONE_2, true, 0, 0, 0, 0, 0, 0 },
        { "wound", FX_WOUND, true, 0, 0, 1, 0, 0, 40 },
        { "girl wound", FX_GIRL_WOUND, true, 0, 0, 1, 0, 0, 40 },
        { "none 5", FX_NONE_5, true, 0, 0, 0, 0, 0, 0 },
        { "burst", FX_BURST, true, 0, 0, 1, 0, 0, 5 },
        { "girl burst", FX_GIRL_BURST, true, 0, 0, 1, 0, 0, 5 },
        { "gib burst", FX_GIB_BURST, true, 0, 0, 1, 0, 0, 5 },
        { "spike side", FX_SPIKE_SIDE, true, 0, 0, 1, 0, 0, 5 },
        { "girl spike side", FX_GIRL_SPIKE_SIDE, true, 0, 0, 1, 0, 0, 5 },
        { "spike vertical", FX_SPIKE_VERTICAL, true, 0, 0, 1, 0, 0, 5 },
        { "girl spike vertical", FX_GIRL_SPIKE_VERTICAL, true, 0, 0, 1, 0, 0, 5 },
        { "none 13", FX_NONE_13, true, 0, 0, 0, 0, 0, 0 },
        { "none 14", FX_NONE_14, true, 0, 0, 0, 0, 0, 0 },
        { "girl hit", FX_GIRL_HIT, true, 0, 0, 1, 0, 0, 5 },
        { "splatter", FX_SPLATTER, false, 0, 0, 1, 0, 0, 5 },
        { "girl splatter", FX_GIRL_SPLATTER, false, 0, 0, 1, 0, 0, 5 },
        { "drip row", FX_DRIP_ROW, false, 0, 0, 1, 0, 0, 60 },
        { "girl drip row", FX_GIRL_DRIP_ROW, false, 0, 0, 1, 0, 0, 60 },
        { "drip column", FX_DRIP_COLUMN, false, 0, 0, 1, 0, 0, 60 },
        { "girl drip column", FX_GIRL_DRIP_COLUMN, false, 0, 0, 1, 0, 0, 60 },
        { "none 22", FX_NONE_22, true, 0, 0, 0, 0, 0, 0 },
        { "none 23", FX_NONE_23, true, 0, 0, 0, 0, 0, 0 },
        { "debris, low roll", FX_DEBRIS, false, 0, 1, 0, 0, 0, 0 },
        { "debris, roll of 5: one chip", FX_DEBRIS, false, 3, 7, 0, 0, 1, -1 },
        { "debris few: 1 + 0 chips", FX_DEBRIS_FEW, false, 0, 7, 0, 0, 1, -1 },
        { "debris fast: 4 + 0 chips", FX_DEBRIS_FAST, false, 0, 25, 0, 0, 4, -1 },
        { "puff", FX_PUFF, false, 0, 0, 0, 1, 0, 48 },
        { "hit flash: one draw for its turn", FX_HIT_FLASH, false, 0, 1, 0, 1, 0, 12 },
        { "impact", FX_IMPACT, false, 0, 0, 0, 1, 0, 18 },
        { "blocked mark", FX_BLOCKED_MARK, false, 0, 0, 0, 1, 0, 6 },
        { "saw blood", FX_SAW_BLOOD, true, 0, 0, 1, 0, 0, 60 },
        { "girl saw blood", FX_GIRL_SAW_BLOOD, true, 0, 0, 1, 0, 0, 60 },
        { "saw blood without a victim", FX_SAW_BLOOD, false, 0, 0, 0, 0, 0, 0 },
        { "floor splash: three drops, two draws each", FX_FLOOR_SPLASH, false, 0, 6, 0, 0, 3, 240 },
        { "kind 34", 34, true, 0, 0, 0, 0, 0, 0 },
        { "negative kind", -1, true, 0, 0, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx_Reset();
        Entity owner = {};
        owner.health = 20;
        owner.x = 500.0f;
        owner.y = 600.0f;
        EXPECT_EQ(c.draws, Spawn(c.kind, c.owner ? &owner : nullptr, c.start));
        EXPECT_EQ(c.emitters, CountEmitters());
        EXPECT_EQ(c.splats, CountSplats());
        EXPECT_EQ(c.pixels, CountLive(bloodRingA) + CountLive(bloodRingB));
        EXPECT_EQ(1, bloodRingFlip);
        if (c.emitters) {
            EXPECT_EQ(c.life, emitterPool[1].life);
        }
        if (c.splats) {
            EXPECT_EQ(c.life, splatPool[1].life);
        }
        if (c.pixels && c.life > 0) {
            EXPECT_EQ(c.life, bloodRingB[0].life);
        }
    }
}

TEST_F(FxTest, EmittersStoreTheirFollowPointAndVelocity)
{
    Entity saw = {};
    saw.x = 321.0f;
    saw.y = 654.0f;
    fx_Spawn(&saw, FX_SAW_BLOOD, 1.0f, 2.0f, 3.0f, 4.0f);
    const FxEmitter &e = emitterPool[1];
    EXPECT_EQ(&saw, e.owner);
    EXPECT_FLOAT_EQ(321.0f, e.x);
    EXPECT_FLOAT_EQ(654.0f, e.y);
    EXPECT_EQ(0.0f, e.vx);
    EXPECT_EQ(emitter_Kind31, e.behaviour);

    fx_Spawn(&saw, FX_GIRL_DRIP_COLUMN, 10.0f, 20.0f, -0.5f, 7.0f);
    const FxEmitter &d = emitterPool[2];
    EXPECT_EQ(nullptr, d.owner);
    EXPECT_FLOAT_EQ(-1.0f, d.vx);
    EXPECT_EQ(0.0f, d.vy);
    EXPECT_EQ(emitter_Kind21, d.behaviour);

    fx_Spawn(&saw, FX_GIB_BURST, 5.0f, 6.0f, 7.0f, 8.0f);
    EXPECT_EQ(emitter_Kind6, emitterPool[3].behaviour);
    EXPECT_EQ(&saw, emitterPool[3].owner);
    EXPECT_FLOAT_EQ(5.0f, emitterPool[3].x);
    EXPECT_FLOAT_EQ(8.0f, emitterPool[3].vy);
}

// The ring of the next pixels alternates with every call, whatever its kind.
TEST_F(FxTest, EveryCallFlipsTheRing)
{
    randIndex = 0;
    fx_Spawn(nullptr, FX_DEBRIS_FAST, 0, 0, 0, 0);   // flip 1: ring B
    EXPECT_EQ(1, bloodRingFlip);
    EXPECT_EQ(4, CountLive(bloodRingB));
    EXPECT_EQ(0, CountLive(bloodRingA));
    EXPECT_EQ(bloodRingA, bloodRingB[0].otherRing);
    EXPECT_EQ(&bloodRingAWrite, bloodRingB[0].otherWrite);
    EXPECT_EQ(4, bloodRingBWrite);

    fx_Spawn(nullptr, FX_NONE_13, 0, 0, 0, 0);       // flip 0
    fx_Spawn(nullptr, 99, 0, 0, 0, 0);               // flip 1
    EXPECT_EQ(1, bloodRingFlip);
    randIndex = 0;
    fx_Spawn(nullptr, FX_DEBRIS_FEW, 0, 0, 0, 0);    // flip 0: ring A
    EXPECT_EQ(0, bloodRingFlip);
    EXPECT_EQ(1, CountLive(bloodRingA));
    EXPECT_EQ(bloodRingB, bloodRingA[0].otherRing);
    EXPECT_EQ(4, bloodRingBWrite);
    EXPECT_EQ(1, bloodRingAWrite);
}

// The unconditional writers overwrite the oldest pixels; the polite floor
// splash drops a drop at a live slot and, every other time, stays there.
TEST_F(FxTest, RingWritersMeetLivePixelsByTheirRules)
{
    bloodRingFlip = 1;   // the next spawn writes ring A
    for (BloodPixel &p : bloodRingA) p.life = 7;
    randIndex = 0;
    uint32_t before = randCount;
    fx_Spawn(nullptr, FX_FLOOR_SPLASH, 0, 0, 1, 1);
    EXPECT_EQ(before, randCount) << "dropped drops take no draws";
    // Toggle 0 -> 1 stays, 1 -> 0 moves on, 0 -> 1 stays.
    EXPECT_EQ(1, bloodRingAWrite);
    EXPECT_EQ(1, bloodSkipToggle);

    bloodRingFlip = 1;
    fx_Spawn(nullptr, FX_DEBRIS_FAST, 0, 0, 0, 0);
    EXPECT_EQ(FX_RING_SIZE, CountLive(bloodRingA));
    EXPECT_EQ(blood_UpdateDebris, bloodRingA[1].behaviour);
    EXPECT_EQ(PIXEL_ROW_DEBRIS, bloodRingA[1].row);
    EXPECT_EQ(5, bloodRingAWrite);

    // The emitter rule overwrites every other time and always moves on.
    bloodSkipToggle = 0;
    int32_t w = 10;
    EXPECT_NE(nullptr, fx_RingTake(bloodRingA, &w, RING_EMITTER));
    EXPECT_EQ(11, w);
    EXPECT_EQ(nullptr, fx_RingTake(bloodRingA, &w, RING_EMITTER));
    EXPECT_EQ(12, w);
    w = FX_RING_SIZE - 1;
    EXPECT_NE(nullptr, fx_RingTake(bloodRingA, &w, RING_UNCONDITIONAL));
    EXPECT_EQ(0, w) << "the index wraps";
}

TEST_F(FxTest, FloorSplashRowFollowsTheWriteIndex)
{
    bloodRingFlip = 1;
    bloodRingAWrite = 3;
    randIndex = 0;
    fx_Spawn(nullptr, FX_FLOOR_SPLASH, 50.0f, 60.0f, 10.0f, -5.0f);
    EXPECT_EQ(0, bloodRingA[3].row);
    EXPECT_EQ(1, bloodRingA[4].row);
    EXPECT_EQ(0, bloodRingA[5].row);
    // Drop 1 goes left, drop 2 right, both up from a downward hit.
    // randTable[0..1] = 41, 18467: (8 + 0) x 0.4 = 3.2; (2 + 6) x -5 x 0.1 = -4.
    EXPECT_FLOAT_EQ(0.3f * 10.0f - 3.2f, bloodRingA[3].vx);
    EXPECT_FLOAT_EQ(-4.0f, bloodRingA[3].vy);
    EXPECT_GT(bloodRingA[4].vx, 3.0f);
    EXPECT_EQ(blood_UpdatePixel, bloodRingA[5].behaviour);
    EXPECT_EQ(6, bloodRingAWrite);
}

// The search starts after the cursor and never looks at the cursor's own
// slot; the cursor moves on by one whatever happened.
TEST_F(FxTest, SlotSearchSkipsTheCursorSlotAndMovesOn)
{
    for (FxEmitter &e : emitterPool) e.life = 100;
    emitterCursor = 500;
    emitterPool[500].life = 0;
    Entity owner = {};
    fx_Spawn(&owner, FX_WOUND, 0, 0, 0, 0);
    EXPECT_EQ(0, emitterPool[500].life) << "dropped: the only free slot is the cursor's";
    EXPECT_EQ(501, emitterCursor);
    fx_Spawn(&owner, FX_WOUND, 0, 0, 0, 0);
    EXPECT_EQ(40, emitterPool[500].life) << "found from the next cursor";
    EXPECT_EQ(502, emitterCursor);

    for (FxSplat &s : splatPool) s.life = 0;
    splatCursor = FX_SPLATS - 1;
    fx_Spawn(nullptr, FX_PUFF, 0, 0, 0, 0);
    EXPECT_EQ(48, splatPool[0].life) << "the search wraps";
    EXPECT_EQ(0, splatCursor);
}

// From a reset, five FX_DEBRIS calls with low rolls make nothing and the
// sixth makes exactly one chip.
TEST_F(FxTest, DebrisComesAtLeastEverySixthCall)
{
    int start = -1;
    for (int i = 0; i < RAND_TABLE_SIZE && start < 0; i++) {
        bool low = true;
        for (int k = 0; k < 6; k++) low = low && 7 * randTable[(i + k) % RAND_TABLE_SIZE] / 32767 < 5;
        if (low) start = i;
    }
    ASSERT_GE(start, 0);
    randIndex = (uint8_t)start;
    for (int call = 1; call <= 5; call++) {
        fx_Spawn(nullptr, FX_DEBRIS, 0, 0, 0, 0);
        EXPECT_EQ(0, CountLive(bloodRingA) + CountLive(bloodRingB)) << "call " << call;
        EXPECT_EQ(call, debrisCounter);
    }
    uint32_t before = randCount;
    fx_Spawn(nullptr, FX_DEBRIS, 0, 0, 0, 0);
    EXPECT_EQ(1, CountLive(bloodRingA) + CountLive(bloodRingB));
    EXPECT_EQ(0, debrisCounter);
    EXPECT_EQ(7u, randCount - before);
}

TEST_F(FxTest, HitFlashNeverRepeatsItsTurn)
{
    randIndex = 0;
    int32_t prev = lastFlashVariant;
    for (int i = 0; i < 300; i++) {
        for (FxSplat &s : splatPool) s.life = 0;
        fx_Spawn(nullptr, FX_HIT_FLASH, 0, 0, 0, 0);
        const FxSplat &s = splatPool[splatCursor];
        ASSERT_EQ(SPLAT_HIT_FLASH, s.kind);
        EXPECT_NE(prev, s.variant);
        EXPECT_EQ(lastFlashVariant, s.variant);
        prev = s.variant;
    }
}

// A velocity without a length keeps its emitter and its draws, and takes a
// fixed direction: nothing downstream meets a NaN.
TEST_F(FxTest, SplatterWithoutVelocityKeepsAFiniteSpeedOfThree)
{
    const float cases[][2] = { { 0.0f, 0.0f }, { -0.0f, 0.0f }, { NAN, 1.0f }, { INFINITY, 0.0f }, { 3e38f, 3e38f },
                               { 6.0f, 8.0f } };
    for (const auto &v : cases) {
        SCOPED_TRACE(std::to_string(v[0]) + ", " + std::to_string(v[1]));
        fx_Reset();
        EXPECT_EQ(0u, Spawn(FX_GIRL_SPLATTER, nullptr, 0, v[0], v[1]));
        const FxEmitter &e = emitterPool[1];
        ASSERT_EQ(5, e.life);
        ASSERT_TRUE(std::isfinite(e.vx) && std::isfinite(e.vy));
        EXPECT_NEAR(3.0f, std::sqrt(e.vx * e.vx + e.vy * e.vy), 1e-5f);
    }
    EXPECT_FLOAT_EQ(1.8f, emitterPool[1].vx);
    EXPECT_FLOAT_EQ(2.4f, emitterPool[1].vy);
}

// A pixel or splat whose position is not finite is not drawn (it has no
// screen position), and fx_Trunc refuses what an int cannot hold.
TEST_F(FxTest, NonFinitePositionsAreNeverTurnedIntoInts)
{
    int32_t out = 7;
    EXPECT_FALSE(fx_Trunc(NAN, &out));
    EXPECT_EQ(0, out);
    EXPECT_FALSE(fx_Trunc(INFINITY, &out));
    EXPECT_FALSE(fx_Trunc(-3e9f, &out));
    EXPECT_TRUE(fx_Trunc(-2.9f, &out));
    EXPECT_EQ(-2, out);

    bloodRingA[0] = BloodPixel{ 10, 0, 1, NAN, 5.0f, 0, 0, 0, nullptr, nullptr, blood_UpdatePixel };
    bloodRingA[1] = BloodPixel{ 10, 0, 1, 5.0f, INFINITY, 0, 0, 0, nullptr, nullptr, blood_UpdatePixel };
    bloodRingA[2] = BloodPixel{ 10, 0, 1, 1e30f, 5.0f, 0, 0, 0, nullptr, nullptr, blood_UpdatePixel };
    splatPool[0] = FxSplat{ 5, SPLAT_PUFF, 0, NAN, 0.0f, 0, splat_AnimKind27 };
    fxDrawRecorder = RecordDraw;
    fx_Draw(0, 0);
    EXPECT_TRUE(drawCalls.empty());
}

// The blocked mark is drawn by the late pass only, everything else by the
// first; positions are the world point at 0.75 less the camera, one lower.
TEST_F(FxTest, LatePassDrawsOnlyTheBlockedMark)
{
    fx_Spawn(nullptr, FX_BLOCKED_MARK, 400.0f, 300.0f, 0, 0);
    fx_Spawn(nullptr, FX_PUFF, 401.0f, 301.0f, 0, 0);
    fx_Update();   // the splats step to their first frame
    // Pixels placed after the step: off any map they would not survive one.
    bloodRingB[7] = BloodPixel{ 5, 2, 2, 40.0f, 80.0f, 0, 0, 3, bloodRingA, &bloodRingAWrite, blood_UpdatePixelB };
    bloodRingA[7] = BloodPixel{ 5, 0, 1, 41.0f, 81.0f, 0, 0, 1, bloodRingB, &bloodRingBWrite, blood_UpdatePixel };
    bloodRingA[3] = BloodPixel{ 5, 12, 1, 0.0f, 0.0f, 0, 0, 12, bloodRingB, &bloodRingBWrite, blood_UpdateDebris };
    fxDrawRecorder = RecordDraw;

    fx_Draw(10, 20);
    ASSERT_EQ(4u, drawCalls.size());
    EXPECT_EQ(0, drawCalls[0].isPixel);
    EXPECT_EQ(144 * SPLAT_PUFF + splatPool[2].frame, drawCalls[0].list);
    EXPECT_EQ(300 - 10, drawCalls[0].x);        // trunc(0.75 x 401) = 300
    EXPECT_EQ(1 + 225 - 20, drawCalls[0].y);    // trunc(0.75 x 301) = 225
    // Pixels slot by slot, ring B before ring A.
    EXPECT_EQ(1, drawCalls[1].isPixel);
    EXPECT_EQ(13 * 12 + 12, drawCalls[1].list);
    EXPECT_EQ(13 * 3 + 2, drawCalls[2].list);
    EXPECT_EQ(6, drawCalls[2].size);
    EXPECT_EQ(30 - 10, drawCalls[2].x);
    EXPECT_EQ(1 + 60 - 20, drawCalls[2].y);
    EXPECT_EQ(13 * 1 + 0, drawCalls[3].list);

    drawCalls.clear();
    fx_DrawLate(10, 20);
    ASSERT_EQ(1u, drawCalls.size());
    EXPECT_EQ(144 * SPLAT_BLOCKED_MARK + 0 + 0, drawCalls[0].list);
    EXPECT_EQ(300 - 10, drawCalls[0].x);
    EXPECT_EQ(1 + 225 - 20, drawCalls[0].y);
}

TEST_F(FxTest, UpdateAgesSplatsIntoTheirFrames)
{
    fx_Spawn(nullptr, FX_IMPACT, 0, 0, 0, 0);
    fx_Spawn(nullptr, FX_BLOCKED_MARK, 0, 0, 0, 0);
    splat_SpawnDrip(SPLAT_DRIP_SMALL, 100.0f, 100.0f, 3);
    EXPECT_EQ(0, splatPool[0].frame);
    EXPECT_FLOAT_EQ(94.0f, splatPool[0].x);
    EXPECT_FLOAT_EQ(82.0f, splatPool[0].y);
    for (int step = 1; step <= 6; step++) {
        fx_Update();
        EXPECT_EQ(5 - (18 - step) / 3, splatPool[1].frame);
        EXPECT_EQ(5 - (6 - step), splatPool[2].frame);
    }
    EXPECT_EQ(0, splatPool[2].life) << "the blocked mark lasts six steps";
    EXPECT_EQ(7 - (22 >> 2), splatPool[0].frame);
}

// The heroine's burst: three pixels per opaque sprite pixel, her colours by
// the red value, mirrored with her facing, and never a read past the kept
// pixels (whose rows are as long as the kept buffer, not the file).
class ShatterTest : public FxTest {
protected:
    Entity heroine = {};
    SpriteFrame frame = {};
    SpriteFrame *savedTable = nullptr;
    int32_t savedCount = 0;
    LoadedImage savedSheet = {};
    int32_t savedW = 0, savedH = 0;
    uint8_t *pixels = nullptr;
    static constexpr int ACTION = 64;
    static constexpr int SLOT = OBJ_GIRL * AN_ACTION_MAX + ACTION;

    void SetUp() override
    {
        FxTest::SetUp();
        savedTable = frameTable[SLOT];
        savedCount = frameCounts[SLOT];
        savedSheet = framesSheet;
        savedW = framesSheetBufW;
        savedH = framesSheetBufH;
        frameTable[SLOT] = &frame;
        frameCounts[SLOT] = 1;
        heroine.type = OBJ_GIRL;
        heroine.action = ACTION;
        girl = &heroine;
        sfxRequest[SND_GIRLSPLASHDEATH] = 0;
    }
    void TearDown() override
    {
        frameTable[SLOT] = savedTable;
        frameCounts[SLOT] = savedCount;
        framesSheet = savedSheet;
        framesSheetBufW = savedW;
        framesSheetBufH = savedH;
        free(pixels);
        FxTest::TearDown();
    }
    // A kept sheet of exactly w x h pixels (a heap block of that size, so a
    // read past it is caught by the sanitizer build), file width fileW.
    void Sheet(int w, int h, int fileW)
    {
        pixels = (uint8_t *)calloc((size_t)w * h * 4, 1);
        framesSheet = { pixels, fileW, h };
        framesSheetBufW = w;
        framesSheetBufH = h;
    }
    void Paint(int x, int y, uint8_t r, uint8_t g)
    {
        uint8_t *p = pixels + ((size_t)y * framesSheetBufW + x) * 4;
        p[0] = r;
        p[1] = g;
        p[3] = 255;
    }
};

TEST_F(ShatterTest, OpaquePixelsBurstIntoThreeOfHerColours)
{
    Sheet(8, 4, 8);
    Paint(3, 1, 255, 0);     // row 4
    Paint(4, 2, 91, 0);      // R ~ 90: row 9
    Paint(5, 2, 20, 0);      // no match: row 11
    frame.srcX = 3; frame.srcY = 1; frame.srcW = 3; frame.srcH = 2;
    frame.anchorX = -2; frame.anchorY = -5;
    randIndex = 0;
    uint32_t before = randCount;
    fx_Spawn(nullptr, FX_GIRL_SHATTER, 100.0f, 200.0f, 1.0f, -1.0f);
    EXPECT_EQ(1, sfxRequest[SND_GIRLSPLASHDEATH]);
    EXPECT_EQ(9 * 5u, randCount - before) << "size and four for the flight, per pixel";
    ASSERT_EQ(9, CountLive(bloodRingB));
    const int rows[9] = { 4, 4, 4, 9, 9, 9, 11, 11, 11 };
    for (int i = 0; i < 9; i++) {
        const BloodPixel &p = bloodRingB[i];
        EXPECT_EQ(rows[i], p.row) << i;
        EXPECT_EQ(240, p.life);
        EXPECT_EQ(blood_UpdatePixelB, p.behaviour);
        EXPECT_GE(p.size, 1);
        EXPECT_LE(p.size, 4);
        EXPECT_LT(p.vy, -1.0f + 0.001f) << "flung upward";
    }
    // randTable[0] = 41: size 1 + 0.
    EXPECT_EQ(1, bloodRingB[0].size);
    EXPECT_FLOAT_EQ(100.0f + 4.0f * (-2 + 0), bloodRingB[0].x);
    EXPECT_FLOAT_EQ(200.0f + 4.0f * (-5 + 0), bloodRingB[0].y);
    EXPECT_FLOAT_EQ(100.0f + 4.0f * (-2 + 2), bloodRingB[6].x);
    EXPECT_FLOAT_EQ(200.0f + 4.0f * (-5 + 1), bloodRingB[6].y);

    fx_Reset();
    heroine.facing = 1;
    fx_Spawn(nullptr, FX_GIRL_SHATTER, 100.0f, 200.0f, 0, 0);
    EXPECT_FLOAT_EQ(100.0f + 4.0f * (-2 + 3 + 3 - 3), bloodRingB[0].x) << "mirrored";
    EXPECT_FLOAT_EQ(100.0f + 4.0f * (-2 + 3 + 3 - 5), bloodRingB[6].x);
}

TEST_F(ShatterTest, ReadsTheKeptBufferByItsOwnRowLength)
{
    // A sheet shrunk to 4 x 4 from a file 8 wide, with a frame that claims
    // more than the buffer holds: only the buffer's own pixels are read.
    Sheet(4, 4, 8);
    Paint(1, 1, 230, 0);
    Paint(3, 3, 145, 0);
    frame.srcX = 0; frame.srcY = 0; frame.srcW = 8; frame.srcH = 6;
    fx_Spawn(nullptr, FX_GIRL_SHATTER, 0, 0, 0, 0);
    ASSERT_EQ(6, CountLive(bloodRingB));
    EXPECT_EQ(5, bloodRingB[0].row);
    EXPECT_FLOAT_EQ(4.0f, bloodRingB[0].x);
    EXPECT_FLOAT_EQ(4.0f, bloodRingB[0].y);
    EXPECT_EQ(6, bloodRingB[3].row);
    EXPECT_FLOAT_EQ(12.0f, bloodRingB[3].y);

    fx_Reset();
    frame.srcX = -3; frame.srcY = 2; frame.srcW = 2; frame.srcH = 100;
    fx_Spawn(nullptr, FX_GIRL_SHATTER, 0, 0, 0, 0);
    EXPECT_EQ(0, CountLive(bloodRingB)) << "a frame wholly left of the sheet reads nothing";
}

TEST_F(ShatterTest, TransparentFrameStillCallsForTheSound)
{
    Sheet(4, 4, 4);
    frame.srcW = 4; frame.srcH = 4;
    uint32_t before = randCount;
    fx_Spawn(nullptr, FX_GIRL_SHATTER, 0, 0, 0, 0);
    EXPECT_EQ(1, sfxRequest[SND_GIRLSPLASHDEATH]);
    EXPECT_EQ(0, CountLive(bloodRingB));
    EXPECT_EQ(before, randCount);
}

// The colour rows of the burst on the levels with their own heroine palettes.
TEST(FxShatterRows, LevelPalettesPickTheFirstMatchingRow)
{
    struct Case { int level, r, g, row; };
    const Case cases[] = {
        { 12, 67, 0, 4 }, { 12, 255, 0, 5 },
        { 13, 255, 221, 5 }, { 13, 255, 128, 9 }, { 13, 253, 0, 10 }, { 13, 72, 0, 4 }, { 13, 10, 0, 11 },
        { 14, 254, 0, 4 }, { 14, 1, 0, 5 }, { 14, 113, 0, 7 }, { 14, 115, 0, 10 },
        { 1, 231, 0, 5 }, { 1, 58, 0, 10 }, { 1, 100, 0, 11 },
    };
    Entity heroine = {};
    SpriteFrame frame = {};
    frame.srcW = 1;
    frame.srcH = 1;
    const int slot = OBJ_GIRL * AN_ACTION_MAX + 64;
    SpriteFrame *savedTable = frameTable[slot];
    int32_t savedCount = frameCounts[slot];
    LoadedImage savedSheet = framesSheet;
    int32_t savedW = framesSheetBufW, savedH = framesSheetBufH, savedLevel = currentLevel;
    Entity *savedGirl = girl;
    frameTable[slot] = &frame;
    frameCounts[slot] = 1;
    heroine.action = 64;
    girl = &heroine;
    uint8_t px[4] = { 0, 0, 0, 255 };
    framesSheet = { px, 1, 1 };
    framesSheetBufW = framesSheetBufH = 1;
    for (const Case &c : cases) {
        fx_Reset();
        currentLevel = c.level;
        px[0] = (uint8_t)c.r;
        px[1] = (uint8_t)c.g;
        fx_Spawn(nullptr, FX_GIRL_SHATTER, 0, 0, 0, 0);
        EXPECT_EQ(c.row, bloodRingB[0].row) << "level " << c.level << " R " << c.r << " G " << c.g;
    }
    fx_Reset();
    frameTable[slot] = savedTable;
    frameCounts[slot] = savedCount;
    framesSheet = savedSheet;
    framesSheetBufW = savedW;
    framesSheetBufH = savedH;
    currentLevel = savedLevel;
    girl = savedGirl;
}

TEST(FxSheets, SplatPicturesAreWhereTheTableCutsThem)
{
    SplatQuad q;
    EXPECT_FALSE(fx_SplatQuad(SPLAT_DRIP_SMALL, 0, 7, &q)) << "a drip's last frames have no picture";
    EXPECT_FALSE(fx_SplatQuad(SPLAT_DRIP_MEDIUM, 12, 0, &q));
    EXPECT_FALSE(fx_SplatQuad(SPLAT_HIT_FLASH, 4, 0, &q));
    EXPECT_FALSE(fx_SplatQuad(SPLAT_IMPACT, 1, 0, &q));
    EXPECT_FALSE(fx_SplatQuad(SPLAT_KIND_COUNT, 0, 0, &q));
    ASSERT_TRUE(fx_SplatQuad(SPLAT_HIT_FLASH, 1, 2, &q));
    EXPECT_EQ(175.0f, q.u0);
    EXPECT_EQ(261.0f, q.u1);
    ASSERT_TRUE(fx_SplatQuad(SPLAT_HIT_FLASH, 2, 2, &q));
    EXPECT_EQ(261.0f, q.u0) << "variants 2 and 3 are mirrored";
    EXPECT_EQ(175.0f, q.u1);
    ASSERT_TRUE(fx_SplatQuad(SPLAT_DRIP_LARGE, 11, 8, &q));
    EXPECT_EQ(290.0f, q.v0);
    EXPECT_EQ(300.0f, q.v1);

    fx_BuildPixelCells(PARTICLE_SHEET_W, PARTICLE_SHEET_H);
    const float *t = pixelTexCoords[13 * 12 + 12];
    EXPECT_FLOAT_EQ(37.0f / 64.0f, t[0]);
    EXPECT_FLOAT_EQ(39.0f / 64.0f, t[2]);
    EXPECT_FLOAT_EQ(39.0f / 64.0f, t[5]);
}

// The generated sheets have the sizes the loader cuts from and a picture in
// every rectangle it cuts.
TEST(FxSheets, GeneratedSheetsFillEveryCutRectangle)
{
    std::string dir = QG_CONTENT_DIR;
    uint8_t *px = nullptr;
    int32_t w, h, uw, uh;
    ASSERT_EQ(0, image_Load((dir + "/Content/LevelSpecific/effect_sheet0.png").c_str(), &px, &w, &h, &uw, &uh));
    ASSERT_EQ(EFFECT_SHEET_W, w);
    ASSERT_EQ(EFFECT_SHEET_H, h);
    ASSERT_EQ(w, uw);
    for (int kind = 0; kind < SPLAT_KIND_COUNT; kind++) {
        for (int v = 0; v < SPLAT_VARIANTS; v++) {
            for (int f = 0; f < SPLAT_FRAMES; f++) {
                SplatQuad q;
                if (!fx_SplatQuad(kind, v, f, &q)) continue;
                int x0 = (int)std::fmin(q.u0, q.u1), x1 = (int)std::fmax(q.u0, q.u1);
                int alpha = 0;
                for (int y = (int)q.v0; y < (int)q.v1; y++)
                    for (int x = x0; x < x1; x++) alpha += px[((size_t)y * w + x) * 4 + 3];
                EXPECT_GT(alpha, 0) << "kind " << kind << " variant " << v << " frame " << f;
            }
        }
    }
    free(px);

    ASSERT_EQ(0, image_Load((dir + "/Content/LevelSpecific/particle_sheet0.png").c_str(), &px, &w, &h, &uw, &uh));
    EXPECT_EQ(PARTICLE_SHEET_W, w);
    EXPECT_EQ(PARTICLE_SHEET_H, h);
    for (int row = 0; row < PARTICLE_ROWS; row++)
        for (int col = 0; col < PARTICLE_COLUMNS; col++)
            EXPECT_GT(px[((size_t)(3 * row + 1) * w + 3 * col + 1) * 4 + 3], 0) << row << ", " << col;
    free(px);
}

}  // namespace

// The update visits only the slots marked live; a record written behind the
// walk (ring B is walked before ring A, so a pixel of A that spawns into B
// lands behind it, as does one written into an earlier slot of the same
// ring) must still run on the next step, and one written ahead of the walk
// runs in the same step, whether in the same 64-slot word or a later one.
namespace {
int32_t childRuns = 0;
int32_t childSlot = 0;
void Child(BloodPixel *p, int32_t) { childRuns++; p->life -= 1; }
void SpawnInto(BloodPixel *ring, int32_t *write)
{
    *write = childSlot;
    BloodPixel *c = fx_RingTake(ring, write, RING_UNCONDITIONAL);
    c->life = 5;
    c->behaviour = Child;
}
void SpawnIntoB(BloodPixel *p, int32_t) { SpawnInto(bloodRingB, &bloodRingBWrite); p->life = 0; }
void SpawnIntoA(BloodPixel *p, int32_t) { SpawnInto(bloodRingA, &bloodRingAWrite); p->life = 0; }
} // namespace

TEST_F(FxTest, RecordsWrittenDuringTheWalkRunWhereverTheyLand)
{
    struct Case { const char *name; int32_t parent; PixelFn spawner; int32_t child; int32_t sameStep; };
    const Case cases[] = {
        { "into the ring already walked: next step", 3000, SpawnIntoB, 3001, 0 },
        { "ahead in the same word: this step", 3000, SpawnIntoA, 3001, 1 },
        { "ahead in the word's last slot: this step", 3000, SpawnIntoA, 3007, 1 },
        { "ahead in a later word: this step", 63, SpawnIntoA, 64, 1 },
        { "ahead in the ring's last slot: this step", 100, SpawnIntoA, FX_RING_SIZE - 1, 1 },
        { "behind in the same word: next step", 3001, SpawnIntoA, 3000, 0 },
        { "behind in an earlier word: next step", 64, SpawnIntoA, 63, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx_Reset();
        bloodRingAWrite = c.parent;
        BloodPixel *p = fx_RingTake(bloodRingA, &bloodRingAWrite, RING_UNCONDITIONAL);
        p->life = 9;
        p->behaviour = c.spawner;
        childSlot = c.child;
        childRuns = 0;
        fx_Update();
        EXPECT_EQ(childRuns, c.sameStep);
        fx_Update();
        EXPECT_EQ(childRuns, c.sameStep + 1);
        for (int i = 0; i < 10; i++) fx_Update();
        EXPECT_EQ(childRuns, 5) << "the child runs out its life";
    }
}
