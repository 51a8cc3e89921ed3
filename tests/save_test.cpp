// Save files: the first start, scores.bin, the checkpoint slots, the legacy
// imports, damaged files and writes interrupted at any moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "frontend/progress.h"
#include "gameplay/checkpoint.h"
#include "gameplay/level.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/save.h"
#include "support/temp_dir.h"

namespace {

// Turns each value into four bytes, lowest byte first, so 200 becomes C8 00 00 00 and -1 becomes
// four FF bytes. The cast to unsigned comes before the shift, so the sign plays no part in picking
// the bytes.
std::string Bytes(const std::vector<int32_t> &words)
{
    std::string s;
    for (int32_t w : words)
        for (int k = 0; k < 4; k++) s.push_back((char)(((uint32_t)w >> (8 * k)) & 0xFF));
    return s;
}

// The reverse of Bytes() on a little-endian machine, since memcpy takes the bytes in host order.
// One to three bytes left over at the end are dropped, so tests that care about the exact length
// check the size separately.
std::vector<int32_t> Words(const std::string &s)
{
    std::vector<int32_t> w(s.size() / 4);
    for (size_t i = 0; i < w.size(); i++) memcpy(&w[i], s.data() + 4 * i, 4);
    return w;
}

// The six blocks of scores.bin as the writer lays them out, from the current state.
std::vector<int32_t> ScoresWords()
{
    // The braces make a vector holding one word, the record count, not a vector of that length.
    // Five words per record follow, so field f of record r sits at word 1 + 5 * r + f.
    std::vector<int32_t> w{ PROGRESS_LEVELS };
    for (const LevelRecord &r : levelRecords) w.insert(w.end(), { r.bestRank, r.highScore, r.bestTime, r.bestPages, r.pagesTotal });
    // Every table after the records is stored as its length followed by its values. The order of
    // the calls below is the order in the file, and the offsets in the damage test depend on it.
    auto block = [&](const int32_t *t, int32_t n) {
        w.push_back(n);
        w.insert(w.end(), t, t + n);
    };
    block(badgeState, BADGE_COUNT);
    block(tutorialState, PROGRESS_TUTORIALS);
    block(levelState, PROGRESS_LEVELS);
    block(easyLevelState, PROGRESS_EASY_LEVELS);
    block(galleryState, PROGRESS_GALLERY);
    return w;
}

// Gives each test a save directory and a log of its own and puts the globals of the save code back
// to a known state. Those globals outlive a test, so whatever one test changes has to be undone
// here before the next one runs.
class SaveTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string saves, logPath;

    void SetUp() override
    {
        // The directory is named but not created. Tests either let save_Init() make it or call
        // mkdir themselves, and that mkdir would fail if it already existed.
        saves = dir.path + "/savedata";
        save_SetDir(saves.c_str());
        logPath = dir.path + "/errorLog.txt";
        // logFilePath keeps a bare pointer into logPath, so the string is a member and must not be
        // changed while a test runs. TearDown() points it at a literal again before the member is
        // destroyed.
        logFilePath = logPath.c_str();
        gameState = GAME_STATE_FRONT_END;
        saveFailAtCall = 0;
        Defaults();
    }

    void TearDown() override
    {
        saveFailAtCall = 0;
        gameState = GAME_STATE_FRONT_END;
        Defaults();
        currentLevel = 0;
        easyMode = 0;
        save_SetDir("savedata");
        logFilePath = "errorLog.txt";
    }

    // Puts the state in memory back to that of a new player without touching the disk. Tests call
    // it between a write and a read, so that values found afterwards must have come from the file.
    // It also zeroes pagesTotal, which a test has to set again if it compares whole records.
    static void Defaults()
    {
        progress_Reset();
        for (LevelRecord &r : levelRecords) r = { RANK_D, 0, SAVE_NO_TIME, 0, 0 };
        memset(hasCheckpoint, 0, sizeof hasCheckpoint);
        memset(hasEasyCheckpoint, 0, sizeof hasEasyCheckpoint);
        memset(&levelStats, 0, sizeof levelStats);
        checkpointLoaded = 0;
    }

    std::string File(const std::string &name) { return saves + "/" + name; }
    std::string Log() { return ReadFileText(logPath); }
    // The same two calls in the same order as a game start: save_Init() has to prepare the
    // directory before the scores can be read or written there.
    void Start()
    {
        save_Init();
        save_ReadScores();
    }
};

TEST_F(SaveTest, FirstStartMakesTheDirectoryTheSlotsAndDefaultScoresThatReadBackUnchanged)
{
    // A different total per record makes a swapped or lost one show up in the comparison. The
    // snapshot is taken before Start(), so the first start must both keep this state in memory and
    // write exactly it.
    for (int32_t i = 1; i < PROGRESS_LEVELS; i++) levelRecords[i].pagesTotal = i;   // counted from the object files
    std::vector<int32_t> defaults = ScoresWords();
    Start();
    struct stat st;
    ASSERT_EQ(stat(saves.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    char name[64];
    // Eleven levels in two modes make 22 slots. An empty slot is a file with the single word -1,
    // not a missing file.
    for (int n = 1; n <= 11; n++) {
        for (int easy = 0; easy <= 1; easy++) {
            snprintf(name, sizeof name, easy ? "checkpointeasy%02d.bin" : "checkpoint%02d.bin", n);
            EXPECT_EQ(ReadFileText(File(name)), Bytes({ -1 })) << name;
        }
    }
    std::string scores = ReadFileText(File("scores.bin"));
    ASSERT_EQ(scores.size(), (size_t)SAVE_SCORES_BYTES);
    EXPECT_EQ(Words(scores), defaults);
    EXPECT_EQ(Log(), "");

    // A second start finds everything and rewrites nothing.
    badgeState[30] = PROGRESS_SEEN;   // earned on the account before the read: stays earned
    levelState[5] = PROGRESS_SEEN;    // taken as read
    Start();
    EXPECT_EQ(ReadFileText(File("scores.bin")), scores);
    EXPECT_EQ(badgeState[30], PROGRESS_SEEN);
    EXPECT_EQ(levelState[5], PROGRESS_LOCKED);
    // The badge kept from before the read is the one expected difference from the defaults.
    // Locking it again lets the whole state be compared in one go.
    badgeState[30] = PROGRESS_LOCKED;
    EXPECT_EQ(ScoresWords(), defaults);
    EXPECT_EQ(Log(), "");
}

TEST_F(SaveTest, RecordsAndProgressSurviveARestart)
{
    Start();
    levelRecords[1] = { RANK_A, 4321, 8000, 3, 5 };
    badgeState[28] = PROGRESS_NEW;
    levelState[2] = PROGRESS_NEW;
    galleryState[4] = PROGRESS_SEEN;
    // The snapshot covers all six blocks, so the final comparison also catches a value that moved
    // into a neighbouring field or table.
    std::vector<int32_t> saved = ScoresWords();
    save_WriteScores();
    Defaults();
    // Defaults() has cleared the total while the snapshot holds 5 for it. Setting it before the
    // read makes the comparison independent of whether the total is taken from the file.
    levelRecords[1].pagesTotal = 5;
    Start();
    EXPECT_EQ(ScoresWords(), saved);
}

// Each case changes one thing in a valid file, reads it from default state and checks the log line
// and a few values from different blocks. Values before the damage should survive, and values that
// cannot be read should keep their defaults.
TEST_F(SaveTest, DamagedSaveFilesAreLoggedAndNeverUsedOutOfRange)
{
    // A valid file to damage: record 1 set, badge 28 earned.
    Start();
    levelRecords[1] = { RANK_B, 2500, 9000, 2, 0 };
    badgeState[28] = PROGRESS_NEW;
    save_WriteScores();
    const std::vector<int32_t> good = Words(ReadFileText(File("scores.bin")));
    // Word positions of the block counts: 17 records of five words put the badge count at 86, 157
    // badges put the tutorial count at 244, and that count with its 11 values puts the level count
    // at 256. These literals must follow any change to the table sizes.
    const size_t badgeAt = 1 + 17 * 5, tutAt = badgeAt + 1 + 157, levelAt = tutAt + 12;

    struct Case {
        // An empty logged text means that nothing may be logged. A -1 in badge100 or level2 skips
        // that check, for cases where the value cannot be foretold.
        const char *name;
        std::vector<int32_t> words;   // scores.bin (empty: a directory in its place)
        const char *logged;
        int32_t rank1, score1, badge28, badge100, level2;
    };
    // Twenty words are the count and 19 values: records 0 to 2 whole and four fifths of record 3.
    // Record 1 is therefore still read, while no badge is reached.
    std::vector<int32_t> shortFile(good.begin(), good.begin() + 20);
    // A block shorter than its table is valid: ten badges replace the 157, and the tutorial block
    // follows directly. Badge 28 is then not in the file and stays locked, and nothing is logged.
    std::vector<int32_t> tenBadges(good.begin(), good.begin() + badgeAt);
    tenBadges.push_back(10);
    for (int i = 0; i < 10; i++) tenBadges.push_back(PROGRESS_SEEN);
    tenBadges.insert(tenBadges.end(), good.begin() + tutAt, good.end());
    std::vector<int32_t> longCount = good;
    longCount[badgeAt] = 200;   // 43 more values than the table: read and dropped
    // The extra values go in behind the 157 real ones, so the file agrees with its count of 200.
    // The reader has to step over them to find the tutorial block. They are all "seen", so a spill
    // into level 2 would show against the expected "locked".
    longCount.insert(longCount.begin() + tutAt, 43, PROGRESS_SEEN);
    std::vector<int32_t> negativeCount = good;
    negativeCount[0] = -7;      // reads no record; the rest is then out of step
    std::vector<int32_t> outOfRange = good;
    // Word 6 is the rank of record 1. The score of 2500 next to it is valid, but the expected
    // result is 0, because one bad field discards the whole record.
    outOfRange[1 + 5 * 1 + 0] = 9;       // record 1: no such rank, the record is forgotten
    outOfRange[badgeAt + 1 + 28] = -4;   // a state below 0 counts as seen
    outOfRange[levelAt + 1 + 2] = 77;    // and above 2 as locked
    std::vector<int32_t> negativeScore = good;
    // Word 7, the high score of record 1. Its rank is untouched, yet the record is again expected
    // to fall back to rank D.
    negativeScore[1 + 5 + 1] = -100;
    std::vector<int32_t> huge = good;
    huge[levelAt] = 0x7fffffff;          // far beyond the file: reading simply stops

    const Case cases[] = {
        { "short file", shortFile, "SAVE FILE short", RANK_B, 2500, PROGRESS_LOCKED, PROGRESS_LOCKED, PROGRESS_LOCKED },
        { "badge block of ten", tenBadges, "", RANK_B, 2500, PROGRESS_LOCKED, PROGRESS_LOCKED, PROGRESS_LOCKED },
        { "badge count too long", longCount, "SAVE FILE damaged", RANK_B, 2500, PROGRESS_NEW, PROGRESS_LOCKED, PROGRESS_LOCKED },
        { "negative record count", negativeCount, "SAVE FILE", RANK_D, 0, PROGRESS_LOCKED, -1, -1 },
        { "values out of range", outOfRange, "SAVE FILE damaged", RANK_D, 0, PROGRESS_SEEN, PROGRESS_LOCKED, PROGRESS_LOCKED },
        { "negative score", negativeScore, "SAVE FILE damaged", RANK_D, 0, PROGRESS_NEW, PROGRESS_LOCKED, PROGRESS_LOCKED },
        { "count beyond the file", huge, "SAVE FILE short", RANK_B, 2500, PROGRESS_NEW, PROGRESS_LOCKED, PROGRESS_LOCKED },
        { "a directory in its place", {}, "SAVE FILE unreadable", RANK_D, 0, PROGRESS_LOCKED, PROGRESS_LOCKED, PROGRESS_LOCKED },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left either a file or a directory at this path. One of the two calls
        // removes it and the other fails without effect, so their results are not checked.
        unlink(File("scores.bin").c_str());
        rmdir(File("scores.bin").c_str());
        if (c.words.empty()) ASSERT_EQ(mkdir(File("scores.bin").c_str(), 0755), 0);
        else ASSERT_TRUE(WriteFileText(File("scores.bin"), Bytes(c.words)));
        // Starts the log afresh, so that a message from an earlier case cannot satisfy this one.
        unlink(logPath.c_str());
        Defaults();
        save_ReadScores();
        // A damaged score file is logged but does not end the game, unlike a save directory that
        // cannot be made.
        EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
        if (c.logged[0]) EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        else EXPECT_EQ(Log(), "");
        EXPECT_EQ(levelRecords[1].bestRank, c.rank1);
        EXPECT_EQ(levelRecords[1].highScore, c.score1);
        EXPECT_EQ(badgeState[28], c.badge28);
        if (c.badge100 >= 0) { EXPECT_EQ(badgeState[100], c.badge100); }
        if (c.level2 >= 0) { EXPECT_EQ(levelState[2], c.level2); }
        // These ranges must hold for all records and badges whatever the file contained, not just
        // for the entries a case names.
        for (const LevelRecord &r : levelRecords) {
            EXPECT_GE(r.bestRank, RANK_S);
            EXPECT_LE(r.bestRank, RANK_D);
            EXPECT_GE(r.highScore, 0);
            EXPECT_GE(r.bestTime, 0);
        }
        for (int32_t v : badgeState) {
            EXPECT_GE(v, PROGRESS_SEEN);
            EXPECT_LE(v, PROGRESS_LOCKED);
        }
    }
    // The last case left a directory in place of scores.bin, and the write below could not replace
    // it.
    rmdir(File("scores.bin").c_str());
    // With ten badges in the block the rest kept what they held before the read.
    ASSERT_TRUE(WriteFileText(File("scores.bin"), Bytes(tenBadges)));
    Defaults();
    // Set before the read, as if earned elsewhere. The block ends at index 9, so index 100 must
    // keep this value and not be reset to locked.
    badgeState[100] = PROGRESS_SEEN;
    save_ReadScores();
    EXPECT_EQ(badgeState[9], PROGRESS_SEEN);
    EXPECT_EQ(badgeState[100], PROGRESS_SEEN);
}

TEST_F(SaveTest, ASaveDirectoryThatIsAFileIsFatal)
{
    // With a regular file at the path, mkdir fails and the directory cannot be had. The game is
    // told to quit, and the file in the way is neither deleted nor overwritten.
    ASSERT_TRUE(WriteFileText(saves, "not a directory"));
    save_Init();
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_NE(Log().find("CANT CREATE DIRECTORY: mkdir " + saves), std::string::npos) << Log();
    EXPECT_EQ(ReadFileText(saves), "not a directory");
}

TEST_F(SaveTest, CheckpointSlotsWriteScanAndReadBack)
{
    Start();
    // Level and mode together pick the file: level 3 in easy mode is checkpointeasy03.bin, and the
    // flag for the normal slot of the same level has to stay 0.
    currentLevel = 3;
    easyMode = 1;
    levelStats = {};
    levelStats.checkpointsUsed = 2;
    levelStats.deaths = 4;
    levelStats.kills = 9;
    levelStats.pagesFound = 1;
    levelStats.bestCombo = 17;
    levelTimer = 12345;
    checkpointScore = 2200;
    save_WriteCheckpoint();
    std::string slot = ReadFileText(File("checkpointeasy03.bin"));
    // Ten words for a slot without entities: level, checkpoints used, timer, a zero, score, entity
    // count, then deaths, kills, pages and best combo. The different values set above make swapped
    // fields visible.
    EXPECT_EQ(slot, Bytes({ 3, 2, 12345, 0, 2200, 0, 4, 9, 1, 17 }));
    save_ScanCheckpoints();
    EXPECT_EQ(hasEasyCheckpoint[3], 1);
    EXPECT_EQ(hasCheckpoint[3], 0);

    // Clears what was just saved, so that the values checked after the read can only come from the
    // slot.
    levelStats = {};
    levelTimer = 0;
    checkpointScore = 0;
    ASSERT_TRUE(save_ReadCheckpoint());
    EXPECT_EQ(currentLevel, 3);
    EXPECT_EQ(levelStats.checkpointsUsed, 2);
    EXPECT_EQ(levelStats.deaths, 4);
    EXPECT_EQ(levelStats.kills, 9);
    EXPECT_EQ(levelStats.pagesFound, 1);
    EXPECT_EQ(levelStats.bestCombo, 17);
    EXPECT_EQ(levelTimer, 12345);
    EXPECT_EQ(checkpointScore, 2200);
    EXPECT_EQ(checkpointLoaded, 1);

    // Clearing a slot writes the word -1 over it and leaves the file in place, which the next scan
    // reports as no checkpoint.
    save_ClearCheckpoint(3, 1);
    EXPECT_EQ(ReadFileText(File("checkpointeasy03.bin")), Bytes({ -1 }));
    save_ScanCheckpoints();
    EXPECT_EQ(hasEasyCheckpoint[3], 0);
}

// Shows how the work is split: the scan goes by the level number in the first word, while
// save_ReadCheckpoint() judges the whole file. A slot can therefore be flagged as present and
// still be refused on reading.
TEST_F(SaveTest, BadSlotFilesCountAsEmptyWithOneLogLine)
{
    Start();
    const std::vector<int32_t> good = { 7, 1, 600, 0, 900, 0, 0, 2, 1, 5 };
    struct Case {
        const char *name;
        std::string bytes;
        int32_t scanned;       // the flag after a scan
        const char *logged;
    };
    std::vector<int32_t> foreign = good;
    foreign[0] = 5;
    std::vector<int32_t> block = good;
    // Word 5 is the entity count. The file ends right after the ten fixed words, so the promised
    // entities cannot be there.
    block[5] = 3;   // three entities, none there
    std::vector<int32_t> negative = good;
    negative[6] = -1;
    std::vector<int32_t> longer = good;
    longer.push_back(0);
    // The first two cases give no matching level word and scan as 0; the other four begin with 7
    // and scan as 1. The two-byte string needs its explicit length because it contains a zero
    // byte.
    const Case cases[] = {
        { "another level's slot", Bytes(foreign), 0, "another level" },
        { "two bytes", std::string("\x07\x00", 2), 0, "too short" },
        { "header only", Bytes({ 7, 1, 600 }), 1, "too short" },
        { "entity block larger than the file", Bytes(block), 1, "entity block" },
        { "trailing bytes", Bytes(longer), 1, "entity block" },
        { "negative counters", Bytes(negative), 1, "negative" },
    };
    currentLevel = 7;
    easyMode = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileText(File("checkpoint07.bin"), c.bytes));
        unlink(logPath.c_str());
        save_ScanCheckpoints();
        EXPECT_EQ(hasCheckpoint[7], c.scanned);
        levelStats = {};
        // Marker values that no case file contains. If a refused read had already copied part of
        // the slot, they would be gone.
        levelStats.deaths = 11;
        levelTimer = 77;
        checkpointLoaded = 0;
        EXPECT_FALSE(save_ReadCheckpoint());
        EXPECT_EQ(levelStats.deaths, 11);
        EXPECT_EQ(levelTimer, 77);
        EXPECT_EQ(currentLevel, 7);
        EXPECT_EQ(checkpointLoaded, 0);
        EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
        std::string log = Log();
        EXPECT_NE(log.find("BAD Checkpoint file:"), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // The log was removed before the scan, so this one line is the total for the scan and the
        // read together.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    // The good file reads.
    ASSERT_TRUE(WriteFileText(File("checkpoint07.bin"), Bytes(good)));
    EXPECT_TRUE(save_ReadCheckpoint());
    EXPECT_EQ(levelStats.kills, 2);
}

TEST_F(SaveTest, AWatchedReplayScansButWritesNoSlot)
{
    save_SetDir(saves.c_str());
    // save_Init() is not called here, so the directory is made by hand and the one slot written
    // below is the only file in it. That is what lets the check on checkpoint01.bin show that a
    // scan during a replay creates nothing.
    ASSERT_EQ(mkdir(saves.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileText(File("checkpoint02.bin"), Bytes({ 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 })));
    gameState = GAME_STATE_REPLAY;
    save_ScanCheckpoints();
    EXPECT_EQ(hasCheckpoint[2], 1);
    EXPECT_FALSE(FileExists(File("checkpoint01.bin")));
    currentLevel = 2;
    save_WriteCheckpoint();
    save_ClearCheckpoint(2, 0);
    // A cleared slot would be 4 bytes long, so 40 bytes show that the clear was ignored. The read
    // is refused as well, although the slot carries the current level.
    EXPECT_EQ(ReadFileText(File("checkpoint02.bin")).size(), 40u);
    EXPECT_FALSE(save_ReadCheckpoint());
    EXPECT_EQ(checkpointLoaded, 0);
}

TEST_F(SaveTest, LegacyFilesAreConvertedWithoutReplacingASlot)
{
    ASSERT_EQ(mkdir(saves.c_str(), 0755), 0);
    struct Case {
        const char *name;
        int32_t level;
        bool slotThere;
        bool legacyStays;
        bool slotFromLegacy;
    } cases[] = {
        { "level 3 into a free slot", 3, false, false, true },
        { "level 3 with a slot there", 3, true, true, false },
        { "level 12 has no slot", 12, false, false, false },
        { "level 0", 0, false, false, false },
    };
    // Nine words that follow the level number. The old file has the same ten-word layout as a
    // slot, so a converted slot is expected to match it byte for byte.
    const std::string legacyBody = Bytes({ 0, 999, 0, 50, 0, 0, 0, 0, 0 });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the slots that save_Init() made in the previous case. Otherwise the "free slot"
        // condition would depend on the order of the cases.
        for (int n = 0; n <= 12; n++) {
            char name[64];
            snprintf(name, sizeof name, "checkpoint%02d.bin", n);
            unlink(File(name).c_str());
        }
        if (c.slotThere) { ASSERT_TRUE(WriteFileText(File("checkpoint03.bin"), Bytes({ 3, 1, 2, 0, 3, 0, 4, 5, 6, 7 }))); }
        std::string legacy = Bytes({ c.level }) + legacyBody;
        ASSERT_TRUE(WriteFileText(File("checkpoint.bin"), legacy));
        save_Init();
        // The old file goes away once it is converted, and also when its level has no slot. It
        // stays when a slot already exists, so neither of the two checkpoints is lost.
        EXPECT_EQ(FileExists(File("checkpoint.bin")), c.legacyStays);
        if (c.slotFromLegacy) { EXPECT_EQ(ReadFileText(File("checkpoint03.bin")), legacy); }
        if (c.slotThere) { EXPECT_EQ(ReadFileText(File("checkpoint03.bin")), Bytes({ 3, 1, 2, 0, 3, 0, 4, 5, 6, 7 })); }
        // Reads as (slotFromLegacy || slotThere) ? 1 : 0. In the other cases slot 3 holds no
        // checkpoint after save_Init(), so its flag is 0.
        EXPECT_EQ(hasCheckpoint[3], c.slotFromLegacy || c.slotThere ? 1 : 0);
        EXPECT_FALSE(FileExists(File("checkpoint12.bin")));
        EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    }
    unlink(File("checkpoint.bin").c_str());

    // stats.bin: five 8-byte values per record, seven badges per count, a
    // byte per lesson and level, then the gallery; converted, then removed.
    std::string stats = Bytes({ 2 });
    stats += Bytes({ 9, 0, 0, 0, 0, 0, 0, 0, 0, 0 });                 // record 0
    // Each 8-byte value is written as two words, the low one first and a zero above it, so ten
    // words make one record.
    stats += Bytes({ RANK_A, 0, 3000, 0, 7000, 0, 4, 0, 77, 0 });     // record 1
    // The count is in groups of seven: 5 * 7 = 35 badges follow, and badge 28 is the first of the
    // last group.
    stats += Bytes({ 5 });                                            // 35 badges
    for (int i = 0; i < 35; i++) stats += Bytes({ i == 28 ? PROGRESS_NEW : PROGRESS_LOCKED });
    stats += Bytes({ 20 });                                           // 20 bytes, 16 of them used
    // Bytes 0, 2 and 15 are "seen" and turn up below as lesson 0, level 2 and level 15. The four
    // unused bytes are "locked", so level 16 would show it if they were read.
    for (int i = 0; i < 20; i++) stats.push_back((char)(i == 0 || i == 2 || i == 15 ? PROGRESS_SEEN : PROGRESS_LOCKED));
    stats += Bytes({ 2, PROGRESS_SEEN, PROGRESS_NEW });
    ASSERT_TRUE(WriteFileText(File("stats.bin"), stats));
    Defaults();
    save_ReadScores();
    EXPECT_FALSE(FileExists(File("stats.bin")));
    EXPECT_EQ(ReadFileText(File("scores.bin")).size(), (size_t)SAVE_SCORES_BYTES);
    EXPECT_EQ(levelRecords[0].bestRank, RANK_D);   // rank 9 is no rank: record 0 forgotten
    EXPECT_EQ(levelRecords[1].bestRank, RANK_A);
    EXPECT_EQ(levelRecords[1].highScore, 3000);
    EXPECT_EQ(levelRecords[1].bestTime, 7000);
    EXPECT_EQ(levelRecords[1].bestPages, 4);
    EXPECT_EQ(badgeState[28], PROGRESS_NEW);
    EXPECT_EQ(tutorialState[0], PROGRESS_SEEN);
    EXPECT_EQ(levelState[2], PROGRESS_SEEN);
    EXPECT_EQ(levelState[15], PROGRESS_SEEN);
    EXPECT_EQ(levelState[14], PROGRESS_NEW);    // guest levels not yet seen become new
    EXPECT_EQ(levelState[16], PROGRESS_SEEN);   // not in the file: its default stays
    EXPECT_EQ(galleryState[0], PROGRESS_SEEN);
    EXPECT_EQ(galleryState[1], PROGRESS_NEW);
}

// A reset drops what the player achieved but keeps pagesTotal, which describes the level itself.
// The files are deleted outright, whereas clearing a single slot leaves an empty one behind.
TEST_F(SaveTest, ResetForgetsRecordsAndRemovesTheFiles)
{
    Start();
    levelRecords[2] = { RANK_S, 9000, 100, 3, 6 };
    hasCheckpoint[2] = 1;
    save_WriteScores();
    save_ResetProgress();
    EXPECT_EQ(levelRecords[2].bestRank, RANK_D);
    EXPECT_EQ(levelRecords[2].highScore, 0);
    EXPECT_EQ(levelRecords[2].bestTime, SAVE_NO_TIME);
    EXPECT_EQ(levelRecords[2].pagesTotal, 6);
    EXPECT_EQ(hasCheckpoint[2], 0);
    EXPECT_FALSE(FileExists(File("scores.bin")));
    EXPECT_FALSE(FileExists(File("checkpoint02.bin")));
    EXPECT_FALSE(FileExists(File("checkpointeasy11.bin")));
}

// A write that fails at any of its system calls leaves the old file whole,
// logs the fatal line, and leaves no temporary file behind.
TEST_F(SaveTest, AWriteFailingAtAnyStepKeepsTheOldFile)
{
    Start();
    const std::string old = ReadFileText(File("scores.bin"));
    // Makes the new file differ from the old one at word 1 + 3 * 5 + 1 = 17, the score of record
    // 3. That word shows which version is on disk after a failure.
    levelRecords[3].highScore = 1234;
    int failures = 0;
    // Moves the failure one system call further on in each round. Twelve is more than the six
    // steps named at the end, so the last rounds also cover a write that is not disturbed.
    for (int32_t call = 1; call <= 12; call++) {
        SCOPED_TRACE(call);
        ASSERT_TRUE(WriteFileText(File("scores.bin"), old));
        unlink(logPath.c_str());
        gameState = GAME_STATE_FRONT_END;
        saveFailAtCall = call;
        save_WriteScores();
        // The save code sets the counter to 0 when the failure strikes. A counter still above 0
        // means the write ended first, and it is cleared so that it cannot hit a later call.
        bool fired = saveFailAtCall == 0;
        saveFailAtCall = 0;
        std::string now = ReadFileText(File("scores.bin"));
        ASSERT_EQ(now.size(), (size_t)SAVE_SCORES_BYTES);
        EXPECT_FALSE(FileExists(File("scores.bin.tmp")));
        if (!fired) {
            EXPECT_NE(now, old);   // the write has fewer calls than this: it went through
            continue;
        }
        failures++;
        EXPECT_EQ(gameState, GAME_STATE_QUIT);
        EXPECT_NE(Log().find("IO ERROR: Can't create: " + File("scores.bin")), std::string::npos);
        // Only the directory's sync comes after the rename: then the new file stands.
        if (now != old) { EXPECT_EQ(Words(now)[1 + 3 * 5 + 1], 1234); }
    }
    EXPECT_GE(failures, 5);   // open, write, fsync, close, rename, directory sync
}

// A writer killed with SIGKILL at random moments never leaves a short file.
TEST_F(SaveTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    Start();
    // The two complete files the child will alternate between. After a kill, scores.bin must equal
    // one of them exactly, and the assertion below makes sure they can be told apart.
    std::vector<std::string> versions;
    for (int v = 0; v < 2; v++) {
        levelRecords[1].highScore = 100 + v;
        save_WriteScores();
        versions.push_back(ReadFileText(File("scores.bin")));
    }
    ASSERT_NE(versions[0], versions[1]);
    // A fixed seed gives the same series of delays in each run, though the point the child has
    // reached still depends on the scheduler.
    unsigned seed = 12345u;
    for (int round = 0; round < 40; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child has no way out of this loop except the signal, so it never returns into
            // the test framework as a second copy of the test run.
            for (int i = 0;; i++) {
                levelRecords[1].highScore = 100 + (i & 1);
                save_WriteScores();
                // Alternates between the normal and the easy slot of level 1. Both are empty
                // already, so their content has to be -1 before, during and after the rewrite.
                save_ClearCheckpoint(1, i & 1);
            }
        }
        seed = seed * 1103515245u + 12345u;
        // The delay lies between 200 and 4199 microseconds. The first round gives seed 3554416254,
        // whose upper half is 54236, and 54236 % 4000 + 200 = 2436.
        usleep(200 + (seed >> 16) % 4000);
        kill(child, SIGKILL);
        int status = 0;
        // kill() merely sends the signal. Waiting here makes sure the child is gone before the
        // files are read, and leaves no zombie process behind.
        waitpid(child, &status, 0);
        std::string now = ReadFileText(File("scores.bin"));
        ASSERT_TRUE(now == versions[0] || now == versions[1]) << "round " << round << ": " << now.size() << " bytes";
        EXPECT_EQ(ReadFileText(File("checkpoint01.bin")), Bytes({ -1 }));
        EXPECT_EQ(ReadFileText(File("checkpointeasy01.bin")), Bytes({ -1 }));
    }
}

} // namespace
