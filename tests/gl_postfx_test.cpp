// Post-processing on screen under Xvfb with Mesa's software rasteriser:
// story level 1 through no program, PROGRAM1 and PROGRAM2 and with each
// effect started, compared with kept pictures (a quarter-size copy, within
// a per-pixel budget; QG_UPDATE_FIXTURES=1 rewrites them after a deliberate
// change); the targets' bindings; and the ways the programs or the
// framebuffer calls can be missing, after which the game draws directly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <lodepng.h>

#include "gameplay/entity.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/tutorial.h"
#include "graphics/camera.h"
#include "graphics/gfx.h"
#include "graphics/postfx.h"
#include "graphics/render.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/game_window.h"

namespace {

// Renders story level 1 through the post-processing programs and compares the result with stored
// pictures, then checks how the game copes when parts of that machinery are unavailable.
// StartLevelOne brings the level and the effect timers to a fixed state, a test sets SHADER_FLAG
// and starts an effect, and Draw copies the screen into pixels, which Compare and Mean then read.
// The effect timers, flags and framebuffer targets are globals shared with the game, so the order
// of start, effect and draw matters, and a test that removes the targets builds them again.
const int SMALL = 4;   // the kept pictures are a quarter of the screen's size

class PostFxWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> pixels;   // RGBA, rows top first

    // These two flags change how a scene is drawn, so they are cleared even when a test stopped
    // halfway.
    void TearDown() override
    {
        tutHold = 0;
        GIRL_POWER = 0;
        GameWindowTest::TearDown();
    }

    // An ASSERT in here returns from this helper alone, not from the test, so a caller that must
    // not go on has to ask HasFatalFailure. It loads the objects anew; a caller that starts the
    // level repeatedly frees them in between.
    void StartLevelOne()
    {
        objects_LoadAll();
        tutorialMode = 0;
        easyMode = 0;
        gameState = GAME_STATE_LEVEL;
        level_Start(1, 1);
        ASSERT_EQ(gameState, GAME_STATE_LEVEL) << ReadFileText("errorLog.txt");
        ASSERT_NE(girl, nullptr);
        // Steps the camera alone, so the view moves on while the rest of the level stays at its
        // first moment.
        for (int i = 0; i < 30; i++) camera_Update();
        // Effects a level start leaves alone; each case starts from rest.
        swirlTimer = explosionTimer = 1.0f;
        ringTimer = 0.9f;
        teleportTimer = flameTimer = flameSpeed = overlayTimer = 0.0f;
        hurtFlashTimer = 0;
        effectStep = 0.04f;
        // Pins the pose so that the figure looks the same in every picture.
        girl->action = 1;
        girl->frame = 0;
    }

    void Draw()
    {
        renderScene();
        glFinish();
        std::vector<uint8_t> raw((size_t)W * H * 4);
        // Taken before the swap, while the back buffer still holds the scene; the loop below then
        // puts the top row first.
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        pixels.assign(raw.size(), 0);
        for (int y = 0; y < H; y++)
            for (size_t i = 0; i < (size_t)W * 4; i++) pixels[(size_t)y * W * 4 + i] = raw[(size_t)(H - 1 - y) * W * 4 + i];
        SDL_GL_SwapWindow(sdlWindow);
    }

    std::vector<uint8_t> Small() const
    {
        // Shrinks the picture by averaging blocks of 4 by 4 pixels, which softens small rasteriser
        // differences before the comparison.
        const int w = W / SMALL, h = H / SMALL;
        std::vector<uint8_t> out((size_t)w * h * 4);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int ch = 0; ch < 4; ch++) {
                    int sum = 0;
                    for (int dy = 0; dy < SMALL; dy++)
                        for (int dx = 0; dx < SMALL; dx++)
                            sum += pixels[(((size_t)(y * SMALL + dy) * W) + (size_t)(x * SMALL + dx)) * 4 + ch];
                    // Integer division rounds down: a block with eight pixels at 255 and eight at
                    // 0 sums to 2040 and gives 127. Alpha is fixed at 255, so it carries no
                    // information.
                    out[((size_t)y * w + x) * 4 + ch] = (uint8_t)(ch == 3 ? 255 : sum / (SMALL * SMALL));
                }
        return out;
    }

    // The picture against its kept copy: at most 0.5 % of the pixels may
    // differ by more than 12 in a channel.
    void Compare(const std::string &name)
    {
        std::vector<uint8_t> small = Small();
        const unsigned w = W / SMALL, h = H / SMALL;
        std::string path = std::string(QG_TEST_FIXTURES) + "/postfx/" + name + ".png";
        std::string shown = std::string(QG_CONTENT_DIR) + "/../postfx_" + name + ".png";
        // The full-size picture is written before any check, so it is there to look at when the
        // comparison fails.
        lodepng_encode32_file(shown.c_str(), pixels.data(), W, H);
        const char *update = getenv("QG_UPDATE_FIXTURES");
        // Only a value starting with 1 rewrites the kept picture; unset or 0 compares. In rewrite
        // mode nothing is compared.
        if (update && *update == '1') {
            ASSERT_EQ(lodepng_encode32_file(path.c_str(), small.data(), w, h), 0u) << path;
            return;
        }
        unsigned char *kept = nullptr;
        unsigned kw = 0, kh = 0;
        ASSERT_EQ(lodepng_decode32_file(&kept, &kw, &kh, path.c_str()), 0u) << path << " (QG_UPDATE_FIXTURES=1 writes it)";
        // Both buffers are walked with one index below, so equal sizes are a precondition for
        // reading kept.
        ASSERT_EQ(kw, w);
        ASSERT_EQ(kh, h);
        int off = 0;
        for (size_t i = 0; i < small.size(); i += 4) {
            int d = 0;
            // Takes the largest difference of the three colour channels, leaving alpha out. For
            // 100,50,20 against 110,50,33 it is 13, so the pixel counts as off; at 12 it would
            // not.
            for (int ch = 0; ch < 3; ch++) d = std::max(d, abs((int)small[i + ch] - (int)kept[i + ch]));
            if (d > 12) off++;
        }
        free(kept);
        // Dividing by 200 is the 0.5 % budget: a 1280 by 720 screen shrinks to 320 by 180, or
        // 57600 pixels, of which 288 may be off.
        EXPECT_LE(off, (int)(w * h / 200)) << name << ": " << off << " pixels differ; see " << shown;
    }

    // Mean brightness (r + g + b) of a screen rectangle.
    double Mean(int x0, int y0, int x1, int y1, int channel = -1) const
    {
        // With the default channel of -1 the result runs from 0 to 765; with a channel index it is
        // that channel's mean, from 0 to 255. x1 and y1 are exclusive, and the rectangle must not
        // be empty because its area is the divisor.
        double sum = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const uint8_t *p = &pixels[((size_t)y * W + (size_t)x) * 4];
                sum += channel < 0 ? p[0] + p[1] + p[2] : p[channel];
            }
        return sum / ((double)(x1 - x0) * (y1 - y0));
    }
};

} // namespace

TEST_F(PostFxWindow, TargetsAndProgramsAreBuiltAtStartUp)
{
    EXPECT_EQ(fboReady, 1);
    EXPECT_NE(sceneTexture, 0u);
    EXPECT_NE(captureTexture, 0u);
    EXPECT_EQ(glslReady, 1);
    EXPECT_EQ(programReady[0], 1);
    EXPECT_EQ(programReady[1], 1);
    EXPECT_EQ(ReadFileText("errorLog.txt"), "");
}

TEST_F(PostFxWindow, StoryLevelOneThroughEachProgramAndEffect)
{
    // The start function is a plain pointer, which works because the lambdas capture nothing; they
    // reach the level through globals such as girl.
    struct Case {
        const char *name;
        int shader;
        void (*start)();
    };
    // Effect positions are offsets from the girl, so they stay in view wherever the level places
    // her. The flame case sets GIRL_POWER and runs seven updates, letting postfx_Update build the
    // effect instead of setting its timers directly.
    const Case cases[] = {
        { "shader0", 0, [] {} },
        { "shader1", 1, [] {} },
        { "shader2", 2, [] {} },
        { "ripple", 1, [] { rippleTimer = 0.3f; rippleSize = 0.4f; } },
        { "swirl", 1, [] { swirlTimer = 0.4f; swirlPos = { girl->x + 200.0f, girl->y - 100.0f }; } },
        { "ring", 1, [] { ringTimer = 0.3f; checkpointPos = { girl->x - 150.0f, girl->y - 40.0f }; } },
        { "explosion", 1, [] { explosionTimer = 0.1f; explosionPos = { girl->x + 300.0f, girl->y - 60.0f }; } },
        { "teleport", 1, [] { teleportTimer = 0.5f; teleportPos = { girl->x + 250.0f, girl->y - 80.0f }; } },
        { "flame", 1, [] { GIRL_POWER = 2400; for (int i = 0; i < 7; i++) postfx_Update(); } },
        { "hurt", 1, [] { hurtFlashTimer = 30; } },
        { "dying", 2, [] { girl->health = 1; overlayTimer = 1.5f; } },
        { "tutorial_hold", 2, [] { tutHold = 1; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartLevelOne();
        // HasFatalFailure covers the whole test so far, so a fatal failure in an earlier Compare
        // also ends the loop here. A picture that is merely over budget is an EXPECT and lets the
        // remaining cases run.
        if (HasFatalFailure()) return;
        hud_Free();   // the heads-up display has its own picture test
        SHADER_FLAG = c.shader;
        // Has to follow StartLevelOne, which sets the timers back to rest and provides the girl
        // that some cases read.
        c.start();
        Draw();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        Compare(c.name);
        // Clears what a case may have left on, since StartLevelOne does not reset these two flags.
        tutHold = 0;
        GIRL_POWER = 0;
        objects_FreeAll();
    }
}

TEST_F(PostFxWindow, UnbindReturnsToTheBindingBefore)
{
    ASSERT_EQ(fboReady, 1);
    GLint outer = 0, inner = 0, after = 0, last = 0;
    // Nests the scene target inside the capture target, then unwinds one level at a time,
    // recording the binding after each step.
    fboBindCapture();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
    fboBindScene();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &inner);
    fboUnbind();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    fboUnbind();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &last);
    EXPECT_NE(outer, 0);
    EXPECT_NE(inner, outer);
    EXPECT_EQ(after, outer) << "the capture binding is back after the scene's pass";
    // Binding 0 is the window's own framebuffer.
    EXPECT_EQ(last, 0);

    // A whole scene drawn into the capture target leaves it bound.
    StartLevelOne();
    SHADER_FLAG = 1;
    fboBindCapture();
    // renderScene makes its own scene pass here, so the capture target must be bound again when it
    // returns; otherwise later drawing would miss the capture.
    renderScene();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    fboUnbind();
    EXPECT_EQ(after, outer);
}

TEST_F(PostFxWindow, MissingFramebufferCallsDrawDirectlyWithOneLine)
{
    // Frees the existing targets first, so that render_fbo has to build from nothing.
    postfx_FreeTargets();
    PFNGLGENFRAMEBUFFERSPROC saved = __glewGenFramebuffers;
    PFNGLGENFRAMEBUFFERSEXTPROC savedExt = __glewGenFramebuffersEXT;
    // Both the core and the EXT entry points are cleared, leaving no variant to fall back on.
    __glewGenFramebuffers = nullptr;
    __glewGenFramebuffersEXT = nullptr;
    render_fbo();
    // Put back at once, because the render_fbo call at the end needs them to succeed.
    __glewGenFramebuffers = saved;
    __glewGenFramebuffersEXT = savedExt;
    EXPECT_EQ(fboReady, 0);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    std::string log = ReadFileText("errorLog.txt");
    EXPECT_NE(log.find("FBO:  ERROR: render_fbo - INIT glGenFramebuffers"), std::string::npos) << log;
    // Counting line ends shows that the failure is reported once, not again for each further call.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The operations are harmless and the level is drawn straight to the window.
    fboBindScene();
    fboUnbind();
    StartLevelOne();
    SHADER_FLAG = 1;
    EXPECT_FALSE(postfx_Active());
    Draw();
    // The top 100 rows are left out of the mean. A black screen would give 0, so 20 out of 765 is
    // enough to show that the level arrived.
    EXPECT_GT(Mean(0, 100, W, H), 20.0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    render_fbo();
    EXPECT_EQ(fboReady, 1);
}

TEST_F(PostFxWindow, WithoutTheFramebufferExtensionShadersGoOff)
{
    postfx_FreeTargets();
    const char *saved = glExtensions;
    // The second name merely begins with the real extension's name. A plain substring search would
    // accept it, so this also checks that whole names are matched.
    glExtensions = "GL_ARB_multitexture GL_EXT_framebuffer_objectX";
    render_fbo();
    glExtensions = saved;
    EXPECT_EQ(fboReady, 0);
    // Unlike missing entry points, a missing extension switches the shaders off and leaves the log
    // empty.
    EXPECT_EQ(SHADER_FLAG, 0);
    EXPECT_EQ(ReadFileText("errorLog.txt"), "");
    // Builds the targets again now that the real extension list is back.
    render_fbo();
}

// Start-up with a broken fragment program: its compile log lands in the
// error log, the game runs on without post-processing.
class BrokenShaderWindow : public PostFxWindow {
protected:
    // Stands in for the inherited SetUp without calling it, since the shader must be damaged
    // between copying the content and video_Init.
    void SetUp() override
    {
        // The content is copied by the base fixture; break it before video_Init.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
        // The file exists and is readable but uses an undeclared name, so the failure comes from
        // compiling and not from loading.
        ASSERT_TRUE(WriteFileText(dir.path + "/Content/Shaders/program1.frag",
                                  "#version 120\nvoid main() { gl_FragColor = undeclared_thing; }\n"));
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        ASSERT_TRUE(WriteFileText("config.txt", "FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\nFIT_TO_SCREEN = 0\nSHADER_FLAG = 1\n"));
        FULLSCREEN = 0;
        SCREEN_X = W;
        SCREEN_Y = H;
        FIT_TO_SCREEN = 0;
        // Both paths are relative and resolve inside the temporary directory because of the chdir
        // above.
        logFilePath = "errorLog.txt";
        configFilePath = "config.txt";
        gameState = GAME_STATE_FRONT_END;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        video_Init();
        ASSERT_NE(renderScene, nullptr) << ReadFileText("errorLog.txt");
    }
};

TEST_F(BrokenShaderWindow, CompileFailureIsLoggedAndTheGameRunsOn)
{
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    std::string log = ReadFileText("errorLog.txt");
    EXPECT_NE(log.find("ERROR: gl_init gl_Init - compiling Shader"), std::string::npos) << log;
    EXPECT_NE(log.find("program1.frag"), std::string::npos) << log;
    EXPECT_EQ(programReady[0], 0);
    // The programs are built independently, so one failure leaves the other ready.
    EXPECT_EQ(programReady[1], 1);
    // The flag still asks for program 1, so postfx_Active returning false below must come from
    // that program not being ready.
    EXPECT_EQ(SHADER_FLAG, 1);
    StartLevelOne();
    EXPECT_FALSE(postfx_Active());
    Draw();
    EXPECT_GT(Mean(0, 100, W, H), 20.0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // The other program still serves.
    SHADER_FLAG = 2;
    // Choosing the intact program is enough to turn post-processing on, with no restart of video
    // or level.
    EXPECT_TRUE(postfx_Active());
}
