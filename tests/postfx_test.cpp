// Post-processing without a window: the whole-word extension test, the
// effect timers' advance per drawn frame, the scales and centres fed to the
// programs, and the GL error lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "gameplay/tutorial.h"
#include "graphics/camera.h"
#include "graphics/postfx.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "services/audio.h"
#include "support/temp_dir.h"

namespace {

// Most tests here set the shared global timers and inputs, call postfx_Update once per simulated
// frame, and compare the timers, centres or sound requests it leaves behind. The fixture starts
// each of them with the effects at rest, a heroine of its own installed as girl, and the log
// redirected into a temporary directory. TearDown puts these globals back, because they outlive
// the fixture and would leak into later tests. The extension and scale tests pass plain values and
// need no fixture.
struct PostFxTest : ::testing::Test {
    TempDir dir;
    std::string logPath;
    const char *savedLog = nullptr;
    Entity heroine{};

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        savedLog = logFilePath;
        // logFilePath borrows logPath's buffer, so logPath must be filled first and not changed
        // while a test runs.
        logFilePath = logPath.c_str();
        heroine = Entity{};
        heroine.health = 100;
        heroine.action = 1;
        girl = &heroine;
        // A ripple is over at 1 and the ring rests at 0.9, so no test inherits a running effect;
        // it lowers the timer it wants to start.
        rippleTimer = swirlTimer = explosionTimer = 1.0f;
        ringTimer = 0.9f;
        effectStep = 0.04f;
        flameTimer = flameSpeed = 0.0f;
        overlayTimer = 0.0f;
        hurtFlashTimer = 0;
        GIRL_POWER = 0;
        tutHold = 0;
        scaledClockTicks = 0;
        viewScale[0] = viewScale[1] = 1.0f;
        cameraX = cameraY = 0.0f;
    }
    void TearDown() override
    {
        // heroine dies with the fixture, so the global pointer must not keep pointing at it.
        girl = nullptr;
        GIRL_POWER = 0;
        tutHold = 0;
        rippleTimer = swirlTimer = explosionTimer = 1.0f;
        ringTimer = 0.9f;
        flameTimer = flameSpeed = overlayTimer = 0.0f;
        hurtFlashTimer = 0;
        DEBUG_FLAG = 0;
        logFilePath = savedLog;
        sfxRequest[SND_BURNING] = 0;
    }
};

} // namespace

TEST(PostFxExtensions, WholeWordsAnywhereInTheList)
{
    struct Case { const char *list, *name; int32_t found; };
    const Case cases[] = {
        { "GL_A GL_B GL_C", "GL_A", 1 },
        { "GL_A GL_B GL_C", "GL_B", 1 },
        { "GL_A GL_B GL_C", "GL_C", 1 },                       // the last word, no blank after it
        { "GL_A GL_B GL_C ", "GL_C", 1 },
        { "GL_ARB_framebuffer_object_x GL_B", "GL_ARB_framebuffer_object", 0 },   // a prefix of a word
        { "GL_EXT_framebuffer_object", "GL_EXT_framebuffer", 0 },
        { "XGL_A", "GL_A", 0 },                                // a suffix of a word
        { "GL_A  GL_B", "GL_B", 1 },                           // two blanks
        { "", "GL_A", 0 },
        { "GL_A", "", 0 },
        { "GL_A", "GL_A GL_B", 0 },
    };
    for (const Case &c : cases) EXPECT_EQ(gl_HasExtensionIn(c.list, c.name), c.found) << c.list << " / " << c.name;
    // A null list is expected to hold no extension, just like the empty list in the table.
    EXPECT_EQ(gl_HasExtensionIn(nullptr, "GL_A"), 0);
}

TEST_F(PostFxTest, EffectTimersAdvanceOncePerDrawnFrame)
{
    // The ripple from 0: held at 0.05, then the step shrinks by 3 % before each use.
    rippleTimer = 0.0f;
    postfx_Update();
    EXPECT_FLOAT_EQ(effectStep, 0.04f);
    EXPECT_FLOAT_EQ(rippleTimer, 0.05f);
    postfx_Update();
    // 0.04 * 0.97 = 0.0388, then 0.0388 * 0.97 = 0.037636 on the following frame.
    EXPECT_FLOAT_EQ(rippleTimer - 0.05f, 0.0388f);
    float before = rippleTimer;
    postfx_Update();
    EXPECT_NEAR(rippleTimer - before, 0.037636f, 1e-6f);
    int frames = 3;
    // Three updates have already run, so the count starts at 3; the limit of 200 ends the loop if
    // the timer stalls.
    while (rippleTimer < 1.0f && frames < 200) {
        postfx_Update();
        frames++;
    }
    // 0.05 plus 44 shrinking steps comes to about 1.005, which makes 45 frames with the first one
    // that only holds at 0.05; the tolerance covers this.
    EXPECT_NEAR(frames, 44, 2) << "the ripple ends after about 44 frames";

    // The ring resting at 0.9 never resets the step; a ring driven below 0.05 does.
    effectStep = 0.02f;
    postfx_Update();
    EXPECT_FLOAT_EQ(effectStep, 0.02f * 0.97f);
    ringTimer = 0.01f;
    postfx_Update();
    EXPECT_FLOAT_EQ(effectStep, 0.04f);
    EXPECT_FLOAT_EQ(ringTimer, 0.01f) << "the ring is driven by gameplay alone";
    ringTimer = 0.9f;

    // A swirl keeps the step at 0.01 at least.
    effectStep = 0.005f;
    swirlTimer = 0.5f;
    postfx_Update();
    EXPECT_FLOAT_EQ(swirlTimer, 0.5f + 0.005f * 0.97f);
    EXPECT_FLOAT_EQ(effectStep, 0.01f);
}

TEST_F(PostFxTest, HealthTintAndHurtFlashTable)
{
    struct Case {
        const char *name;
        int32_t health, hurt, hold;
        float start;
        std::vector<float> overlay;   // overlayTimer after each frame
    };
    std::vector<float> flash;
    // The overlay is the remaining time over 15, capped at 1. From 30 that gives 15 capped frames,
    // then 15/15 down to 1/15, and 0 on the 31st frame.
    for (int i = 0; i < 15; i++) flash.push_back(1.0f);
    for (int k = 15; k >= 1; k--) flash.push_back((float)k / 15.0f);
    flash.push_back(0.0f);
    std::vector<float> low;
    // Two frames beyond the twentieth show that the tint stays at 1 once it gets there.
    for (int i = 1; i <= 22; i++) low.push_back(i >= 20 ? 1.0f : 0.05f * (float)i);
    // Low health climbs gradually towards its level, while the tutorial hold jumps straight to 3
    // and a healthy heroine drops from 0.7 to 0 in a single frame.
    const Case cases[] = {
        { "hurt flash at health 100", 100, 30, 0, 0.0f, flash },
        { "health 40 rises to 1 in 20 frames", 40, 30, 0, 0.0f, low },
        { "health 1 rises to 2 in 80 frames", 1, 0, 0, 1.95f, { 1.975f, 2.0f, 2.0f } },
        { "a tutorial hold tints 3", 100, 0, 1, 0.0f, { 3.0f, 3.0f } },
        { "healthy and unhurt: no tint", 100, 0, 0, 0.7f, { 0.0f } },
    };
    // The rows share one fixture, so each must set all four inputs itself or it would start from
    // the previous row's leftovers.
    for (const Case &c : cases) {
        heroine.health = c.health;
        hurtFlashTimer = c.hurt;
        tutHold = c.hold;
        overlayTimer = c.start;
        for (size_t f = 0; f < c.overlay.size(); f++) {
            postfx_Update();
            EXPECT_NEAR(overlayTimer, c.overlay[f], 1e-5f) << c.name << " frame " << f;
        }
        // At health 40 the timer starts at 30 and only 22 frames run, so a plain countdown would
        // leave 8; reading 0 shows that low health cancels the flash.
        if (c.health <= 50) {
            EXPECT_EQ(hurtFlashTimer, 0) << c.name;
        }
    }
    // From 0 at health 1: 80 frames (0.025 a frame, in single precision).
    heroine.health = 1;
    tutHold = 0;
    overlayTimer = 0.0f;
    for (int f = 0; f < 80; f++) postfx_Update();
    EXPECT_NEAR(overlayTimer, 2.0f, 1e-5f);
    EXPECT_GT(overlayTimer, 1.99f);
}

TEST_F(PostFxTest, FlameGrowsCapsFallsAndRests)
{
    GIRL_POWER = 2400;
    // After the first 0.03 the gains double: 0.04, 0.08, 0.16, 0.32, 0.64. The next, 1.28, would
    // reach 2.55 and is cut to the cap of 1.75.
    const float grow[] = { 0.03f, 0.07f, 0.15f, 0.31f, 0.63f, 1.27f, 1.75f };
    for (float want : grow) {
        postfx_Update();
        EXPECT_NEAR(flameTimer, want, 1e-5f);
    }
    EXPECT_FLOAT_EQ(flameIntensity, 7.0f);
    for (int f = 1; f <= 15; f++) {
        postfx_Update();
        EXPECT_NEAR(flameTimer, 1.75f - 0.05f * (float)f, 1e-4f) << f;
    }
    // The fifteen falling frames end at 1.0; five more prove that the flame rests there while the
    // power lasts.
    for (int f = 0; f < 5; f++) postfx_Update();
    EXPECT_FLOAT_EQ(flameTimer, 1.0f);
    EXPECT_NEAR(flameIntensity, 3.8f, 1e-5f);

    // Every 128 ticks the flame flares with its sound.
    scaledClockTicks = 127;
    postfx_Update();
    EXPECT_FLOAT_EQ(flameTimer, 1.4f);
    EXPECT_EQ(sfxRequest[SND_BURNING], 1);

    // Kneeling at a save spot puts it out, 0.05 a frame.
    scaledClockTicks = 0;
    heroine.action = GIRL_ACT_SAVE_KNEEL;
    postfx_Update();
    EXPECT_NEAR(flameTimer, 1.35f, 1e-5f);
    EXPECT_FLOAT_EQ(flameSpeed, 0.0f);
    // 1.35 needs 27 frames at 0.05 each; the remaining ones check that the timer stops at 0
    // instead of going negative.
    for (int f = 0; f < 40; f++) postfx_Update();
    EXPECT_FLOAT_EQ(flameTimer, 0.0f);
}

TEST_F(PostFxTest, CentresAreSceneTextureCoordinates)
{
    // The view is 1706.67 x 960 world units; its centre is the texture's centre.
    cameraX = 1000.0f;
    cameraY = 200.0f;
    heroine.x = 1000.0f + 1706.6666666666667f / 2.0f;
    heroine.y = 200.0f + 480.0f;
    // The swirl sits on the view's top left corner, which must map to u = 0 and v = 1.
    swirlPos = { 1000.0f, 200.0f };
    postfx_Update();
    EXPECT_NEAR(postfxCentre[PFX_RIPPLE][0], 0.5f, 1e-5f);
    EXPECT_NEAR(postfxCentre[PFX_RIPPLE][1], 0.5f, 1e-5f);
    EXPECT_NEAR(postfxCentre[PFX_SWIRL][0], 0.0f, 1e-5f);
    EXPECT_NEAR(postfxCentre[PFX_SWIRL][1], 1.0f, 1e-5f) << "the target's rows run bottom-up";
    // The flame is centred 40 world units above the heroine's position: world y grows downwards
    // but v grows upwards, hence the plus sign, giving about 0.5417.
    EXPECT_NEAR(postfxCentre[PFX_FLAME][1], 0.5f + 40.0f / 960.0f, 1e-5f);
    // A viewport of two thirds of the window, centred.
    viewScale[0] = viewScale[1] = 2.0f / 3.0f;
    postfx_Update();
    EXPECT_NEAR(postfxCentre[PFX_SWIRL][0], 1.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(postfxCentre[PFX_RIPPLE][0], 0.5f, 1e-5f);
}

TEST(PostFxScales, RoundOnTheScreen)
{
    struct Case { int32_t w, h, fit; float sx, sy; };
    // Both scales divide the window's width and height by the same length, so sx : sy equals the
    // window's own ratio and circles stay round. In the third row that length is 1707; in the
    // others it is the window's width.
    const Case cases[] = {
        { 1920, 1080, 2, 1.0f, 0.5625f },
        { 1280, 720, 0, 1.0f, 0.5625f },
        { 1920, 1080, 0, 1920.0f / 1707.0f, 1080.0f / 1707.0f },
        { 800, 600, 1, 1.0f, 0.75f },
    };
    for (const Case &c : cases) {
        ViewportFit v = video_ComputeViewport(c.w, c.h, c.fit);
        float sx = 0, sy = 0;
        postfx_Scales(v.rect, c.w, c.h, &sx, &sy);
        EXPECT_NEAR(sx, c.sx, 1e-4f) << c.w << "x" << c.h << " fit " << c.fit;
        EXPECT_NEAR(sy, c.sy, 1e-4f) << c.w << "x" << c.h << " fit " << c.fit;
    }
}

TEST_F(PostFxTest, GlErrorCodesBecomeDiagnosticLines)
{
    DEBUG_FLAG = 1;
    struct Case { unsigned code; const char *line; };
    const Case cases[] = {
        { 0, "" }, { 0x500, "GLSL GL_INVALID_ENUM\n" }, { 0x501, "GLSL GL_INVALID_VALUE\n" },
        { 0x502, "GLSL GL_INVALID_OPERATION\n" }, { 0x503, "GLSL UNKNOWN\n" }, { 0x504, "GLSL GL_STACK_UNDERFLOW\n" },
        { 0x505, "GLSL GL_OUT_OF_MEMORY\n" }, { 0x9999, "GLSL UNKNOWN\n" },
    };
    for (const Case &c : cases) {
        // Emptying the file before each code lets the comparison cover its whole content, so code
        // 0 must write nothing at all.
        WriteFileText(logPath, "");
        gl_LogError(c.code);
        EXPECT_EQ(ReadFileText(logPath), c.line) << std::hex << c.code;
    }
}
