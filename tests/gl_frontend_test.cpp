// gl_frontend_test.cpp — the front end in a real window on the generated
// content: a new player's walk from the opening video through the main
// menu, the difficulty, the level select and level 1's intro card into play,
// with pictures of the main menu, the level select and the intro card
// written under the build folder; the loaded assets; and the fonts' draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>


#include "frontend/assets.h"
#include "frontend/credits.h"
#include "frontend/extras.h"
#include "frontend/levelselect.h"
#include "frontend/mainmenu.h"
#include "frontend/pause.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "gameplay/tutorial.h"
#include "graphics/font.h"
#include "graphics/gfx.h"
#include "graphics/image.h"
#include "graphics/video.h"
#include "platform/vidplay_testing.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"
#include "services/audio.h"
#include "services/movie.h"
#include "support/frontend_window.h"
#include "support/temp_dir.h"

namespace {

class FrontendWindow : public FrontendWindowTest {
protected:
    void SetUp() override
    {
        FrontendWindowTest::SetUp();
        ASSERT_NE(fonts[FONT_BOLD].texture, 0u) << "start-up loaded no fonts\n" << Log();
    }
};

TEST_F(FrontendWindow, NewPlayerWalksFromTheOpeningVideoIntoLevelOne)
{
    // The opening video covers the main menu from its first frame.
    ASSERT_EQ(transitionActive, 1);
    ASSERT_NE(movieHandle, nullptr);
    EXPECT_EQ(transitionFadeIn, 0);
    for (int i = 0; i < 5; i++) game_Frame();
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(menuScreen, SCREEN_MAIN_MENU);

    // Escape cuts it short: the menu and its music.
    PushKey(SDLK_ESCAPE);
    game_Frame();
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
    EXPECT_EQ(mainMenuCursor, MAIN_PLAY);
    game_Frame();
    Picture("frontend_main_menu.png");
    // Parchment under the title, the dark binding at the corner.
    EXPECT_GT(Brightness(100, 60, 300, 120), 120.0);
    EXPECT_LT(Brightness(0, 0, 20, 20), 60.0);

    // Play, then the normal tale: a new player goes straight into lesson 0.
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(mainMenuCursor, MAIN_DIFFICULTY_PROMPT);
    game_Frame();   // a key held over two steps is one press
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(easyMode, 0);
    ASSERT_EQ(gameState, GAME_STATE_LEVEL);
    EXPECT_EQ(tutorialMode, 1);
    EXPECT_EQ(currentLevel, 0);
    EXPECT_EQ(tutLesson, 0);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
    EXPECT_EQ(tutorialState[0], PROGRESS_SEEN);
    for (int i = 0; i < 10; i++) game_Frame();
    EXPECT_EQ(tutCaption, 0);
    Picture("tutorial_lesson0_intro.png");
    EXPECT_GT(Brightness(200, 290, 1080, 430), 120.0);   // the intro page's parchment

    // Pause skips the lesson's showing; a second press is the pause menu,
    // whose Quit leads to the level select.
    PushKey(SDLK_ESCAPE);
    game_Frame();
    EXPECT_EQ(tutPhase, TUT_PHASE_HANDOVER);
    EXPECT_EQ(tutHold, 0);
    Picture("tutorial_lesson0_turn.png");
    game_Frame();
    PushKey(SDLK_ESCAPE);
    game_Frame();
    ASSERT_EQ(menuScreen, SCREEN_PAUSE);
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END);
    Picture("tutorial_lesson0_paused.png");
    for (int i = 0; i < 3; i++) {
        PushKey(SDLK_DOWN);
        game_Frame();
        game_Frame();
    }
    EXPECT_EQ(pauseCursor, PAUSE_QUIT);
    PushKey(SDLK_RETURN);
    game_Frame();
    game_Frame();
    PushKey(SDLK_RETURN);
    game_Frame();
    ASSERT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    for (int i = 0; i < 30; i++) game_Frame();   // the list settles
    EXPECT_EQ(levelSelectCursor, 1);
    Picture("frontend_level_select.png");

    // Level 1: its intro video, then the card over the frozen level.
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(currentLevel, 1);
    EXPECT_EQ(transitionNext, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(musicCurrent, MUSIC_SILENCE);
    RunUntil([] { return transitionActive == 0; }, 1500);
    ASSERT_EQ(menuScreen, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(musicCurrent, 1);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    for (int i = 0; i < 70; i++) game_Frame();
    Picture("frontend_intro_card.png");
    EXPECT_GT(Brightness(300, 560, 980, 600), 25.0);   // the title over the dark band

    // Confirm slides the card away and play starts.
    PushKey(SDLK_RETURN);
    game_Frame();
    EXPECT_EQ(introTimer, INTRO_HOLD_STEPS);
    RunUntil([] { return gameState != GAME_STATE_FRONT_END; }, 200);
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
    EXPECT_EQ(tutorialMode, 0);
    for (int i = 0; i < 10; i++) game_Frame();
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
    std::string log = Log();
    EXPECT_EQ(log.find("Unable"), std::string::npos) << log;
    EXPECT_EQ(log.find("FILE Error"), std::string::npos) << log;
}

// The lessons' atlas: made at start-up, every list of it; freed whole; a
// missing file is a fatal line and leaves nothing made.
TEST_F(FrontendWindow, TheLessonAtlasLoadsAndFrees)
{
    ASSERT_TRUE(glIsTexture(tutTexture));
    for (GLuint l : tutCaptionLists) EXPECT_TRUE(glIsList(l));
    for (GLuint l : tutLessonPictures) EXPECT_TRUE(glIsList(l));
    for (GLuint l : tutIcons) EXPECT_TRUE(glIsList(l));
    GLuint texture = tutTexture, first = tutCaptionLists[0];
    tut_FreeScreen();
    EXPECT_EQ(tutTexture, 0u);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsList(first));
    for (GLuint l : tutIcons) EXPECT_EQ(l, 0u);

    ASSERT_EQ(remove("Content/Screens/tutorial.png"), 0);
    tut_LoadScreen();
    EXPECT_EQ(tutTexture, 0u);
    EXPECT_EQ(tutCaptionLists[0], 0u);
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_NE(Log().find("Content/Screens/tutorial.png"), std::string::npos) << Log();
    tut_DrawOverlay();   // nothing to draw, and no harm
    gameState = GAME_STATE_FRONT_END;
}

TEST_F(FrontendWindow, AssetsLoadEveryTextureAndListAndFreeThem)
{
    // Every picture start-up decoded ahead was taken by its loader (a name
    // out of step with the loaders would decode twice), but for the two of
    // the post-processing, which loads only with the effects on.
    EXPECT_EQ(SHADER_FLAG, 0);
    EXPECT_EQ(imagePrefetchUnclaimed, 2);
    struct Tex { const char *name; GLuint t; int32_t w, h; };
    const Tex textures[] = {
        { "global", globalSheetTexture, globalSheetSize[0], globalSheetSize[1] },
        { "main", mainMenuTexture, mainMenuSize[0], mainMenuSize[1] },
        { "select", levelSelectTexture, levelSelectSize[0], levelSelectSize[1] },
        { "options", optionsSheetTexture, optionsSheetSize[0], optionsSheetSize[1] },
        { "ranks", ranksTexture, ranksSize[0], ranksSize[1] },
    };
    for (const Tex &t : textures) {
        EXPECT_TRUE(glIsTexture(t.t)) << t.name;
        EXPECT_GT(t.w, 0) << t.name;
        glBindTexture(GL_TEXTURE_2D, t.t);
        GLint filter = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(filter, GL_NEAREST) << t.name;
        EXPECT_EQ(wrap, GL_CLAMP) << t.name;
    }
    EXPECT_NE(ranksImage.pixels, nullptr);
    // The blank full-screen textures start black and clear.
    std::vector<unsigned char> px((size_t)VIRTUAL_W * VIRTUAL_H * 4, 7);
    glBindTexture(GL_TEXTURE_2D, endPictureTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    size_t nonzero = 0;
    for (unsigned char v : px) nonzero += v != 0;
    EXPECT_EQ(nonzero, 0u);
    for (GLuint l : { buttonLists[PAD_NONE][GLYPH_CONFIRM], mainPageLists[3], pausePanelLists[1], hintPageLists[0],
                      selectEntryLists[11], keyIconLists[60], buttonGlyphLists[8], easyEndList })
        EXPECT_TRUE(glIsList(l));

    GLuint list = mainPageLists[0], tex = levelSelectTexture;
    frontend_Free();
    EXPECT_FALSE(glIsList(list));
    EXPECT_FALSE(glIsTexture(tex));
    EXPECT_EQ(mainPageLists[0], 0u);
    EXPECT_EQ(ranksImage.pixels, nullptr);
    frontend_Free();   // twice is safe
}

// Ink of white text on black: the rightmost lit column in a band.
int RightmostInk(float x, float y, int h)
{
    std::vector<unsigned char> px((size_t)VIRTUAL_W * (size_t)h * 4);
    glReadPixels(0, VIRTUAL_H - (int)y - h, VIRTUAL_W, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int right = -1;
    for (int row = 0; row < h; row++)
        for (int col = (int)x - 4; col < VIRTUAL_W; col++)
            if (px[((size_t)row * VIRTUAL_W + (size_t)col) * 4] > 60 && col > right) right = col;
    return right;
}

TEST_F(FrontendWindow, ClippedDrawStopsAtTheFirstGlyphPastTheLimit)
{
    const float x = 100, y = 100;
    const float step = font_Step(FONT_BOLD, 'M', 'M');
    const float w = fonts[FONT_BOLD].glyphRects['M'].w;
    const int h = fonts[FONT_BOLD].lineHeight;
    struct Case { const char *name; float maxWidth; int glyphs; };
    const Case cases[] = {
        { "a limit of 0 draws the first glyph only", 0.0f, 1 },
        { "the glyph at the limit is the last", step, 2 },
        { "past two and a half steps four glyphs", step * 2.5f, 4 },
        { "a wide limit draws all", 10000.0f, 8 },
    };
    for (const Case &c : cases) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        char text[] = "MMMMMMMM";
        font_DrawTextClipped(text, x, y, 1, 1, 1, 1, 1.0f, c.maxWidth);
        int right = RightmostInk(x, y, h);
        float lastLeft = x + step * (float)(c.glyphs - 1);
        EXPECT_GT(right, (int)(lastLeft + w * 0.5f)) << c.name;
        EXPECT_LE(right, (int)(lastLeft + w + 1.0f)) << c.name;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ((GLuint)bound, levelSelectTexture) << c.name;
    }

    // The plain draw binds what the caller names and leaves the colour white.
    char text[] = "Quill\x90";
    font_DrawText(text, FONT_REGULAR, 10, 10, mainMenuTexture, 0.2f, 0.3f, 0.4f, 0.5f, 1.0f);
    EXPECT_STREQ(text, "Quill ");
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, mainMenuTexture);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (float v : colour) EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

// The screens' other states as pictures: the difficulty prompt, the options
// with a volume row, the level select on the lesson strip and with its
// checkpoint prompt.
TEST_F(FrontendWindow, PromptsAndOptionsDrawOverTheirPages)
{
    transitionActive = 0;
    movie_Close();
    mainMenuCursor = MAIN_DIFFICULTY_PROMPT;
    difficultyChoice = 1;
    // The window's first frames come before X has mapped it, and read back empty.
    for (int i = 0; i < 3; i++) game_Frame();
    Picture("frontend_difficulty.png");
    // The novice side's highlight frame is lit crimson on the right half.
    EXPECT_GT(Brightness(661, 188, 1111, 488), Brightness(0, 0, 60, 60));

    menuScreen = SCREEN_OPTIONS;
    optionsCursor = OPTIONS_ROW_MUSIC;
    SND_MUSIC_VOL = 0.5f;
    Picture("frontend_options.png");
    // The music bar is drawn to half its length.
    const unsigned char *in = Pixel(200, 271);
    const unsigned char *out = Pixel(400, 271);
    EXPECT_GT(in[0], in[1] + 40);     // crimson inside
    EXPECT_LT(out[0], in[0]);

    // The restart-warning row selected, its label between its arrows.
    optionsCursor = OPTIONS_ROW_RESTART_WARNING;
    RESTART_WARNING_FLAG = 0;
    Picture("frontend_options_restart.png");
    RESTART_WARNING_FLAG = 1;

    menuScreen = SCREEN_LEVEL_SELECT;
    levelSelectCursor = 0;
    tutLesson = 3;
    for (int i = 0; i < 40; i++) game_Frame();
    Picture("frontend_lessons.png");
    levelSelectCursor = 2;
    checkpointPromptOpen = 1;
    for (int i = 0; i < 40; i++) game_Frame();
    Picture("frontend_continue_prompt.png");
    checkpointPromptOpen = 0;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A returning player's walk through every screen of the front end and back
// to the main menu: the options with their video and controls pages, the
// extras book and the gallery viewer, the level select and its leaderboards,
// the credits roll and the novice end. Nothing reaches the error log.
TEST_F(FrontendWindow, EveryScreenOpensAndLeadsBackToTheMainMenu)
{
    auto tap = [](SDL_Keycode key) {
        PushKey(key);
        game_Frame();
        game_Frame();   // let go, so the next press is new
    };
    auto settle = [this] {
        RunUntil([] { return transitionActive == 0; }, 1500);
        for (int i = 0; i < 20; i++) game_Frame();
    };

    SkipOpening();
    ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU);
    badgeState[BADGE_ACOLYTE] = PROGRESS_SEEN;   // the first lesson is behind this player
    galleryState[0] = PROGRESS_SEEN;
    levelState[1] = PROGRESS_SEEN;

    // Options: video, controls, back.
    tap(SDLK_RIGHT);
    tap(SDLK_RIGHT);
    ASSERT_EQ(mainMenuCursor, MAIN_OPTIONS);
    tap(SDLK_RETURN);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_OPTIONS);
    optionsCursor = OPTIONS_ROW_VIDEO;
    tap(SDLK_RETURN);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_VIDEO_OPTIONS);
    tap(SDLK_ESCAPE);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_OPTIONS);
    optionsCursor = OPTIONS_ROW_CONTROLS;
    tap(SDLK_RETURN);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_CONTROLS);
    tap(SDLK_ESCAPE);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_OPTIONS);
    tap(SDLK_ESCAPE);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU);

    // Extras: the gallery's first artwork in its viewer, back twice.
    mainMenuCursor = MAIN_EXTRAS;
    tap(SDLK_RETURN);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_EXTRAS);
    tap(SDLK_RIGHT);
    tap(SDLK_RIGHT);
    ASSERT_EQ(extrasTab, EXTRAS_TAB_GALLERY);
    galleryCursor = 0;
    tap(SDLK_RETURN);
    tap(SDLK_RETURN);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_GALLERY_VIEW);
    tap(SDLK_ESCAPE);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_EXTRAS);
    tap(SDLK_ESCAPE);
    tap(SDLK_ESCAPE);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU);

    // Play, the normal tale: the level select, its leaderboards, back.
    mainMenuCursor = MAIN_PLAY;
    tap(SDLK_RETURN);
    tap(SDLK_RETURN);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    levelSelectCursor = 1;
    tap(SDLK_LSHIFT);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_LEADERBOARDS);
    tap(SDLK_ESCAPE);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_LEVEL_SELECT);

    // The credits roll as the last story level starts it; back ends it.
    creditsScroll = 0;
    screen_Transition(SCREEN_CREDITS, MOVIE_CS_7, TRANSITION_FADE, MUSIC_CREDITS);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_CREDITS);
    tap(SDLK_ESCAPE);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_LEVEL_SELECT);

    // The novice end as novice level 10 starts it; confirm after its wait.
    easyEndTimer = 180;
    screen_Transition(SCREEN_EASY_END, MOVIE_CS_6, TRANSITION_FADE, MUSIC_MENU);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_EASY_END);
    for (int i = 0; i < 200; i++) game_Frame();
    tap(SDLK_RETURN);
    settle();
    ASSERT_EQ(menuScreen, SCREEN_MAIN_MENU);

    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    EXPECT_EQ(Log(), "");
}

} // namespace

// Start-up runs the window's level-independent loaders in their fixed order:
// with the first file of each one missing, their lines reach the error log
// in that order (a fatal line stops nothing in start-up).
TEST(StartUp, WindowLoadersRunInTheirFixedOrder)
{
    TempDir dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    struct Loader { const char *name, *file; };
    const Loader order[] = {
        { "effects", "Content/LevelSpecific/particle_sheet0.png" },
        { "parallax", "Content/Parallax/ParallaxData.bin" },
        { "tiles", "Content/LevelSpecific/tileset-image0.png" },
        { "sprite frames", "Content/frames.png" },
        { "labels", "Content/Labels/tutlabelData0.bin" },
        { "heads-up display", "Content/LevelSpecific/hudFrame0.png" },
        { "fonts", "Content/Fonts/Rediziroz24.png" },
    };
    for (const Loader &l : order) remove(l.file);
    ASSERT_TRUE(WriteFileText("config.txt", "FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\n"));
    logFilePath = "errorLog.txt";
    configFilePath = "config.txt";
    game_Init();
    std::string log = ReadFileText("errorLog.txt");
    game_Shutdown();
    size_t at = 0;
    for (const Loader &l : order) {
        size_t found = log.find(l.file + 8, at);
        EXPECT_NE(found, std::string::npos) << l.name << " after the loaders before it\n" << log;
        if (found != std::string::npos) at = found;
    }
    config_Reset();
    screen_ResetAll();
    gameState = GAME_STATE_FRONT_END;
    EXPECT_EQ(chdir(cwd), 0);
}

namespace {
std::vector<double> startUpSwaps;   // mean brightness of the back buffer at each swap
void MeasureAndSwap()
{
    std::vector<unsigned char> px((size_t)VIRTUAL_W * VIRTUAL_H * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, VIRTUAL_W, VIRTUAL_H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    double sum = 0;
    for (size_t i = 0; i < px.size(); i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    startUpSwaps.push_back(sum / (3.0 * (double)VIRTUAL_W * (double)VIRTUAL_H));
    if (sdlWindow) SDL_GL_SwapWindow(sdlWindow);
}
}  // namespace

// Once the loading picture shows, every frame shown while the window's art
// loads is that picture: none flashes black. (The window's very first frame,
// before the picture is loaded, is black.)
TEST(StartUp, LoadingPictureShowsInEveryFrameOfTheWindowStartUp)
{
    TempDir dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    ASSERT_TRUE(WriteFileText("config.txt", "FULLSCREEN = 0\nSCREEN_X = 1280\nSCREEN_Y = 720\nFIT_TO_SCREEN = 0\n"));
    logFilePath = "errorLog.txt";
    configFilePath = "config.txt";
    startUpSwaps.clear();
    sysClock.swapWindow = MeasureAndSwap;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    video_Init();
    sys_UseSdlClock();
    std::string log = ReadFileText("errorLog.txt");
    gfx_FreeAll();
    video_CloseWindow();
    SDL_Quit();
    config_Reset();
    gameState = GAME_STATE_FRONT_END;
    EXPECT_EQ(chdir(cwd), 0);
    ASSERT_GE(startUpSwaps.size(), 3u) << log;
    EXPECT_LT(startUpSwaps[0], 1.0);
    for (size_t i = 1; i < startUpSwaps.size(); i++) EXPECT_GT(startUpSwaps[i], 20.0) << "frame " << i << "\n" << log;
}
