// The real window and GL context under Xvfb: start-up on the generated
// content, a missing sprite sheet, a window that cannot open, and the
// window changes of the video options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <lodepng.h>

#include "graphics/image.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"
#include "support/temp_dir.h"

namespace {

// The swap hook samples the frame about to be shown (window pixels, y down).
const int kProbeX[3] = { 240, 560, 880 };
const int kProbeY[3] = { 40, 360, 680 };
// Holds RGBA for each probe and is overwritten at every swap, so after start-up it describes the
// last frame shown, not the first.
uint8_t lastSwapped[3][4];

// Reads before swapping because the back buffer's contents are undefined once it has been swapped.
// glReadPixels counts rows from the bottom, hence 719 minus y: the probe at y = 40 reads GL row
// 679 of the 720-row window.
void SampleAndSwap()
{
    for (int i = 0; i < 3; i++)
        glReadPixels(kProbeX[i], 719 - kProbeY[i], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, lastSwapped[i]);
    if (sdlWindow) SDL_GL_SwapWindow(sdlWindow);
}

const char *kWindowArt[] = { "icon.png", "loading_background.jpg", "paper-texture.jpg", "sp_flame.png",
                             "sp_checkpointring.png" };

bool WriteJpegFixture(const std::string &path, int w, int h)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = (JDIMENSION)w;
    c.image_height = (JDIMENSION)h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the input format has to be filled in before this
    // call, and the parameters have to be complete before compression starts.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row((size_t)w * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop. The modulo terms
    // keep red within 200 to 239 and blue within 170 to 229, so nothing wraps in a byte.
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; x++) {
            row[x * 3 + 0] = (unsigned char)(200 + x % 40);
            row[x * 3 + 1] = 190;
            row[x * 3 + 2] = (unsigned char)(170 + c.next_scanline % 60);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Buffered data may only reach the disk on closing, so a failed fclose counts as a failed
    // fixture.
    return fclose(f) == 0;
}

bool WritePngFixture(const std::string &path, int w, int h)
{
    std::vector<unsigned char> px((size_t)w * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 220;
        px[i + 1] = (unsigned char)(i % 255);
        px[i + 2] = 40;
        // i moves in steps of 4, so the remainder is zero at i = 0, 28, 56: every seventh pixel is
        // fully transparent and the others are opaque.
        px[i + 3] = (unsigned char)(i % 7 ? 255 : 0);
    }
    return lodepng_encode32_file(path.c_str(), px.data(), (unsigned)w, (unsigned)h) == 0;
}

// A working directory holding Content/ with the window's art: the generated
// files where the content generator wrote them, small fixtures otherwise.
class VideoWindow : public ::testing::Test {
protected:
    TempDir dir;
    // Stays empty until getcwd has succeeded, which is how TearDown knows whether there is a
    // directory to go back to.
    std::string oldCwd;

    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        std::string content = dir.path + "/Content";
        ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", content));
        for (const char *name : kWindowArt) {
            std::string p = content + "/" + name;
            if (FileExists(p)) continue;
            std::string n = name;
            // The extension picks the encoder. The length test comes first so that the subtraction
            // cannot wrap below zero on a short name.
            bool png = n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0;
            ASSERT_TRUE(png ? WritePngFixture(p, 64, 64) : WriteJpegFixture(p, 320, 180)) << p;
        }
        // From here on relative names such as Content/icon.png and errorLog.txt resolve inside the
        // scratch directory, which is why the art is put in place through absolute paths before
        // this.
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        ASSERT_TRUE(WriteFileText("config.txt", "FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\n"
                                                "FIT_TO_SCREEN = 0\nDEBUG_FLAG = 1\n"));
        // The same values straight into the settings, whatever the reader keeps.
        FULLSCREEN = 0;
        SCREEN_X = 1280;
        SCREEN_Y = 720;
        FIT_TO_SCREEN = 0;
        DEBUG_FLAG = 1;
        logFilePath = "errorLog.txt";
        configFilePath = "config.txt";
        gameState = GAME_STATE_FRONT_END;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Installed before any test calls video_Init, so frames swapped through this hook during
        // start-up are sampled too.
        sysClock.swapWindow = SampleAndSwap;
    }

    // Runs after a failed SetUp or test as well, and often after the test has already shut down,
    // so both video calls must accept being repeated. GL objects go first, while their context can
    // still exist, then the window, then SDL itself.
    void TearDown() override
    {
        video_Shutdown();
        video_CloseWindow();
        SDL_Quit();
        sys_UseSdlClock();
        config_Reset();
        gameState = GAME_STATE_FRONT_END;
        // Leaving the scratch directory happens here because the dir member is destroyed only
        // after TearDown returns.
        if (!oldCwd.empty()) {
            EXPECT_EQ(chdir(oldCwd.c_str()), 0);
        }
    }

    std::string Log() { return ReadFileText("errorLog.txt"); }

    // The fatal lines are the ones that begin "Unable".
    int FatalLines()
    {
        std::string log = Log();
        int n = 0;
        // A match counts only at the very start of the log or right after a newline, so the word
        // in the middle of a message is not counted. Searching again from at + 1 guarantees
        // progress.
        for (size_t at = log.find("Unable"); at != std::string::npos; at = log.find("Unable", at + 1))
            if (at == 0 || log[at - 1] == '\n') n++;
        return n;
    }
};

} // namespace

TEST_F(VideoWindow, StartsOnTheWindowArt)
{
    video_Init();
    std::string log = Log();
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << log;
    EXPECT_EQ(FatalLines(), 0) << log;
    ASSERT_NE(sdlWindow, nullptr);
    ASSERT_NE(glContext, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Quillgrave");
    EXPECT_EQ(glewOk, 1);
    EXPECT_NE(log.find("Current DisplayMode: 0 "), std::string::npos) << log;
    EXPECT_NE(log.find("GL_VENDOR "), std::string::npos) << log;
    EXPECT_NE(log.find("GL_EXTENSIONS "), std::string::npos) << log;
    EXPECT_GT(std::string(glExtensions).size(), 0u);

    for (GLuint t : { paperTexture, flameSpriteTexture, ringSpriteTexture }) {
        ASSERT_NE(t, 0u);
        EXPECT_TRUE(glIsTexture(t));
        glBindTexture(GL_TEXTURE_2D, t);
        GLint wrap = 0, filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(wrap, GL_REPEAT);
        EXPECT_EQ(filter, GL_NEAREST);
    }
    EXPECT_TRUE(glIsList(paperList));
    // Only the three kept textures remain: the loading picture was deleted.
    GLuint lowest = paperTexture < flameSpriteTexture ? paperTexture : flameSpriteTexture;
    EXPECT_FALSE(glIsTexture(lowest - 1)) << "the loading picture's texture was kept";

    // The fixed-function state the whole game draws with; a core profile
    // would have refused it with an error.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLfloat mv[16], pr[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    // The modelview matrix alone maps window pixels to clip space: x = 0 gives -1 and x = 1280
    // gives 1, while the negative y scale sends y = 0 to 1 and y = 720 to -1, putting the origin
    // at the top left. The projection's scale stays at 1.
    EXPECT_FLOAT_EQ(mv[0], 2.0f / 1280.0f);
    EXPECT_FLOAT_EQ(mv[5], -2.0f / 720.0f);
    EXPECT_FLOAT_EQ(mv[12], -1.0f);
    EXPECT_FLOAT_EQ(mv[13], 1.0f);
    EXPECT_FLOAT_EQ(pr[0], 1.0f);
    EXPECT_FLOAT_EQ(pr[5], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint align = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    // With an alignment of 1, uploaded rows are read without padding, whatever their width in
    // bytes.
    EXPECT_EQ(align, 1);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 0);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 1280);
    EXPECT_EQ(vp[3], 720);

    // The last frame shown is the loading picture, its first row at the top.
    uint8_t *pic = nullptr;
    int32_t pw = 0, ph = 0, uw = 0, uh = 0;
    ASSERT_EQ(image_Load("Content/loading_background.jpg", &pic, &pw, &ph, &uw, &uh), 0);
    for (int i = 0; i < 3; i++) {
        int x = kProbeX[i], y = kProbeY[i];
        // Scales the window probe to the picture's own size. With the 320 by 180 fixture, the
        // probe at 240, 40 looks at picture pixel 60, 10. Rows in pic are uw pixels apart, and the
        // tolerance of 8 leaves room for small differences in drawing.
        int px = x * uw / 1280, py = y * uh / 720;
        const uint8_t *want = pic + ((size_t)py * uw + px) * 4;
        for (int ch = 0; ch < 3; ch++) EXPECT_NEAR(lastSwapped[i][ch], want[ch], 8) << "at " << x << "," << y;
    }
    free(pic);

    // The swap paces the loop only when the interval was accepted on a
    // display near 60 Hz; Xvfb gives no such promise.
    SDL_DisplayMode dm{};
    SDL_GetCurrentDisplayMode(0, &dm);
    if (dm.refresh_rate < 59 || dm.refresh_rate > 61) {
        EXPECT_EQ(vsyncActive, 0);
    }

    // The names must be back at zero after the first shutdown, and the repeated calls check that
    // releasing twice does no harm.
    video_Shutdown();
    EXPECT_EQ(paperTexture, 0u);
    EXPECT_EQ(paperList, 0u);
    video_Shutdown();
    video_CloseWindow();
    video_CloseWindow();
    EXPECT_EQ(sdlWindow, nullptr);
}

TEST_F(VideoWindow, MissingFlameSheetGivesTwoFatalLinesAndStops)
{
    ASSERT_EQ(unlink("Content/sp_flame.png"), 0);
    video_Init();
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    std::string log = Log();
    // One line comes from the PNG loader and one from the window code; they differ in the words
    // "PNG IMG_Load" and "IMG_Load". Code 78 is lodepng's error for a file it cannot open.
    EXPECT_EQ(FatalLines(), 2) << log;
    EXPECT_NE(log.find("Unable to PNG IMG_Load(Content/sp_flame.png): 78: "), std::string::npos) << log;
    std::string own = std::string("Unable to IMG_Load(Content/sp_flame.png): 78: ") + lodepng_error_text(78) + "\n ";
    EXPECT_NE(log.find(own), std::string::npos) << log;
    // The ring sheet is loaded after the flame sheet, so any mention of it would mean start-up had
    // carried on.
    EXPECT_EQ(log.find("sp_checkpointring"), std::string::npos) << log;
    // What was made before the failure exists; nothing after it.
    EXPECT_NE(paperTexture, 0u);
    EXPECT_NE(paperList, 0u);
    EXPECT_EQ(flameSpriteTexture, 0u);
    EXPECT_EQ(ringSpriteTexture, 0u);
    // Shutdown has to cope with a half-finished start-up, where the paper texture and list exist
    // but both sprite textures are still zero.
    video_Shutdown();
    video_Shutdown();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(VideoWindow, MissingIconOnlyWarnsAndStartUpGoesOn)
{
    ASSERT_EQ(unlink("Content/icon.png"), 0);
    video_Init();
    std::string log = Log();
    EXPECT_NE(log.find("Can't find QGV icon.png \n"), std::string::npos) << log;
    // The icon warning begins with "Can't" and so is not counted, although the loader's line is.
    // Start-up still reaches the ring sheet, the last texture checked here.
    EXPECT_EQ(FatalLines(), 1) << log;   // the image loader's own line
    EXPECT_NE(ringSpriteTexture, 0u);
}

TEST_F(VideoWindow, WindowThatCannotOpenLeavesNothingToRelease)
{
    SCREEN_X = 40000;   // larger than any window SDL opens
    ASSERT_TRUE(WriteFileText("config.txt", "FULLSCREEN = 0\nSCREEN_X = 40000\nSCREEN_Y = 720\nDEBUG_FLAG = 1\n"));
    video_Init();
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_NE(Log().find("Unable to set SCREEN_X x SCREEN_Y window: "), std::string::npos) << Log();
    EXPECT_EQ(sdlWindow, nullptr);
    EXPECT_EQ(glContext, nullptr);
    // None of these calls has a window or context to work on, so each must return without touching
    // GL through a missing context.
    video_SetViewport();
    video_Shutdown();
    video_Shutdown();
    video_CloseWindow();
}

TEST_F(VideoWindow, RecreatedWindowKeepsContextAndTextures)
{
    video_Init();
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << Log();
    GLuint paper = paperTexture;
    SDL_GLContext context = glContext;
    SCREEN_X = 800;
    SCREEN_Y = 600;
    FIT_TO_SCREEN = 1;
    video_RecreateWindow();
    ASSERT_NE(sdlWindow, nullptr);
    // Textures belong to the context, not to the window, so keeping the same context is what lets
    // the paper texture survive without being loaded again.
    EXPECT_EQ(glContext, context);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), sdlWindow);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_TRUE(glIsTexture(paper));
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 0);
    // Fitting 1280 by 720 into 800 by 600 is limited by the width: the scale is 0.625, the height
    // becomes 450, and the 150 rows left over are split into bars of 75. The vertical viewScale is
    // 450 / 600 = 0.75.
    EXPECT_EQ(vp[1], 75);
    EXPECT_EQ(vp[2], 800);
    EXPECT_EQ(vp[3], 450);
    EXPECT_FLOAT_EQ(viewScale[1], 0.75f);

    // A size no window can have keeps the old window.
    SDL_Window *kept = sdlWindow;
    SCREEN_X = 40000;
    video_RecreateWindow();
    // The old window stays valid so that shutdown still has something to release, but the failure
    // is fatal and the game state moves to quit.
    EXPECT_EQ(sdlWindow, kept);
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
}

TEST_F(VideoWindow, ToggleFullscreenFlipsTheSettingAndTheWindow)
{
    video_Init();
    ASSERT_NE(sdlWindow, nullptr);
    // Toggling twice checks both directions, and each time the setting is compared with the flags
    // SDL reports, so the two cannot drift apart unnoticed.
    video_ToggleFullscreen();
    EXPECT_EQ(FULLSCREEN, 1);
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN, 0u);
    video_ToggleFullscreen();
    EXPECT_EQ(FULLSCREEN, 0);
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN, 0u);
}
