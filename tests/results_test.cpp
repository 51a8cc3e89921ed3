// The level end: bonuses, ranks, records, badges, unlocks and what is saved.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontend/progress.h"
#include "frontend/results.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/tutorial.h"
#include "platform/steamworks_testing.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "services/steam.h"
#include "support/temp_dir.h"

namespace {

// One finished run: the counters the level leaves for the results.
struct EndRun {
    int32_t level = 1;
    // Times are counted in steps at 60 to the second, so 8999 is 149.98 seconds and prints as
    // "2:29.98". At 8999 level 1 still pays its time bonus; the missed run's 9001 does not.
    int32_t time = 8999;
    int32_t deaths = 0;
    // enemies is the level's total and enemiesAlive how many of them Finish leaves linked. The
    // kills line is the difference: 10 with 1 alive reads "9/10".
    int32_t enemies = 10, enemiesAlive = 0;
    int32_t pages = 4, pagesLeft = 0;
    int32_t checkpoints = 0;
    int32_t combo = 20;
    // The score before bonuses. Six bonuses of 500 bring 4500 to 7500, which is just enough for an
    // S on level 1.
    int32_t score = 4500;
    int32_t noDamage = 1;
};

// One row of the level-end table. The loop resets the globals, runs before, ends the level with
// run, compares the common fields and then calls check for whatever is particular to the row.
struct Case {
    const char *name;
    EndRun run;
    int32_t easy, state;
    std::function<void()> before;     // progress and records before the end
    // Compared with resultTexts.total, except in a replay, whose total goes to replayResultTexts
    // and is checked by the row itself.
    const char *total;
    int32_t rank;                     // resultRank, -1 not checked
    int32_t bonuses;
    // Holds at most the ten badges that earnedBadges lists. A run that earns more is counted in
    // earnedBadgeCount, so such a row has to check the count as well.
    std::vector<int32_t> badges;      // earnedBadges in order
    std::function<void()> check;      // what else the case guards
};

// The results code works on globals, so the fixture points saves and the log at a temporary
// directory and puts the shared state back afterwards. Tests that loop over rows must call Fresh
// themselves, since SetUp runs once per test and not once per row.
class ResultsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string logPath;
    // Storage for what is still alive or uncollected at the level end. A run may leave at most 16
    // enemies and pages together, as Finish does not check the bound.
    Entity alive[16] = {};

    void SetUp() override
    {
        save_SetDir(dir.path.c_str());
        logPath = dir.path + "/errorLog.txt";
        // logFilePath keeps a bare pointer into logPath, so logPath must stay unchanged while the
        // test runs and TearDown has to point the global elsewhere before the fixture goes.
        logFilePath = logPath.c_str();
    }

    void TearDown() override
    {
        // The lists may still point into alive, which dies with the fixture; a later test walking
        // them would read freed memory.
        memset(entityLists, 0, sizeof(Entity *) * OBJ_TYPE_COUNT);
        steamFake_Remove();
        steamOn = 0;
        easyMode = 0;
        checkpointLoaded = 0;
        gameState = GAME_STATE_FRONT_END;
        progress_Reset();
        // RANK_D doubles as "no rank yet" and SAVE_NO_TIME as "no time yet", so this is the state
        // of a level that was never finished.
        for (LevelRecord &r : levelRecords) r = { RANK_D, 0, SAVE_NO_TIME, 0, 0 };
        save_SetDir("savedata");
        logFilePath = "errorLog.txt";
    }

    // Brings the globals back to a new player's state between rows. It leaves easyMode, gameState
    // and the earned badge list alone: Finish sets the first two, and a test that awards badges
    // directly must clear the list itself.
    void Fresh()
    {
        progress_Reset();
        for (LevelRecord &r : levelRecords) r = { RANK_D, 0, SAVE_NO_TIME, 0, 0 };
        memset(sfxRequest, 0, sizeof sfxRequest);
        memset(entityLists, 0, sizeof(Entity *) * OBJ_TYPE_COUNT);
        checkpointLoaded = 0;
        steamUploadCalls = 0;
        levelSelectMax = 1;
        tutLesson = 0;
        // Without this a file saved by an earlier row would make ScoresWritten true for a row that
        // saved nothing.
        unlink((dir.path + "/scores.bin").c_str());
    }

    // Turns an EndRun into the globals a played level leaves behind, then ends the level through
    // the novice or the story entry point. The entity lists must be empty on entry, which Fresh
    // sees to.
    void Finish(const EndRun &r, int32_t easy, int32_t state)
    {
        currentLevel = r.level;
        easyMode = easy;
        gameState = state;
        memset(&levelStats, 0, sizeof levelStats);
        memset(&replayStats, 0, sizeof replayStats);
        LevelStats *s = &levelStats;
        // A replay takes its totals from replayStats, while the counters below go to levelStats in
        // both modes. Both structs were cleared first, so a total read from the wrong one shows up
        // as 0.
        if (state == GAME_STATE_REPLAY) {
            replayStats.enemiesTotal = r.enemies;
            replayStats.pagesTotal = r.pages;
        } else {
            s->enemiesTotal = r.enemies;
            s->pagesTotal = r.pages;
        }
        s->deaths = r.deaths;
        s->checkpointsUsed = r.checkpoints;
        s->bestCombo = r.combo;
        levelTimer = r.time;
        score = r.score;
        noDamageFlag = r.noDamage;
        // k runs on through both loops so that pages take the entities after the enemies. Starting
        // again at 0 would relink an enemy's node and break its list.
        int32_t k = 0;
        for (int32_t i = 0; i < r.enemiesAlive; i++, k++) Link(&alive[k], OBJ_SHAMBLER);
        for (int32_t i = 0; i < r.pagesLeft; i++, k++) Link(&alive[k], OBJ_PAGE);
        if (easy) results_FinishEasy();
        else results_FinishLevel();
    }

    // Pushes e on the front of its type's list. e must not be in a list already: the memset would
    // cut off whatever followed it, and linking the head a second time would make it point to
    // itself.
    void Link(Entity *e, int32_t type)
    {
        memset(e, 0, sizeof *e);
        e->type = type;
        e->health = 100;
        e->next = entityLists[type];
        entityLists[type] = e;
    }

    bool ScoresWritten() { return FileExists(dir.path + "/scores.bin"); }
};

// Marks the first items badges of each story level in the range as earned. A level owns seven in a
// row starting at 7 * (level + 3): level 1 has 28 to 34, level 3 starts at 42 and level 11 has 98
// to 104.
void EarnStoryItems(int32_t firstLevel, int32_t lastLevel, int32_t items)
{
    for (int32_t level = firstLevel; level <= lastLevel; level++)
        for (int32_t k = 0; k < items; k++) badgeState[7 * (level + 3) + k] = PROGRESS_SEEN;
}

// Runs whole level ends and checks the card, the records, the unlocks and the uploads together.
// The runs are built as small changes to a perfect one and a missed one, so a row's result can be
// traced to the few fields that differ.
TEST_F(ResultsTest, LevelEndTables)
{
    EndRun perfect;
    EndRun sevenThousandFourNinetyNine = perfect;
    // One point under the perfect run: 4499 + 6 * 500 = 7499, which drops the rank from S to A and
    // loses badge 33.
    sevenThousandFourNinetyNine.score = 4499;
    // Fails all six bonuses at once, so the total equals the bare score of 1000. The combo of 19
    // is one short of the perfect run's 20.
    EndRun missed;
    missed.time = 9001;
    missed.deaths = 1;
    missed.enemiesAlive = 1;
    missed.checkpoints = 1;
    missed.pagesLeft = 1;
    missed.combo = 19;
    missed.score = 1000;
    missed.noDamage = 0;
    EndRun nothing = missed;
    nothing.score = 0;
    EndRun level4 = missed;
    level4.level = 4;
    level4.time = 9001;
    EndRun level11 = missed;
    level11.level = 11;
    level11.time = 30000;
    EndRun level3 = missed;
    level3.level = 3;
    level3.time = 9000;   // over its par of 6300
    EndRun perfect11 = perfect;
    perfect11.level = 11;
    perfect11.time = 20000;
    // 7000 + 6 * 500 = 10000, an S on level 11.
    perfect11.score = 7000;
    EndRun novice2 = missed;
    novice2.level = 2;
    EndRun guest = missed;
    guest.level = 14;
    guest.time = 40000;
    guest.score = 2000;

    // In the badge lists, 28 to 34 belong to level 1, 24 is the award for taking no damage, and
    // finishing a story level from 1 to 10 also gives the novice badge 146 + level, such as 147
    // for level 1 or 150 for level 4.
    const Case cases[] = {
        { "a perfect run of story level 1", perfect, 0, GAME_STATE_LEVEL, [] { levelState[1] = PROGRESS_SEEN; }, "7500", RANK_S, 6,
          { 24, 28, 147, 29, 31, 30, 34, 32, 33 },
          [&] {
              EXPECT_STREQ(resultTexts.score, "4500");
              EXPECT_STREQ(resultTexts.time, "2:29.98");
              EXPECT_STREQ(resultTexts.kills, "10/10");
              EXPECT_STREQ(resultTexts.pages, "4/4");
              EXPECT_STREQ(resultTexts.bonus[0], "BONUS +500!");
              // bonusTotal holds the running total after each line: 4500 + 500 = 5000 after the
              // first and 7500 after the sixth.
              EXPECT_STREQ(resultTexts.bonusTotal[0], "5000");
              EXPECT_STREQ(resultTexts.bonusTotal[5], "7500");
              const LevelRecord &r = levelRecords[1];
              EXPECT_EQ(r.bestRank, RANK_S);
              EXPECT_EQ(r.highScore, 7500);
              EXPECT_EQ(r.bestTime, 8999);
              EXPECT_EQ(r.bestPages, 4);
              EXPECT_EQ(levelState[2], PROGRESS_NEW);
              // A story finish counts for novice mode too: the same level becomes seen there and
              // the next one opens.
              EXPECT_EQ(easyLevelState[1], PROGRESS_SEEN);
              EXPECT_EQ(easyLevelState[2], PROGRESS_NEW);
              EXPECT_EQ(levelSelectMax, 2);
              EXPECT_EQ(tutorialState[7], PROGRESS_NEW);
              EXPECT_EQ(tutLesson, 7);
              EXPECT_EQ(bannerTutorial, 1);
              EXPECT_EQ(bannerGuest, 1);     // finishing level 1 earns a key
              EXPECT_EQ(bannerArtwork, 1);   // nine badges make three credits
              EXPECT_TRUE(ScoresWritten());
              EXPECT_EQ(steamUploadCalls, 2);
              EXPECT_EQ(steamLastUploadKind, BOARD_HIGH_SCORE);
              EXPECT_EQ(steamLastUploadScore, 7500);
              // The run's totals, 10 enemies and 4 pages, are also stored as the level's targets.
              EXPECT_EQ(levelTarget[1][2], 10);
              EXPECT_EQ(levelTarget[1][4], 4);
          } },
        { "7499 on level 1 is an A", sevenThousandFourNinetyNine, 0, GAME_STATE_LEVEL, [] {}, "7499", RANK_A, 6,
          { 24, 28, 147, 29, 31, 30, 34, 32 }, [] { EXPECT_EQ(levelRecords[1].bestRank, RANK_A); } },
        { "every bonus missed, the better records kept", missed, 0, GAME_STATE_LEVEL,
          [] {
              // Better than the missed run in each field: B against C, 5000 against 1000, 8000
              // steps against 9001 and 4 pages against 3. With the unlocks below already seen as
              // well, the end has nothing to save.
              levelRecords[1] = { RANK_B, 5000, 8000, 4, 4 };
              levelState[1] = levelState[2] = PROGRESS_SEEN;
              badgeState[28] = badgeState[147] = PROGRESS_SEEN;
              tutorialState[7] = PROGRESS_SEEN;
          },
          "1000", RANK_C, 0, {},
          [&] {
              for (int k = 0; k < RESULT_CRITERIA; k++) EXPECT_STREQ(resultTexts.bonus[k], "");
              EXPECT_STREQ(resultTexts.kills, "9/10");
              EXPECT_STREQ(resultTexts.pages, "3/4");
              const LevelRecord &r = levelRecords[1];
              EXPECT_EQ(r.bestRank, RANK_B);
              EXPECT_EQ(r.highScore, 5000);
              EXPECT_EQ(r.bestTime, 8000);
              EXPECT_EQ(r.bestPages, 4);
              EXPECT_FALSE(ScoresWritten());   // nothing changed
              EXPECT_EQ(bannerTutorial, 0);
          } },
        { "a D rank leaves no rank at no rank", nothing, 0, GAME_STATE_LEVEL,
          [] { badgeState[28] = badgeState[147] = PROGRESS_SEEN; }, "0", RANK_D, 0, {},
          [] {
              EXPECT_EQ(levelRecords[1].bestRank, RANK_D);
              EXPECT_EQ(levelRecords[1].bestTime, 9001);   // the time is a record whatever the bonus
              EXPECT_EQ(levelRecords[1].bestPages, 3);
          } },
        { "resumed from a checkpoint: records but no leaderboards", missed, 0, GAME_STATE_LEVEL,
          [] { checkpointLoaded = 1; }, "1000", RANK_C, 0, { 28, 147 },
          [] {
              EXPECT_EQ(steamUploadCalls, 0);
              EXPECT_EQ(levelRecords[1].highScore, 1000);
          } },
        { "level 4 first finish opens level 5 and the novice levels", level4, 0, GAME_STATE_LEVEL,
          [] {
              // Level 1 is marked seen and counted first, so its key is already accounted for when
              // level 4 ends and no key banner is due.
              levelState[1] = PROGRESS_SEEN;
              progress_CountUnlocks();   // the first key's marker is up
              levelState[4] = PROGRESS_SEEN;
          },
          "1000", RANK_C, 0, { 49, 150 },
          [] {
              EXPECT_EQ(levelState[5], PROGRESS_NEW);
              EXPECT_EQ(easyLevelState[4], PROGRESS_SEEN);
              EXPECT_EQ(easyLevelState[5], PROGRESS_NEW);
              EXPECT_EQ(levelSelectMax, 5);
              EXPECT_EQ(bannerGuest, 0);   // the key marker was already up
          } },
        { "level 11: no novice badge, the gibbing sound", level11, 0, GAME_STATE_LEVEL, [] {}, "1000", RANK_D, 0, { 98 },
          [] {
              EXPECT_EQ(sfxRequest[SND_GIBBING], 1);
              // There is no story level after 11 to open, so the value set by Fresh stays.
              EXPECT_EQ(levelSelectMax, 1);
          } },
        { "the last story level completed gives the whole-game badge", level3, 0, GAME_STATE_LEVEL,
          [] {
              EarnStoryItems(1, 11, 1);
              // Takes back badge 42, the completion of level 3, so that finishing level 3 is the
              // one step missing for the whole-game badge 105.
              badgeState[7 * 6] = PROGRESS_LOCKED;
          },
          "1000", -1, 0, { 42, 149, 105 },
          [] { EXPECT_EQ(badgeState[BADGE_JOURNEYS_END], PROGRESS_NEW); } },
        { "more than ten awards are all granted", perfect11, 0, GAME_STATE_LEVEL, [] { EarnStoryItems(1, 10, 7); }, "10000",
          RANK_S, 6, { 24, 98, 99, 101, 100, 104, 102, 103, 105, 106 },
          [] {
              // The list on the card stops at ten, but the count, the states and the Steam calls
              // cover all 15.
              EXPECT_EQ(earnedBadgeCount, 15);   // bloodless, seven of the level, seven of the whole game
              for (int b = 98; b <= 111; b++) EXPECT_EQ(badgeState[b], PROGRESS_NEW) << b;
              EXPECT_EQ(steamFake.setAchievementCalls, 15);
              // The name follows the groups of seven: the last badge granted is 111 = 7 * 15 + 6.
              EXPECT_STREQ(steamFake.lastAchievement, "BB_15_6");
          } },
        { "a guest level", guest, 0, GAME_STATE_LEVEL, [] {}, "2000", RANK_C, 0, { 126 },
          [] {
              EXPECT_EQ(levelRecords[14].highScore, 2000);
              EXPECT_EQ(levelSelectMax, 1);
          } },
        { "novice level 2", novice2, 1, GAME_STATE_LEVEL, [] { easyLevelState[2] = PROGRESS_SEEN; }, "1000", RANK_D, 0, { 148 },
          [&] {
              for (int k = 0; k < RESULT_CRITERIA; k++) EXPECT_STREQ(resultTexts.bonus[k], "");
              EXPECT_EQ(easyLevelState[3], PROGRESS_NEW);
              EXPECT_EQ(levelSelectMax, 3);
              // Novice mode opens levels and saves progress but leaves the story record of the
              // same level untouched.
              EXPECT_EQ(levelRecords[2].highScore, 0);
              EXPECT_EQ(steamUploadCalls, 0);
              EXPECT_EQ(tutorialState[8], PROGRESS_NEW);
              EXPECT_TRUE(ScoresWritten());
          } },
        { "a watched replay changes no record", perfect, 0, GAME_STATE_REPLAY, [] {}, "", -1, 0, {},
          [&] {
              EXPECT_EQ(replayStats.bonusCount, 6);
              EXPECT_EQ(replayStats.rank, RANK_S);
              EXPECT_STREQ(replayResultTexts.total, "7500");
              EXPECT_STREQ(replayResultTexts.kills, "10/10");
              EXPECT_EQ(replayStats.tutorialBanner, 1);
              // Tutorial unlocks are the exception: watching a replay can still open a lesson,
              // though it gives no badge, record or level.
              EXPECT_EQ(tutorialState[7], PROGRESS_NEW);
              EXPECT_EQ(levelRecords[1].highScore, 0);
              EXPECT_EQ(levelRecords[1].bestRank, RANK_D);
              for (int b = 0; b < BADGE_COUNT; b++) EXPECT_EQ(badgeState[b], PROGRESS_LOCKED) << b;
              EXPECT_EQ(levelState[2], PROGRESS_LOCKED);
              EXPECT_FALSE(ScoresWritten());
              EXPECT_EQ(steamUploadCalls, 0);
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        steamFake_Install();
        ASSERT_TRUE(SteamAPI_Init());
        steamOn = 1;
        STANDALONE_FLAG = 0;
        // Takes the counts of the fresh state as a baseline, so unlocks caused by the level end
        // stand out as new.
        progress_CountUnlocks();
        c.before();   // as a launch does: the states change, the counts stay
        // Finish does not clear the texts, so a string left by the previous row could otherwise
        // pass for this row's result.
        memset(&resultTexts, 0, sizeof resultTexts);
        Finish(c.run, c.easy, c.state);
        if (c.state != GAME_STATE_REPLAY) {
            EXPECT_STREQ(resultTexts.total, c.total);
            EXPECT_EQ(bonusCount, c.bonuses);
            std::vector<int32_t> shown;
            // A 0 marks an empty slot, so the comparison covers both the badges and their order.
            for (int32_t b : earnedBadges)
                if (b) shown.push_back(b);
            EXPECT_EQ(shown, c.badges);
        }
        if (c.rank >= 0) { EXPECT_EQ(resultRank, c.rank); }
        EXPECT_NE(gameState, GAME_STATE_QUIT);
        c.check();
        // Cleared before the fake goes, so that no code still sees Steam as on without an
        // interface behind it.
        steamOn = 0;
        steamFake_Remove();
    }
}

// Calls the award directly to pin down its refusals: a badge already earned, a story badge in
// novice mode, a replay, and numbers outside the badge range. A refusal must return 0 and leave
// the count alone.
TEST_F(ResultsTest, BadgeAwardsAreRefusedWhereTheyDoNotBelong)
{
    struct Case {
        const char *name;
        int32_t badge, easy, state, before, result;
    } cases[] = {
        { "locked badge", 40, 0, GAME_STATE_LEVEL, PROGRESS_LOCKED, 1 },
        { "already earned", 40, 0, GAME_STATE_LEVEL, PROGRESS_SEEN, 0 },
        { "novice mode, a story badge", 40, 1, GAME_STATE_LEVEL, PROGRESS_LOCKED, 0 },
        { "novice mode, a novice badge", 150, 1, GAME_STATE_LEVEL, PROGRESS_LOCKED, 1 },
        { "in a replay", 40, 0, GAME_STATE_REPLAY, PROGRESS_LOCKED, 0 },
        { "no such badge", 157, 0, GAME_STATE_LEVEL, PROGRESS_LOCKED, 0 },
        { "negative", -1, 0, GAME_STATE_LEVEL, PROGRESS_LOCKED, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Fresh leaves the list and its count as they were, and the checks below expect the award
        // in slot 0.
        earnedBadgeCount = 0;
        memset(earnedBadges, 0, sizeof earnedBadges);
        easyMode = c.easy;
        gameState = c.state;
        // The rows with 157 and -1 have no state to prepare; writing one would land outside
        // badgeState.
        if (c.badge >= 0 && c.badge < BADGE_COUNT) badgeState[c.badge] = c.before;
        EXPECT_EQ(badge_AwardAtLevelEnd(c.badge), c.result);
        EXPECT_EQ(earnedBadgeCount, c.result);
        if (c.result) {
            EXPECT_EQ(earnedBadges[0], c.badge);
            EXPECT_EQ(badgeState[c.badge], PROGRESS_NEW);
        }
    }
}

// Hundredths are cut, not rounded: 59 steps are 0.983 seconds and print as .98. The hours field
// appears from 216000 steps, exactly 3600 seconds, and a negative time prints as zero.
TEST_F(ResultsTest, TimesAreWrittenInMinutesOrHours)
{
    struct Case {
        int32_t steps;
        const char *text;
    } cases[] = {
        { 0, "0:00.00" }, { 59, "0:00.98" }, { 8999, "2:29.98" }, { 215999, "59:59.98" },
        { 216000, "1:00:00.00" }, { 5183999, "23:59:59.98" }, { -5, "0:00.00" },
    };
    for (const Case &c : cases) {
        char text[32];
        results_FormatTime(c.steps, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.steps;
    }
}

} // namespace
