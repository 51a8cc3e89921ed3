// mainmenu.cpp — the title page and the options screen.
#include "frontend/mainmenu.h"

#include <cstdio>

#include "frontend/assets.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "frontend/sheets.h"
#include "frontend/videooptions.h"
#include "gameplay/level.h"
#include "gameplay/tutorial.h"
#include "graphics/font.h"
#include "graphics/theme.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "services/movie.h"
#include "services/steam.h"

// Run state.
int32_t mainMenuCursor = MAIN_PLAY;
// 0 is the left side of the prompt and 1 the right. It becomes easyMode only on confirm, and the
// last choice is kept for the next time the prompt opens.
int32_t difficultyChoice = 0;
const char versionText[] = "rubrane ver. 1.34";
int32_t optionsCursor = 0;
int32_t resetProgressPrompt = 0;
// Signed volume change of the last step. It carries the growth from one held step to the next, and
// options_Update clears it when no volume key is held.
float   volumeStep = 0.0f;
float   optionsArrowTimerLeft = 0.0f, optionsArrowTimerRight = 0.0f;

void mainMenu_Register()
{
    screen_Register(SCREEN_MAIN_MENU, mainMenu_Update, mainMenu_Draw);
    screen_Register(SCREEN_OPTIONS, options_Update, options_Draw);
}

// ---------------------------------------------------------------------------
// Main menu

// A player without the basic course's badge goes straight into lesson 0;
// leaving it returns to the level select.
static void mainMenu_StartFirstLesson()
{
    // Set directly because no screen transition runs here; the game goes from the title page
    // straight into the lesson.
    menuScreen = SCREEN_LEVEL_SELECT;
    tutLesson = 0;
    tutorialState[0] = PROGRESS_SEEN;
    tutorialMode = 1;
    music_Play(MUSIC_MENU);
    level_Start(0, 0);
    gameState = GAME_STATE_LEVEL;
}

static void mainMenu_ChooseDifficulty()
{
    levelQuitScreen = SCREEN_LEVEL_SELECT;
    // Must come before the refresh and the level select, which picks its list, its marks and its
    // last entry by easyMode.
    easyMode = difficultyChoice;
    // The prompt is itself a cursor value, so the cursor goes back to Play or the prompt would
    // still be open on the next visit to the title page.
    mainMenuCursor = MAIN_PLAY;
    menu_SoundSelected();
    progress_RefreshMenus();
    // A state below PROGRESS_LOCKED counts as having the badge.
    if (badgeState[BADGE_ACOLYTE] < PROGRESS_LOCKED) {
        screen_Transition(SCREEN_LEVEL_SELECT, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
    } else {
        mainMenu_StartFirstLesson();
    }
}

void mainMenu_Update()
{
    // The cursor holds either one of the four items or an open prompt. The chain tests confirm and
    // back for each value first, so left and right act only when neither was taken.
    int32_t c = mainMenuCursor;
    if (c == MAIN_PLAY && menu_Confirm()) {
        mainMenuCursor = MAIN_DIFFICULTY_PROMPT;
        menu_SoundSelected();
    } else if (c == MAIN_EXTRAS && menu_Confirm()) {
        // Set before the screen opens, as mainMenu_ChooseDifficulty does for the level select, so
        // that levels left from the extras lead back there.
        levelQuitScreen = SCREEN_EXTRAS;
        progress_RefreshMenus();
        screen_Transition(SCREEN_EXTRAS, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
        menu_SoundSelected();
    } else if (c == MAIN_OPTIONS && menu_Confirm()) {
        // options_Update uses this as the target of back, and options_FromPause compares it with
        // the pause screen to decide about the music.
        optionsReturnScreen = SCREEN_MAIN_MENU;
        screen_Transition(SCREEN_OPTIONS, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
        menu_SoundSelected();
    } else if (c == MAIN_QUIT && menu_Confirm()) {
        mainMenuCursor = MAIN_QUIT_PROMPT;
        menu_SoundSelected();
    } else if (c == MAIN_DIFFICULTY_PROMPT && menu_Confirm()) {
        mainMenu_ChooseDifficulty();
    } else if (c == MAIN_DIFFICULTY_PROMPT && menu_Back()) {
        mainMenuCursor = MAIN_PLAY;
        menu_SoundSelected();
    } else if (c == MAIN_QUIT_PROMPT && menu_Confirm()) {
        menu_SoundSelected();
        theme_Set(0);
        // Only the state changes here; the function runs on, so the scores and the frame times are
        // still written within this step.
        gameState = quitState;
        save_WriteScores();
        log_FrameTimes();
    } else if (c == MAIN_QUIT_PROMPT && menu_Back()) {
        mainMenuCursor = MAIN_QUIT;
        menu_SoundSelected();
    } else if (c == MAIN_DIFFICULTY_PROMPT) {
        // The prompt takes left and right for itself, ahead of the item row's branches. Each key
        // names a side instead of toggling, so pressing right twice stays on 1.
        if (menu_Right()) {
            difficultyChoice = 1;
            menu_SoundDownRight();
        } else if (menu_Left()) {
            difficultyChoice = 0;
            menu_SoundUpLeft();
        }
    } else if (menu_Right()) {
        // The row wraps; from the quit prompt right lands on Options and left on Play.
        mainMenuCursor = (mainMenuCursor + 1) % 4;
        menu_SoundDownRight();
    } else if (menu_Left()) {
        // Adding 3 is one step back without going negative: from 0 it gives 3, from 3 it gives 2.
        mainMenuCursor = (mainMenuCursor + 3) % 4;
        menu_SoundUpLeft();
    }
}

static void mainMenu_DrawGlyph(int32_t role, float x, float y)
{
    if (padKind < 0 || padKind >= PAD_KINDS) return;
    ui_DrawListAt(x, y, buttonLists[padKind][role]);
}

void mainMenu_Draw()
{
    int32_t c = mainMenuCursor;
    // A prompt keeps the page of the item it was opened from behind it. The highlight below is
    // drawn for the four items only, so it stops pulsing while a prompt is open.
    int32_t page = c == MAIN_DIFFICULTY_PROMPT ? MAIN_PLAY : c == MAIN_QUIT_PROMPT ? MAIN_QUIT : c;
    if (page >= 0 && page < 4) glCallList(mainPageLists[page]);
    if (c >= 0 && c < 4) ui_DrawPulsing(MAIN_ITEM_X[c], MAIN_ITEM_Y, mainHighlightLists[c]);

    if (newPlayFlag) ui_DrawListAt(374, 534, newMarkerList);
    if (newExtrasFlag) ui_DrawListAt(591, 534, newMarkerList);

    if (c == MAIN_DIFFICULTY_PROMPT) {
        // Any choice other than 1 shows the left side, which keeps the index within the two lists.
        int32_t side = difficultyChoice == 1 ? 1 : 0;
        glCallList(difficultyPanelLists[side]);
        ui_DrawPulsing(DIFFICULTY_HIGHLIGHT_X[side], DIFFICULTY_HIGHLIGHT_Y, difficultyHighlightLists[side]);
    } else if (c == MAIN_QUIT_PROMPT) {
        glCallList(mainQuitPromptList);
        mainMenu_DrawGlyph(GLYPH_CONFIRM, 409, 368);
        mainMenu_DrawGlyph(GLYPH_BACK, 693, 368);
    }

    char text[sizeof versionText];
    snprintf(text, sizeof text, "%s", versionText);
    // Fills the shared textWidth and textHeight that the next call uses. Both calls need the same
    // 0.4 scale, or the text would miss its right edge at 1275 and bottom at 720.
    font_MeasureText(text, 0.4f);
    font_DrawText(text, FONT_BOLD, 1275.0f - textWidth, 720.0f - textHeight, mainMenuTexture, 50.0f / 255.0f,
                  47.0f / 255.0f, 38.0f / 255.0f, 1.0f, 0.4f);
}

// ---------------------------------------------------------------------------
// Options

int32_t options_ModeList()
{
    // List 0 is for fullscreen; the windowed fits 0, 1 and 2 use lists 1, 2 and 3. Any other fit
    // value falls back to list 0.
    if (FULLSCREEN) return 0;
    if (FIT_TO_SCREEN >= 0 && FIT_TO_SCREEN <= 2) return 1 + FIT_TO_SCREEN;
    return 0;
}

int32_t options_SelectCurrentMode(int32_t list)
{
    if (list < 0 || list >= MODE_LISTS) list = 0;
    int32_t count = modeCount[list];
    // The count is held to 0..MODE_LIST_MAX before the search, so neither the loop nor the added
    // slot can leave the arrays.
    if (count < 0) count = 0;
    if (count > MODE_LIST_MAX) count = MODE_LIST_MAX;
    int32_t found = -1;
    for (int32_t i = 0; i < count && found < 0; i++)
        if (modeWidth[list][i] == SCREEN_X && modeHeight[list][i] == SCREEN_Y) found = i;
    if (found < 0) {
        // The size in use is shown from the slot after the last entry. A
        // full list has no such slot: its last entry takes the size instead.
        found = count < MODE_LIST_MAX ? count : MODE_LIST_MAX - 1;
        // modeCount isn't raised: with 12 entries the size goes into index 12, outside the counted
        // ones, and a later call with another unlisted size overwrites it.
        modeWidth[list][found] = SCREEN_X;
        modeHeight[list][found] = SCREEN_Y;
    }
    // Both indices are set to the same entry, so the chosen and the applied size start out equal.
    modeIndex = found;
    modeIndexApplied = found;
    return found;
}

static bool options_FromPause()
{
    return optionsReturnScreen == SCREEN_PAUSE;
}

// Moves the row and previews the level music on the music row (not over a
// paused level, whose music keeps playing).
void options_LowerArrowTimers()
{
    // Lowered once per options step, so a push of 9 lasts nine steps. The stop at 0 keeps a
    // fractional value from going negative and bending the arrow inwards.
    if (optionsArrowTimerLeft != 0.0f) {
        optionsArrowTimerLeft -= 1.0f;
        if (optionsArrowTimerLeft < 0.0f) optionsArrowTimerLeft = 0.0f;
    }
    if (optionsArrowTimerRight != 0.0f) {
        optionsArrowTimerRight -= 1.0f;
        if (optionsArrowTimerRight < 0.0f) optionsArrowTimerRight = 0.0f;
    }
}

static void options_MoveRow(int32_t delta)
{
    int32_t from = optionsCursor;
    // Adding OPTIONS_ROWS first keeps the remainder positive, so going up from row 0 lands on the
    // last row.
    optionsCursor = (optionsCursor + delta + OPTIONS_ROWS) % OPTIONS_ROWS;
    if (options_FromPause()) return;
    // Leaving the music row brings the menu music back and entering it starts track 1. Moves
    // between other rows leave the music alone, so it doesn't restart.
    if (from == OPTIONS_ROW_MUSIC && optionsCursor != OPTIONS_ROW_MUSIC) music_Play(MUSIC_MENU);
    if (optionsCursor == OPTIONS_ROW_MUSIC && from != OPTIONS_ROW_MUSIC) music_Play(1);
}

// One step of a held volume key: the change grows by 0.0001 per held step.
static void options_HoldVolume(float d)
{
    // Stored for the next step to build on; options_Update has already cleared it, so this line
    // alone keeps the growth going.
    volumeStep = d;
    // Every row but the music row ends up at the effects volume, so this may be called only on the
    // two volume rows, as options_Side does.
    float *volume = optionsCursor == OPTIONS_ROW_MUSIC ? &SND_MUSIC_VOL : &SND_SFX_VOL;
    float v = *volume + d;
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    *volume = v;
    volumeDirty = 1;
}

static bool options_Held(int32_t dir)
{
    int32_t s = dir < 0 ? -1 : 1;
    bool held = s < 0 ? menuKeys.leftPressed != 0 : menuKeys.rightPressed != 0;
    // A fresh press counts as well as the held flag, so a tap acts even on a step where the flag
    // isn't set.
    bool press = s < 0 ? menu_Left() : menu_Right();
    return held || press;
}

// Left (dir -1) or right (dir +1) held on the current row.
static void options_Side(int32_t dir, float s)
{
    bool press = dir < 0 ? menu_Left() : menu_Right();
    bool volumeRow = optionsCursor == OPTIONS_ROW_MUSIC || optionsCursor == OPTIONS_ROW_EFFECTS;
    if (volumeRow) {
        // The change builds on the last step's: 0.0001, then 0.0002, and 0.01 by the hundredth
        // step, when the volume has moved by about 0.5. A tap is therefore a very fine change. The
        // limit of 0.05 per step stops the growth.
        float d = dir < 0 ? s - 0.0001f : s + 0.0001f;
        if (d < -0.05f) d = -0.05f;
        if (d > 0.05f) d = 0.05f;
        options_HoldVolume(d);
        // Played on the press, not on each held step, so the new effects volume can be heard
        // without a sound every step.
        if (optionsCursor == OPTIONS_ROW_EFFECTS && press) sfxRequest[SND_CLAWBLOCK] = 1;
    }
    // From here on only a fresh press counts; otherwise holding the key would flip the setting
    // below on each step.
    if (!press) return;
    if (optionsCursor == OPTIONS_ROW_RESTART_WARNING) {
        // Either direction flips the setting, since there are just two values; the direction only
        // picks the sound and the arrow.
        RESTART_WARNING_FLAG = RESTART_WARNING_FLAG ? 0 : 1;
        if (dir < 0) menu_SoundUpLeft();
        else menu_SoundDownRight();
    }
    if (dir < 0) optionsArrowTimerLeft = 9.0f;
    else optionsArrowTimerRight = 9.0f;
}

static void options_Confirm()
{
    switch (optionsCursor) {
    case OPTIONS_ROW_VIDEO:
        menu_SoundSelected();
        // Points the mode index at the size in use before the video screen opens, so that its list
        // starts on the current mode.
        options_SelectCurrentMode(options_ModeList());
        screen_Transition(SCREEN_VIDEO_OPTIONS, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
        break;
    case OPTIONS_ROW_CONTROLS:
        menu_SoundSelected();
        screen_Transition(SCREEN_CONTROLS, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
        break;
    case OPTIONS_ROW_NAME:
        menu_SoundSelected();
        break;
    case OPTIONS_ROW_RESET:
        menu_SoundSelected();
        // Only opens the question; options_Update does the reset after a second confirm.
        resetProgressPrompt = 1;
        break;
    default:
        break;
    }
}

void options_Update()
{
    // Taken and cleared at the start of each step. Only a held volume key writes it back, so
    // letting go makes the next press start small again.
    float s = volumeStep;
    volumeStep = 0.0f;
    bool transition = false;

    if (resetProgressPrompt) {
        // The confirmation holds the keys until it is answered.
        if (menu_Back()) {
            menu_SoundSelected();
            resetProgressPrompt = 0;
        } else if (menu_Confirm()) {
            menu_SoundSelected();
            // The progress in memory is reset first, then the save, and the menus are refreshed
            // from the result.
            progress_Reset();
            save_ResetProgress();
            // The level list and its markers follow the reset at once.
            progress_RefreshMenus();
            resetProgressPrompt = 0;
        }
    } else if (menu_Confirm()) {
        // Noted before the confirm is carried out: only these two rows leave the screen, the
        // others stay on it.
        transition = optionsCursor == OPTIONS_ROW_VIDEO || optionsCursor == OPTIONS_ROW_CONTROLS;
        options_Confirm();
    } else if (menu_UpStep()) {
        menu_SoundUpLeft();
        options_MoveRow(-1);
    } else if (menu_DownStep()) {
        menu_SoundDownRight();
        options_MoveRow(1);
    } else if (options_Held(-1)) {
        options_Side(-1, s);
    } else if (options_Held(1)) {
        options_Side(1, s);
    } else if (menu_Back()) {
        menu_SoundSelected();
        // The settings are written when the screen is left by back, not on each change or on the
        // way to the video and controls screens.
        config_Write();
        screen_Transition(optionsReturnScreen, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_KEEP);
        transition = true;
    }

    // On a step that leaves the screen the arrows keep their push-out; they are lowered only while
    // it stays.
    if (transition) return;
    options_LowerArrowTimers();
}

static float options_RowY(int32_t row)
{
    // The rows from the name onwards sit below an extra gap, added once on top of the even pitch.
    return OPTIONS_ROW_Y0 + OPTIONS_ROW_PITCH * (float)row + (row >= OPTIONS_ROW_NAME ? OPTIONS_ROW_GAP : 0.0f);
}

static void options_Arrows(float left, float right, float y)
{
    ui_DrawListAt(left - optionsArrowTimerLeft, y, optionsArrowLists[0]);
    // Both timers push outwards: the left one is subtracted, the right one added.
    ui_DrawListAt(right + optionsArrowTimerRight, y, optionsArrowLists[1]);
}

void options_Draw()
{
    // The filter belongs to the texture, not to the draw, so the backdrop is switched to smooth
    // scaling for its own list and back to nearest afterwards. Later users of this texture would
    // otherwise inherit it.
    glBindTexture(GL_TEXTURE_2D, optionsBackTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glCallList(optionsBackList);
    // Bound again so that the filter goes to this texture whatever the list left bound.
    glBindTexture(GL_TEXTURE_2D, optionsBackTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const SheetRect bar = OptionsSheet::barPixel;
    float sw = (float)optionsSheetSize[0], sh = (float)optionsSheetSize[1];
    glBindTexture(GL_TEXTURE_2D, optionsSheetTexture);
    // One patch of the sheet is stretched into the bar: a volume of 0.5 gives 186 of the full 372,
    // and 0 gives no width.
    ui_DrawSprite(sw, sh, bar.x, bar.y, bar.w, bar.h, 129, 267, SND_MUSIC_VOL * 372.0f, 9);
    ui_DrawSprite(sw, sh, bar.x, bar.y, bar.w, bar.h, 129, 328, SND_SFX_VOL * 372.0f, 9);

    glCallList(RESTART_WARNING_FLAG ? onLabelList : offLabelList);

    char name[sizeof playerName];
    snprintf(name, sizeof name, "%s", playerName);
    font_DrawText(name, FONT_BOLD, 211, 454, optionsSheetTexture, 47.0f / 255.0f, 44.0f / 255.0f, 36.0f / 255.0f,
                  1.0f, 1.0f);

    int32_t row = optionsCursor;
    float y = options_RowY(row);
    ui_DrawListAt(35, y, optionsCursorList);
    float arrowY = y + 8.0f;
    // Rows that answer confirm get the button glyph, rows changed with left and right get the pair
    // of arrows, whose left one sits where the row's label ends.
    switch (row) {
    case OPTIONS_ROW_VIDEO:
    case OPTIONS_ROW_CONTROLS:
        ui_DrawButtonGlyph(0, 39, y + 4);
        ui_DrawListAt(row == OPTIONS_ROW_VIDEO ? 262.0f : 357.0f, arrowY, entryArrowList);
        break;
    case OPTIONS_ROW_NAME:
    case OPTIONS_ROW_RESET:
        ui_DrawButtonGlyph(0, 39, y + 4);
        break;
    case OPTIONS_ROW_MUSIC:
    case OPTIONS_ROW_EFFECTS:
        options_Arrows(72, 478, arrowY);
        break;
    case OPTIONS_ROW_RESTART_WARNING:
        options_Arrows(389, 478, arrowY);
        break;
    case OPTIONS_ROW_LANGUAGE:
        options_Arrows(234, 478, arrowY);
        break;
    default:
        break;
    }

    // Drawn after the rows so that the question lies over them.
    if (resetProgressPrompt) {
        glCallList(resetPromptList);
        mainMenu_DrawGlyph(GLYPH_CONFIRM, 409, 368);
        mainMenu_DrawGlyph(GLYPH_BACK, 693, 368);
    }
    if (padKind >= 0 && padKind < PAD_KINDS) ui_DrawListAt(35, 650, backGlyphLists[padKind]);
}
