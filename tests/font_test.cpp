// font_test.cpp — the bitmap fonts without a window: reading the metrics
// files (the generated ones and damaged ones), the pen steps and the
// measurement, the blanking of characters the font lacks in the caller's
// buffer, and the pulse of the highlighted menu item.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/font.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/temp_dir.h"

namespace {

// A font of n glyphs: glyph i is (10 i, 0, 5 + i % 7, 20) on row i % 3; glyph
// 1 has no picture; advances[row][b] = 10 + row + b / 10.
void WriteFont(ByteWriter *w, int32_t n, int32_t rows)
{
    bytes_WriteI32(w, n);
    bytes_WriteI32(w, 20);
    for (int32_t i = 0; i < n; i++) {
        bytes_WriteI32(w, i == 1 ? -1 : 10 * i);
        bytes_WriteI32(w, 0);
        bytes_WriteI32(w, 5 + i % 7);
        bytes_WriteI32(w, 20);
        bytes_WriteI32(w, i % rows);
    }
    bytes_WriteI32(w, rows);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t b = 0; b < n; b++) bytes_WriteF32(w, 10.0f + (float)r + (float)(b / 10));
}

class FontTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string logPath;

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        logFilePath = logPath.c_str();
        gameState = GAME_STATE_FRONT_END;
        pulseLevel = 0;
        pulseStep = PULSE_STEP;
    }
    void TearDown() override
    {
        font_FreeTables(FONT_REGULAR);
        font_FreeTables(FONT_BOLD);
        fonts[FONT_REGULAR].spacing = 2.0f;
        fonts[FONT_BOLD].spacing = 3.0f;
        gameState = GAME_STATE_FRONT_END;
        logFilePath = "errorLog.txt";
    }

    bool Load(int32_t font, int32_t n, int32_t rows)
    {
        ByteWriter w;
        bytes_WriterInit(&w);
        WriteFont(&w, n, rows);
        bool ok = font_ParseMetrics(font, w.data, w.size, "fixture.data");
        bytes_WriterFree(&w);
        return ok;
    }
};

TEST_F(FontTest, MeasuresGlyphsBlanksAndSpacing)
{
    ASSERT_TRUE(Load(FONT_BOLD, 128, 3));
    const Font &f = fonts[FONT_BOLD];
    struct Case { const char *name; const char *text; float scale; float width; };
    // 'A' 65: w 7, row 2; 'B' 66: w 1 + 5... computed from the fixture's rules.
    auto w = [](int c) { return 5.0f + (float)(c % 7); };
    auto adv = [](int a, int b) { return 10.0f + (float)(a % 3) + (float)(b / 10); };
    const Case cases[] = {
        { "empty measures glyph 0", "", 1.0f, w(0) },
        { "one glyph", "A", 2.0f, w('A') * 2.0f },
        { "a pair adds the bold spacing", "AB", 1.0f, adv('A', 'B') + 3.0f + w('B') },
        { "a blank after a glyph takes its width only", "A B", 1.0f, w('A') + adv(' ', 'B') + 3.0f + w('B') },
        { "a missing glyph steps like glyph 0", "\001B", 1.0f, w(0) + 3.0f + w('B') },
        { "scale multiplies all", "AB", 0.5f, (adv('A', 'B') + 3.0f + w('B')) * 0.5f },
    };
    for (const Case &c : cases) {
        char buf[16];
        snprintf(buf, sizeof buf, "%s", c.text);
        font_MeasureText(buf, c.scale);
        EXPECT_FLOAT_EQ(textWidth, c.width) << c.name;
        EXPECT_FLOAT_EQ(textHeight, 20.0f * c.scale) << c.name;
    }
    EXPECT_EQ(f.glyphCount, 128);

    // The regular font steps with its own spacing of 2.
    ASSERT_TRUE(Load(FONT_REGULAR, 128, 3));
    EXPECT_FLOAT_EQ(font_Step(FONT_REGULAR, 'A', 'B'), adv('A', 'B') + 2.0f);
    EXPECT_FLOAT_EQ(font_Step(FONT_BOLD, 'A', 'B'), adv('A', 'B') + 3.0f);
    EXPECT_FLOAT_EQ(font_Step(FONT_REGULAR, 'A', ' '), w('A'));
}

TEST_F(FontTest, CharactersPastTheGlyphCountBecomeBlanksInTheCallersBuffer)
{
    ASSERT_TRUE(Load(FONT_BOLD, 127, 2));
    char buf[8] = { 'a', (char)200, 'z', (char)128, (char)255, 'c', 0, 0 };
    font_MeasureText(buf, 1.0f);
    EXPECT_STREQ(buf, "a z  c");
    char same[] = "a z  c";
    float width = textWidth;
    font_MeasureText(same, 1.0f);
    EXPECT_FLOAT_EQ(textWidth, width);

    // A font too small to hold even the blank measures what it cannot show
    // as missing glyphs, never reading past its tables.
    ASSERT_TRUE(Load(FONT_BOLD, 20, 2));
    char small[] = "hello";
    font_MeasureText(small, 1.0f);
    EXPECT_STREQ(small, "     ");
    const GlyphRect g0 = fonts[FONT_BOLD].glyphRects[0];
    EXPECT_FLOAT_EQ(textWidth, 4.0f * (g0.w + 3.0f) + g0.w);
}

TEST_F(FontTest, DamagedMetricsAreRefusedWithAFatalLine)
{
    struct Case { const char *name; int32_t n, rows; int cut; int32_t badRow; };
    const Case cases[] = {
        { "no glyphs", 0, 1, 0, -1 },
        { "more glyphs than bytes exist", 300, 1, 0, -1 },
        { "no kerning rows", 10, 0, 0, -1 },
        { "cut inside the glyphs", 40, 2, 400, -1 },
        { "cut inside the advances", 40, 2, 10, -1 },
        { "a kerning row past the table", 40, 2, 0, 2 },
        { "a negative kerning row", 40, 2, 0, -7 },
    };
    for (const Case &c : cases) {
        ByteWriter w;
        bytes_WriterInit(&w);
        WriteFont(&w, c.n > 256 ? 2 : c.n, c.rows < 1 ? 1 : c.rows);
        int32_t *words = (int32_t *)w.data;
        if (c.n > 256) words[0] = c.n;
        if (c.rows == 0) words[2 + 5 * c.n] = 0;
        if (c.badRow != -1) words[2 + 5 * 3 + 4] = c.badRow;
        size_t size = w.size - (size_t)(c.cut > 0 ? (c.cut > (int)w.size ? (int)w.size - 4 : c.cut) : 0);
        if (c.cut == 400) size = 8 + 20 * 10;
        gameState = GAME_STATE_FRONT_END;
        EXPECT_FALSE(font_ParseMetrics(FONT_BOLD, w.data, size, "Content/Fonts/broken.data")) << c.name;
        bytes_WriterFree(&w);
        EXPECT_EQ(gameState, GAME_STATE_QUIT) << c.name;
        EXPECT_EQ(fonts[FONT_BOLD].glyphRects, nullptr) << c.name;
        EXPECT_EQ(fonts[FONT_BOLD].glyphCount, 0) << c.name;
        char text[] = "still safe";
        font_MeasureText(text, 1.0f);
        EXPECT_FLOAT_EQ(textWidth, 0.0f) << c.name;
    }
    EXPECT_NE(ReadFileText(logPath).find("FILE Error: Bad font metrics 'Content/Fonts/broken.data'"), std::string::npos);

    gameState = GAME_STATE_FRONT_END;
    EXPECT_FALSE(font_ReadMetrics(FONT_BOLD, (dir.path + "/Rediziroz24B.data").c_str()));
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_NE(ReadFileText(logPath).find("FILE Error: Can't open '" + dir.path + "/Rediziroz24B.data'"),
              std::string::npos);
}

TEST_F(FontTest, GeneratedFontsCoverPrintableCharacters)
{
    static const char *const paths[2] = { QG_CONTENT_DIR "/Content/Fonts/Rediziroz24.data",
                                          QG_CONTENT_DIR "/Content/Fonts/Rediziroz24B.data" };
    for (int32_t font = 0; font < FONT_COUNT; font++) {
        ASSERT_TRUE(font_ReadMetrics(font, paths[font])) << ReadFileText(logPath);
        const Font &f = fonts[font];
        EXPECT_EQ(f.glyphCount, 128);
        EXPECT_GT(f.lineHeight, 20);
        EXPECT_GE(f.glyphRects[0].x, 0.0f);
        EXPECT_LT(f.glyphRects[10].x, 0.0f);   // control codes have no picture
        for (int c = 32; c < 127; c++) {
            EXPECT_GE(f.glyphRects[c].x, 0.0f) << c;
            EXPECT_GT(f.glyphRects[c].w, 0.0f) << c;
        }
        // A word is wider than its letters without the spacing.
        EXPECT_GT(font_Step(font, 'W', 'i'), 0.0f);
    }
    char a[] = "Play", b[] = "Pl";
    font_MeasureText(a, 1.0f);
    float four = textWidth;
    font_MeasureText(b, 1.0f);
    EXPECT_GT(four, textWidth);
    EXPECT_FLOAT_EQ(textHeight, (float)fonts[FONT_BOLD].lineHeight);
}

// 24 calls up to the top, one held there by the clamp, 28 down to the
// bottom, one held, 4 back to 0: the level's 56 steps of 32 plus the two
// clamped calls.
TEST_F(FontTest, PulseFadesInOverEightCallsAndHoldsOneCallAtEachEnd)
{
    EXPECT_FLOAT_EQ(ui_PulseAdvance(), 32.0f / 255.0f);
    for (int i = 2; i <= 7; i++) EXPECT_LT(ui_PulseAdvance(), 1.0f) << i;
    EXPECT_FLOAT_EQ(ui_PulseAdvance(), 1.0f);   // the eighth call: 256
    // Lit up to the top, back down, dark below 0, and round again.
    int calls = 8;
    bool sawTop = false, sawBottom = false;
    while (!(pulseLevel == 0 && pulseStep == PULSE_STEP) && calls < 200) {
        float a = ui_PulseAdvance();
        calls++;
        if (pulseLevel == PULSE_MAX) sawTop = true;
        if (pulseLevel == PULSE_MIN) {
            sawBottom = true;
            EXPECT_FLOAT_EQ(a, 0.0f);
        }
    }
    EXPECT_TRUE(sawTop);
    EXPECT_TRUE(sawBottom);
    EXPECT_EQ(calls, 58);
}

} // namespace
