// mainmenu.h — the title page (Play, Extras, Options, Quit, with its
// difficulty and quit prompts) and the options screen (volumes, restart
// warning, player name, the way to the video options and the controls, and
// the reset of all progress), which writes config.txt when it is left.
#pragma once
#include <cstdint>

enum {
    MAIN_PLAY = 0, MAIN_EXTRAS = 1, MAIN_OPTIONS = 2, MAIN_QUIT = 3,
    MAIN_DIFFICULTY_PROMPT = 4,   // mainMenuCursor while the difficulty prompt is open
    MAIN_QUIT_PROMPT = 5,         // ... and while the quit prompt is open
    OPTIONS_ROWS = 8,
    OPTIONS_ROW_VIDEO = 0, OPTIONS_ROW_CONTROLS = 1, OPTIONS_ROW_MUSIC = 2, OPTIONS_ROW_EFFECTS = 3,
    OPTIONS_ROW_RESTART_WARNING = 4, OPTIONS_ROW_NAME = 5, OPTIONS_ROW_LANGUAGE = 6, OPTIONS_ROW_RESET = 7,
};

// Run state.
extern int32_t mainMenuCursor;      // MAIN_* (4 and 5 while a prompt is open)
extern int32_t difficultyChoice;    // 0 normal, 1 novice; kept between visits
extern const char versionText[];    // "rubrane ver. 1.34"
extern int32_t optionsCursor;       // the options row 0..7
extern int32_t resetProgressPrompt; // the reset confirmation is open
extern float   volumeStep;          // this step's volume change while a volume row is held
extern float   optionsArrowTimerLeft, optionsArrowTimerRight;   // arrow push-out, 9 on a press
void options_LowerArrowTimers();   // one step of the push-out's return (the options pages' updates)

void mainMenu_Register();    // hands both screens to the dispatcher
void mainMenu_Update();
void mainMenu_Draw();
void options_Update();
void options_Draw();

// The window-mode list in use: 0 in fullscreen, else 1 + FIT_TO_SCREEN (0 for an unknown rule).
int32_t options_ModeList();
// Points modeIndex and modeIndexApplied at the current window size in list;
// a size the list lacks goes into the slot after its last entry (the count
// stays), or, with the list full, over its last entry. Returns the index.
int32_t options_SelectCurrentMode(int32_t list);
