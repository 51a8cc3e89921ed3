// The whole drawn frame, trimmed (less fill, fewer calls) against every
// layer drawn whole: the same steps played twice from the level's start,
// once each way, must leave the same pixels in the window at every frame
// looked at, with the post-processing pass and without it, on story level 1
// and the stress level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <GL/glew.h>

#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "graphics/render.h"
#include "graphics/video.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/sysclock.h"
#include "support/game_window.h"

namespace {

class FrameTrimWindow : public GameWindowTest {
protected:
    uint8_t *stressMap = nullptr, *stressObjects = nullptr;
    size_t stressMapSize = 0;
    ObjectRecord *stressRecords = nullptr;
    int32_t stressCount = 0;

    void TearDown() override
    {
        sceneTrim = true;
        if (stressRecords) {
            level_Start(1, 1);   // the world no longer points into the stress records
            objects_FreeTable(stressRecords, stressCount);
        }
        bytes_FreeFile(stressMap);
        bytes_FreeFile(stressObjects);
        GameWindowTest::TearDown();
    }

    void StartLevel(bool stress)
    {
        tutorialMode = 0;
        easyMode = 0;
        gameState = GAME_STATE_LEVEL;
        levelAction = LEVEL_ACTION_NONE;
        level_Start(1, 1);
        if (!stress) return;
        size_t objectsSize = 0;
        if (!stressMap) {
            ASSERT_TRUE(bytes_LoadFile("Content/Bench/mapDataStress.bin", &stressMap, &stressMapSize, (size_t)160 << 20));
            ASSERT_TRUE(bytes_LoadFile("Content/Bench/objectDataStress.bin", &stressObjects, &objectsSize,
                                       (size_t)64 << 20));
            ASSERT_TRUE(objects_Parse(stressObjects, objectsSize, "stress", &stressRecords, &stressCount));
        }
        ASSERT_TRUE(map_Parse(stressMap, stressMapSize, 1, "stress"));
        ObjectRecord *kept = objectRecords[1];
        int32_t keptCount = objectCounts[1];
        objectRecords[1] = stressRecords;
        objectCounts[1] = stressCount;
        level_SpawnObjects(1);
        objectRecords[1] = kept;
        objectCounts[1] = keptCount;
    }

    // Plays the level from its start, drawing every step; the window's
    // pixels of the frames looked at, one after another. Between the looks
    // the heroine is carried along the level, so the camera shows new parts
    // of it and the effects of her landing.
    std::vector<uint8_t> Play(bool stress, bool trim)
    {
        StartLevel(stress);
        if (HasFatalFailure() || !girl) return {};
        sceneTrim = trim;
        std::vector<uint8_t> frames;
        for (int step = 0; step < 96; step++) {
            if (step % 24 == 12 && girl) girl->x += 700.0f;
            game_LevelStep();
            renderScene();
            if (step % 24 == 23) {
                glFinish();
                size_t at = frames.size();
                frames.resize(at + (size_t)W * H * 4);
                glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, frames.data() + at);
            }
            sys_SwapWindow();
        }
        sceneTrim = true;
        return frames;
    }

    void ExpectSameFrames(bool stress)
    {
        for (int shader : { 1, 0 }) {
            SCOPED_TRACE(std::string(stress ? "stress level" : "story level 1") + ", SHADER_FLAG " +
                         std::to_string(shader));
            SHADER_FLAG = shader;
            ASSERT_EQ(postfx_Active(), shader != 0) << "the post pass is not what this case means to draw";
            std::vector<uint8_t> want = Play(stress, false);
            std::vector<uint8_t> got = Play(stress, true);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(want.size(), (size_t)4 * W * H * 4);
            ASSERT_EQ(got.size(), want.size());
            size_t frameBytes = (size_t)W * H * 4;
            for (size_t f = 0; f < 4; f++) {
                size_t differing = 0, first = 0;
                for (size_t i = f * frameBytes; i < (f + 1) * frameBytes; i += 4)
                    if (want[i] != got[i] || want[i + 1] != got[i + 1] || want[i + 2] != got[i + 2]) {
                        if (differing++ == 0) first = (i - f * frameBytes) / 4;
                    }
                EXPECT_EQ(differing, 0u) << "frame " << f << ", first at x " << first % W << " y "
                                         << H - 1 - first / W;
            }
        }
    }
};

} // namespace

TEST_F(FrameTrimWindow, TrimmedFramesDrawTheWholeLayerPixelsOnStoryLevelOne)
{
    objects_LoadAll();
    ExpectSameFrames(false);
}

TEST_F(FrameTrimWindow, TrimmedFramesDrawTheWholeLayerPixelsOnTheStressLevel)
{
    objects_LoadAll();
    ExpectSameFrames(true);
}
