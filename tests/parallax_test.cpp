// Parallax backgrounds without a window: where the copies of an element
// land for a camera, how sway, drift and fades advance, and every way an
// atlas or element table can be wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/parallax.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/temp_dir.h"

namespace {

// A neutral element drawing piece 0: both alphas are 1, so it is opaque and runs no fade, and
// every other field is zero. The parser takes it without mending anything, so a test that changes
// one field sees only that field's effect.
ParallaxElement Element()
{
    ParallaxElement e{};
    e.baseAlpha = 1.0f;
    e.peakAlpha = 1.0f;
    return e;
}

// Builds the table bytes with the program's own writer, so the parser tests start from a
// well-formed layout. The bytes are copied into the vector before the writer is freed, because
// w.data belongs to the writer.
std::vector<uint8_t> TableFile(const std::vector<ParallaxElement> &elements)
{
    ByteWriter w;
    bytes_WriterInit(&w);
    parallax_WriteTable(&w, elements.data(), (int32_t)elements.size());
    std::vector<uint8_t> out(w.data, w.data + w.size);
    bytes_WriterFree(&w);
    return out;
}

// Same pattern as TableFile, for atlas pieces. A piece is listed as placement x and y, then its
// origin in the picture, then width and height. The writer stores values without checking them,
// which lets the tests below produce out-of-range pieces.
std::vector<uint8_t> AtlasFile(const std::vector<ParallaxPiece> &pieces)
{
    ByteWriter w;
    bytes_WriterInit(&w);
    parallax_WriteAtlas(&w, pieces.data(), (int32_t)pieces.size());
    std::vector<uint8_t> out(w.data, w.data + w.size);
    bytes_WriterFree(&w);
    return out;
}

// Loads a three-piece atlas into the global piece table and sends the log to a temporary
// directory, so each test can read exactly what was logged.
struct ParallaxTest : ::testing::Test {
    TempDir dir;
    std::string logPath;
    const char *savedLog = nullptr;

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        savedLog = logFilePath;
        // logFilePath only borrows logPath's characters, so logPath must stay unchanged until
        // TearDown puts the old pointer back.
        logFilePath = logPath.c_str();
        gameState = GAME_STATE_FRONT_END;
        // Three pieces: a screen-wide sky, a small square, and one with a placement offset.
        std::vector<uint8_t> atlas = AtlasFile({ { 0, 0, 0, 0, 427, 240 }, { 0, 0, 0, 240, 10, 10 }, { 5, -7, 0, 0, 4, 4 } });
        // Pieces 0 to 2 are valid from here on, so 3 is the first index past the atlas. A refused
        // parse stops the test here, before Place could index an empty table.
        ASSERT_TRUE(parallax_ParseAtlas(atlas.data(), atlas.size(), "atlas.bin"));
    }
    void TearDown() override
    {
        parallaxPieceCount = 0;
        logFilePath = savedLog;
        gameState = GAME_STATE_FRONT_END;
    }
    std::string Log() { return ReadFileText(logPath); }
};

// Runs parallax_Place for one element and returns the (x, y) of each copy in the order it was
// produced, which the repeat test compares exactly. e.piece indexes the global table directly, so
// it must be one of the loaded pieces. The default motion has no sway shift.
std::vector<std::pair<float, float>> Place(const ParallaxElement &e, float ax, float ay, int32_t camX, int32_t camY,
                                           const ParallaxMotion &m = ParallaxMotion{})
{
    // Shared by all calls, which is fine because each result is copied out before the next call
    // overwrites it.
    static float xy[PARALLAX_MAX_COPIES * 2];
    int32_t n = parallax_Place(&e, &parallaxPieces[e.piece], &m, ax, ay, camX, camY, xy, PARALLAX_MAX_COPIES);
    std::vector<std::pair<float, float>> out;
    for (int32_t i = 0; i < n; i++) out.push_back({ xy[i * 2], xy[i * 2 + 1] });
    return out;
}

} // namespace

// With no repeat flags there is exactly one copy, so each row checks a single position. World
// units become screen pixels at 0.75, and vertically the camera's centre row lands on screen row
// 360. For "world place with factor 1", x is 0.75 * (1000 - 200) = 600 and y is 0.75 * (800 - 580)
// + 360 = 525.
TEST_F(ParallaxTest, ScrollPositionsFollowTheCameraByEachFactor)
{
    struct Case {
        const char *name;
        int piece, offX, offY;
        float factorX, factorY;
        float anchorX, anchorY;
        int32_t camX, camY;
        float shiftX;
        float x, y;
    };
    // The two truncation rows tell rounding toward zero from rounding down: -0.225 becomes 0, not
    // -1, and 1.125 becomes 1. The sway row does the same with -3.75, which becomes -3.
    const Case cases[] = {
        // sx = trunc(0.75 fx (ax - camX) + placeX + offX + shift); sy about the camera's centre row camY + 480.
        { "fixed on screen", 0, 0, -360, 0.0f, 0.0f, 500, 900, 12345, -777, 0.0f, 0.0f, 0.0f },
        { "world place with factor 1", 1, 0, 0, 1.0f, 1.0f, 1000, 800, 200, 100, 0.0f, 600.0f, 525.0f },
        { "a tenth of the movement", 1, 10, 20, 0.1f, 0.1f, 0, 0, 1000, 520, 0.0f, -65.0f, 305.0f },
        { "truncation toward zero", 1, 0, 0, 0.3f, 0.0f, 0, 0, 1, 0, 0.0f, 0.0f, 360.0f },
        { "truncation of a positive part", 1, 0, 0, 0.3f, 0.0f, 0, 0, -5, 0, 0.0f, 1.0f, 360.0f },
        { "placement offset of the piece", 2, 100, 0, 0.0f, 0.0f, 0, 0, 0, 0, 0.0f, 105.0f, 353.0f },
        { "the sway shift is added before truncation", 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0, -3.75f, -3.0f, 360.0f },
    };
    for (const Case &c : cases) {
        ParallaxElement e = Element();
        e.piece = c.piece;
        e.offsetX = c.offX;
        e.offsetY = c.offY;
        e.factorX = c.factorX;
        e.factorY = c.factorY;
        ParallaxMotion m{};
        m.shiftX = c.shiftX;
        auto at = Place(e, c.anchorX, c.anchorY, c.camX, c.camY, m);
        ASSERT_EQ(at.size(), 1u) << c.name;
        EXPECT_EQ(at[0].first, c.x) << c.name;
        EXPECT_EQ(at[0].second, c.y) << c.name;
    }
}

// The element's own position is listed first even when it is off screen; repeats are listed only
// where they can show. A repeat is kept while it lies left of 1280 and right of minus the wrap
// width. From 2100 with wrap 400, 1700 and 1300 are skipped, 900 down to -300 are kept, and -700
// ends the run.
TEST_F(ParallaxTest, RepeatsCoverTheScreenOnlyWhereCopiesCanShow)
{
    struct Case {
        const char *name;
        int32_t wrapX, wrapY, offX, offY;
        bool left, right, up, down;
        std::vector<std::pair<float, float>> at;
    };
    // The half pixel is taken off only for an explicit wrapX going right: 500 gives 499.5 and 999,
    // while wrap 0 steps by a whole 1280, so -3000 reaches -440 and 840. In the last row the
    // vertical copies of the left columns come before the one of the element's own column, and the
    // order is part of the check.
    const Case cases[] = {
        { "no repeats", 0, 0, 300, -360, false, false, false, false, { { 300, 0 } } },
        { "wrap 0 repeats left every 1280", 0, 0, 1300, -360, true, false, false, false, { { 1300, 0 }, { 20, 0 }, { -1260, 0 } } },
        { "right copies every wrapX - 0.5", 500, 0, 0, -360, false, true, false, false,
          { { 0, 0 }, { 499.5f, 0 }, { 999, 0 } } },
        { "left copies start below the screen's right edge", 400, 0, 2100, -360, true, false, false, false,
          { { 2100, 0 }, { 900, 0 }, { 500, 0 }, { 100, 0 }, { -300, 0 } } },
        { "right copies start after the left edge", 0, 0, -3000, -360, false, true, false, false,
          { { -3000, 0 }, { -440, 0 }, { 840, 0 } } },
        { "wrap 0 repeats down every 720", 0, 0, 0, -1000, false, false, false, true,
          { { 0, -640 }, { 0, 80 } } },
        { "up and down copies of each column, up first", 600, 400, 700, 0, true, false, true, true,
          { { 700, 360 }, { 100, 360 }, { 100, -40 }, { -500, 360 }, { -500, -40 }, { 700, -40 } } },
    };
    for (const Case &c : cases) {
        ParallaxElement e = Element();
        e.piece = 1;
        e.wrapX = c.wrapX;
        e.wrapY = c.wrapY;
        e.offsetX = c.offX;
        e.offsetY = c.offY;
        e.repeatLeft = c.left;
        e.repeatRight = c.right;
        e.repeatUp = c.up;
        e.repeatDown = c.down;
        // The factors are zero, so the camera and anchor drop out and each position is just offX
        // and 360 + offY. An offY of -360 therefore puts the copy at the top of the screen.
        auto at = Place(e, 0, 0, 0, -480);
        EXPECT_EQ(at, c.at) << c.name;
    }
}

// Guards against walking the repeats one by one from a distant element, which would fill the copy
// buffer before reaching the screen.
TEST_F(ParallaxTest, FarOffElementsCostOnlyTheirVisibleCopies)
{
    ParallaxElement e = Element();
    e.piece = 1;
    e.wrapX = 40;
    e.repeatLeft = e.repeatRight = 1;
    e.factorX = 1.0f;
    // The camera a million units away: the copies still start at the screen.
    auto at = Place(e, 0, 0, -1000000, -480);
    ASSERT_FALSE(at.empty());
    // 0.75 * 1000000 = 750000, the element's own place, far to the right of the screen. The left
    // repeats then run from 1240 down to 0 in steps of 40.
    EXPECT_EQ(at[0].first, 750000.0f);
    size_t visible = 0;
    for (auto &p : at)
        if (p.first > -40 && p.first < 1280) visible++;
    // Only the first entry is off screen; every other one must be a visible repeat.
    EXPECT_EQ(visible, at.size() - 1);
    EXPECT_LE(at.size(), 1u + 1280 / 40 + 2);
}

// A sway rate of 0 makes swayX a steady drift that adds up, while a non-zero rate makes the sway a
// cosine that replaces the shift on each step.
TEST_F(ParallaxTest, DriftAndSwayStayWithinOnePeriod)
{
    // Drift of 5 world units a frame with wrapX 100: 3.75 screen pixels a
    // frame, wrapped into (-100, 0].
    ParallaxElement e = Element();
    e.swayX = 5.0f;
    e.wrapX = 100;
    ParallaxMotion m{};
    float expect = 0.0f;
    // The first step gives 3.75, which wraps to -96.25. The shift then climbs to -2.5 at step 26,
    // and step 27 passes zero at 1.25 and wraps to -98.75. Multiples of 3.75 are exact in a float,
    // so the running sum here gathers no error of its own.
    for (int f = 0; f < 200; f++) {
        parallax_StepSway(&e, &m);
        expect += 3.75f;
        while (expect > 0.0f) expect -= 100.0f;
        ASSERT_FLOAT_EQ(m.shiftX, expect) << f;
        ASSERT_TRUE(m.shiftX > -100.0f && m.shiftX <= 0.0f);
    }
    // A vertical sway of 20 at half a cycle a frame, cosine: -15 and +15
    // screen pixels in turn, the positive one wrapped by the 720 of wrapY 0.
    ParallaxElement s = Element();
    s.swayY = 20.0f;
    s.swayRateY = 0.5f;
    ParallaxMotion sm{};
    // The first result is already -15, so the phase advances before the cosine is taken. The
    // positive half becomes 15 - 720 = -705, and the same two values keep alternating because
    // nothing accumulates.
    for (int f = 0; f < 8; f++) {
        parallax_StepSway(&s, &sm);
        EXPECT_NEAR(sm.shiftY, f % 2 == 0 ? -15.0f : 15.0f - 720.0f, 1e-3f) << f;
    }
    // A drift far beyond float precision still ends inside its period.
    ParallaxElement big = Element();
    big.swayX = 900000.0f;
    big.wrapX = 1000;
    ParallaxMotion bm{};
    // Each step moves 0.75 * 900000 = 675000 pixels, 675 whole periods, so taking off a single
    // period would not bring the shift back into range.
    for (int f = 0; f < 1000; f++) parallax_StepSway(&big, &bm);
    EXPECT_TRUE(bm.shiftX > -1000.0f && bm.shiftX <= 0.0f) << bm.shiftX;
}

// The clock counts frames through climb, hold, fall and wait, and starts over after 10 + 5 + 10 +
// 5 = 30.
TEST_F(ParallaxTest, FadeCycleClimbsHoldsFallsAndWaits)
{
    ParallaxElement e = Element();
    e.baseAlpha = 0.2f;
    e.peakAlpha = 1.0f;
    e.fadeIn = 10;
    e.hold = 5;
    e.fadeOut = 10;
    e.wait = 5;
    ParallaxMotion m{};
    std::vector<float> alphas;
    for (int f = 0; f < 60; f++) {
        // The alpha is read before the step, so alphas[f] is the value after f steps. Frame 5 is
        // halfway up, 0.2 + 0.8 * 5 / 10 = 0.6, and frame 20 is halfway down to the same value.
        alphas.push_back(parallax_Alpha(&e, &m));
        parallax_StepFade(&e, &m);
    }
    EXPECT_FLOAT_EQ(alphas[0], 0.2f);
    EXPECT_FLOAT_EQ(alphas[5], 0.6f);
    for (int f = 10; f < 15; f++) EXPECT_FLOAT_EQ(alphas[f], 1.0f) << f;
    EXPECT_FLOAT_EQ(alphas[20], 0.6f);
    for (int f = 25; f < 30; f++) EXPECT_FLOAT_EQ(alphas[f], 0.2f) << f;
    for (int f = 0; f < 30; f++) EXPECT_FLOAT_EQ(alphas[f + 30], alphas[f]) << "the cycle is 30 frames";

    // Additive: the fade peaks at the magnitude; without a fade it is opaque.
    e.peakAlpha = -0.5f;
    // The motion is cleared so that 12 steps end inside the hold, frames 10 to 14, where the alpha
    // is the full peak.
    m = ParallaxMotion{};
    for (int f = 0; f < 12; f++) parallax_StepFade(&e, &m);
    EXPECT_FLOAT_EQ(parallax_Alpha(&e, &m), 0.5f);
    // A base alpha of 1 turns the fade off, so the peak and the clock no longer matter even though
    // the cycle lengths are still set.
    e.baseAlpha = 1.0f;
    EXPECT_FLOAT_EQ(parallax_Alpha(&e, &m), 1.0f);
}

// Damage to the file as a whole, such as a wrong size or count, refuses the table and quits the
// game. Damage to one element is only a warning: an element that cannot be drawn is dropped, and a
// value out of range is clamped.
TEST_F(ParallaxTest, MalformedTablesAreRefusedOrMendedWithOneLine)
{
    // Puts the edited element after an untouched one, so a count of 1 shows that the good element
    // survived the drop. The edits capture nothing, which is what lets them convert to a plain
    // function pointer.
    auto withField = [](void (*edit)(ParallaxElement *)) {
        ParallaxElement good = Element();
        ParallaxElement bad = Element();
        edit(&bad);
        return TableFile({ good, bad });
    };
    std::vector<uint8_t> valid = TableFile({ Element(), Element() });
    // Two elements take 156 bytes, so the cut file has 155 and the extended one 157. The size must
    // match the count exactly, and a surplus byte is refused like a missing one.
    std::vector<uint8_t> shortFile(valid.begin(), valid.end() - 1);
    std::vector<uint8_t> longFile = valid;
    longFile.push_back(0);
    std::vector<uint8_t> negative = valid;
    // The count is stored low byte first at the start of the file, so setting the top bit of byte
    // 3 makes it negative.
    negative[3] = 0x80;
    std::vector<uint8_t> tooMany = TableFile(std::vector<ParallaxElement>(PARALLAX_MAX_ELEMENTS + 1, Element()));

    struct Case {
        const char *name;
        std::vector<uint8_t> file;
        bool ok;
        int32_t count;
        const char *log;   // a piece of the log, "" for an empty log
        bool fatal;
    };
    const Case cases[] = {
        { "valid", valid, true, 2, "", false },
        { "empty file", {}, false, 0, "Parallax table ERROR", true },
        { "one byte short", shortFile, false, 0, "Parallax table ERROR count 2 does not fit 155 bytes: t.bin", true },
        { "one byte long", longFile, false, 0, "does not fit 157 bytes", true },
        { "negative count", negative, false, 0, "Parallax table ERROR", true },
        { "more elements than a level holds", tooMany, false, 0, "count 257", true },
        { "piece past the atlas", withField([](ParallaxElement *e) { e->piece = 3; }), true, 1,
          "Parallax table WARNING 1 elements dropped, 0 values clamped: t.bin", false },
        { "negative piece", withField([](ParallaxElement *e) { e->piece = -1; }), true, 1, "1 elements dropped", false },
        { "factor not a number", withField([](ParallaxElement *e) { e->factorX = NAN; }), true, 1, "1 elements dropped", false },
        { "endless sway", withField([](ParallaxElement *e) { e->swayY = INFINITY; }), true, 1, "1 elements dropped", false },
        { "fade lengths summing to 0", withField([](ParallaxElement *e) { e->baseAlpha = 0.5f; }), true, 2,
          "0 elements dropped, 1 values clamped", false },
        { "repeat width of 1", withField([](ParallaxElement *e) { e->wrapX = 1; e->repeatLeft = 1; }), true, 2,
          "1 values clamped", false },
        { "negative fade and huge warm-up", withField([](ParallaxElement *e) { e->fadeIn = -5; e->warmUp = 1 << 30; }),
          true, 2, "2 values clamped", false },
    };
    for (const Case &c : cases) {
        // The log and the game state are reset for each row; otherwise an earlier row's line would
        // spoil the line count, and an earlier fatal row would leave the state at quit.
        WriteFileText(logPath, "");
        gameState = GAME_STATE_FRONT_END;
        ParallaxElement out[PARALLAX_MAX_ELEMENTS];
        // Starts at -1 so that a refused table has to set the count to 0 itself.
        int32_t count = -1;
        bool ok = parallax_ParseTable(c.file.data(), c.file.size(), "t.bin", out, &count);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        std::string log = Log();
        if (*c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ": " << log;
            // However many values were mended, they share one summary line.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.name << ": " << log;
        } else {
            EXPECT_EQ(log, "") << c.name;
        }
        EXPECT_EQ(gameState == GAME_STATE_QUIT, c.fatal) << c.name;
    }
}

TEST_F(ParallaxTest, MendedValuesAreTheSafeOnes)
{
    ParallaxElement e = Element();
    e.wrapX = 1;
    e.wrapY = 31;
    e.baseAlpha = 0.3f;
    e.fadeIn = -4;
    e.warmUp = -2;
    ParallaxElement kept = Element();
    // Zero has to survive parsing because placement reads it as a full 1280 pixel step.
    kept.wrapX = 0;   // below 1 means the screen's width: no clamp
    std::vector<uint8_t> file = TableFile({ e, kept });
    ParallaxElement out[PARALLAX_MAX_ELEMENTS];
    int32_t count = 0;
    ASSERT_TRUE(parallax_ParseTable(file.data(), file.size(), "t.bin", out, &count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].wrapX, PARALLAX_MIN_WRAP);
    EXPECT_EQ(out[0].wrapY, PARALLAX_MIN_WRAP);
    EXPECT_EQ(out[0].fadeIn, 0);
    EXPECT_EQ(out[0].warmUp, 0);
    EXPECT_EQ(out[0].wait, 1) << "a cycle of no frames becomes one frame at the base alpha";
    EXPECT_EQ(out[1].wrapX, 0);
    ParallaxMotion m{};
    // With a cycle of one frame, each step wraps the clock straight back to 0, and the element
    // stays in its wait at the base alpha.
    for (int f = 0; f < 3; f++) parallax_StepFade(&out[0], &m);
    EXPECT_EQ(m.fadeClock, 0);
    EXPECT_FLOAT_EQ(parallax_Alpha(&out[0], &m), 0.3f);
}

// An atlas has no mending: one bad piece refuses the whole file and quits the game. Elements refer
// to pieces by index, so dropping a piece would shift the ones after it.
TEST_F(ParallaxTest, MalformedAtlasesAreRefused)
{
    std::vector<uint8_t> valid = AtlasFile({ { 0, 0, 1, 2, 3, 4 } });
    std::vector<uint8_t> cut(valid.begin(), valid.end() - 4);
    struct Case { const char *name; std::vector<uint8_t> file; bool ok; int32_t count; };
    const Case cases[] = {
        { "valid", valid, true, 1 },
        { "cut short", cut, false, 0 },
        { "negative size", AtlasFile({ { 0, 0, 0, 0, -1, 4 } }), false, 0 },
        { "wider than any picture", AtlasFile({ { 0, 0, 0, 0, PARALLAX_MAX_SIDE + 1, 4 } }), false, 0 },
        { "origin outside any picture", AtlasFile({ { 0, 0, -3, 0, 1, 1 } }), false, 0 },
        { "too many pieces", AtlasFile(std::vector<ParallaxPiece>(PARALLAX_MAX_PIECES + 1, ParallaxPiece{ 0, 0, 0, 0, 1, 1 })), false, 0 },
    };
    for (const Case &c : cases) {
        gameState = GAME_STATE_FRONT_END;
        EXPECT_EQ(parallax_ParseAtlas(c.file.data(), c.file.size(), "a.bin"), c.ok) << c.name;
        // The count is already above 0 when a bad file follows the valid row, so a 0 here shows
        // that a refused atlas also clears the pieces loaded before it.
        EXPECT_EQ(parallaxPieceCount, c.count) << c.name;
        EXPECT_EQ(gameState == GAME_STATE_QUIT, !c.ok) << c.name;
    }
}
