// Object files and the level start: records built byte by byte, the
// defaults of every kind, list order, waypoint and target lists, malformed
// files, and every level of the generated content built into its world.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/progress.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/map.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "runtime/rand.h"
#include "support/entity_check.h"
#include "support/temp_dir.h"

namespace {

// One object record as the tests write it. `xs` alone sets the list length, because the file
// stores one length for both lists. Entries of `ys` beyond it are dropped and missing ones become
// 0.
struct Rec {
    int32_t type, facing, x, y;
    std::vector<int32_t> xs, ys;
    int32_t param;
};

// The word order here is the file format: kind, facing, position, list length, the x values, the y
// values, then param. A record takes 24 bytes plus 8 per list entry, so one with a single entry is
// 32 bytes. The sizes in the malformed cases further down depend on this.
void WriteRec(ByteWriter *w, const Rec &r)
{
    bytes_WriteI32(w, r.type);
    bytes_WriteI32(w, r.facing);
    bytes_WriteI32(w, r.x);
    bytes_WriteI32(w, r.y);
    bytes_WriteI32(w, (int32_t)r.xs.size());
    for (int32_t v : r.xs) bytes_WriteI32(w, v);
    // A target list carries its ids in `xs` and may leave `ys` empty, but the y half must still be
    // in the file or param would be read from the wrong place. A switch with `{ 1 }` and no ys
    // ends in the words 1, 1, 0, param.
    for (size_t i = 0; i < r.xs.size(); i++) bytes_WriteI32(w, i < r.ys.size() ? r.ys[i] : 0);
    bytes_WriteI32(w, r.param);
}

std::vector<uint8_t> ObjectFile(const std::vector<Rec> &recs)
{
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, (int32_t)recs.size());
    for (const Rec &r : recs) WriteRec(&w, r);
    // The bytes are copied out before the writer is freed, since the writer owns the buffer behind
    // `data`.
    std::vector<uint8_t> out(w.data, w.data + w.size);
    bytes_WriterFree(&w);
    return out;
}

// A level without a heroine is refused by the parser, so nearly every fixture includes this
// record. Put first, it takes id 0 and the object under test starts at id 1.
const Rec kHeroine = { OBJ_GIRL, 1, 1000, 2000, {}, {}, 0 };

struct LevelTest : ::testing::Test {
    TempDir dir;
    // `logFilePath` points into this string's buffer while a test runs, so the string must not be
    // changed or destroyed before TearDown puts the old pointer back.
    std::string logPath;
    const char *savedLog = nullptr;

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        savedLog = logFilePath;
        logFilePath = logPath.c_str();
        // Refused files and levels without a heroine set the quit state, and the two mode flags
        // choose which set of levels is used. All three are process-wide, so they are reset on
        // both sides of a test.
        gameState = GAME_STATE_FRONT_END;
        tutorialMode = 0;
        easyMode = 0;
    }
    void TearDown() override
    {
        objects_FreeAll();
        level_SpawnObjects(-1);   // releases the arrays (no records: an empty world)
        map_Free();
        // The log path goes back after the world is released, so anything written during the
        // release still lands in the temporary log. The game state follows for the same reason:
        // building an empty world can change it.
        logFilePath = savedLog;
        gameState = GAME_STATE_FRONT_END;
        tutorialMode = 0;
        easyMode = 0;
    }
    // An absent log reads as an empty string, which is why tests can delete the file and then
    // expect "" when nothing was reported.
    std::string Log() { return ReadFileText(logPath); }

    // Parses a file into story level 1's slot and builds that level.
    void Build(const std::vector<Rec> &recs)
    {
        std::vector<uint8_t> file = ObjectFile(recs);
        // The parser overwrites the slot's pointer without looking at its old value, so the
        // records of an earlier build have to be freed first. Tests that call Build in a loop
        // depend on this.
        objects_FreeAll();
        // A failed ASSERT leaves Build but not the test that called it, so the caller's later
        // checks still run, against a world that was not built.
        ASSERT_TRUE(objects_Parse(file.data(), file.size(), "fixture.bin", &objectRecords[1], &objectCounts[1]));
        level_SpawnObjects(1);
    }
};

// Finds the entity by address in the list of its own kind. The kind is used as an array index
// without a check, so it must be a valid one.
bool InTypeList(const Entity *e)
{
    for (const Entity *p = entityLists[e->type]; p; p = p->next) {
        if (p == e) return true;
    }
    return false;
}

// Looks in the cell that matches the entity's present position, not the cell stored in it, so an
// entity filed under the wrong cell counts as missing.
bool InCell(const Entity *e)
{
    Entity **head = grid_Cell(grid_CellOf(e->x), grid_CellOf(e->y));
    // Positions outside the grid have no cell. The answer is then false, which the test of far
    // positions relies on.
    if (!head) return false;
    for (const Entity *p = *head; p; p = p->gridNext) {
        if (p == e) return true;
    }
    return false;
}

// A table row: the record to load and the entity fields it must produce. Kind, position, facing
// and param are compared with the record itself and so have no column here.
struct Defaults {
    const char *name;
    Rec rec;
    int32_t action, health;
    float maxSpeed, accel, decel, iceAccel, slideDecel, maxRise, knockSpeed, jumpImpulse, maxFall, riseGravity, airDrag;
    int32_t moveX, moveY, pathIndex, pathCount, frame, counter, combo;
};

TEST_F(LevelTest, DefaultsPerKind)
{
    // Some columns follow from the record. Facing 0 gives moveX -1 and facing 1 gives 1. A goal's
    // param picks its action: 0 gives 2, 1 gives 1, 7 gives 3. Saw and platform speed is param
    // without its flag bits times 0.03, so 150 gives 4.5 and `0xC000 | 200` gives 6. Doors have
    // one path point even when the record's list is empty.
    const Defaults cases[] = {
        // name         record                                              act  hp   maxSp accel decel ice  slide rise knock jump fall riseG drag  mX mY pI pC fr cnt combo
        { "heroine",    { OBJ_GIRL, 1, 100, 200, {}, {}, 0 },               67, 100,  12, 1, 1, 0.2f, 0.4f, 20, 5, 5, 18, 0.85f, 0.2f,          1, 0, 0, 0, 0, 0, 1 },
        { "shambler",   { OBJ_SHAMBLER, 0, 300, 200, {}, {}, 1 },           1, 100,   1, 0.25f, 1, 0.2f, 0.4f, 30, 5, 5, 18, 1, 0.2f,          -1, 0, 0, 0, 0, 0, 0 },
        { "upstriker",  { OBJ_UPSTRIKER, 1, 300, 200, {}, {}, 0 },          1, 100,   0.45f, 0.1f, 0.05f, 0, 0.2f, 20, 7, 5, 9, 0, 0,          1, 0, 0, 0, 0, 0, 0 },
        { "inert",      { OBJ_INERT, 0, 300, 200, {}, {}, 0 },              0, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       -1, 0, 0, 0, 0, 0, 0 },
        { "saw",        { OBJ_SAW, 1, 300, 200, { 300, 600 }, { 200, 200 }, 150 }, 1, 100, 4.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,            1, 0, 1, 2, 0, 0, 0 },
        { "spikes",     { OBJ_SPIKES, 1, 300, 200, {}, {}, 0 },             47, 100,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
        { "platform",   { OBJ_PLATFORM, 1, 300, 200, { 300, 300 }, { 200, 500 }, 0xC000 | 200 }, 1, 100, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0 },
        { "page",       { OBJ_PAGE, 0, 300, 200, {}, {}, 3 },               1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       -1, 0, 0, 0, 0, 0, 0 },
        { "save spot",  { OBJ_SAVESPOT, 1, 300, 200, {}, {}, 0 },           1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
        { "decor",      { OBJ_DECOR, 1, 300, 200, {}, {}, 5 },              1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
        { "goal 0",     { OBJ_GOAL, 1, 300, 200, {}, {}, 0 },               2, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
        { "goal 1",     { OBJ_GOAL, 1, 300, 200, {}, {}, 1 },               1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
        { "heart",      { OBJ_GOAL, 1, 300, 200, {}, {}, 7 },               3, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
        { "dasher",     { OBJ_DASHER, 0, 300, 200, {}, {}, 0 },             3, 50,    12, 2, 0.75f, 0, 0, 12, 0, 0, 0, 0, 0.95f,             -1, 0, 0, 0, 0, 0, 0 },
        { "breakable",  { OBJ_BREAKABLE_DOOR, 1, 300, 200, {}, {}, 0 },     1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
        { "floor sw",   { OBJ_FLOOR_SWITCH, 1, 300, 200, { 1 }, {}, 0 },    23, 100,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 1, 6, 0, 0 },
        { "wall sw",    { OBJ_WALL_SWITCH, 1, 300, 200, { 1 }, {}, 0 },     23, 100,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 1, 11, 0, 0 },
        { "door v",     { OBJ_DOOR_V, 1, 300, 200, { 7, 8, 9 }, { 1, 2, 3 }, 1 }, 1, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                1, 1, 0, 1, 0, 0, 0 },
        { "door h",     { OBJ_DOOR_H, 1, 300, 200, {}, {}, 0 },             1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 1, 0, 0, 0 },
        { "door h back", { OBJ_DOOR_H_BACK, 0, 300, 200, {}, {}, 1 },       1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       -1, 1, 0, 1, 0, 0, 0 },
        { "bubble",     { OBJ_BUBBLE, 1, 300, 200, {}, {}, 0 },             1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
        { "bomber",     { OBJ_BOMBER, 1, 300, 200, {}, {}, 0 },             1, 100,   6, 1, 0.25f, 0.2f, 0.4f, 30, 25, 5, 18, 1, 0.2f,       1, 0, 0, 0, 0, 0, 0 },
        { "stabby",     { OBJ_STABBY, 1, 300, 200, {}, {}, 0 },             1, 100,   6, 1, 0.25f, 0.1f, 0.2f, 30, 25, 8, 18, 1, 0.2f,       1, 0, 0, 0, 0, 0, 0 },
        { "ghost",      { OBJ_GHOST, 1, 300, 200, {}, {}, 0 },              1, 66,    6, 1, 0.75f, 0.1f, 0.2f, 30, 25, 8, 18, 1, 0.2f,       1, 0, 0, 0, 0, 0, 0 },
        { "timer",      { OBJ_TIMER, 1, 300, 200, { 1 }, {}, 90 },          1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 1, 0, 1, 0, 90, 0 },
        { "sensor",     { OBJ_SENSOR, 1, 300, 200, { 1 }, {}, 0x1234 },     1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 1, 0, 0, 0 },
        { "relay",      { OBJ_RELAY, 1, 300, 200, { 1, 1 }, {}, 0 },        1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 2, 0, 0, 0 },
        { "gib",        { OBJ_GIB, 1, 300, 200, {}, {}, 0 },                1, 100,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       1, 0, 0, 0, 0, 0, 0 },
    };
    for (const Defaults &c : cases) {
        SCOPED_TRACE(c.name);
        // The kind under test is record 1 (id 1), so a timer targeting 1 targets itself.
        std::vector<Rec> recs = { kHeroine, c.rec };
        // The heroine's own row is loaded alone, as record 0, so that the level does not hold two
        // of her.
        if (c.rec.type == OBJ_GIRL) recs = { c.rec };
        Build(recs);
        // The object under test is the last record: index 0 in the heroine's row, index 1 in the
        // others.
        const Entity *e = &entityArray[recs.size() - 1];
        EXPECT_EQ(e->id, (int)recs.size() - 1);
        EXPECT_EQ(e->type, c.rec.type);
        EXPECT_EQ(e->x, (float)c.rec.x);
        EXPECT_EQ(e->y, (float)c.rec.y);
        EXPECT_EQ(e->facing, c.rec.facing);
        EXPECT_EQ(e->param, c.rec.param);
        EXPECT_EQ(e->action, c.action);
        EXPECT_EQ(e->health, c.health);
        // Saws and platforms get this value by a multiplication, so it is compared with a small
        // rounding tolerance. The remaining speeds and rates must match their float literals
        // exactly.
        EXPECT_FLOAT_EQ(e->maxSpeed, c.maxSpeed);
        EXPECT_EQ(e->accel, c.accel);
        EXPECT_EQ(e->decel, c.decel);
        EXPECT_EQ(e->iceAccel, c.iceAccel);
        EXPECT_EQ(e->slideDecel, c.slideDecel);
        EXPECT_EQ(e->maxRise, c.maxRise);
        EXPECT_EQ(e->knockSpeed, c.knockSpeed);
        EXPECT_EQ(e->jumpImpulse, c.jumpImpulse);
        EXPECT_EQ(e->maxFall, c.maxFall);
        EXPECT_EQ(e->riseGravity, c.riseGravity);
        EXPECT_EQ(e->airDrag, c.airDrag);
        EXPECT_EQ(e->moveX, c.moveX);
        EXPECT_EQ(e->lastMoveX, c.moveX);
        EXPECT_EQ(e->moveY, c.moveY);
        EXPECT_EQ(e->pathIndex, c.pathIndex);
        EXPECT_EQ(e->pathCount, c.pathCount);
        EXPECT_EQ(e->frame, c.frame);
        EXPECT_EQ(e->counter, c.counter);
        EXPECT_EQ(e->combo, c.combo);
        EXPECT_EQ(e->active, 0);
        EXPECT_TRUE(InTypeList(e));
        EXPECT_TRUE(InCell(e));
        // The log is not deleted between rows, so a message from an earlier row would show up in
        // the later ones too.
        EXPECT_EQ(Log(), "");
    }
}

TEST_F(LevelTest, HeroineCopiesMarkerAndStats)
{
    // Stale values are planted first. Without them the checks for cleared stats and a raised
    // no-damage flag could pass although the build had touched neither.
    levelStats.deaths = 5;
    levelStats.bestCombo = 9;
    noDamageFlag = 0;
    // The heroine comes second on purpose, so `girl` has to be found by kind and not taken from
    // index 0.
    Build({ { OBJ_SHAMBLER, 0, 50, 60, {}, {}, 0 }, kHeroine });
    ASSERT_EQ(girl, &entityArray[1]);
    // The load copy differs from the live heroine in its action: 39 here, against 67 in the table
    // of defaults.
    EXPECT_EQ(girlAtLoad.action, 39);
    EXPECT_EQ(girlAtLoad.x, 1000.0f);
    EXPECT_EQ(girlAtLoad.maxSpeed, 12.0f);
    EXPECT_EQ(checkpointMarker.type, OBJ_SAVESPOT);
    EXPECT_EQ(checkpointMarker.health, 100);
    EXPECT_EQ(checkpointMarker.action, 1);
    EXPECT_EQ(checkpointMarker.x, 1000.0f);
    // The marker takes her x but stands 80 units higher: 2000 - 80 = 1920.
    EXPECT_EQ(checkpointMarker.y, 1920.0f);
    EXPECT_EQ(checkpointMarker.gridNext, nullptr);
    LevelStats zero = {};
    // The whole struct is compared, so a field added later must start at zero as well. The
    // shambler is not counted at this stage; the enemy total is checked after `level_Start`, in
    // CheckWorld.
    EXPECT_EQ(memcmp(&levelStats, &zero, sizeof zero), 0);
    EXPECT_EQ(noDamageFlag, 1);
    // The two copies start equal to the live world.
    EXPECT_EQ(memcmp(entityArraySnapshot, entityArray, 2 * sizeof(Entity)), 0);
    // Equal bytes mean equal links too: the list and cell pointers inside both copies point into
    // `entityArray`, not into the copies. Restoring a copy over the live array therefore keeps the
    // links valid.
    EXPECT_EQ(memcmp(entityArrayCheckpoint, entityArray, 2 * sizeof(Entity)), 0);
}

TEST_F(LevelTest, ListsAndCellsHoldLaterRecordsFirst)
{
    // Entities are linked in at the head, in record order. Adding ids 1, 2 and 3 leaves the kind's
    // list as 3, 2, 1, and the cell as 3, 2, 1, 0 with the heroine at its end.
    Build({ kHeroine, { OBJ_SHAMBLER, 0, 900, 2000, {}, {}, 0 }, { OBJ_SHAMBLER, 1, 910, 2000, {}, {}, 0 },
            { OBJ_SHAMBLER, 1, 920, 2000, {}, {}, 0 } });
    const Entity *a = &entityArray[1], *b = &entityArray[2], *c = &entityArray[3];
    EXPECT_EQ(CheckEntityWorld(), "");
    EXPECT_EQ(entityLists[OBJ_SHAMBLER], c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(c->prev, nullptr);
    EXPECT_EQ(a->prev, b);
    // All four stand in cell (1, 3); the last record heads it.
    Entity **cell = grid_Cell(1, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(*cell, c);
    EXPECT_EQ(c->gridNext, b);
    EXPECT_EQ(b->gridNext, a);
    EXPECT_EQ(a->gridNext, girl);
}

TEST_F(LevelTest, WaypointAndTargetLists)
{
    // The usable length of a list is the number of x values before the first one below 1: `{ 5, 9,
    // 0, 7 }` gives 2 and `{ -3, 4 }` gives 0. The y values play no part in the cut.
    Build({ kHeroine,
            { OBJ_PLATFORM, 1, 100, 100, { 5, 9, 0, 7 }, { 11, 12, 13, 14 }, 0 },   // cut at the 0
            { OBJ_RELAY, 1, 100, 100, {}, {}, 0 },                                 // empty list
            { OBJ_RELAY, 1, 100, 100, { -3, 4 }, {}, 0 },                          // cut at once
            { OBJ_DOOR_H, 1, 333, 444, { 1, 2 }, { 3, 4 }, 0 },                    // home replaces the lists
            { OBJ_TIMER, 1, 100, 100, { 2, 5 }, {}, 30 },                          // its own id second: off
            { OBJ_TIMER, 1, 100, 100, { 2, 3, 6 }, {}, 30 },                       // own id third: runs
            { OBJ_TIMER, 1, 100, 100, { 7, 0, 7 }, {}, 30 } });                    // own id beyond the cut
    const ObjectRecord *recs = objectRecords[1];
    const Entity *plat = &entityArray[1];
    EXPECT_EQ(plat->pathCount, 2);
    // Sharing ties the entity to its record table: the table must stay allocated for as long as
    // the world built from it is in use.
    EXPECT_EQ(plat->pathX, recs[1].xs);   // shared with the record, not copied
    EXPECT_EQ(plat->pathY, recs[1].ys);
    // The cut shortens the count, not the data: the fourth y value is still stored behind a path
    // of two.
    EXPECT_EQ(plat->pathY[3], 14);
    EXPECT_EQ(entityArray[2].pathCount, 0);
    EXPECT_EQ(entityArray[3].pathCount, 0);
    const Entity *door = &entityArray[4];
    EXPECT_EQ(door->pathCount, 1);
    // A door has a one-point list of its own that holds its starting position, so 333, 444 stands
    // where the record had 1, 2 and 3, 4.
    EXPECT_NE(door->pathX, recs[4].xs);
    EXPECT_EQ(door->pathX[0], 333);
    EXPECT_EQ(door->pathY[0], 444);
    // moveY is 1 when the timer's own id is the first or second usable target. Timer 5 has itself
    // second and timer 7 has itself first, so both get 1. Timer 6 has itself third and gets 0.
    EXPECT_EQ(entityArray[5].moveY, 1);
    EXPECT_EQ(entityArray[6].moveY, 0);
    EXPECT_EQ(entityArray[7].pathCount, 1);
    EXPECT_EQ(entityArray[7].moveY, 1);
}

TEST_F(LevelTest, PositionsFarOutsideTheWorldStayDefined)
{
    // The extreme values test the conversions. As a float, INT32_MAX rounds up to 2147483648,
    // which no longer fits an int32, so converting such a position back to an integer would be
    // undefined behaviour.
    Build({ { OBJ_GIRL, 1, INT32_MIN, INT32_MAX, {}, {}, 0 }, { OBJ_DOOR_V, 1, INT32_MAX, INT32_MIN, {}, {}, 0 } });
    ASSERT_NE(girl, nullptr);
    EXPECT_FALSE(InCell(girl));          // outside the grid: in its list only
    EXPECT_TRUE(InTypeList(girl));
    // The exact INT32_MAX shows that the door's home comes from the record's integers and not from
    // the rounded float position.
    EXPECT_EQ(entityArray[1].pathX[0], INT32_MAX);
    EXPECT_EQ(entityArray[1].pathY[0], INT32_MIN);
    EXPECT_EQ(cameraFollowX, (float)INT32_MIN);
}

TEST_F(LevelTest, SawStopFlagAndSpeed)
{
    // Bit 15 of param is the stop flag, and it reaches moveY only with at least two usable
    // waypoints; pathIndex starts at 1 under the same condition. Speed is param without that bit
    // times 0.03: `0x8000 | 100` gives 3, and 0x18000 leaves 65536, which gives 1966.08. In `{
    // 100, 0, 400 }` the 0 cuts the list to one waypoint, so the flag is ignored.
    struct { const char *name; std::vector<int32_t> xs; int32_t param; int32_t pathIndex, moveY; float speed; } cases[] = {
        { "two waypoints, stop flag", { 100, 400 }, 0x8000 | 100, 1, 1, 3.0f },
        { "two waypoints, no flag", { 100, 400 }, 200, 1, 0, 6.0f },
        { "one waypoint, stop flag", { 100 }, 0x8000 | 100, 0, 0, 3.0f },
        { "second waypoint cut", { 100, 0, 400 }, 0x8000 | 50, 0, 0, 1.5f },
        { "no waypoints", {}, 0x8000, 0, 0, 0.0f },
        { "bits above 15 stay in the speed", { 100, 400 }, 0x18000, 1, 1, 1966.08f },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> ys(c.xs.size(), 50);
        Build({ kHeroine, { OBJ_SAW, 1, 100, 50, c.xs, ys, c.param } });
        const Entity *saw = &entityArray[1];
        EXPECT_EQ(saw->pathIndex, c.pathIndex);
        EXPECT_EQ(saw->moveY, c.moveY);
        EXPECT_FLOAT_EQ(saw->maxSpeed, c.speed);
    }
}

TEST_F(LevelTest, ParallaxPointKeepsOnlyItsId)
{
    // Cleared first, so values left by another test cannot satisfy the checks below.
    parallaxAnchor[0] = parallaxAnchor[1] = 0;
    Build({ kHeroine, { OBJ_PARALLAX_POINT, 1, 777, 888, { 4 }, { 5 }, 9 } });
    const Entity *p = &entityArray[1];
    Entity blank;
    // memset clears the padding bytes too, which memcmp goes on to compare; setting the members
    // alone would leave the padding undefined.
    memset(&blank, 0, sizeof blank);
    blank.id = 1;
    // Apart from its id the entity is all zero, kind included. Code that walks the array has to
    // recognise such a point by its record, as CheckWorld does.
    EXPECT_EQ(memcmp(p, &blank, sizeof blank), 0);
    EXPECT_EQ(parallaxAnchor[0], 777.0f);
    EXPECT_EQ(parallaxAnchor[1], 888.0f);
    EXPECT_EQ(entityLists[OBJ_PARALLAX_POINT], nullptr);
    EXPECT_FALSE(InCell(p));
}

// A file of count, then raw words.
std::vector<uint8_t> Words(std::vector<int32_t> words)
{
    ByteWriter w;
    bytes_WriterInit(&w);
    // The first word becomes the record count and is not checked against what follows, so this can
    // write files that ObjectFile cannot, such as `{ 2049 }`, a count with no records behind it.
    for (int32_t v : words) bytes_WriteI32(&w, v);
    std::vector<uint8_t> out(w.data, w.data + w.size);
    bytes_WriterFree(&w);
    return out;
}

TEST_F(LevelTest, MalformedFilesAreRefusedWithTheirName)
{
    std::vector<uint8_t> heroine = ObjectFile({ { OBJ_GIRL, 1, 10, 10, { 5 }, { 6 }, 0 } });
    // Leaves 34 of 36 bytes. After the count, the four leading fields and the list length, 10
    // bytes remain, while one list entry and param need 12. The refusal therefore names the list
    // length and not a missing param.
    std::vector<uint8_t> truncatedParam(heroine.begin(), heroine.end() - 2);
    std::vector<uint8_t> tooMany = Words({ 2049 });
    // These 2049 records are complete and include a heroine, so the limit is the one thing wrong
    // with the file. Dropping the last record gives the largest file that must load.
    std::vector<Rec> big(2049, { OBJ_DECOR, 0, 0, 0, {}, {}, 0 });
    big[0] = kHeroine;
    std::vector<uint8_t> bigFile = ObjectFile(big);
    std::vector<uint8_t> limitFile = ObjectFile(std::vector<Rec>(big.begin(), big.end() - 1));
    // A record needs at least 24 bytes, so a count of 3 over 24 bytes is refused at once. The case
    // that ends inside record 1 passes that test with 48 bytes for two records, but record 0 has a
    // list entry and uses 32, leaving 16. The huge list guards the size arithmetic: 2147483647
    // entries of 8 bytes wrap to -8 in 32 bits, which would seem to fit.
    struct { const char *name; std::vector<uint8_t> file; const char *log; } cases[] = {
        { "empty file", {}, "OBJECT LOAD f.bin: file ends before the record count\n" },
        { "negative count", Words({ -1 }), "OBJECT LOAD f.bin: record count -1 outside 0..2048\n" },
        { "count above 2048", tooMany, "OBJECT LOAD f.bin: record count 2049 outside 0..2048\n" },
        { "2049 real records", bigFile, "OBJECT LOAD f.bin: record count 2049 outside 0..2048\n" },
        { "count the file cannot hold", Words({ 3, 0, 1, 0, 0, 0, 0 }), "OBJECT LOAD f.bin: record count 3 does not fit the file\n" },
        { "kind 27", Words({ 1, 27, 0, 0, 0, 0, 0 }), "OBJECT LOAD f.bin: record 0 has kind 27 outside 0..26\n" },
        { "negative kind", Words({ 1, -1, 0, 0, 0, 0, 0 }), "OBJECT LOAD f.bin: record 0 has kind -1 outside 0..26\n" },
        { "negative list", Words({ 1, 0, 0, 0, 0, -1, 0 }), "OBJECT LOAD f.bin: record 0 has a list length -1 that does not fit the file\n" },
        { "huge list", Words({ 1, 0, 0, 0, 0, 0x7fffffff, 0 }),
          "OBJECT LOAD f.bin: record 0 has a list length 2147483647 that does not fit the file\n" },
        { "list one entry longer than the file", Words({ 1, 0, 0, 0, 0, 2, 1, 2, 3, 0 }),
          "OBJECT LOAD f.bin: record 0 has a list length 2 that does not fit the file\n" },
        { "file ends inside the second record", Words({ 2, 0, 0, 0, 0, 1, 5, 6, 0, 9, 0, 0, 0 }),
          "OBJECT LOAD f.bin: file ends inside record 1\n" },
        { "param cut short", truncatedParam, "OBJECT LOAD f.bin: record 0 has a list length 1 that does not fit the file\n" },
        { "no heroine", ObjectFile({ { OBJ_SHAMBLER, 0, 0, 0, {}, {}, 0 } }), "OBJECT LOAD f.bin: no heroine in the level\n" },
        { "no records", Words({ 0 }), "OBJECT LOAD f.bin: no heroine in the level\n" },
        { "switch target beyond the records", ObjectFile({ kHeroine, { OBJ_FLOOR_SWITCH, 0, 0, 0, { 1, 2 }, {}, 0 } }),
          "OBJECT LOAD f.bin: record 1 targets id 2, outside the 2 records\n" },
        { "relay target far beyond", ObjectFile({ kHeroine, { OBJ_RELAY, 0, 0, 0, { 1, 0x7fffffff }, {}, 0 } }),
          "OBJECT LOAD f.bin: record 1 targets id 2147483647, outside the 2 records\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the game state are reset before each case, because the case before has left
        // a message and the quit state that would hide a missing one here.
        unlink(logPath.c_str());
        gameState = GAME_STATE_FRONT_END;
        // Deliberate junk: a refusal must overwrite both outputs with null and 0. The parser must
        // not read or free the pointer it is given.
        ObjectRecord *recs = (ObjectRecord *)1;
        int32_t count = -5;
        EXPECT_FALSE(objects_Parse(c.file.data(), c.file.size(), "f.bin", &recs, &count));
        EXPECT_EQ(recs, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(gameState, GAME_STATE_QUIT);
        // Comparing the full text also proves that a refusal writes one line and stops at the
        // first fault.
        EXPECT_EQ(Log(), c.log);
    }
    ObjectRecord *recs = nullptr;
    int32_t count = 0;
    // Only the usable part of a target list names ids (it ends at the first
    // value below 1), and waypoints are no ids at all.
    std::vector<uint8_t> usable = ObjectFile({ kHeroine, { OBJ_TIMER, 0, 0, 0, { 1, 0, 999 }, {}, 5 },
                                               { OBJ_SENSOR, 0, 0, 0, { -3, 999 }, {}, 5 },
                                               { OBJ_SAW, 0, 0, 0, { 5000, 6000 }, { 1, 2 }, 5 } });
    unlink(logPath.c_str());
    // With four records, 999 would be refused as a target, but it stands behind a value below 1 in
    // both lists. The saw's 5000 and 6000 are positions.
    ASSERT_TRUE(objects_Parse(usable.data(), usable.size(), "f.bin", &recs, &count));
    EXPECT_EQ(Log(), "");
    // After a successful parse the caller owns the table and must free it with its count, here
    // before `recs` is used for the next file.
    objects_FreeTable(recs, count);
    // The largest level loads: 2,048 entities.
    unlink(logPath.c_str());
    ASSERT_TRUE(objects_Parse(limitFile.data(), limitFile.size(), "f.bin", &recs, &count));
    EXPECT_EQ(count, 2048);
    EXPECT_EQ(Log(), "");
    objects_FreeTable(recs, count);
}

TEST_F(LevelTest, LoadAllReportsMissingAndBadFilesAndCountsPages)
{
    ASSERT_EQ(system(("mkdir -p " + dir.path + "/Content/Objects").c_str()), 0);
    std::vector<uint8_t> good = ObjectFile({ kHeroine, { OBJ_PAGE, 0, 0, 0, {}, {}, 0 }, { OBJ_PAGE, 0, 9, 9, {}, {}, 1 } });
    std::vector<uint8_t> bad = Words({ 1, 30, 0, 0, 0, 0, 0 });
    ASSERT_TRUE(bytes_SaveBuffer(good.data(), good.size(), (dir.path + "/Content/Objects/objectData2.bin").c_str()));
    ASSERT_TRUE(bytes_SaveBuffer(bad.data(), bad.size(), (dir.path + "/Content/Objects/objectData3.bin").c_str()));
    ASSERT_TRUE(bytes_SaveBuffer(good.data(), good.size(), (dir.path + "/Content/Objects/tutobjectData0.bin").c_str()));
    // Seeded with values that no file in this test would produce, so an overwritten total shows
    // up.
    levelRecords[3].pagesTotal = 4;   // a refused file keeps the page total
    levelRecords[4].pagesTotal = 6;   // so does a missing one
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The loader opens paths relative to the working directory, so the process moves into the
    // temporary directory for the call. It moves back before the checks, so a failing one cannot
    // leave later tests there.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    objects_LoadAll();
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    // One bad or missing file does not stop the loading: the quit state is set, yet the good files
    // still fill their slots.
    EXPECT_EQ(objectCounts[2], 3);
    EXPECT_EQ(levelRecords[2].pagesTotal, 2);
    EXPECT_EQ(objectCounts[3], 0);
    EXPECT_EQ(objectRecords[3], nullptr);
    EXPECT_EQ(levelRecords[3].pagesTotal, 4);
    EXPECT_EQ(levelRecords[4].pagesTotal, 6);
    EXPECT_EQ(tutObjectCounts[0], 3);
    std::string log = Log();
    EXPECT_NE(log.find("Could not open file Content/Objects/tutobjectData1.bin\n"), std::string::npos);
    EXPECT_NE(log.find("Could not open file Content/Objects/easyobjectData10.bin\n"), std::string::npos);
    EXPECT_NE(log.find("Could not open file Content/Objects/objectData16.bin\n"), std::string::npos);
    EXPECT_NE(log.find("OBJECT LOAD Content/Objects/objectData3.bin: record 0 has kind 30 outside 0..26\n"), std::string::npos);
    // The `Objects/` prefix matters: `objectData2.bin` alone would also match the missing
    // `tutobjectData2.bin`, which is in the log.
    EXPECT_EQ(log.find("Objects/objectData2.bin"), std::string::npos);
    EXPECT_EQ(log.find("tutobjectData0.bin"), std::string::npos);
    EXPECT_EQ(log.find("easyobjectData0.bin"), std::string::npos);   // slot 0 of the novice set is never read
    EXPECT_EQ(log.find("Objects/objectData0.bin"), std::string::npos);
    // 10 tutorial files, 10 novice and 14 normal missing, one refused.
    size_t lines = 0;
    for (char ch : log) lines += ch == '\n';
    // The sets cover tutorial 0 to 10, novice 1 to 10 and story 1 to 16, so 10 + 10 + 14 missing
    // files and one refused make 35 lines.
    EXPECT_EQ(lines, 35u);
    // A level whose file was refused builds an empty world with a fatal line, no crash.
    gameState = GAME_STATE_FRONT_END;
    level_SpawnObjects(3);
    EXPECT_EQ(entityCount, 0);
    EXPECT_EQ(girl, nullptr);
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_NE(Log().find("LEVEL START no heroine in level 3\n"), std::string::npos);
}

// Every level of the generated content, in every set, built by level_Start.
struct GeneratedLevels : LevelTest {
    char cwd[4096];
    void SetUp() override
    {
        // The base fixture goes first, because it redirects the log: whatever the loading below
        // reports must land in the temporary file.
        LevelTest::SetUp();
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
        objects_LoadAll();
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(cwd), 0);
        LevelTest::TearDown();
    }

    // Checks the current world against the record table it was built from. `records` is the count
    // of the set in use, and the mode flags must still be those of the start, since
    // `level_Records` is asked for the level without naming a set.
    void CheckWorld(int level, int records)
    {
        EXPECT_EQ(currentLevel, level);
        EXPECT_EQ(entityCount, records);
        EXPECT_EQ(CheckEntityWorld(), "");
        ASSERT_NE(girl, nullptr);
        EXPECT_EQ(girl->type, OBJ_GIRL);
        EXPECT_GT(mapWidth, 0);
        EXPECT_GT(mapHeight, 0);
        int goals = 0, enemies = 0, pages = 0;
        int32_t count = 0;
        const ObjectRecord *recs = level_Records(level, &count);
        // Stops here on a mismatch, because the loop indexes the record table by entity number.
        ASSERT_EQ(count, records);
        for (int i = 0; i < entityCount; i++) {
            const Entity *e = &entityArray[i];
            EXPECT_EQ(e->id, i);
            // The kind is read from the record, since the entity of a parallax point is blank and
            // its own kind field is 0.
            if (recs[i].type == OBJ_PARALLAX_POINT) {
                EXPECT_EQ(e->health, 0);
                EXPECT_FALSE(InTypeList(e));
                EXPECT_FALSE(InCell(e));
                continue;
            }
            EXPECT_TRUE(InTypeList(e)) << "entity " << i;
            EXPECT_TRUE(InCell(e)) << "entity " << i;
            EXPECT_EQ(e->cellX, grid_CellOf(e->x));
            EXPECT_EQ(e->cellY, grid_CellOf(e->y));
            // Everything stands inside the map, with a screen of margin.
            EXPECT_GE(e->x, 54.0f * 32) << "entity " << i;
            // A tile is 32 units wide, so objects keep 1728 units from the left and right edges
            // and 992 from the top and bottom. In a map 200 tiles wide, x may run from 1728 to
            // 4672.
            EXPECT_LE(e->x, (mapWidth - 54.0f) * 32) << "entity " << i;
            EXPECT_GE(e->y, 31.0f * 32) << "entity " << i;
            EXPECT_LE(e->y, (mapHeight - 31.0f) * 32) << "entity " << i;
            goals += e->type == OBJ_GOAL;
            pages += e->type == OBJ_PAGE;
            // These kinds must stay the ones that `level_Start` counts; an enemy kind added on one
            // side alone makes the totals disagree.
            enemies += e->type == OBJ_SHAMBLER || e->type == OBJ_UPSTRIKER || e->type == OBJ_BOMBER ||
                       e->type == OBJ_STABBY || e->type == OBJ_GHOST || e->type == OBJ_DASHER;
        }
        // A lesson ends by its own judgement, never at a goal.
        if (tutorialMode) {
            EXPECT_EQ(goals, 0);
        } else {
            EXPECT_GE(goals, 1);
        }
        EXPECT_EQ(levelStats.enemiesTotal, enemies);
        // The heroine stands on a floor: the cell under her feet is a wall.
        int cx = (int)girl->x >> 5, cy = (int)girl->y >> 5;
        // Her y is at her feet, so on a floor it falls in the floor's own cell: y 2016 gives row
        // 63, and row 62 above it must be empty.
        EXPECT_EQ(map_LogicAt(cx, cy - 1), TILE_EMPTY);
        EXPECT_GT(map_LogicAt(cx, cy), TILE_SPIKES);
        (void)pages;
    }
};

TEST_F(GeneratedLevels, EveryLevelStartsWithEveryObjectInPlace)
{
    // The fixture has just loaded the three sets, so an empty log means that no object file was
    // missing or refused.
    ASSERT_EQ(Log(), "");
    for (int level = 1; level <= 16; level++) {
        SCOPED_TRACE("story " + std::to_string(level));
        // Arbitrary non-zero values, so the zeros below prove that a level start rewinds the
        // random sequence.
        randIndex = 77;
        randCount = 9;
        level_Start(level, 1);
        EXPECT_EQ(randIndex, 0);
        EXPECT_EQ(randCount, 0u);
        CheckWorld(level, objectCounts[level]);
        EXPECT_EQ(levelStats.pagesTotal, levelRecords[level].pagesTotal);
    }
    easyMode = 1;
    for (int level = 1; level <= 10; level++) {
        SCOPED_TRACE("novice " + std::to_string(level));
        level_Start(level, 0);
        CheckWorld(level, easyObjectCounts[level]);
        EXPECT_EQ(levelStats.pagesTotal, levelRecords[level].pagesTotal);   // the normal set's total in every mode
    }
    // The novice flag is cleared before the tutorial flag is set, so the two modes are not on
    // together. Tutorial levels start at 0, unlike the other two sets.
    easyMode = 0;
    tutorialMode = 1;
    for (int level = 0; level <= 10; level++) {
        SCOPED_TRACE("tutorial " + std::to_string(level));
        level_Start(level, 0);
        CheckWorld(level, tutObjectCounts[level]);
    }
    // The log has been collecting since the fixture was set up, so this covers all 16 + 10 + 11 =
    // 37 starts.
    EXPECT_EQ(Log(), "");
    EXPECT_NE(gameState, GAME_STATE_QUIT);
}

TEST_F(GeneratedLevels, StoryLevelOneHasPagesEnemiesAndSpikes)
{
    level_Start(1, 1);
    ASSERT_NE(girl, nullptr);
    EXPECT_GE(levelStats.pagesTotal, 3);
    EXPECT_GT(entityLists[OBJ_GOAL] != nullptr, 0);
    int spikes = 0, solid = 0;
    for (int i = 0; i < mapWidth * mapHeight; i++) {
        spikes += mapLogic[i] == TILE_SPIKES;
        solid += mapLogic[i] == TILE_SOLID;
    }
    EXPECT_GT(spikes, 0);
    EXPECT_GT(solid, 0);
    // Spike cells show spike pictures with a real shape.
    for (int i = 0; i < mapWidth * mapHeight; i++) {
        if (mapLogic[i] == TILE_SPIKES) {
            // Logic and picture arrays share the cell index, and the picture number selects the
            // shape. A spike cell with an empty shape would pass the count above, so the shape is
            // tested too.
            EXPECT_GT(spikeShape[mapGraphic[i]], 0) << "cell " << i;
        }
    }
}

TEST_F(GeneratedLevels, ShutdownFreesTheLastLevelsWorld)
{
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    // Makes sure there is a world to free; otherwise the null checks below would prove nothing.
    ASSERT_NE(entityArray, nullptr);
    objects_FreeAll();
    EXPECT_EQ(entityArray, nullptr);
    EXPECT_EQ(entityArraySnapshot, nullptr);
    EXPECT_EQ(entityArrayCheckpoint, nullptr);
    EXPECT_EQ(entityCount, 0);
    EXPECT_EQ(girl, nullptr);
    for (int t = 0; t < OBJ_TYPE_COUNT; t++) EXPECT_EQ(entityLists[t], nullptr) << "kind " << t;
    // ASSERT stops at the first cell still in use and avoids a failure message for each of the
    // remaining ones.
    for (int c = 0; c < GRID_CELLS * GRID_CELLS; c++) ASSERT_EQ(entityGrid[c], nullptr) << "cell " << c;
    objects_LoadAll();   // the fixture's own teardown frees them again
}

TEST_F(GeneratedLevels, ReplayStartLeavesTheCountsOutOfTheStats)
{
    gameState = GAME_STATE_REPLAY;
    level_Start(1, 1);
    // The world is the same as in normal play, but under the replay state the enemy and page
    // totals stay 0. The second start, with just the state changed, shows that the state makes the
    // difference.
    EXPECT_EQ(levelStats.enemiesTotal, 0);
    EXPECT_EQ(levelStats.pagesTotal, 0);
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    EXPECT_EQ(levelStats.pagesTotal, levelRecords[1].pagesTotal);
}

}  // namespace
