// videooptions.cpp — the video options screen. Every row applies its change
// at once; a change of the window (its size, the fit rule, fullscreen) is
// kept only when the player confirms it within the countdown, so a window
// the display cannot show comes back by itself.
#include "frontend/videooptions.h"

#include <cstdio>

#include <SDL.h>
#include <GL/glew.h>

#include "frontend/assets.h"
#include "frontend/mainmenu.h"
#include "frontend/screens.h"
#include "frontend/sheets.h"
#include "gameplay/level.h"
#include "graphics/font.h"
#include "graphics/parallax.h"
#include "graphics/postfx.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/input.h"
#include "services/movie.h"

// Run state.
int32_t videoOptionsCursor = VIDEO_ROW_SIZE;
int32_t modeIndex = 0;
int32_t modeIndexApplied = 0;
int32_t videoKeepCountdown = 0;
int32_t videoRevertWidth = 1280, videoRevertHeight = 720;
int32_t videoRevertFit = 0;
int32_t videoRevertFullscreen = 0;
void (*videoOptionsRecreateWindow)() = video_RecreateWindow;

void videoOptions_Register()
{
    screen_Register(SCREEN_VIDEO_OPTIONS, videoOptions_Update, videoOptions_Draw);
}

void videoOptions_Reset()
{
    videoOptionsCursor = VIDEO_ROW_SIZE;
    modeIndex = modeIndexApplied = 0;
    videoKeepCountdown = 0;
    videoRevertWidth = 1280;
    videoRevertHeight = 720;
    videoRevertFit = 0;
    videoRevertFullscreen = 0;
    videoOptionsRecreateWindow = video_RecreateWindow;
}

// ---------------------------------------------------------------------------
// The mode lists

// Entries of a list that may be read: a count outside the table reads as
// what the table can hold.
static int32_t videoOptions_Count(int32_t list)
{
    if (list < 0 || list >= MODE_LISTS) return 0;
    int32_t n = modeCount[list];
    return n < 0 ? 0 : n > MODE_LIST_MAX ? MODE_LIST_MAX : n;
}

bool videoOptions_ModeAt(int32_t list, int32_t i, int32_t *w, int32_t *h)
{
    if (i < 0 || i >= videoOptions_Count(list)) return false;
    *w = modeWidth[list][i];
    *h = modeHeight[list][i];
    return true;
}

void videoOptions_ShownSize(int32_t *w, int32_t *h)
{
    if (videoOptions_ModeAt(options_ModeList(), modeIndex, w, h)) return;
    *w = SCREEN_X;
    *h = SCREEN_Y;
}

static int32_t videoOptions_Find(int32_t list, int32_t w, int32_t h)
{
    int32_t n = videoOptions_Count(list);
    for (int32_t i = 0; i < n; i++)
        if (modeWidth[list][i] == w && modeHeight[list][i] == h) return i;
    return -1;
}

// The size row steps through the list; an index outside it (the size in use
// is not in the list, or the list changed under it) steps onto the list's
// first entry going forward and its last going back. An empty list stays.
static void videoOptions_StepMode(int32_t list, int32_t delta)
{
    int32_t n = videoOptions_Count(list);
    if (n == 0) return;
    if (modeIndex < 0 || modeIndex >= n) modeIndex = delta > 0 ? 0 : n - 1;
    else modeIndex = (modeIndex + delta + n) % n;
}

// ---------------------------------------------------------------------------
// Window changes

// What a revert puts back: the size, the fit rule and fullscreen as they
// were before the change that awaits confirmation.
static void videoOptions_RememberWindow()
{
    videoRevertWidth = SCREEN_X;
    videoRevertHeight = SCREEN_Y;
    videoRevertFit = FIT_TO_SCREEN;
    videoRevertFullscreen = FULLSCREEN;
}

void videoOptions_ReopenWindow()
{
    int32_t list = options_ModeList();
    int32_t found = videoOptions_Find(list, SCREEN_X, SCREEN_Y);
    modeIndexApplied = modeIndex;
    modeIndex = found >= 0 ? found : 0;
    videoRevertWidth = SCREEN_X;
    videoRevertHeight = SCREEN_Y;
    // With nothing in the new list the window keeps its size.
    int32_t w, h;
    if (videoOptions_ModeAt(list, modeIndex, &w, &h)) {
        SCREEN_X = w;
        SCREEN_Y = h;
    }
    videoOptionsRecreateWindow();
    videoKeepCountdown = VIDEO_KEEP_STEPS;
}

static void videoOptions_Revert()
{
    FIT_TO_SCREEN = videoRevertFit;
    // A fullscreen switch goes back too: the countdown is there for the
    // window the display cannot show, fullscreen ones above all.
    FULLSCREEN = videoRevertFullscreen;
    modeIndex = modeIndexApplied;
    menu_SoundSelected();
    SCREEN_X = videoRevertWidth;
    SCREEN_Y = videoRevertHeight;
    videoKeepCountdown = 0;
    videoOptionsRecreateWindow();
}

static void videoOptions_ConfirmSize(int32_t list)
{
    int32_t w, h;
    if (!videoOptions_ModeAt(list, modeIndex, &w, &h)) {
        // The row shows the size in use from outside the list: nothing to apply.
        menu_SoundBlocked();
        return;
    }
    videoOptions_RememberWindow();
    SCREEN_X = w;
    SCREEN_Y = h;
    menu_SoundSelected();
    videoOptionsRecreateWindow();
    videoKeepCountdown = VIDEO_KEEP_STEPS;
}

// Every video setting back to its default, in one new window: fullscreen at
// 1280 x 720 with the pixel-exact rule, effects high, parallax, paper and
// vertical sync on. The window is made once all are set, so its viewport
// and its fullscreen size follow the new rule and mode. Nothing to confirm.
static void videoOptions_Defaults()
{
    menu_SoundSelected();
    int32_t parallaxWas = PARALLAX_FLAG;
    SCREEN_X = 1280;
    SCREEN_Y = 720;
    FIT_TO_SCREEN = 0;
    FULLSCREEN = 1;
    SHADER_FLAG = 2;
    PARALLAX_FLAG = 1;
    DRAW_PAPER_TEXTURE = 1;
    VSYNCH_FLAG = 1;
    videoOptionsRecreateWindow();
    int32_t found = videoOptions_Find(options_ModeList(), 1280, 720);
    modeIndex = found >= 0 ? found : videoOptions_Count(options_ModeList());
    modeIndexApplied = modeIndex;
    if (parallaxWas != PARALLAX_FLAG && optionsReturnScreen == SCREEN_PAUSE) parallax_SetLevel(currentLevel);
}

// ---------------------------------------------------------------------------
// Update

// Left (dir -1) or right (dir +1) on the current row.
static void videoOptions_Side(int32_t list, int32_t dir)
{
    int32_t row = videoOptionsCursor;
    if (row != VIDEO_ROW_DEFAULTS) {
        if (dir < 0) menu_SoundUpLeft();
        else menu_SoundDownRight();
    }
    if (dir < 0) optionsArrowTimerLeft = 9.0f;
    else optionsArrowTimerRight = 9.0f;
    switch (row) {
    case VIDEO_ROW_SIZE:
        // Left is the next entry, right the previous; nothing is applied yet.
        videoOptions_StepMode(list, dir < 0 ? 1 : -1);
        break;
    case VIDEO_ROW_FIT: {
        videoOptions_RememberWindow();
        int32_t fit = FIT_TO_SCREEN >= 0 && FIT_TO_SCREEN <= 2 ? FIT_TO_SCREEN : 0;
        FIT_TO_SCREEN = (fit + (dir < 0 ? 1 : 2)) % 3;
        video_SetViewport();
        videoOptions_ReopenWindow();
        break;
    }
    case VIDEO_ROW_FULLSCREEN:
        videoOptions_RememberWindow();
        video_ToggleFullscreen();
        videoOptions_ReopenWindow();
        break;
    case VIDEO_ROW_SHADER: {
        int32_t level = SHADER_FLAG >= 0 && SHADER_FLAG <= 2 ? SHADER_FLAG : 0;
        SHADER_FLAG = (level + (dir < 0 ? 2 : 1)) % 3;
        // The programs' scales follow window changes only while they are in
        // use: one switched back on takes the window as it is now.
        if (glContext) gl_ResizeTargets();
        break;
    }
    case VIDEO_ROW_PARALLAX:
        PARALLAX_FLAG = PARALLAX_FLAG ? 0 : 1;
        // Over a paused level the background follows at once.
        if (optionsReturnScreen == SCREEN_PAUSE) parallax_SetLevel(currentLevel);
        break;
    case VIDEO_ROW_PAPER:
        DRAW_PAPER_TEXTURE = DRAW_PAPER_TEXTURE ? 0 : 1;
        break;
    case VIDEO_ROW_VSYNC:
        VSYNCH_FLAG = VSYNCH_FLAG ? 0 : 1;
        video_ApplySwapInterval(true);
        break;
    default:
        break;
    }
}

// Up (dir -1) or down (dir +1): a size browsed on the size row and not
// confirmed is forgotten when the row is left.
static void videoOptions_MoveRow(int32_t dir)
{
    if (dir < 0) menu_SoundUpLeft();
    else menu_SoundDownRight();
    if (videoOptionsCursor == VIDEO_ROW_SIZE) modeIndex = modeIndexApplied;
    else modeIndexApplied = modeIndex;
    videoOptionsCursor = (videoOptionsCursor + (dir < 0 ? VIDEO_ROWS - 1 : 1)) % VIDEO_ROWS;
}


void videoOptions_Update()
{
    if (videoOptionsCursor < 0 || videoOptionsCursor >= VIDEO_ROWS) videoOptionsCursor = VIDEO_ROW_SIZE;
    if (videoKeepCountdown < 0) videoKeepCountdown = 0;
    if (videoKeepCountdown > VIDEO_KEEP_STEPS) videoKeepCountdown = VIDEO_KEEP_STEPS;
    int32_t list = options_ModeList();

    if (videoKeepCountdown != 0) {
        // Only keep or revert is heard while the change awaits confirmation.
        videoKeepCountdown -= 1;
        if (menu_Confirm()) {
            menu_SoundSelected();
            videoKeepCountdown = 0;
            modeIndexApplied = modeIndex;
        } else if (menu_Back() || videoKeepCountdown == 0) {
            videoOptions_Revert();
        }
    } else if (menu_Confirm()) {
        if (videoOptionsCursor == VIDEO_ROW_SIZE) videoOptions_ConfirmSize(list);
        else if (videoOptionsCursor == VIDEO_ROW_DEFAULTS) videoOptions_Defaults();
    } else if (menu_Left()) {
        videoOptions_Side(list, -1);
    } else if (menu_Right()) {
        videoOptions_Side(list, 1);
    } else if (menu_UpStep()) {
        videoOptions_MoveRow(-1);
    } else if (menu_DownStep()) {
        videoOptions_MoveRow(1);
    } else if (menu_Back()) {
        menu_SoundSelected();
        screen_Transition(SCREEN_OPTIONS, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_KEEP);
        return;
    }
    options_LowerArrowTimers();
}

// ---------------------------------------------------------------------------
// Draw

static void videoOptions_Arrows(float markerY, float leftX)
{
    ui_DrawListAt(35.0f + leftX - optionsArrowTimerLeft, markerY + 15.0f, optionsArrowLists[0]);
    ui_DrawListAt(35.0f + 478.0f + optionsArrowTimerRight, markerY + 15.0f, optionsArrowLists[1]);
}

static void videoOptions_Label(int32_t label, float y)
{
    if (label < 0 || label >= VIDEO_LABELS) return;
    ui_DrawListAt(VIDEO_LABEL_SCREEN_X[label], y, videoLabelLists[label]);
}

static void videoOptions_Switch(int32_t on, float y)
{
    videoOptions_Label(on ? VIDEO_LABEL_ON : VIDEO_LABEL_OFF, y);
}

void videoOptions_Draw()
{
    glBindTexture(GL_TEXTURE_2D, videoSheetTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glCallList(videoPageList);
    glBindTexture(GL_TEXTURE_2D, videoSheetTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    int32_t w, h;
    videoOptions_ShownSize(&w, &h);
    char size[32];
    snprintf(size, sizeof size, "%d x %d", (int)w, (int)h);
    font_MeasureText(size, 1.0f);
    font_DrawText(size, FONT_BOLD, 408.0f - textWidth / 2.0f, 121.0f, optionsSheetTexture, 47.0f / 255.0f,
                  44.0f / 255.0f, 36.0f / 255.0f, 1.0f, 1.0f);

    int32_t row = videoOptionsCursor >= 0 && videoOptionsCursor < VIDEO_ROWS ? videoOptionsCursor : 0;
    glCallList(videoHighlightLists[row]);

    if (FIT_TO_SCREEN >= 0 && FIT_TO_SCREEN <= 2) videoOptions_Label(VIDEO_LABEL_FIT0 + FIT_TO_SCREEN, 188.0f);
    videoOptions_Switch(FULLSCREEN, 248.0f);
    if (SHADER_FLAG >= 0 && SHADER_FLAG <= 2) videoOptions_Label(VIDEO_LABEL_SHADER0 + SHADER_FLAG, 310.0f);
    videoOptions_Label(PARALLAX_FLAG ? VIDEO_LABEL_PARALLAX_HIGH : VIDEO_LABEL_PARALLAX_LOW, 370.0f);
    videoOptions_Switch(DRAW_PAPER_TEXTURE, 432.0f);
    videoOptions_Switch(VSYNCH_FLAG, 493.0f);

    float y = OPTIONS_ROW_Y0 + OPTIONS_ROW_PITCH * (float)row;
    ui_DrawListAt(35.0f, y, optionsCursorList);
    switch (row) {
    case VIDEO_ROW_SIZE:
        if (w != SCREEN_X || h != SCREEN_Y) ui_DrawButtonGlyph(0, 39.0f, y + 4.0f);
        videoOptions_Arrows(y, 258.0f);
        break;
    case VIDEO_ROW_FIT:
        videoOptions_Arrows(y, 208.0f);
        break;
    case VIDEO_ROW_FULLSCREEN:
    case VIDEO_ROW_PAPER:
    case VIDEO_ROW_VSYNC:
        videoOptions_Arrows(y, 389.0f);
        break;
    case VIDEO_ROW_SHADER:
    case VIDEO_ROW_PARALLAX:
        videoOptions_Arrows(y, 340.0f);
        break;
    default:
        ui_DrawButtonGlyph(0, 39.0f, y + 4.0f);
        break;
    }

    bool pad = padKind >= 0 && padKind < PAD_KINDS;
    if (videoKeepCountdown != 0) {
        glCallList(videoKeepPanelList);
        if (pad) {
            ui_DrawListAt(409.0f, 368.0f, buttonLists[padKind][GLYPH_CONFIRM]);
            ui_DrawListAt(693.0f, 368.0f, buttonLists[padKind][GLYPH_BACK]);
        }
        char seconds[16];
        snprintf(seconds, sizeof seconds, "%d", (int)(videoKeepCountdown / 60 + 1));
        font_MeasureText(seconds, 1.0f);
        font_DrawText(seconds, FONT_BOLD, 776.0f - textWidth / 2.0f, 326.0f, globalSheetTexture, 46.0f / 255.0f,
                      43.0f / 255.0f, 35.0f / 255.0f, 1.0f, 1.0f);
    }
    if (pad) ui_DrawListAt(35.0f, 650.0f, backGlyphLists[padKind]);
}
