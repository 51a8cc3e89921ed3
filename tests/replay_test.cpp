// The step byte, the (value, count) packing and the playback file, with the
// streams and files that must not be trusted.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gameplay/level.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "support/temp_dir.h"

namespace {

// Gives each test freshly allocated replay buffers and a temporary directory for the playback file
// and the log. The replay code works on globals, so the helpers load and read those globals
// directly, and TearDown resets the level and game state that a test may have changed.
struct ReplayTest : ::testing::Test {
    TempDir dir;
    std::string logPath;
    const char *savedLog = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(replay_Alloc());
        savedLog = logFilePath;
        logPath = dir.path + "/errorLog.txt";
        // The globals borrow the character buffers of strings this fixture owns. Those strings
        // must not change while a test runs, and TearDown has to point the globals elsewhere
        // before the fixture is destroyed.
        logFilePath = logPath.c_str();
        saveDir = dir.path.c_str();
        gameState = GAME_STATE_FRONT_END;
        replayLevel = 0;
    }
    void TearDown() override
    {
        replay_Free();
        logFilePath = savedLog;
        saveDir = ".";
        gameState = GAME_STATE_FRONT_END;
        replayLevel = 0;
    }
    // Stands in for play: it puts step bytes where the encoder reads them. The copy is skipped for
    // an empty recording because the vector's data pointer may then be null, which memcpy does not
    // allow even for zero bytes.
    void Record(const std::vector<uint8_t> &steps)
    {
        ASSERT_LE(steps.size(), (size_t)REPLAY_RAW_SIZE);
        if (!steps.empty()) memcpy(replayRaw, steps.data(), steps.size());
        replayFrames = (int32_t)steps.size();
    }
    // replayPackedLast is the index of the last packed byte, not a count. The stream is therefore
    // one byte longer than its value, and -1 stands for an empty stream.
    std::vector<uint8_t> Packed() const
    {
        return std::vector<uint8_t>(replayPacked, replayPacked + replayPackedLast + 1);
    }
    std::vector<uint8_t> Raw() const { return std::vector<uint8_t>(replayRaw, replayRaw + replayFrames); }
    void SetPacked(const std::vector<uint8_t> &bytes)
    {
        if (!bytes.empty()) memcpy(replayPacked, bytes.data(), bytes.size());
        replayPackedLast = (int32_t)bytes.size() - 1;
    }
    std::string PlaybackPath() const { return dir.path + "/playback.rpy"; }
    // Writes the header, two 32-bit integers, and then the stream. The last index is passed
    // separately from the bytes so that a test can write a header that disagrees with what follows
    // it.
    void WriteFile(int32_t level, int32_t last, const std::vector<uint8_t> &stream)
    {
        ByteWriter w;
        bytes_WriterInit(&w);
        bytes_WriteI32(&w, level);
        bytes_WriteI32(&w, last);
        bytes_WriteBytes(&w, stream.data(), stream.size());
        ASSERT_TRUE(bytes_SaveFile(&w, PlaybackPath().c_str()));
        bytes_WriterFree(&w);
    }
};

// Expands (value, count) pairs into one byte per step: {{5, 2}, {0, 1}} becomes 5, 5, 0.
std::vector<uint8_t> Runs(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<uint8_t> v;
    for (auto [value, count] : runs) v.insert(v.end(), (size_t)count, (uint8_t)value);
    return v;
}

} // namespace

TEST(StepByte, EncodesAndDecodesTheControls)
{
    struct Case {
        const char *name;
        InputFrame in;
        int byte;
        int decodedCamX, decodedCamY;
    };
    auto frame = [](int mx, int my, int cx, int cy, int j, int a) {
        InputFrame f{};
        f.moveX = mx; f.moveY = my; f.camX = cx; f.camY = cy; f.jump = j; f.attack = a;
        return f;
    };
    // The byte is a sum of weights. Left adds 1 and right 2, up 3 and down 6, the two buttons 9
    // and 18, camera left 36 and right 72, camera up 108 and down 216. Left with both buttons is 1
    // + 9 + 18 = 28. Right with the camera right and down would be 2 + 72 + 216 = 290, too much
    // for a byte, so the camera's 288 is left out and 2 remains.
    const Case cases[] = {
        {"nothing", frame(0, 0, 0, 0, 0, 0), 0, 0, 0},
        {"right", frame(1, 0, 0, 0, 0, 0), 2, 0, 0},
        {"left up", frame(-1, -1, 0, 0, 0, 0), 4, 0, 0},
        {"down", frame(0, 1, 0, 0, 0, 0), 6, 0, 0},
        {"left attack jump", frame(-1, 0, 0, 0, 1, 1), 28, 0, 0},
        {"camera left", frame(0, 0, -1, 0, 0, 0), 36, -1, 0},
        {"camera right and down: 288 drops the camera", frame(0, 0, 1, 1, 0, 0), 0, 0, 0},
        {"camera left and down", frame(0, 0, -1, 1, 0, 0), 36 + 216, -1, 1},
        {"the marker's controls", frame(1, 0, -1, 1, 0, 0), 254, -1, 1},
        {"everything but a full camera", frame(1, 1, 1, -1, 1, 1), 2 + 6 + 9 + 18 + 72 + 108, 1, -1},
        {"right, camera right and down: 290 drops the camera", frame(1, 0, 1, 1, 0, 0), 2, 0, 0},
        {"all held, camera down: 323 drops the camera", frame(1, 1, 1, 1, 1, 1), 35, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replay_EncodeStep(&c.in), c.byte);
        InputFrame out{};
        // Decoding starts from the table's byte rather than the encoder's result, so a matching
        // mistake in both directions cannot cancel out. The camera has its own expected values
        // because a dropped camera comes back as 0.
        replay_DecodeStep((uint8_t)c.byte, &out);
        EXPECT_EQ(out.moveX, c.in.moveX);
        EXPECT_EQ(out.moveY, c.in.moveY);
        EXPECT_EQ(out.jump, c.in.jump);
        EXPECT_EQ(out.attack, c.in.attack);
        EXPECT_EQ(out.camX, c.decodedCamX);
        EXPECT_EQ(out.camY, c.decodedCamY);
    }
}

TEST_F(ReplayTest, PacksRunsAsTheFormatSays)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> steps;
        std::vector<uint8_t> packed;
    };
    // Each pair is a value and a count, and a count byte of 0 means 256, the longest run one pair
    // can hold. 300 equal steps therefore become 256 and 44, while 512 become two full pairs with
    // no empty pair after them. A first byte of 0xFF is an ordinary value, not a marker.
    const Case cases[] = {
        {"300 steps of 5: a full pair, then 44", Runs({{5, 300}}), {5, 0, 5, 44}},
        {"255 steps", Runs({{5, 255}}), {5, 255}},
        {"256 steps are count 0", Runs({{5, 256}}), {5, 0}},
        {"257 steps open a second pair", Runs({{5, 257}}), {5, 0, 5, 1}},
        {"a first byte of 0xFF", Runs({{255, 3}, {0, 1}}), {255, 3, 0, 1}},
        {"alternating values", Runs({{1, 1}, {2, 1}, {1, 2}}), {1, 1, 2, 1, 1, 2}},
        {"512 steps: two full pairs", Runs({{7, 512}}), {7, 0, 7, 0}},
        {"empty", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Record(c.steps);
        replay_Encode();
        EXPECT_EQ(replayPackedLast, (int32_t)c.packed.size() - 1);
        EXPECT_EQ(Packed(), c.packed);
        replay_Decode();
        EXPECT_EQ(Raw(), c.steps);
    }
}

TEST_F(ReplayTest, EncodeDoesNothingWhileAReplayIsWatched)
{
    // The packed buffer holds the stream being watched. Had the encoder run, the ten recorded
    // steps would have replaced it with {1, 10}.
    SetPacked({9, 4});
    Record(Runs({{1, 10}}));
    gameState = GAME_STATE_REPLAY;
    replay_Encode();
    EXPECT_EQ(Packed(), (std::vector<uint8_t>{9, 4}));
}

TEST_F(ReplayTest, RandomRunsAroundAFullPairRoundTrip)
{
    // The fixed seed and plain remainders give the same trials on every platform, since the
    // standard defines this generator's output exactly. Neighbouring runs may draw the same value
    // and merge into a longer one, which also tests lengths beyond the list.
    std::mt19937 rng(1234);
    const int lengths[] = {1, 2, 255, 256, 257, 511, 512, 513};
    for (int trial = 0; trial < 20; trial++) {
        std::vector<uint8_t> steps;
        int runs = 1 + (int)(rng() % 60);
        for (int r = 0; r < runs; r++) {
            uint8_t value = (uint8_t)(rng() % 256);
            int len = lengths[rng() % (sizeof lengths / sizeof lengths[0])];
            steps.insert(steps.end(), (size_t)len, value);
        }
        Record(steps);
        replay_Encode();
        // An odd last index means an even number of bytes, so the encoder never leaves a value
        // without its count.
        ASSERT_EQ(replayPackedLast % 2, 1);
        replay_Decode();
        ASSERT_EQ(Raw(), steps) << "trial " << trial;
    }
}

TEST_F(ReplayTest, EncodeStopsAtTheEndOfThePackedBuffer)
{
    // A value change every step needs two packed bytes a step.
    std::vector<uint8_t> steps(REPLAY_PACKED_SIZE / 2 + 1000);
    // Alternating 0 and 1 makes each step its own pair with count 1. The buffer has room for half
    // its size in pairs, so the last 1000 steps do not fit and only the steps before them come
    // back.
    for (size_t i = 0; i < steps.size(); i++) steps[i] = (uint8_t)(i % 2);
    Record(steps);
    replay_Encode();
    EXPECT_EQ(replayPackedLast, REPLAY_PACKED_SIZE - 1);
    replay_Decode();
    // This has to be fatal: the comparison below uses replayFrames as its bound and would read
    // past the end of steps if the count were too large.
    ASSERT_EQ(replayFrames, REPLAY_PACKED_SIZE / 2);
    EXPECT_TRUE(std::equal(steps.begin(), steps.begin() + replayFrames, replayRaw));
    EXPECT_NE(ReadFileText(logPath).find("Replay cut to fit the packed buffer"), std::string::npos);
}

TEST_F(ReplayTest, DecodeStaysInsideBothBuffers)
{
    struct Case {
        const char *name;
        int32_t last;            // replayPackedLast as a stream or the Steam layer could leave it
        int32_t frames;          // steps decoded
    };
    // Every pair of the full buffer is (3, 0): 256 steps each, far beyond replayRaw.
    for (int i = 0; i < REPLAY_PACKED_SIZE; i += 2) {
        // The buffer is filled once and the cases change only the length. With a last index of 2
        // the decoder sees 3, 0, 3: one full pair of 256 steps, then a lone value that plays once,
        // 257 in all.
        replayPacked[i] = 3;
        replayPacked[i + 1] = 0;
    }
    const Case cases[] = {
        {"counts add up past the step buffer", REPLAY_PACKED_SIZE - 1, REPLAY_RAW_SIZE},
        {"a length beyond the packed buffer", 5000000, REPLAY_RAW_SIZE},
        {"odd length: the last value without its count plays one step", 2, 257},
        {"one byte", 0, 1},
        {"empty", -1, 0},
        {"negative", -7, 0},
        {"most negative", INT32_MIN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        replayPackedLast = c.last;
        replay_Decode();
        EXPECT_EQ(replayFrames, c.frames);
        if (c.frames > 0) {
            EXPECT_EQ(replayRaw[0], 3);
            EXPECT_EQ(replayRaw[c.frames - 1], 3);
        }
        // The first cases leave the whole step buffer full of 3s, so a 0 just past the end shows
        // that the decoder does not leave old steps there. The check is skipped when the buffer is
        // full, since that index would lie outside it.
        if (c.frames < REPLAY_RAW_SIZE) {
            EXPECT_EQ(replayRaw[c.frames], 0);
        }
    }
}

TEST_F(ReplayTest, PlaybackFileRoundTrips)
{
    replayLevel = 3;
    Record(Runs({{5, 300}, {28, 2}}));
    replay_Encode();
    replay_Save();
    ASSERT_TRUE(FileExists(PlaybackPath()));
    // Eight bytes of header, then three pairs: 5 with count 0, 5 with count 44, and 28 with count
    // 2.
    EXPECT_EQ(ReadFileText(PlaybackPath()).size(), 8u + 6u);

    // The stream and both level variables are wiped so that the values checked below can only have
    // come from the file.
    memset(replayPacked, 0, REPLAY_PACKED_SIZE);
    replayPackedLast = -1;
    replayLevel = 0;
    currentLevel = 0;
    ASSERT_TRUE(replay_Load());
    EXPECT_EQ(replayLevel, 3);
    EXPECT_EQ(currentLevel, 3);
    replay_Decode();
    EXPECT_EQ(Raw(), Runs({{5, 300}, {28, 2}}));
}

TEST_F(ReplayTest, EmptyRecordingGivesAnEightByteFile)
{
    replayLevel = 2;
    Record({});
    replay_Encode();
    EXPECT_EQ(replayPackedLast, -1);
    replay_Save();
    std::string text = ReadFileText(PlaybackPath());
    ASSERT_EQ(text.size(), 8u);
    // Both header integers are stored with the low byte first. The last index of an empty stream
    // is -1, hence the four 0xff bytes.
    const uint8_t expected[8] = {2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(memcmp(text.data(), expected, 8), 0);
}

TEST_F(ReplayTest, NothingIsSavedWithoutALevel)
{
    // Level 0 means that nothing has been recorded, and saving then creates no file at all.
    replayLevel = 0;
    replay_Save();
    EXPECT_FALSE(FileExists(PlaybackPath()));
}

TEST_F(ReplayTest, BadFilesAreLoggedAndNotPlayed)
{
    struct Case {
        const char *name;
        int32_t level, last;
        size_t streamBytes;     // bytes actually following the header
        const char *logLine;
    };
    // The last index may run from -1 for an empty stream to REPLAY_PACKED_SIZE - 1, so -2 and
    // REPLAY_PACKED_SIZE are the nearest values refused. A last index of 9 promises ten bytes
    // where only four follow.
    const Case cases[] = {
        {"length below -1", 3, -2, 0, "Replay file length out of range:"},
        {"length of the whole buffer and more", 3, REPLAY_PACKED_SIZE, 16, "Replay file length out of range:"},
        {"most negative length", 3, INT32_MIN, 0, "Replay file length out of range:"},
        {"stream shorter than its length", 3, 9, 4, "Replay file shorter than its stream:"},
        {"level 0", 0, 1, 2, "Replay file names no playable level:"},
        {"level 17", 17, 1, 2, "Replay file names no playable level:"},
        {"negative level", -1, 1, 2, "Replay file names no playable level:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A recording already in memory must survive a refused file, so the loader has to check
        // everything before it stores anything. Level 5 and the pair {4, 2} are there to be found
        // unchanged after each failure.
        SetPacked({4, 2});
        replayLevel = 5;
        WriteFile(c.level, c.last, std::vector<uint8_t>(c.streamBytes, 1));
        EXPECT_FALSE(replay_Load());
        EXPECT_EQ(replayLevel, 5);
        EXPECT_EQ(Packed(), (std::vector<uint8_t>{4, 2}));
        EXPECT_NE(ReadFileText(logPath).find(std::string(c.logLine) + " " + PlaybackPath()), std::string::npos);
    }
    // A header cut short, and a file larger than any playback file.
    WriteFileText(PlaybackPath(), std::string("\x03\x00\x00", 3));
    EXPECT_FALSE(replay_Load());
    EXPECT_NE(ReadFileText(logPath).find("Replay file too short:"), std::string::npos);
    // The largest valid file is the 8-byte header plus a full packed buffer; this one is a single
    // byte longer.
    WriteFileText(PlaybackPath(), std::string(8 + REPLAY_PACKED_SIZE + 1, '\0'));
    EXPECT_FALSE(replay_Load());
    EXPECT_NE(ReadFileText(logPath).find("Replay file unreadable or too large:"), std::string::npos);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);   // not fatal
}

TEST_F(ReplayTest, OddLengthFileLoadsAndDecodes)
{
    // A last index of 2 covers three bytes: the pair {9, 3} gives three steps of 9, and the 7
    // without a count plays for one step.
    WriteFile(4, 2, {9, 3, 7});
    ASSERT_TRUE(replay_Load());
    replay_Decode();
    EXPECT_EQ(Raw(), (std::vector<uint8_t>{9, 9, 9, 7}));
}

TEST_F(ReplayTest, MissingFileKeepsTheRecordingInMemory)
{
    // No file is written in this test, so loading falls back on the stream in memory. That counts
    // as a success only when replayLevel names a level, which is then copied to currentLevel just
    // as it is after loading a file.
    SetPacked({6, 3});
    replayLevel = 0;
    EXPECT_FALSE(replay_Load());   // nothing recorded yet: nothing to play
    replayLevel = 7;
    currentLevel = 1;
    EXPECT_TRUE(replay_Load());
    EXPECT_EQ(currentLevel, 7);
    EXPECT_EQ(Packed(), (std::vector<uint8_t>{6, 3}));
}
