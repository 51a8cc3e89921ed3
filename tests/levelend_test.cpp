// The level end in the generated story level 1: the kept recording of a run
// to the goal, played as live keys, finishes the level; after a restart of
// the save files the record is there and level 2 is open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/badges.h"
#include "frontend/progress.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/replay.h"
#include "runtime/save.h"
#include "support/determinism.h"
#include "support/level_world.h"

namespace {

const std::string FIXTURE = std::string(QG_TEST_FIXTURES) + "/level1_run.rpy";

// A restart as far as the records go: everything in memory forgotten but the
// page totals counted from the object files, then the start-up's two steps.
void Restart()
{
    progress_Reset();
    for (int32_t i = 0; i < PROGRESS_LEVELS; i++) {
        int32_t pages = levelRecords[i].pagesTotal;
        levelRecords[i] = { RANK_D, 0, SAVE_NO_TIME, 0, pages };
    }
    save_Init();
    save_ReadScores();
    easyMode = 0;
    progress_RefreshMenus();
}

class LevelEndTest : public GeneratedWorldTest {
protected:
    void TearDown() override
    {
        progress_Reset();
        for (LevelRecord &r : levelRecords) r = { RANK_D, 0, SAVE_NO_TIME, 0, r.pagesTotal };
        GeneratedWorldTest::TearDown();
    }
};

} // namespace

TEST_F(LevelEndTest, KeptLevelOneRunKeepsItsRecordAcrossARestart)
{
    Restart();
    EXPECT_EQ(levelSelectMax, 1);
    EXPECT_EQ(FileExists(dir.path + "/scores.bin"), true);

    // The recording's controls, step by step, as keys held in live play.
    uint8_t *data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(bytes_LoadFile(FIXTURE.c_str(), &data, &size, 1u << 20));
    ASSERT_TRUE(replay_LoadImage(data, size, FIXTURE.c_str()));
    bytes_FreeFile(data);
    replay_Decode();
    DeterminismRun run;
    run.level = 1;
    for (int32_t i = 0; i < replayFrames; i++) {
        InputFrame f = {};
        replay_DecodeStep(replayRaw[i], &f);
        run.script.push_back(ScriptStep{ (int8_t)f.moveX, (int8_t)f.moveY, (int8_t)f.jump, (int8_t)f.attack });
    }
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe() << "\n" << Log();
    ASSERT_EQ(r.live.screen, SCREEN_RESULTS);
    const LevelRecord kept = levelRecords[1];
    EXPECT_GT(kept.bestTime, 0);   // the level timer's steps: the appearance does not count
    EXPECT_LE(kept.bestTime, (int32_t)run.script.size());
    EXPECT_GT(kept.highScore, 0);
    EXPECT_EQ(levelState[2], PROGRESS_NEW);
    EXPECT_EQ(levelSelectMax, 2);
    EXPECT_EQ(badgeState[28], PROGRESS_NEW);   // level 1 completed
    EXPECT_EQ(Log(), "");

    Restart();
    EXPECT_EQ(levelRecords[1].bestRank, kept.bestRank);
    EXPECT_EQ(levelRecords[1].highScore, kept.highScore);
    EXPECT_EQ(levelRecords[1].bestTime, kept.bestTime);
    EXPECT_EQ(levelRecords[1].bestPages, kept.bestPages);
    EXPECT_EQ(levelState[2], PROGRESS_NEW);
    EXPECT_EQ(badgeState[28], PROGRESS_NEW);
    EXPECT_EQ(levelSelectMax, 2);
    EXPECT_EQ(chaptersOpen, 2);
    // The slot of the finished level is empty.
    EXPECT_EQ(hasCheckpoint[1], 0);
}

TEST(BadgeTexts, EveryBadgeThatExistsHasATitleAndADescription)
{
    for (int32_t i = 0; i < BADGE_COUNT; i++) {
        bool exists = i >= BADGE_FIRST_REAL;
        EXPECT_EQ(badgeTitle[i][0][0] != 0, exists) << i;
        EXPECT_EQ(badgeDesc[i][0][0] != 0, exists) << i;
    }
    EXPECT_STREQ(badgeTitle[28][0], "Completed");   // story levels name their items
    EXPECT_STREQ(badgeTitle[34][0], "Swiftness");
}
