// Map files: the run-length layers and every way a map file can be wrong,
// the spike shapes, and the one accessor of the logic layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "gameplay/level.h"
#include "graphics/map.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/temp_dir.h"

namespace {

// Builds map files in memory from run-length pairs, hands them to map_Parse or saves one for
// map_Load, then compares the global size and layers, the game state and the error log. The
// fixture redirects the log and frees the map after its tests, because the loader leaves its
// results in globals. A failed load shows as GAME_STATE_QUIT plus log lines, so a test that tries
// several files has to reset both in between. The spike shape table needs no map and is checked
// against a second, range-based description.
struct RunBytes { int count, value; };

// A map file: header, then the runs of both layers, then extra raw bytes.
std::vector<uint8_t> MapFile(int32_t w, int32_t h, std::vector<RunBytes> logic, std::vector<RunBytes> graphic,
                             std::vector<uint8_t> tail = {})
{
    // Width and height go in unchecked, so a header can be negative or oversized on purpose. Count
    // and value are cut to one byte, so a run of more than 255 cells has to be split by the
    // caller.
    ByteWriter bw;
    bytes_WriterInit(&bw);
    bytes_WriteI32(&bw, w);
    bytes_WriteI32(&bw, h);
    for (const RunBytes &r : logic) { bytes_WriteU8(&bw, (uint8_t)r.count); bytes_WriteU8(&bw, (uint8_t)r.value); }
    for (const RunBytes &r : graphic) { bytes_WriteU8(&bw, (uint8_t)r.count); bytes_WriteU8(&bw, (uint8_t)r.value); }
    std::vector<uint8_t> out(bw.data, bw.data + bw.size);
    out.insert(out.end(), tail.begin(), tail.end());
    bytes_WriterFree(&bw);
    return out;
}

// Points the error log at a scratch file and restores the game state.
struct MapTest : ::testing::Test {
    TempDir dir;
    std::string logPath;
    const char *savedLog = nullptr;

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        savedLog = logFilePath;
        // logFilePath borrows the characters of logPath, so that string must not change during a
        // test, and TearDown puts the saved pointer back before the fixture is destroyed.
        logFilePath = logPath.c_str();
        gameState = GAME_STATE_FRONT_END;
        tutorialMode = 0;
        easyMode = 0;
    }
    void TearDown() override
    {
        // Releasing the map here lets the next test start with none, which
        // LogicOutsideTheMapIsSolid counts on in its first two checks.
        map_Free();
        logFilePath = savedLog;
        gameState = GAME_STATE_FRONT_END;
        tutorialMode = 0;
        easyMode = 0;
    }
    std::string Log() { return ReadFileText(logPath); }
};

struct RunCase {
    const char *name;
    std::vector<uint8_t> file;
    bool ok;
    int32_t width, height;     // after the load (0 when no layers)
    const char *log;           // the whole error log afterwards
    std::vector<int32_t> logic, graphic;   // expected layers (empty: not checked)
};

TEST_F(MapTest, RunLengthCases)
{
    // In the log, pos is the sum of the run counts read, not the last cell written, while x and y
    // are the map's size. In the overshooting graphic row, runs of 1 and 255 give pos 256 although
    // the layer holds 3 cells, so the second run fills just cells 1 and 2. A bad layer does not
    // stop the load: after the 14-cell logic run the graphic layer is still read correctly.
    const RunCase cases[] = {
        { "exact layers", MapFile(3, 2, { { 6, 2 } }, { { 2, 5 }, { 4, 7 } }), true, 3, 2, "",
          { 2, 2, 2, 2, 2, 2 }, { 5, 5, 7, 7, 7, 7 } },
        { "zero counts write nothing and do not advance", MapFile(2, 2, { { 0, 9 }, { 4, 1 }, { 0, 3 } }, { { 0, 8 }, { 4, 4 } }),
          true, 2, 2, "", { 1, 1, 1, 1 }, { 4, 4, 4, 4 } },
        { "bytes after the graphic layer are ignored", MapFile(2, 1, { { 2, 3 } }, { { 2, 1 } }, { 0xff, 0x07, 0x01 }),
          true, 2, 1, "", { 3, 3 }, { 1, 1 } },
        { "logic run 10 cells too long", MapFile(2, 2, { { 14, 2 } }, { { 4, 1 } }), false, 2, 2,
          "LEVEL LOAD Logic ERROR lv:1 pos:14 x:2 y2\n", { 2, 2, 2, 2 }, { 1, 1, 1, 1 } },
        { "graphic run overshoots after a short one", MapFile(3, 1, { { 3, 2 } }, { { 1, 6 }, { 255, 9 } }), false, 3, 1,
          "LEVEL LOAD Graphic ERROR lv:1 pos:256 x:3 y1\n", { 2, 2, 2 }, { 6, 9, 9 } },
        { "file ends inside the graphic layer", MapFile(2, 2, { { 4, 2 } }, { { 2, 1 } }), false, 2, 2,
          "LEVEL LOAD Graphic ERROR lv:1 pos:2 x:2 y2\n", { 2, 2, 2, 2 }, { 1, 1, 0, 0 } },
        { "file ends on half a run", MapFile(2, 2, { { 4, 2 } }, { { 3, 1 } }, { 0x01 }), false, 2, 2,
          "LEVEL LOAD Graphic ERROR lv:1 pos:3 x:2 y2\n", { 2, 2, 2, 2 }, { 1, 1, 1, 0 } },
        { "file ends inside the logic layer", MapFile(2, 2, { { 1, 4 } }, {}), false, 2, 2,
          "LEVEL LOAD Logic ERROR lv:1 pos:1 x:2 y2\nLEVEL LOAD Graphic ERROR lv:1 pos:0 x:2 y2\n",
          { 4, 0, 0, 0 }, { 0, 0, 0, 0 } },
        { "width 0", MapFile(0, 5, {}, {}), false, 0, 0, "LEVEL LOAD Size ERROR lv:1 x:0 y:5 fixture.bin\n", {}, {} },
        { "negative height", MapFile(4, -1, { { 4, 2 } }, { { 4, 2 } }), false, 0, 0,
          "LEVEL LOAD Size ERROR lv:1 x:4 y:-1 fixture.bin\n", {}, {} },
        { "width above 4096", MapFile(4097, 1, {}, {}), false, 0, 0, "LEVEL LOAD Size ERROR lv:1 x:4097 y:1 fixture.bin\n", {}, {} },
        { "product that wraps 32 bits", MapFile(65536, 65536, { { 1, 1 } }, { { 1, 1 } }), false, 0, 0,
          "LEVEL LOAD Size ERROR lv:1 x:65536 y:65536 fixture.bin\n", {}, {} },
        { "header cut short", { 3, 0, 0, 0, 2, 0 }, false, 0, 0, "LEVEL LOAD Header ERROR lv:1 fixture.bin\n", {}, {} },
        { "empty file", {}, false, 0, 0, "LEVEL LOAD Header ERROR lv:1 fixture.bin\n", {}, {} },
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is compared whole, so text left by the row before would fail this one; the same
        // goes for the quit state a bad file sets.
        unlink(logPath.c_str());
        gameState = GAME_STATE_FRONT_END;
        bool ok = map_Parse(c.file.data(), c.file.size(), 1, "fixture.bin");
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(gameState, c.ok ? GAME_STATE_FRONT_END : GAME_STATE_QUIT);
        EXPECT_EQ(mapWidth, c.width);
        EXPECT_EQ(mapHeight, c.height);
        EXPECT_EQ(Log(), c.log);
        // Width 0 marks a file refused by its header, which must leave no layers to compare. 65536
        // x 65536 ends here too: its product is 0 in 32 bits, so the sides have to be checked and
        // not just the cell count.
        if (c.width == 0) {
            EXPECT_EQ(mapLogic, nullptr);
            EXPECT_EQ(mapGraphic, nullptr);
            continue;
        }
        ASSERT_NE(mapLogic, nullptr);
        ASSERT_NE(mapGraphic, nullptr);
        std::vector<int32_t> logic(mapLogic, mapLogic + mapWidth * mapHeight);
        std::vector<int32_t> graphic(mapGraphic, mapGraphic + mapWidth * mapHeight);
        EXPECT_EQ(logic, c.logic);
        EXPECT_EQ(graphic, c.graphic);
    }
}

TEST_F(MapTest, LargestSideLoadsAndRowsAreRowMajor)
{
    // 4096 x 2: row 0 solid, row 1 empty but cell (4095, 1) ice.
    std::vector<RunBytes> logic, graphic;
    // A count fits one byte, so long stretches are cut into runs of 255: 4096 cells become 16 full
    // runs and one of 16. The graphic layer is cut without regard to rows, so its 17th run starts
    // at cell 4080 and crosses into row 1.
    for (int left = 4096; left > 0; left -= 255) logic.push_back({ left < 255 ? left : 255, TILE_SOLID });
    for (int left = 4095; left > 0; left -= 255) logic.push_back({ left < 255 ? left : 255, TILE_EMPTY });
    logic.push_back({ 1, TILE_ICE });
    for (int left = 8192; left > 0; left -= 255) graphic.push_back({ left < 255 ? left : 255, 160 });
    std::vector<uint8_t> file = MapFile(4096, 2, logic, graphic);
    ASSERT_TRUE(map_Parse(file.data(), file.size(), 3, "big.bin"));
    EXPECT_EQ(map_LogicAt(4095, 0), TILE_SOLID);
    EXPECT_EQ(map_LogicAt(0, 1), TILE_EMPTY);
    EXPECT_EQ(map_LogicAt(4095, 1), TILE_ICE);
    EXPECT_EQ(mapGraphic[4096 * 2 - 1], 160);
    EXPECT_EQ(Log(), "");
}

TEST_F(MapTest, MissingFileLogsItsPathAndLeavesNoLayers)
{
    std::vector<uint8_t> file = MapFile(2, 2, { { 4, 2 } }, { { 4, 1 } });
    ASSERT_TRUE(map_Parse(file.data(), file.size(), 1, "fixture.bin"));   // a previous map is released
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // map_Load opens a path relative to the working directory, so the test moves to the scratch
    // directory, which has no maps, and goes back before its other checks.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    map_Load(7);
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(Log(), "Could not open file Content/Maps/mapData7.bin\n");
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_EQ(mapWidth, 0);
    EXPECT_EQ(mapHeight, 0);
    EXPECT_EQ(mapLogic, nullptr);
    EXPECT_EQ(mapGraphic, nullptr);
}

TEST_F(MapTest, FileNameFollowsTheMode)
{
    struct { int tut, easy, level; const char *path; } cases[] = {
        { 0, 0, 4, "Content/Maps/mapData4.bin" },
        { 0, 1, 4, "Content/Maps/easymapData4.bin" },
        { 1, 0, 0, "Content/Maps/tutmapData0.bin" },
        { 1, 1, 10, "Content/Maps/tutmapData10.bin" },   // the tutorial wins
    };
    for (const auto &c : cases) {
        tutorialMode = c.tut;
        easyMode = c.easy;
        char path[128];
        map_Path(c.level, path, sizeof path);
        EXPECT_STREQ(path, c.path);
    }
}

TEST_F(MapTest, LoadReadsTheFileOfTheLevel)
{
    std::vector<uint8_t> file = MapFile(3, 1, { { 1, 0 }, { 2, 2 } }, { { 3, 120 } });
    ASSERT_EQ(system(("mkdir -p " + dir.path + "/Content/Maps").c_str()), 0);
    // The file exists just under its easy name, so the load can succeed only if easyMode reaches
    // the path.
    ASSERT_TRUE(bytes_SaveBuffer(file.data(), file.size(), (dir.path + "/Content/Maps/easymapData5.bin").c_str()));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    easyMode = 1;
    map_Load(5);
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(mapWidth, 3);
    EXPECT_EQ(map_LogicAt(0, 0), TILE_EMPTY);
    EXPECT_EQ(map_LogicAt(2, 0), TILE_SOLID);
    EXPECT_EQ(mapGraphic[1], 120);
}

// Shape by the last two digits of a spike picture's graphic value.
int ShapeOfDigits(int k)
{
    // Both ends are inclusive and no two ranges overlap, so the order of the rows does not matter.
    // Digits in no range, 0 and 57 to 99, fall through to shape 0.
    struct { int lo, hi, shape; } ranges[] = {
        { 1, 7, 6 }, { 8, 14, 8 }, { 15, 21, 2 }, { 22, 28, 4 }, { 29, 29, 10 }, { 30, 30, 9 }, { 31, 31, 11 },
        { 32, 32, 12 }, { 33, 33, 4 }, { 34, 34, 5 }, { 35, 36, 6 }, { 37, 37, 7 }, { 38, 38, 8 }, { 39, 39, 4 },
        { 40, 40, 3 }, { 41, 42, 2 }, { 43, 43, 1 }, { 44, 44, 8 }, { 45, 47, 6 }, { 48, 50, 8 }, { 51, 53, 2 },
        { 54, 56, 4 },
    };
    for (const auto &r : ranges) {
        if (k >= r.lo && k <= r.hi) return r.shape;
    }
    return 0;
}

TEST(SpikeShape, WholeTable)
{
    for (int g = 0; g < SPIKE_SHAPE_COUNT; g++) {
        // The hundreds pick the row and the last two digits the shape: 243 gives level 2 and k 43,
        // hence shape 1. Outside rows 1 to 4 the shape is 0 whatever the digits.
        int level = g / 100, k = g % 100;
        int expected = (level >= 1 && level <= 4) ? ShapeOfDigits(k) : 0;
        EXPECT_EQ(spikeShape[g], expected) << "graphic value " << g;
    }
    // The examples that matter most: a stain keeps the shape, the clean row has none.
    EXPECT_EQ(spikeShape[143], 1);
    EXPECT_EQ(spikeShape[243], 1);
    EXPECT_EQ(spikeShape[343], 1);
    EXPECT_EQ(spikeShape[443], 1);
    EXPECT_EQ(spikeShape[43], 0);
    EXPECT_EQ(spikeShape[100], 0);
    EXPECT_EQ(spikeShape[157], 0);
    EXPECT_EQ(spikeShape[500], 0);
}

TEST_F(MapTest, LogicOutsideTheMapIsSolid)
{
    EXPECT_EQ(map_LogicAt(0, 0), TILE_SOLID);   // no map loaded
    EXPECT_FALSE(map_CellInside(0, 0));
    // 3 x 2: empty, spikes, ice / barrier, empty, empty.
    std::vector<uint8_t> file = MapFile(3, 2, { { 1, 0 }, { 1, 1 }, { 1, 3 }, { 1, 4 }, { 2, 0 } }, { { 6, 0 } });
    ASSERT_TRUE(map_Parse(file.data(), file.size(), 1, "fixture.bin"));
    // A bare cy * 3 + cx would get some outside cells wrong: (3, 0) would land on index 3, the
    // barrier at (0, 1), and (3, 1) on index 6, past the end. INT32_MAX times 3 overflows, so the
    // range has to be checked before the index is formed.
    struct { int cx, cy, kind; } cells[] = {
        { 0, 0, TILE_EMPTY }, { 1, 0, TILE_SPIKES }, { 2, 0, TILE_ICE }, { 0, 1, TILE_BARRIER }, { 2, 1, TILE_EMPTY },
        { -1, 0, TILE_SOLID }, { 0, -1, TILE_SOLID }, { 3, 0, TILE_SOLID }, { 0, 2, TILE_SOLID },
        { 3, 1, TILE_SOLID }, { -1, -1, TILE_SOLID }, { INT32_MIN, 0, TILE_SOLID }, { 0, INT32_MAX, TILE_SOLID },
    };
    for (const auto &c : cells) {
        EXPECT_EQ(map_LogicAt(c.cx, c.cy), c.kind) << c.cx << "," << c.cy;
        EXPECT_EQ(map_CellInside(c.cx, c.cy), c.cx >= 0 && c.cx < 3 && c.cy >= 0 && c.cy < 2);
    }
}

}  // namespace
