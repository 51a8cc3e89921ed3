// The sprite pass sends runs of sprites as vertex arrays; the pixels must be
// exactly those of one list call per sprite. Whole scenes are drawn both
// ways on the real window: story level 1, and the stress level with its
// two thousand objects, some of them tinted by a stun, seen from several
// camera positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/map.h"
#include "graphics/render.h"
#include "graphics/video.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "support/game_window.h"

namespace {

class SpriteBatchWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> Scene(bool batch)
    {
        // The sprite layers alone: the rest of the scene animates from one
        // drawn frame to the next.
        spriteBatch = batch;
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        float sx = truncf(cameraX * 0.75f), sy = truncf(cameraY * 0.75f);
        sprites_BuildDrawLists((int32_t)cameraX, (int32_t)cameraY);
        sprites_DrawBackground(sx, sy);
        sprites_Draw(sx, sy);
        glFinish();
        std::vector<uint8_t> px((size_t)W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        spriteBatch = true;
        return px;
    }

    void ExpectSameScenes(const char *what)
    {
        // Every fifth object stunned, so tinted and plain sprites alternate.
        int k = 0;
        for (int i = 0; i < entityCount; i++)
            if (entityArray[i].health > 0 && ++k % 5 == 0) entityArray[i].stun = 1;
        for (int view = 0; view < 4; view++) {
            SCOPED_TRACE(std::string(what) + " view " + std::to_string(view));
            if (girl) girl->x += 400.0f * (float)view;
            for (int i = 0; i < 40; i++) camera_Update();
            std::vector<uint8_t> want = Scene(false);
            std::vector<uint8_t> got = Scene(true);
            size_t differing = 0, drawn = 0;
            for (size_t i = 0; i < want.size(); i += 4) {
                if (want[i] != got[i] || want[i + 1] != got[i + 1] || want[i + 2] != got[i + 2]) differing++;
                if (want[i] != 25 || want[i + 1] != 51) drawn++;
            }
            EXPECT_EQ(differing, 0u);
            EXPECT_GT(drawn, 500u) << "no sprite in view";
        }
    }
};

} // namespace

TEST_F(SpriteBatchWindow, BatchedSpritesDrawTheListPixelsOnStoryLevelOne)
{
    objects_LoadAll();
    tutorialMode = 0;
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    ASSERT_NE(girl, nullptr);
    girl->action = 1;
    girl->frame = 0;
    ExpectSameScenes("story level 1");
}

TEST_F(SpriteBatchWindow, BatchedSpritesDrawTheListPixelsOnTheStressLevel)
{
    objects_LoadAll();
    tutorialMode = 0;
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 1);
    uint8_t *mapData = nullptr, *objects = nullptr;
    size_t mapSize = 0, objectsSize = 0;
    ObjectRecord *records = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(bytes_LoadFile("Content/Bench/mapDataStress.bin", &mapData, &mapSize, (size_t)160 << 20));
    ASSERT_TRUE(bytes_LoadFile("Content/Bench/objectDataStress.bin", &objects, &objectsSize, (size_t)64 << 20));
    ASSERT_TRUE(objects_Parse(objects, objectsSize, "stress", &records, &count));
    ASSERT_TRUE(map_Parse(mapData, mapSize, 1, "stress"));
    ObjectRecord *kept = objectRecords[1];
    int32_t keptCount = objectCounts[1];
    objectRecords[1] = records;
    objectCounts[1] = count;
    level_SpawnObjects(1);
    objectRecords[1] = kept;
    objectCounts[1] = keptCount;
    ASSERT_GT(entityCount, 1000);
    ExpectSameScenes("stress level");
    level_Start(1, 1);   // the world no longer points into the stress records
    objects_FreeTable(records, count);
    bytes_FreeFile(mapData);
    bytes_FreeFile(objects);
}
