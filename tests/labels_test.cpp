// labels_test.cpp — label files and their malformed forms, the grid cells
// the drawing visits, the level's grid chosen by mode, the missing-file
// path, and story level 1's labels on screen under Xvfb.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <lodepng.h>

#include "gameplay/entity.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/labels.h"
#include "graphics/parallax.h"
#include "graphics/video.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/game_window.h"
#include "support/temp_dir.h"

namespace {

struct Rec { int32_t type, x, y; };

std::vector<uint8_t> File(int32_t count, const std::vector<Rec> &recs, size_t extra = 0)
{
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, count);
    for (const Rec &r : recs) {
        bytes_WriteI32(&w, r.type);
        bytes_WriteI32(&w, r.x);
        bytes_WriteI32(&w, r.y);
    }
    for (size_t i = 0; i < extra; i++) bytes_WriteU8(&w, 7);
    std::vector<uint8_t> out(w.data, w.data + w.size);
    bytes_WriterFree(&w);
    return out;
}

struct LabelFiles : ::testing::Test {
    TempDir dir;
    std::string logPath;
    const char *savedLog = nullptr;
    LabelGrid grid = {};
    void SetUp() override
    {
        savedLog = logFilePath;
        logPath = dir.path + "/errorLog.txt";
        logFilePath = logPath.c_str();
        gameState = GAME_STATE_FRONT_END;
    }
    void TearDown() override
    {
        labels_FreeGrid(&grid);
        labelRecorder = nullptr;
        memset(labelGrid, 0, sizeof labelGrid);
        logFilePath = savedLog;
        gameState = GAME_STATE_FRONT_END;
        tutorialMode = easyMode = 0;
        cameraX = cameraY = 0.0f;
    }
    std::string Log() const { return ReadFileText(logPath); }
    // The labels in every cell, in list order.
    std::vector<Rec> All() const
    {
        std::vector<Rec> out;
        if (!grid.cells) return out;
        for (int i = 0; i < LABEL_GRID_SIDE * LABEL_GRID_SIDE; i++)
            for (const LabelNode *n = grid.cells[i]; n; n = n->next) out.push_back({ n->type, n->x, n->y });
        return out;
    }
};

} // namespace

TEST_F(LabelFiles, MalformedFilesKeepTheirGoodRecordsWithOneLine)
{
    struct Row {
        const char *name;
        std::vector<uint8_t> bytes;
        int kept;
        const char *line;   // the one line logged, or null
    };
    const Rec good = { 5, 600, 700 };
    const Row rows[] = {
        { "empty file", {}, 0, "LABEL FILE TOO SHORT: f.bin" },
        { "count cut short", { 1, 0 }, 0, "LABEL FILE TOO SHORT: f.bin" },
        { "count 0", File(0, {}), 0, nullptr },
        { "negative count", File(-5, { good }), 0, nullptr },
        { "count past the end", File(3, { good, good }), 2, "LABEL FILE SHORTER THAN ITS COUNT: f.bin" },
        { "huge count", File(0x7fffffff, { good }), 1, "LABEL FILE SHORTER THAN ITS COUNT: f.bin" },
        { "half a record left over", File(1, { good }, 5), 1, nullptr },
        { "type past the atlas", File(3, { good, { 43, 10, 10 }, { -1, 10, 10 } }), 1,
          "LABEL FILE: labels outside the grid or the atlas skipped: f.bin" },
        { "positions outside the grid", File(4, { { 1, 131072, 0 }, { 1, 0, -1 }, { 1, -512, 5 }, { 1, 5, 200000 } }), 0,
          "LABEL FILE: labels outside the grid or the atlas skipped: f.bin" },
        { "the grid's far corner", File(1, { { 42, 131071, 131071 } }), 1, nullptr },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WriteFileText(logPath, ""));
        EXPECT_TRUE(labels_Parse(row.bytes.data(), row.bytes.size(), "f.bin", &grid));
        EXPECT_EQ((int)All().size(), row.kept);
        EXPECT_EQ(grid.count, row.kept);
        EXPECT_EQ(Log(), row.line ? std::string(row.line) + "\n" : std::string());
        EXPECT_EQ(gameState, GAME_STATE_FRONT_END);   // never fatal
    }
}

TEST_F(LabelFiles, LabelsLandInTheirCellsLastReadFirst)
{
    std::vector<uint8_t> f = File(4, { { 1, 10, 20 }, { 2, 511, 511 }, { 3, 512, 20 }, { 4, 100, 1024 } });
    ASSERT_TRUE(labels_Parse(f.data(), f.size(), "f.bin", &grid));
    const LabelNode *c00 = grid.cells[0];
    ASSERT_NE(c00, nullptr);
    EXPECT_EQ(c00->type, 2);   // the later one of the same cell first
    ASSERT_NE(c00->next, nullptr);
    EXPECT_EQ(c00->next->type, 1);
    EXPECT_EQ(c00->next->next, nullptr);
    ASSERT_NE(grid.cells[1], nullptr);
    EXPECT_EQ(grid.cells[1]->type, 3);
    ASSERT_NE(grid.cells[2 * LABEL_GRID_SIDE], nullptr);
    EXPECT_EQ(grid.cells[2 * LABEL_GRID_SIDE]->type, 4);
}

// Which labels the drawing visits around the camera (rows cy - 1 to cy + 2,
// columns cx to cx + 4) and where it puts them.
TEST_F(LabelFiles, DrawingVisitsTheCellsAroundTheCamera)
{
    static std::vector<LabelDraw> drawn;
    labelRecorder = [](const LabelDraw *d) { drawn.push_back(*d); };
    std::vector<uint8_t> f = File(8, {
        { 0, 4, 4 },                 // cell (0, 0)
        { 1, 5 * 512, 4 * 512 },     // the camera's own cell: row 4, column 5
        { 2, 5 * 512, 3 * 512 },     // row 3, the row above the camera's
        { 3, 5 * 512, 2 * 512 },     // row 2: too far up
        { 4, 9 * 512, 6 * 512 },     // row 6, column 9: the last row and column visited
        { 5, 10 * 512, 6 * 512 },    // column 10: too far right
        { 6, 9 * 512, 7 * 512 },     // row 7: more than two rows below
        { 7, 4 * 512 + 511, 4 * 512 },  // column 4: left of the camera's
    });
    ASSERT_TRUE(labels_Parse(f.data(), f.size(), "f.bin", &grid));
    memcpy(labelGrid, grid.cells, sizeof labelGrid);

    cameraX = 5 * 512 + 100.0f;
    cameraY = 4 * 512 + 300.0f;
    drawn.clear();
    labels_Draw(10, 20);
    std::vector<int> types;
    for (const LabelDraw &d : drawn) types.push_back(d.type);
    EXPECT_EQ(types, (std::vector<int>{ 2, 1, 4 }));

    // At the world's corner the rows and columns below 0 are skipped, and a
    // label at (4, 4) lands at screen (3, 2).
    cameraX = cameraY = 0.0f;
    drawn.clear();
    labels_Draw(0, 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].type, 0);
    EXPECT_FLOAT_EQ(drawn[0].x, 3.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 2.0f);

    // A camera far outside the world draws nothing and stays defined.
    cameraX = -1.0e9f;
    cameraY = 3.0e9f;
    drawn.clear();
    labels_Draw(0, 0);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(LabelFiles, TheLevelsGridComesFromTheSetOfTheMode)
{
    std::vector<uint8_t> a = File(1, { { 1, 0, 0 } }), b = File(1, { { 2, 0, 0 } }), c = File(1, { { 3, 0, 0 } });
    ASSERT_TRUE(labels_Parse(a.data(), a.size(), "a", &tutLabelGrids[4]));
    ASSERT_TRUE(labels_Parse(b.data(), b.size(), "b", &easyLabelGrids[4]));
    ASSERT_TRUE(labels_Parse(c.data(), c.size(), "c", &levelLabelGrids[4]));
    struct Row { int tut, easy, level, type; };
    for (Row r : { Row{ 1, 0, 4, 1 }, Row{ 0, 1, 4, 2 }, Row{ 0, 0, 4, 3 }, Row{ 1, 1, 4, 1 }, Row{ 0, 0, 5, -1 },
                   Row{ 0, 0, 17, -1 }, Row{ 1, 0, -1, -1 }, Row{ 0, 1, 0, -1 } }) {
        tutorialMode = r.tut;
        easyMode = r.easy;
        labels_SelectLevel(r.level);
        EXPECT_EQ(labelGrid[0] ? labelGrid[0]->type : -1, r.type) << r.tut << r.easy << " " << r.level;
    }
    labels_FreeGrid(&tutLabelGrids[4]);
    labels_FreeGrid(&easyLabelGrids[4]);
    labels_FreeGrid(&levelLabelGrids[4]);
}

// A missing file is a fatal line with its set's message; the rest still load.
TEST_F(LabelFiles, AMissingFileIsFatalAndTheOthersStillLoad)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    ASSERT_EQ(unlink("Content/Labels/labelData3.bin"), 0);
    ASSERT_EQ(unlink("Content/Labels/tutlabelData0.bin"), 0);
    labels_LoadFiles();
    std::string log = Log();
    EXPECT_NE(log.find("tut LABEL FILE ERROR:  Content/Labels/tutlabelData0.bin"), std::string::npos) << log;
    EXPECT_NE(log.find("LABEL FILE ERROR:  Content/Labels/labelData3.bin"), std::string::npos) << log;
    EXPECT_EQ(gameState, quitState);
    EXPECT_GT(levelLabelGrids[1].count, 0);    // story level 1 has labels
    EXPECT_EQ(levelLabelGrids[3].count, 0);
    EXPECT_GT(tutLabelGrids[1].count, 0);
    for (LabelGrid &g : tutLabelGrids) labels_FreeGrid(&g);
    for (LabelGrid &g : easyLabelGrids) labels_FreeGrid(&g);
    for (LabelGrid &g : levelLabelGrids) labels_FreeGrid(&g);
    EXPECT_EQ(chdir(cwd), 0);
}

// ---------------------------------------------------------------------------
// On screen

namespace {

class LabelWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> pixels;
    void Draw()
    {
        renderScene();
        glFinish();
        std::vector<uint8_t> raw((size_t)W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        pixels.assign(raw.size(), 0);
        for (int y = 0; y < H; y++)
            memcpy(&pixels[(size_t)y * W * 4], &raw[(size_t)(H - 1 - y) * W * 4], (size_t)W * 4);
        SDL_GL_SwapWindow(sdlWindow);
    }
};

} // namespace

// Story level 1 drawn with its labels and without: what changes lies inside
// the labels' rectangles, and every label on screen shows.
TEST_F(LabelWindow, StoryLevelOneShowsItsLabelsOverTheTiles)
{
    ASSERT_NE(labelTexture, 0u);
    hud_Free();   // the heads-up display has its own picture test
    objects_LoadAll();
    tutorialMode = 0;
    easyMode = 0;
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    ASSERT_EQ(gameState, GAME_STATE_LEVEL) << ReadFileText("errorLog.txt");
    ASSERT_NE(girl, nullptr);
    for (int i = 0; i < 30; i++) camera_Update();
    int32_t sx = (int32_t)truncf(cameraX * 0.75f), sy = (int32_t)truncf(cameraY * 0.75f);

    // The sky moves from one drawn frame to the next; without it the two
    // pictures differ by the labels alone.
    int32_t sky = parallaxCount;
    parallaxCount = 0;
    Draw();
    std::vector<uint8_t> with = pixels;
    LabelNode *saved[LABEL_GRID_SIDE * LABEL_GRID_SIDE];
    memcpy(saved, labelGrid, sizeof saved);
    memset(labelGrid, 0, sizeof labelGrid);
    Draw();
    std::vector<uint8_t> without = pixels;
    memcpy(labelGrid, saved, sizeof saved);
    parallaxCount = sky;
    Draw();
    std::vector<uint8_t> shot = pixels;   // the picture kept for people: the whole scene

    static const int rects[LABEL_TYPES][2] = {
        { 11, 7 }, { 7, 7 }, { 7, 7 }, { 7, 7 }, { 7, 7 }, { 15, 7 }, { 15, 7 }, { 15, 7 }, { 19, 7 }, { 11, 7 },
        { 15, 7 }, { 27, 7 }, { 28, 7 }, { 49, 32 }, { 3, 9 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 },
        { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 },
        { 6, 6 }, { 15, 7 }, { 11, 7 }, { 29, 21 }, { 29, 21 }, { 29, 21 }, { 17, 21 }, { 48, 23 }, { 16, 25 }, { 9, 14 },
        { 25, 15 }, { 18, 24 }, { 81, 15 },
    };
    struct Shown { int x, y, w, h, changed; };
    std::vector<Shown> shown;
    for (const LabelNode *n = levelLabelGrids[1].nodes; n < levelLabelGrids[1].nodes + levelLabelGrids[1].count; n++) {
        int x = (int)floorf(0.75f * (float)n->x) - sx, y = (int)floorf(0.75f * (float)n->y) - 1 - sy;
        int w = 3 * rects[n->type][0], h = 3 * rects[n->type][1];
        if (x >= 0 && y >= 0 && x + w <= W && y + h <= H) shown.push_back({ x, y, w, h, 0 });
    }
    ASSERT_GE(shown.size(), 3u) << "labels near the start of story level 1";
    int outside = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            size_t i = ((size_t)y * W + (size_t)x) * 4;
            if (!memcmp(&with[i], &without[i], 3)) continue;
            bool inside = false;
            for (Shown &s : shown) {
                if (x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h) {
                    s.changed++;
                    inside = true;
                }
            }
            if (!inside) outside++;
        }
    EXPECT_EQ(outside, 0);
    for (const Shown &s : shown) EXPECT_GT(s.changed, s.w * s.h / 8) << "label at " << s.x << "," << s.y;

    std::string png = std::string(QG_CONTENT_DIR) + "/../scene_labels.png";
    EXPECT_EQ(lodepng_encode32_file(png.c_str(), shot.data(), W, H), 0u) << png;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
