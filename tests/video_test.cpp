// Viewport rules and display-mode lists, computed without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/log.h"

namespace {

// One window size and rule with the viewport expected. Rule 0 takes the largest preset that fits
// both sides, or the smallest if none fits; rule 1 the largest 16:9 box; rule 2 the whole window.
// The result is centred and halves round down: 1920 - 1707 = 213 gives x 106, and 320 - 427 = -107
// gives -54, not -53. For rule 1, 800 x 600 gives a height of 800 * 9 / 16 = 450 and y = 150 / 2 =
// 75.
struct ViewportCase {
    const char *name;
    int32_t screenX, screenY, fit;
    int32_t x, y, w, h;
};

// Expected fractions follow from the rect: left / X, top / Y, (left + w) / X,
// (top + h) / Y, and the scale w / X, h / Y.
const ViewportCase viewportCases[] = {
    { "1280x720 exact preset",        1280,  720, 0,    0,   0, 1280,  720 },
    { "1280x720 box",                 1280,  720, 1,    0,   0, 1280,  720 },
    { "1280x720 stretch",             1280,  720, 2,    0,   0, 1280,  720 },
    { "1920x1080 preset 1707x960",    1920, 1080, 0,  106,  60, 1707,  960 },
    { "1920x1080 box fills",          1920, 1080, 1,    0,   0, 1920, 1080 },
    { "1920x1080 stretch",            1920, 1080, 2,    0,   0, 1920, 1080 },
    { "800x600 smallest preset",       800,  600, 0,  186, 180,  427,  240 },
    { "800x600 letterbox",             800,  600, 1,    0,  75,  800,  450 },
    { "800x600 stretch",               800,  600, 2,    0,   0,  800,  600 },
    { "320x200 negative offsets",      320,  200, 0,  -54, -20,  427,  240 },
    { "320x200 letterbox",             320,  200, 1,    0,  10,  320,  180 },
    { "2560x1080 pillarbox",          2560, 1080, 1,  320,   0, 1920, 1080 },
    { "2200x900 both sides must fit", 2200,  900, 0,  460,  90, 1280,  720 },
    { "2133x1200 largest preset",     2133, 1200, 0,    0,   0, 2133, 1200 },
    { "unknown rule acts as 0",       1920, 1080, 7,  106,  60, 1707,  960 },
    { "negative rule acts as 0",       800,  600, -1, 186, 180,  427,  240 },
};

} // namespace

TEST(Video, ViewportRulesTable)
{
    for (const ViewportCase &c : viewportCases) {
        SCOPED_TRACE(c.name);
        ViewportFit v = video_ComputeViewport(c.screenX, c.screenY, c.fit);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.w, c.w);
        EXPECT_EQ(v.h, c.h);
        // Converted to float first, since integer division would turn the fractions into 0 or 1.
        float X = (float)c.screenX, Y = (float)c.screenY;
        // The fractions are not clamped to 0..1: a preset wider than the window starts left of it,
        // as -54 / 320 does.
        EXPECT_FLOAT_EQ(v.rect[0], c.x / X);
        EXPECT_FLOAT_EQ(v.rect[1], c.y / Y);
        EXPECT_FLOAT_EQ(v.rect[2], (c.x + c.w) / X);
        EXPECT_FLOAT_EQ(v.rect[3], (c.y + c.h) / Y);
        EXPECT_FLOAT_EQ(v.scale[0], c.w / X);
        EXPECT_FLOAT_EQ(v.scale[1], c.h / Y);
    }
}

// A broken settings file can hold any window size; none may divide by zero
// or leave a NaN or an empty viewport behind.
TEST(Video, ViewportOfDegenerateWindowSizesStaysFinite)
{
    // Zero on both sides and on each side alone, negative sizes, and the smallest real window.
    const int32_t sizes[][2] = { { 0, 0 }, { 0, 720 }, { 1280, 0 }, { -5, 720 }, { 1280, -1 },
                                 { -100000, -100000 }, { 1, 1 } };
    for (const auto &s : sizes) {
        for (int32_t fit = 0; fit <= 2; fit++) {
            SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]) + " rule " +
                         std::to_string(fit));
            ViewportFit v = video_ComputeViewport(s[0], s[1], fit);
            // A 16:9 box in a 1 x 1 window would be 9 / 16 high, which is 0 in whole pixels, so
            // the size needs a lower bound of 1.
            EXPECT_GE(v.w, 1);
            EXPECT_GE(v.h, 1);
            for (float f : v.rect) EXPECT_TRUE(std::isfinite(f));
            for (float f : v.scale) {
                EXPECT_TRUE(std::isfinite(f));
                EXPECT_GT(f, 0.0f);
            }
            EXPECT_GT(v.rect[2], v.rect[0]);   // later code divides by maxU - minU
        }
    }
    // A window of no size is a 1 x 1 window to the smallest preset.
    ViewportFit v = video_ComputeViewport(0, 0, 0);
    // (1 - 427) / 2 = -213 exactly, while (1 - 240) / 2 = -119.5 rounds down to -120.
    EXPECT_EQ(v.x, -213);
    EXPECT_EQ(v.y, -120);
    EXPECT_EQ(v.w, 427);
    EXPECT_EQ(v.h, 240);
}

TEST(Video, SetViewportWithoutWindowOnlyComputes)
{
    // The premise of the test: without a window, the results can be seen only in the viewport
    // globals.
    ASSERT_EQ(sdlWindow, nullptr);
    // These settings are globals shared with the other tests, so they are put back at the end. The
    // checks in between are EXPECT, because a failing ASSERT would return before the restore.
    int32_t sx = SCREEN_X, sy = SCREEN_Y, fit = FIT_TO_SCREEN;
    SCREEN_X = 800;
    SCREEN_Y = 600;
    FIT_TO_SCREEN = 1;
    video_SetViewport();
    EXPECT_EQ(viewport[1], 75);
    EXPECT_EQ(viewport[3], 450);
    // The top edge is 75 / 600 = 0.125 and the vertical scale 450 / 600 = 0.75.
    EXPECT_FLOAT_EQ(viewRect[1], 0.125f);
    EXPECT_FLOAT_EQ(viewScale[1], 0.75f);
    SCREEN_X = sx;
    SCREEN_Y = sy;
    FIT_TO_SCREEN = fit;
}

namespace {

// The braces zero the fields not set here, so a mode carries no stray driver data. The defaults
// describe a mode the lists accept.
SDL_DisplayMode mode(int w, int h, uint32_t format = SDL_PIXELFORMAT_RGB888, int hz = 60)
{
    SDL_DisplayMode m{};
    m.format = format;
    m.w = w;
    m.h = h;
    m.refresh_rate = hz;
    return m;
}

using Sizes = std::vector<std::pair<int32_t, int32_t>>;

// Copies only the entries below the count, in their stored order, so comparing with a literal
// checks length, content and order at once.
Sizes listOf(int32_t m)
{
    Sizes s;
    for (int32_t i = 0; i < modeCount[m]; i++) s.emplace_back(modeWidth[m][i], modeHeight[m][i]);
    return s;
}

// Written out here in ascending order, so it also serves as the expected list 2 or 3 when no
// display mode adds a size.
const Sizes presets = { { 427, 240 }, { 853, 480 }, { 1280, 720 }, { 1707, 960 }, { 2133, 1200 } };

// What holds for every build of the lists: no size twice, lists 2 and 3 in
// ascending key order, list 1 the presets.
void expectListsWellFormed()
{
    for (int32_t m = 0; m < MODE_LISTS; m++) {
        // The counts are checked before they are used as loop limits into the tables. A failure
        // here ends this helper only, and the calling test goes on.
        ASSERT_GE(modeCount[m], 0);
        ASSERT_LE(modeCount[m], MODE_LIST_MAX);
        for (int32_t i = 0; i < modeCount[m]; i++)
            for (int32_t j = i + 1; j < modeCount[m]; j++)
                EXPECT_FALSE(modeWidth[m][i] == modeWidth[m][j] && modeHeight[m][i] == modeHeight[m][j])
                    << "list " << m << " holds " << modeWidth[m][i] << "x" << modeHeight[m][i] << " twice";
    }
    // Lists 0 and 1 are left out: the first follows the display. The key is width * 10000 +
    // height, so 1280 x 720 (12800720) comes before 1280 x 1024 (12801024). It is computed in 64
    // bits, so a large width cannot overflow it.
    for (int32_t m = 2; m <= 3; m++)
        for (int32_t i = 1; i < modeCount[m]; i++)
            EXPECT_LT((int64_t)modeWidth[m][i - 1] * 10000 + modeHeight[m][i - 1],
                      (int64_t)modeWidth[m][i] * 10000 + modeHeight[m][i])
                << "list " << m << " out of order at " << i;
    EXPECT_EQ(listOf(1), presets);
}

} // namespace

// The 16:9 box of 1280 x 1024 is 1280 x 720, already a preset, so list 2 gains nothing while list
// 3 gains the full size.
TEST(Video, ModeListsBoxOf1280x1024IsAPresetHeldOnce)
{
    SDL_DisplayMode modes[] = { mode(1280, 1024) };
    video_BuildModeLists(modes, 1);
    expectListsWellFormed();
    EXPECT_EQ(listOf(0), (Sizes{ { 1280, 1024 } }));
    EXPECT_EQ(listOf(2), presets);
    EXPECT_EQ(listOf(3), (Sizes{ { 427, 240 }, { 853, 480 }, { 1280, 720 }, { 1280, 1024 },
                                 { 1707, 960 }, { 2133, 1200 } }));
}

TEST(Video, ModeListsBoxOf1920x1200Is1920x1080)
{
    // Given largest first, so lists 2 and 3 come out right only if each size is put in its sorted
    // place.
    SDL_DisplayMode modes[] = { mode(1920, 1200), mode(640, 480) };
    video_BuildModeLists(modes, 2);
    expectListsWellFormed();
    EXPECT_EQ(listOf(0), (Sizes{ { 1920, 1200 }, { 640, 480 } }));
    // 640x480 boxes to 640x360.
    EXPECT_EQ(listOf(2), (Sizes{ { 427, 240 }, { 640, 360 }, { 853, 480 }, { 1280, 720 },
                                 { 1707, 960 }, { 1920, 1080 }, { 2133, 1200 } }));
    EXPECT_EQ(listOf(3), (Sizes{ { 427, 240 }, { 640, 480 }, { 853, 480 }, { 1280, 720 },
                                 { 1707, 960 }, { 1920, 1200 }, { 2133, 1200 } }));
}

TEST(Video, ModeListsIgnoreOtherFormatsAndRepeatedSizes)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/qg_video_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string logPath = std::string(dir) + "/errorLog.txt";
    const char *oldLog = logFilePath;
    int oldDebug = DEBUG_FLAG;
    // The global now points into the local logPath, so it must be put back before that string is
    // destroyed. This happens right after the build, ahead of any check that could return early.
    logFilePath = logPath.c_str();
    DEBUG_FLAG = 1;

    // Only entries 1 and 4 should survive: 0 and 3 have other pixel formats, and 2 repeats the
    // size of 1 at another refresh rate.
    SDL_DisplayMode modes[] = {
        mode(1600, 900, SDL_PIXELFORMAT_RGB565),
        mode(1920, 1080, SDL_PIXELFORMAT_RGB888, 60),
        mode(1920, 1080, SDL_PIXELFORMAT_RGB888, 50),
        mode(2560, 1440, SDL_PIXELFORMAT_ARGB8888),
        mode(1024, 768, SDL_PIXELFORMAT_RGB888, 75),
    };
    video_BuildModeLists(modes, 5);

    logFilePath = oldLog;
    DEBUG_FLAG = oldDebug;
    expectListsWellFormed();
    // List 0 keeps the display's own order.
    EXPECT_EQ(listOf(0), (Sizes{ { 1920, 1080 }, { 1024, 768 } }));
    // 1024 x 768 appears here as its box, 1024 * 9 / 16 = 576 high.
    EXPECT_EQ(listOf(2), (Sizes{ { 427, 240 }, { 853, 480 }, { 1024, 576 }, { 1280, 720 },
                                 { 1707, 960 }, { 1920, 1080 }, { 2133, 1200 } }));
    EXPECT_EQ(listOf(3), (Sizes{ { 427, 240 }, { 853, 480 }, { 1024, 768 }, { 1280, 720 },
                                 { 1707, 960 }, { 1920, 1080 }, { 2133, 1200 } }));

    // One diagnostic per size taken, carrying the mode's index on the display.
    char buf[512] = {};
    FILE *f = fopen(logPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    char expected[256];
    // The numbers 1 and 4 are positions in the array passed in, not in the list built, and the 60
    // shows that the first of the two 1920 x 1080 modes was taken.
    snprintf(expected, sizeof expected, "DisplayMode: 1 %d\t1920 X 1080\t 60\nDisplayMode: 4 %d\t1024 X 768\t 75\n",
             (int)SDL_PIXELFORMAT_RGB888, (int)SDL_PIXELFORMAT_RGB888);
    EXPECT_EQ(std::string(buf, n), expected);
    // rmdir removes only an empty directory, so the log goes first.
    unlink(logPath.c_str());
    rmdir(dir);
}

TEST(Video, ModeListsWithoutRgb888ModesHoldOnlyPresets)
{
    SDL_DisplayMode modes[] = { mode(1920, 1080, SDL_PIXELFORMAT_RGB565),
                                mode(1280, 1024, SDL_PIXELFORMAT_ARGB8888) };
    video_BuildModeLists(modes, 2);
    expectListsWellFormed();
    EXPECT_EQ(modeCount[0], 0);
    EXPECT_EQ(listOf(2), presets);
    EXPECT_EQ(listOf(3), presets);

    // Builds again over lists that are already filled: the presets must replace the old ones, not
    // follow them, and with a count of 0 the null array must not be read.
    video_BuildModeLists(nullptr, 0);
    expectListsWellFormed();
    EXPECT_EQ(modeCount[0], 0);
    EXPECT_EQ(listOf(3), presets);
}

// More distinct sizes than a list holds: every list stops at its 256
// entries, and no list spills into the next row.
TEST(Video, ModeListsStopAt256Entries)
{
    std::vector<SDL_DisplayMode> modes;
    // Width and height both grow, so all 300 sizes differ. The boxes are limited by the height
    // (300 gives 533 x 300) and differ as well, so list 2 fills up too.
    for (int i = 0; i < 300; i++) modes.push_back(mode(2000 + i, 300 + i));
    video_BuildModeLists(modes.data(), (int32_t)modes.size());
    expectListsWellFormed();
    EXPECT_EQ(modeCount[0], MODE_LIST_MAX);
    EXPECT_EQ(modeCount[2], MODE_LIST_MAX);
    EXPECT_EQ(modeCount[3], MODE_LIST_MAX);
    for (int32_t i = 0; i < MODE_LIST_MAX; i++) {
        // ASSERT stops at the first wrong entry instead of reporting up to 256 of them.
        ASSERT_EQ(modeWidth[0][i], 2000 + i);
        ASSERT_EQ(modeHeight[0][i], 300 + i);
    }
    // The first 256 sizes were taken, and a full list takes no preset.
    EXPECT_EQ(modeWidth[3][0], 2000);
    // 2000 + 255 = 2255, the last size taken. Had a preset got in, the list would start with 427.
    EXPECT_EQ(modeWidth[3][MODE_LIST_MAX - 1], 2255);
}

TEST(Video, SwapPacesOnlyAcceptedIntervalNear60Hz)
{
    // Pacing needs all three: the flag on, a result of 0 from setting the interval, and a rate
    // from 59 to 61. Each rejected row breaks just one of them, and 58 and 62 mark the limits.
    struct Case { int32_t flag, result, hz, paces; } cases[] = {
        { 1, 0, 60, 1 }, { 1, 0, 59, 1 }, { 1, 0, 61, 1 },
        { 1, -1, 60, 0 },   // the driver refused the interval (Xvfb)
        { 0, 0, 60, 0 },    // vertical sync off
        { 1, 0, 0, 0 },     // refresh rate unknown
        { 1, 0, 58, 0 }, { 1, 0, 62, 0 }, { 1, 0, 144, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(video_VsyncPaces(c.flag, c.result, c.hz), c.paces)
            << c.flag << " " << c.result << " " << c.hz;
}

TEST(Video, ShutdownWithoutStartIsHarmless)
{
    // Confirms that no context exists, so the calls below really run with nothing to release.
    ASSERT_EQ(glContext, nullptr);
    video_Shutdown();
    // The second call checks that shutting down can be repeated.
    video_Shutdown();
    video_CloseWindow();
    // 0 is the value that names no texture and no display list in OpenGL.
    EXPECT_EQ(paperTexture, 0u);
    EXPECT_EQ(paperList, 0u);
}
