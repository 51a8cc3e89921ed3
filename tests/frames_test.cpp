// Sprite frames without a window: parsing frameData.bin, its malformed
// forms, the frames gameplay reads by number, the mirrored boxes of the
// generated content, the draw order from the grid and the trail alphas.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gameplay/entity.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/entity_check.h"
#include "support/temp_dir.h"

namespace {

const char *kPath = "Content/frameData.bin";

// One frame record: every field distinct so a misplaced word shows.
void WriteRecord(ByteWriter *w, int t, int a, int seed, int duration)
{
    bytes_WriteI32(w, t);
    bytes_WriteI32(w, a);
    for (int k = 2; k < 27; k++) bytes_WriteI32(w, seed * 100 + k);
    bytes_WriteI32(w, duration);
    bytes_WriteI32(w, seed * 100 + 28);
    bytes_WriteI32(w, seed * 100 + 29);
}

// A whole file: count(t, a) frames at every (type, action), each of
// duration(t, a, f) ticks.
template <typename Count, typename Duration>
std::vector<uint8_t> BuildFile(int types, int actions, Count count, Duration duration)
{
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, types);
    bytes_WriteI32(&w, actions);
    for (int t = 0; t < FR_MAX_TYPES; t++)
        for (int a = 0; a < AN_ACTION_MAX; a++) {
            int n = count(t, a);
            bytes_WriteI32(&w, n);
            for (int f = 0; f < n; f++) WriteRecord(&w, t, a, f + 1, duration(t, a, f));
        }
    std::vector<uint8_t> out(w.data, w.data + w.size);
    bytes_WriterFree(&w);
    return out;
}

// Enough frames everywhere for every fixed frame number gameplay reads.
int FullCount(int t, int a)
{
    int n = 0;
    for (int k = 0; k < frameRequirementCount; k++)
        if (frameRequirements[k].type == t && frameRequirements[k].action == a && frameRequirements[k].minFrames > n)
            n = frameRequirements[k].minFrames;
    return n;
}

std::vector<uint8_t> GeneratedFrameData()
{
    uint8_t *data = nullptr;
    size_t size = 0;
    std::string path = std::string(QG_CONTENT_DIR) + "/Content/frameData.bin";
    EXPECT_TRUE(bytes_LoadFile(path.c_str(), &data, &size, 64u << 20)) << path;
    std::vector<uint8_t> out(data, data + size);
    bytes_FreeFile(data);
    return out;
}

int TotalFrames()
{
    int n = 0;
    for (int i = 0; i < FR_MAX_TYPES * AN_ACTION_MAX; i++) n += frameCounts[i];
    return n;
}

bool TablesEmpty()
{
    for (int i = 0; i < FR_MAX_TYPES * AN_ACTION_MAX; i++)
        if (frameCounts[i] || frameTable[i] || frameLists[i][0] || frameLists[i][1]) return false;
    return true;
}

class FrameData : public ::testing::Test {
protected:
    TempDir dir;
    std::string log;

    void SetUp() override
    {
        log = dir.path + "/errorLog.txt";
        logFilePath = log.c_str();
        gameState = GAME_STATE_FRONT_END;
    }
    void TearDown() override
    {
        frames_ReleaseTables(false);
        logFilePath = "errorLog.txt";
        gameState = GAME_STATE_FRONT_END;
    }
    std::string Log() { return ReadFileText(log); }
};

} // namespace

TEST_F(FrameData, GeneratedContentParsesHeadlessWithEveryFixedFrame)
{
    std::vector<uint8_t> file = GeneratedFrameData();
    ASSERT_TRUE(frames_ParseChecked(file.data(), file.size(), kPath)) << Log();
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END) << Log();
    EXPECT_EQ(Log(), "");
    // Every object kind has pictures, and every action a default or a level
    // start puts an object in.
    for (int t = 0; t < OBJ_TYPE_COUNT; t++) {
        int n = 0;
        for (int a = 0; a < AN_ACTION_MAX; a++) n += frameCounts[t * AN_ACTION_MAX + a];
        EXPECT_GT(n, 0) << "type " << t;
    }
    EXPECT_NE(frames_Get(OBJ_GIRL, 67, 0), nullptr);        // the heroine appears
    EXPECT_NE(frames_Get(OBJ_SPIKES, 47, 0), nullptr);
    EXPECT_NE(frames_Get(OBJ_FLOOR_SWITCH, 23, 6), nullptr);
    EXPECT_NE(frames_Get(OBJ_WALL_SWITCH, 23, 11), nullptr);
    EXPECT_NE(frames_Get(OBJ_INERT, 0, 0), nullptr);
    EXPECT_EQ(frames_Get(OBJ_GIRL, 67, frameCounts[67]), nullptr);
    EXPECT_EQ(frames_Get(OBJ_GIRL, -1, 0), nullptr);
    EXPECT_EQ(frames_Get(FR_MAX_TYPES, 1, 0), nullptr);
    // Kicks can be tested at frame 1 (down) and frame 0 (side) with one tick gone.
    EXPECT_GE(frames_Get(OBJ_GIRL, 30, 1)->duration, 2);
    EXPECT_GE(frames_Get(OBJ_GIRL, 31, 0)->duration, 2);
    // The shambler's reach frames carry an attack box.
    EXPECT_LE(frames_Get(OBJ_SHAMBLER, 38, 13)->attackBox.x1, frames_Get(OBJ_SHAMBLER, 38, 13)->attackBox.x2);
    EXPECT_LE(frames_Get(OBJ_SHAMBLER, 39, 14)->attackBox.x1, frames_Get(OBJ_SHAMBLER, 39, 14)->attackBox.x2);
}

TEST_F(FrameData, GeneratedBoxesMirrorWithThePictureAndAbsentAttacksHitNothing)
{
    std::vector<uint8_t> file = GeneratedFrameData();
    ASSERT_TRUE(frames_Parse(file.data(), file.size(), kPath));
    int absent = 0, present = 0;
    for (int t = 0; t < FR_MAX_TYPES; t++)
        for (int a = 0; a < AN_ACTION_MAX; a++)
            for (int f = 0; f < frameCounts[t * AN_ACTION_MAX + a]; f++) {
                const SpriteFrame *sf = frames_Get(t, a, f);
                // The mirrored picture spans 4 (srcW + anchorX) - 4 to the left
                // of the position: a box edge at u maps to 3 - u.
                const FrameBox *boxes[3] = { &sf->bodyBox, &sf->attackBox, &sf->platformBox };
                for (const FrameBox *b : boxes) {
                    if (!b->present) {
                        EXPECT_GT(b->x1, b->x2) << t << "/" << a << "/" << f;
                        EXPECT_GT(b->x1Mirrored, b->x2Mirrored);
                        EXPECT_GT(b->y1, b->y2);
                        absent++;
                        continue;
                    }
                    present++;
                    EXPECT_EQ(b->x1Mirrored, 3 - b->x2) << t << "/" << a << "/" << f;
                    EXPECT_EQ(b->x2Mirrored, 3 - b->x1) << t << "/" << a << "/" << f;
                    EXPECT_LE(b->y1, b->y2);
                }
                if (t < OBJ_TYPE_COUNT) {
                    EXPECT_TRUE(sf->bodyBox.present) << t << "/" << a << "/" << f;
                }
                EXPECT_GT(sf->srcW, 0);
                EXPECT_GT(sf->srcH, 0);
            }
    EXPECT_GT(absent, 0);
    EXPECT_GT(present, 0);
    // Attack boxes only on swing frames: the heroine idles without one.
    EXPECT_FALSE(frames_Get(OBJ_GIRL, 1, 0)->attackBox.present);
    EXPECT_TRUE(frames_Get(OBJ_GIRL, 22, 1)->attackBox.present);
}

TEST_F(FrameData, RecordFieldsLandInTheirPlaces)
{
    auto one = [](int t, int a) { return t == 3 && a == 5 ? 2 : 0; };
    auto dur = [](int, int, int f) { return 7 + f; };
    std::vector<uint8_t> file = BuildFile(FR_MAX_TYPES, AN_ACTION_MAX, one, dur);
    ASSERT_TRUE(frames_Parse(file.data(), file.size(), kPath)) << Log();
    EXPECT_EQ(TotalFrames(), 2);
    const SpriteFrame *f = frames_Get(3, 5, 1);
    ASSERT_NE(f, nullptr);
    // Seed 2: word k holds 200 + k.
    EXPECT_EQ(f->bodyBox.present, 202);
    EXPECT_EQ(f->bodyBox.x1, 203);
    EXPECT_EQ(f->bodyBox.x2, 204);
    EXPECT_EQ(f->bodyBox.x1Mirrored, 205);
    EXPECT_EQ(f->bodyBox.x2Mirrored, 206);
    EXPECT_EQ(f->bodyBox.y1, 207);
    EXPECT_EQ(f->bodyBox.y2, 208);
    EXPECT_EQ(f->attackBox.present, 209);
    EXPECT_EQ(f->attackBox.y2, 215);
    EXPECT_EQ(f->platformBox.present, 216);
    EXPECT_EQ(f->platformBox.y2, 222);
    EXPECT_EQ(f->srcX, 223);
    EXPECT_EQ(f->srcY, 224);
    EXPECT_EQ(f->srcW, 225);
    EXPECT_EQ(f->srcH, 226);
    EXPECT_EQ(f->duration, 8);
    EXPECT_EQ(f->anchorX, 228);
    EXPECT_EQ(f->anchorY, 229);
    EXPECT_EQ(frameTableBackup[3 * AN_ACTION_MAX + 5], frameTable[3 * AN_ACTION_MAX + 5]);
    EXPECT_EQ(frameCountsBackup[3 * AN_ACTION_MAX + 5], 2);
}

TEST_F(FrameData, HeaderAndIndexMismatchesAreReportedAndTheRestStillLoads)
{
    struct Case { const char *name; int types, actions; bool badIndex; const char *line; };
    const Case cases[] = {
        { "types 81", 81, AN_ACTION_MAX, false, "Frame Data: File FR_MAX_TYPES does not match." },
        { "actions 72", FR_MAX_TYPES, 72, false, "Frame Data: File AN_ACTION_MAX does not match." },
        { "record index", FR_MAX_TYPES, AN_ACTION_MAX, true, "Frame Data: AN_ACTION_MAX index is wrong." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remove(log.c_str());
        gameState = GAME_STATE_FRONT_END;
        ByteWriter w;
        bytes_WriterInit(&w);
        bytes_WriteI32(&w, c.types);
        bytes_WriteI32(&w, c.actions);
        for (int i = 0; i < FR_MAX_TYPES * AN_ACTION_MAX; i++) {
            bool here = i == 1 * AN_ACTION_MAX + 2;
            bytes_WriteI32(&w, here ? 1 : 0);
            if (here) WriteRecord(&w, 1, c.badIndex ? 9 : 2, 1, 4);
        }
        EXPECT_TRUE(frames_Parse(w.data, w.size, kPath));
        bytes_WriterFree(&w);
        EXPECT_NE(Log().find(c.line), std::string::npos) << Log();
        EXPECT_EQ(gameState, GAME_STATE_QUIT);
        EXPECT_NE(frames_Get(1, 2, 0), nullptr);
    }
}

TEST_F(FrameData, MalformedFilesFailCleanlyWithALineNamingTheFile)
{
    auto none = [](int, int) { return 0; };
    auto dur = [](int, int, int) { return 4; };
    std::vector<uint8_t> good = BuildFile(FR_MAX_TYPES, AN_ACTION_MAX, FullCount, dur);
    // A last action with a frame, so that cutting the file cuts a record.
    auto lastToo = [](int t, int a) { return t == FR_MAX_TYPES - 1 && a == AN_ACTION_MAX - 1 ? 1 : FullCount(t, a); };
    std::vector<uint8_t> endsInRecord = BuildFile(FR_MAX_TYPES, AN_ACTION_MAX, lastToo, dur);
    std::vector<uint8_t> empty = BuildFile(FR_MAX_TYPES, AN_ACTION_MAX, none, dur);

    auto withCount = [&](int index, int32_t count) {
        std::vector<uint8_t> f = empty;
        memcpy(&f[8 + 4 * (size_t)index], &count, 4);
        return f;
    };
    struct Case { const char *name; std::vector<uint8_t> bytes; const char *detail; };
    std::vector<Case> cases = {
        { "no bytes", {}, "ends before its header" },
        { "half a header", { 82, 0, 0, 0, 73, 0 }, "ends before its header" },
        { "header only", std::vector<uint8_t>(good.begin(), good.begin() + 8), "ends at type 0 action 0" },
        { "cut inside the counts", std::vector<uint8_t>(empty.begin(), empty.end() - 2), "ends at type 81 action 72" },
        { "negative count", withCount(100, -1), "frame count -1 of type 1 action 27" },
        { "count past the end", withCount(FR_MAX_TYPES * AN_ACTION_MAX - 1, 1), "frame count 1 of type 81 action 72" },
        { "huge count", withCount(0, INT_MAX), "frame count 2147483647" },
        { "last record cut short", std::vector<uint8_t>(endsInRecord.begin(), endsInRecord.end() - 1),
          "frame count 1 of type 81 action 72 does not fit the file" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remove(log.c_str());
        gameState = GAME_STATE_FRONT_END;
        EXPECT_FALSE(frames_ParseChecked(c.bytes.data(), c.bytes.size(), kPath));
        EXPECT_TRUE(TablesEmpty());
        EXPECT_EQ(gameState, GAME_STATE_QUIT);
        std::string text = Log();
        EXPECT_EQ(text.rfind("Frame Data: Content/frameData.bin: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.detail), std::string::npos) << text;
    }
    // And the well-formed file of the same shape loads.
    remove(log.c_str());
    gameState = GAME_STATE_FRONT_END;
    EXPECT_TRUE(frames_ParseChecked(good.data(), good.size(), kPath)) << Log();
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
}

TEST_F(FrameData, MissingFixedFramesOrShortTicksFailTheLoad)
{
    auto dur = [](int, int, int) { return 4; };
    // The shambler's strike stops at frame 12: its reach frame 13 is missing.
    auto shortStrike = [](int t, int a) { return t == 1 && a == 38 ? 13 : FullCount(t, a); };
    std::vector<uint8_t> file = BuildFile(FR_MAX_TYPES, AN_ACTION_MAX, shortStrike, dur);
    EXPECT_TRUE(frames_Parse(file.data(), file.size(), kPath));
    EXPECT_FALSE(frames_ParseChecked(file.data(), file.size(), kPath));
    EXPECT_TRUE(TablesEmpty());
    EXPECT_NE(Log().find("Frame Data: Content/frameData.bin: type 1 action 38 has 13 frames, needs 23."),
              std::string::npos) << Log();

    // A down kick whose frame 1 lasts one tick never reaches its hit test.
    remove(log.c_str());
    auto quickKick = [](int t, int a, int f) { return t == 0 && a == 30 && f == 1 ? 1 : 4; };
    file = BuildFile(FR_MAX_TYPES, AN_ACTION_MAX, FullCount, quickKick);
    EXPECT_FALSE(frames_ParseChecked(file.data(), file.size(), kPath));
    EXPECT_NE(Log().find("type 0 action 30 frame 1 lasts 1 ticks, needs 2."), std::string::npos) << Log();
    auto slowKick = [](int, int, int) { return 4; };
    file = BuildFile(FR_MAX_TYPES, AN_ACTION_MAX, FullCount, slowKick);
    EXPECT_TRUE(frames_ParseChecked(file.data(), file.size(), kPath)) << Log();
}

// ---- drawing order --------------------------------------------------------

namespace {

struct Drawn {
    const Entity *e;
    int32_t list;
    float x, y, r, g, b, a;
};
std::vector<Drawn> drawn;
void Record(const SpriteDraw *d) { drawn.push_back({ d->entity, d->list, d->x, d->y, d->r, d->g, d->b, d->a }); }

class SpriteOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> file = GeneratedFrameData();
        ASSERT_TRUE(frames_Parse(file.data(), file.size(), kPath));
        frames_BuildLists(SHEET_W, SHEET_H, false);
        TestWorldBegin();
        memset(&checkpointMarker, 0, sizeof checkpointMarker);
        checkpointMarker.type = OBJ_SAVESPOT;
        checkpointMarker.action = 1;
        sprites_ClearRings();
        dashTrailLength = 0;
        drawn.clear();
        spriteRecorder = Record;
    }
    void TearDown() override
    {
        spriteRecorder = nullptr;
        girl = nullptr;
        TestWorldEnd();
        frames_ReleaseTables(false);
    }
    static const int SHEET_W = 2048, SHEET_H = 1024;

    Entity *Add(int type, float x, float y, int action)
    {
        Entity *e = TestWorldAdd(type, x, y);
        e->action = action;
        return e;
    }
    // The entities drawn, by id (-1 for the marker, -2 for ring pictures).
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (const Drawn &d : drawn) ids.push_back(d.e == &checkpointMarker ? -1 : (d.e ? d.e->id : -2));
        return ids;
    }
};

} // namespace

TEST_F(SpriteOrder, AscendingIdsWithinAKindThenTheFixedKindOrder)
{
    // The camera's centre cell is (2, 1); everything stands in cell (2, 1)
    // unless said otherwise. TestWorldAdd puts each new entity at the front
    // of its cell, so the cell lists run against the id order.
    float x = 1100.0f, y = 800.0f;
    Entity *g = Add(OBJ_GIRL, x, y, 1);                 // 0
    girl = g;
    Add(OBJ_SHAMBLER, x, y, 1);                         // 1
    Add(OBJ_PAGE, x, y, 1);                             // 2
    Add(OBJ_SHAMBLER, x, y, 1);                         // 3
    Add(OBJ_SPIKES, x, y, 47);                          // 4
    Add(OBJ_SAW, x, y, 1);                              // 5
    Add(OBJ_GOAL, x, y, 2);                             // 6
    Add(OBJ_SHAMBLER, x + 512.0f, y, 1);                // 7: the next cell right
    Add(OBJ_DOOR_H, x, y, 1);                           // 8
    Add(OBJ_DOOR_H_BACK, x, y, 1);                      // 9
    Add(OBJ_UPSTRIKER, x, y, 1);                        // 10
    Add(OBJ_PLATFORM, x, y - 512.0f, 1);                // 11: the row above
    Add(OBJ_SHAMBLER, x + 3 * 512.0f, y, 1);            // 12: three columns right, outside the window
    Add(OBJ_DECOR, x, y + 2 * 512.0f, 1);               // 13: two rows below, outside the window
    Add(OBJ_TIMER, x, y, 1);                            // 14: never drawn
    Entity *speared = Add(OBJ_SHAMBLER, x, y, 48);      // 15: speared, gets its front layer
    checkpointMarker.type = OBJ_SAVESPOT;
    checkpointMarker.action = 1;

    int32_t camX = 1100 - 854, camY = 800 - 559;       // centre cell (2, 1)
    sprites_BuildDrawLists(camX, camY);
    sprites_DrawBackground(0.0f, 0.0f);
    sprites_Draw(0.0f, 0.0f);
    std::vector<int> expect = {
        6, 9, 8,            // background: goal, then the doors that open right, then left
        -1,                 // the save-spot marker
        4,                  // spikes, back layer
        5, 11,              // saws, platforms
        10, 2,              // upstrikers, pages
        1, 3, 7, 15,        // shamblers in ascending id across cells
        0,                  // the heroine
        4,                  // spikes, front layer
        15,                 // the speared shambler's front layer
    };
    EXPECT_EQ(Ids(), expect);
    EXPECT_EQ(speared->chainNext, nullptr);
    // Spikes draw their back layer from action 48 and the front from 47.
    EXPECT_EQ(drawn[4].list, frames_List(OBJ_SPIKES, 48, 0, 0));
    EXPECT_EQ(drawn[14].list, frames_List(OBJ_SPIKES, 47, 0, 0));
    EXPECT_EQ(drawn.back().list, frames_List(OBJ_SHAMBLER, 47, 0, 0));
}

TEST_F(SpriteOrder, CameraInTheMapCornerSkipsCellsOutsideTheGrid)
{
    Add(OBJ_PAGE, 100.0f, 100.0f, 1);
    Add(OBJ_PAGE, 1500.0f, 600.0f, 1);   // cell (2, 1)
    sprites_BuildDrawLists(0, 0);        // window columns -1..3, rows -1..2
    sprites_Draw(0.0f, 0.0f);
    EXPECT_EQ(Ids(), (std::vector<int>{ -1, 0, 1 }));
}

TEST_F(SpriteOrder, StunnedEnemiesAreRedAndTheHeroineFollowsHerHealth)
{
    for (int i = 0; i < 3; i++) Add(OBJ_SHAMBLER, 1000.0f + 40.0f * i, 800.0f, 1)->stun = 15;
    Add(OBJ_PAGE, 1000.0f, 800.0f, 1)->stun = 15;        // pages are never tinted
    Entity *g = Add(OBJ_GIRL, 1000.0f, 800.0f, 1);
    girl = g;
    struct Case { int health; bool drawn; };
    for (Case c : { Case{ 100, true }, Case{ 0, false }, Case{ -20, true } }) {
        drawn.clear();
        g->health = c.health;
        sprites_BuildDrawLists(1000 - 854, 800 - 559);
        sprites_Draw(0.0f, 0.0f);
        int reds = 0;
        bool heroine = false;
        for (const Drawn &d : drawn) {
            if (d.e && d.e->type == OBJ_SHAMBLER) {
                EXPECT_EQ(d.r, 1.0f);
                EXPECT_EQ(d.g, 0.0f);
                reds++;
            }
            if (d.e && d.e->type == OBJ_PAGE) {
                EXPECT_EQ(d.g, 1.0f);
            }
            if (d.e == g) heroine = true;
        }
        EXPECT_EQ(reds, 3);
        EXPECT_EQ(heroine, c.drawn) << "health " << c.health;
    }
}

TEST(SpriteTrail, SlotsAndAlphasFollowTheTrailLength)
{
    struct Case { int phase, length; std::vector<int> slots; std::vector<float> alphas; };
    const Case cases[] = {
        { 10, 0, {}, {} },
        { 10, 1, { 7, 8 }, { 0.75f, 1.5f } },                   // the two slots before the one being written
        { 0, 1, { 29, 30 }, { 0.75f, 1.5f } },                  // wraps round the ring
        { 10, 3, { 3, 4, 5, 6, 7, 8 }, { 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f } },
        { 10, 15, {}, {} },                                     // filled in below: 30 slots
        { 10, 16, {}, {} },                                     // a full ring draws nothing
    };
    for (const Case &c : cases) {
        int32_t slots[TRAIL_SLOTS];
        float alphas[TRAIL_SLOTS];
        int n = sprites_TrailSlots(c.phase, c.length, slots, alphas);
        if (c.length == 15) {
            ASSERT_EQ(n, 30);
            EXPECT_EQ(slots[0], (10 - 31) & 31);
            EXPECT_FLOAT_EQ(alphas[29], 1.5f);
            continue;
        }
        ASSERT_EQ(n, (int)c.slots.size()) << "length " << c.length;
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(slots[i], c.slots[i]);
            EXPECT_FLOAT_EQ(alphas[i], c.alphas[i]);
        }
    }
}

TEST(SpriteTrail, DeathGhostsFadeByAgeInTheRing)
{
    trailIndex = 5;
    EXPECT_FLOAT_EQ(sprites_GhostAlpha(5), 32.0f * 0.5f / 33.0f);    // the newest
    EXPECT_FLOAT_EQ(sprites_GhostAlpha(4), 31.0f * 0.5f / 33.0f);
    EXPECT_FLOAT_EQ(sprites_GhostAlpha(6), 1.0f * 0.5f / 33.0f);     // the oldest, 31 deaths ago
    trailIndex = 0;
}

TEST_F(SpriteOrder, HeroineWritesHerTrailAndADeathLeavesAGhost)
{
    Entity *g = Add(OBJ_GIRL, 1000.0f, 800.0f, 22);
    girl = g;
    g->facing = 0;
    trailPhase = 6;
    dashTrailLength = 1;
    dashTrailRing[3] = { 77, 10.0f, 20.0f };
    dashTrailRing[4] = { 78, 30.0f, 40.0f };
    sprites_BuildDrawLists(1000 - 854, 800 - 559);
    sprites_Draw(100.0f, 200.0f);
    // The two older slots at 0.75 and 1.5, then the heroine herself.
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn[1].list, 77);
    EXPECT_FLOAT_EQ(drawn[1].a, 0.75f);
    EXPECT_FLOAT_EQ(drawn[1].x, -90.0f);
    EXPECT_EQ(drawn[2].list, 78);
    EXPECT_FLOAT_EQ(drawn[2].a, 1.5f);
    const SpriteFrame *f = frames_Get(OBJ_GIRL, 22, 0);
    float ux = 0.75f * ((float)(4 * f->anchorX) + 1000.0f);
    float uy = 0.75f * ((float)(4 * f->anchorY) + 800.0f + 1.0f) - 1.0f;
    EXPECT_EQ(dashTrailRing[6].list, frames_List(OBJ_GIRL, 55, 0, 0));
    EXPECT_FLOAT_EQ(dashTrailRing[6].x, ux);
    EXPECT_FLOAT_EQ(dashTrailRing[5].x, (30.0f + ux) * 0.5f);   // the midpoint slot
    EXPECT_FLOAT_EQ(dashTrailRing[5].y, (40.0f + uy) * 0.5f);
    EXPECT_EQ(drawn[3].e, g);
    EXPECT_FLOAT_EQ(drawn[3].x, truncf(ux) - 100.0f);

    // A run outside the dash actions stops the trail.
    g->action = 3;
    dashTrailLength = 4;
    drawn.clear();
    sprites_Draw(0.0f, 0.0f);
    EXPECT_EQ(dashTrailLength, 0);

    // A ghost where she lay, with the spike overlay only while impaled.
    g->action = 48;
    g->frame = 2;
    sprites_RecordTrail();
    EXPECT_EQ(trailIndex, 1);
    EXPECT_EQ(afterimageRing[1].list, frames_List(OBJ_GIRL, 48, 2, 0));
    EXPECT_EQ(afterimageOverlayRing[1].list, frames_List(OBJ_GIRL, 47, 2, 0));
    g->action = 64;
    g->frame = 0;
    sprites_RecordTrail();
    EXPECT_EQ(afterimageOverlayRing[2].list, 0);
    drawn.clear();
    sprites_Draw(0.0f, 0.0f);
    int ghosts = 0;
    for (const Drawn &d : drawn)
        if (!d.e) ghosts++;
    EXPECT_EQ(ghosts, 3);   // two ghosts and the one overlay
}
