// game.cpp — start-up, the frame loop over the game states, the pacing and
// shutdown. One thread runs all of it.
#include "runtime/game.h"

#include <SDL.h>

#include "frontend/assets.h"
#include "frontend/pause.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/bomber.h"
#include "gameplay/door.h"
#include "gameplay/ghost.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/goal.h"
#include "gameplay/level.h"
#include "gameplay/platform.h"
#include "gameplay/saw.h"
#include "gameplay/score.h"
#include "gameplay/sensor.h"
#include "gameplay/dasher.h"
#include "gameplay/shambler.h"
#include "gameplay/slidedoor.h"
#include "gameplay/stabby.h"
#include "gameplay/switch.h"
#include "gameplay/timer.h"
#include "gameplay/tutorial.h"
#include "gameplay/upstriker.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/fx.h"
#include "graphics/gfx.h"
#include "graphics/image.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/save.h"
#include "runtime/sysclock.h"
#include "services/audio.h"
#include "services/movie.h"
#include "services/steam.h"

// Run state.
int32_t gameState = GAME_STATE_FRONT_END;
const int32_t quitState = GAME_STATE_QUIT;
int32_t tutorialMode = 0;

int32_t frameCarry = 0;
int32_t frameTimes[FRAME_TIMES_COUNT];
uint8_t frameTimeIndex = 0;

// What start-up managed to bring up, so shutdown releases only that.
static bool sdlUp = false;

void game_RegisterKinds()
{
    girl_Register();
    shambler_Register();
    switch_Register();
    timer_Register();
    sensor_Register();
    gib_Register();
    upstriker_Register();
    bomber_Register();
    stabby_Register();
    ghost_Register();
    platform_Register();
    saw_Register();
    goal_Register();
    door_Register();
    slideDoor_Register();
    dasher_Register();
    tut_Register();
}

// The pictures start-up loads, in the order it loads them: they decode on
// helper threads while the window opens and the tables load. A picture
// missing here only loads more slowly; the start-up test checks that every
// one named is taken.
static const char *const startupPictures[] = {
    "Content/icon.png",
    "Content/loading_background.jpg",
    "Content/paper-texture.jpg",
    "Content/sp_flame.png",
    "Content/sp_checkpointring.png",
    "Content/fx_filter.jpg",
    "Content/tm_flame.png",
    "Content/LevelSpecific/particle_sheet0.png",
    "Content/LevelSpecific/effect_sheet0.png",
    "Content/LevelSpecific/tileset-image0.png",
    "Content/LevelSpecific/tileset-outline0.png",
    "Content/frames.png",
    "Content/labels.png",
    "Content/LevelSpecific/hudFrame0.png",
    "Content/LevelSpecific/hudDetails0.png",
    "Content/bloodbadges_all.png",
    "Content/Fonts/Rediziroz24.png",
    "Content/Fonts/Rediziroz24B.png",
    "Content/Screens/scr_01_global.png",
    "Content/Screens/scr_10_inst.jpg",
    "Content/Screens/scr_11_inst.jpg",
    "Content/Screens/scr_12_inst.jpg",
    "Content/Screens/scr_02_main.png",
    "Content/Screens/scr_98_rip.png",
    "Content/LevelSpecific/ranks0.png",
    "Content/Screens/scr_06_optionsback.jpg",
    "Content/Screens/scr_05_options.png",
    "Content/Screens/scr_09_video.png",
    "Content/Screens/scr_07_credits.jpg",
    "Content/Screens/scr_08_easyend.jpg",
    "Content/Screens/tutorial.png",
};

void game_Init()
{
    gameState = GAME_STATE_FRONT_END;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
                 SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        log_Fatal("Unable to init SDL:", SDL_GetError());
        gameState = quitState;
        return;
    }
    sdlUp = true;
    image_Prefetch(startupPictures, (int32_t)(sizeof startupPictures / sizeof startupPictures[0]));
    // Steam names the save directory, so it comes first. Achievements the
    // account already holds mark their badges seen; the scores file read
    // next keeps the smaller value, so the marks survive it.
    if (steam_Init()) {
        STANDALONE_FLAG = 0;
        for (int32_t b = 0; b < 22 * 7 && b < BADGE_COUNT; b++)
            if (badgeAchieved[b] && badgeState[b] == PROGRESS_LOCKED) badgeState[b] = PROGRESS_SEEN;
    }
    save_Init();
    save_ReadScores();
    video_Init();
    input_Init();
    audio_Init();
    objects_LoadAll();
    game_RegisterKinds();
    movie_Init();
    frontend_Load();
    tut_LoadScreen();
    image_EndPrefetch();
    // The menus' unlock counts and markers from what the records hold.
    progress_RefreshMenus();
}

// The pad poll, the input update and the rumble output that start every
// logic step, whatever the state.
static void game_InputPrologue()
{
    input_PollEvents();
    if (padPoll) padPoll();
    input_Update();
    if (DO_RUMBLE && rumbleUpdate && input_HapticOpen()) rumbleUpdate();
}

// One logic step of a level or a replay: the world moves, nothing draws.
void game_LevelStep()
{
    game_InputPrologue();
    camera_Update();
    entities_Think();
    entities_Update();
    fx_Update();
    hud_UpdateOrbs();
}

// The same step for a tutorial level, whose lesson runs inside the passes.
void game_TutorialStep()
{
    game_InputPrologue();
    camera_Update();
    entities_ThinkTutorial();
    entities_UpdateTutorial();
    fx_Update();
    hud_UpdateOrbs();
}

// A state that runs the world's passes. The tutorial's are chosen by
// tutorialMode, but only in play: a frame in which a fatal line quit runs
// nothing more, a lesson's too.
static bool game_InPlay()
{
    return gameState == GAME_STATE_LEVEL || gameState == GAME_STATE_REPLAY;
}

// With FORCE_30FPS every drawn frame is preceded by one step without drawing.
static void game_ExtraStep()
{
    if (gameState == GAME_STATE_FRONT_END) {
        game_InputPrologue();
        frontend_Update();
    } else if (!game_InPlay()) {
        return;
    } else if (tutorialMode) {
        game_TutorialStep();
        audio_Update();
    } else {
        game_LevelStep();
        audio_Update();
    }
}

// The state is read again here: the extra step may have changed it.
static void game_MainStep()
{
    if (gameState == GAME_STATE_FRONT_END) {
        game_InputPrologue();
        frontend_Update();
        frontend_Draw();
        sys_SwapWindow();
        audio_Update();
    } else if (!game_InPlay()) {
        return;
    } else if (tutorialMode) {
        game_TutorialStep();
        if (tutorialMode) {   // a lesson that just ended draws nothing this frame
            if (renderScene) renderScene();
            // The pause menu keeps the scene alone and draws the lesson over it.
            if (gameState == GAME_STATE_FRONT_END && menuScreen == SCREEN_PAUSE) pause_HoldFrame();
            tut_DrawOverlay();
            sys_SwapWindow();
        }
        audio_Update();
    } else {
        game_LevelStep();
        if (renderScene) renderScene();
        if (gameState == GAME_STATE_FRONT_END && menuScreen == SCREEN_PAUSE) pause_HoldFrame();
        sys_SwapWindow();
        audio_Update();
    }
}

void game_Pace(uint32_t frameStart)
{
    uint32_t elapsed = sys_GetTicks() - frameStart;
    int32_t total = (FORCE_30FPS + 1) * WAIT_TIME_DELAY + frameCarry;
    int32_t budget = total / 6;
    frameCarry = total - 6 * budget;
    frameTimes[frameTimeIndex] = (int32_t)elapsed;
    frameTimeIndex++;
    // A refused swap interval, or a display far from 60 Hz, cannot pace the
    // loop: then the sleep paces it as with vertical sync off.
    if (VSYNCH_FLAG && vsyncActive && !FORCE_30FPS) return;
    int32_t length = (FORCE_30FPS + 1) * 27 - budget;
    if ((int64_t)elapsed < (int64_t)length) sys_Delay((uint32_t)(length - (int32_t)elapsed));
}

void game_Frame()
{
    uint32_t frameStart = sys_GetTicks();
    if (FORCE_30FPS) game_ExtraStep();
    game_MainStep();
    game_Pace(frameStart);
}

void game_Shutdown()
{
    image_EndPrefetch();
    if (!STANDALONE_FLAG) steam_Shutdown();
    movie_Shutdown();
    gfx_FreeAll();
    input_Shutdown();
    audio_Shutdown();
    objects_FreeAll();
    frontend_Free();
    tut_FreeScreen();
    video_CloseWindow();
    if (sdlUp) SDL_Quit();
    sdlUp = false;
}

int game_Main()
{
    logFatalCount = 0;
    game_Init();
    while (gameState != GAME_STATE_QUIT) game_Frame();
    game_Shutdown();
    // A missing or damaged content file stops the game cleanly, but it is
    // still a failure to whoever started it.
    return logFatalCount > 0 ? 1 : 0;
}
