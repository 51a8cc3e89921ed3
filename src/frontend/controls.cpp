// controls.cpp — the controls screen.
//
// Three columns of rows: the pad (0..6, only with a pad), the move keys with
// the keyboard defaults (7..11), and the action and camera keys (12..17).
// Confirm on a binding row enters edit mode, which sets remapMode so that the
// input code captures the next key or button; this screen takes the capture
// from remapKey or remapButton and stores it into the row's setting.
#include "frontend/controls.h"

#include <GL/glew.h>

#include "frontend/assets.h"
#include "frontend/mainmenu.h"
#include "frontend/screens.h"
#include "frontend/sheets.h"
#include "graphics/font.h"
#include "runtime/config.h"
#include "runtime/input.h"
#include "services/movie.h"

// Run state.
int32_t controlsCursor = CONTROL_ROW_START;
int32_t editMoveSource = 0, editCamSource = 2;
int32_t keyConflict[CONTROL_ROWS];

// Slots 4 to 6 and 11 have no setting; a capture on the rumble or dead-zone
// row lands in them and is never read as a binding.
static int32_t spareSlots[4] = { -1, -1, -1, -1 };

static const float markerX[CONTROL_ROWS] = {
    35, 35, 35, 35, 35, 35, 35,  513, 513, 513, 513, 671,  894, 894, 894, 894, 894, 894,
};
static const float markerY[CONTROL_ROWS] = {
    266, 327, 388, 449, 510, 571, 632,  388, 449, 510, 571, 632,  266, 327, 388, 449, 510, 571,
};

enum {
    SOURCE_COUNT = 3,               // 0 left stick, 1 d-pad or hat, 2 right stick
    CONTROLLER_BUTTONS = PAD_BUTTON_ICONS,
    JOYSTICK_BUTTONS = JOY_BUTTON_ICONS,
};
static const float sourceX[SOURCE_COUNT] = { 295, 309, 293 };

static const int32_t defaultKeys[CONTROL_ROWS] = {
    -1, -1, -1, -1, -1, -1, -1,
    SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, -1,
    'x', 'z', 'w', 's', 'a', 'd',
};

void controls_Register()
{
    screen_Register(SCREEN_CONTROLS, controls_Update, controls_Draw);
}

int32_t *controls_Slot(int32_t row)
{
    switch (row) {
    case 0: return &IN_GP_MOVE;
    case 1: return &IN_GP_CAM;
    case 2: return &IN_GP_ATTACK;
    case 3: return &IN_GP_JUMP;
    case 4: case 5: case 6: return &spareSlots[row - 4];
    case 7: return &IN_KB_M_UP;
    case 8: return &IN_KB_M_DN;
    case 9: return &IN_KB_M_LF;
    case 10: return &IN_KB_M_RT;
    case 11: return &spareSlots[3];
    case 12: return &IN_KB_ATTACK;
    case 13: return &IN_KB_JUMP;
    case 14: return &IN_KB_C_UP;
    case 15: return &IN_KB_C_DN;
    case 16: return &IN_KB_C_LF;
    case 17: return &IN_KB_C_RT;
    default: return nullptr;
    }
}

static bool controls_IsKeyRow(int32_t row)
{
    return row >= CONTROL_ROW_KEY_UP && row < CONTROL_ROWS && row != CONTROL_ROW_KEY_DEFAULTS;
}

static bool controls_IsButtonRow(int32_t row)
{
    return row == CONTROL_ROW_PAD_ATTACK || row == CONTROL_ROW_PAD_JUMP;
}

int32_t controls_HeldElsewhere(int32_t row, int32_t value)
{
    if (controls_IsKeyRow(row)) {
        for (int32_t r = CONTROL_ROW_KEY_UP; r < CONTROL_ROWS; r++)
            if (r != row && controls_IsKeyRow(r) && *controls_Slot(r) == value) return r;
    } else if (controls_IsButtonRow(row)) {
        int32_t other = row == CONTROL_ROW_PAD_ATTACK ? CONTROL_ROW_PAD_JUMP : CONTROL_ROW_PAD_ATTACK;
        if (*controls_Slot(other) == value) return other;
    }
    return -1;
}

static bool controls_HavePad() { return padKind != PAD_NONE; }

// ---------------------------------------------------------------------------
// Outside edit mode

static void controls_PadDefaults()
{
    DO_RUMBLE = 1;
    JOYSTICK_DEADZONE = 0.5f;
    IN_GP_MOVE = 0;
    IN_GP_CAM = 2;
    IN_GP_ATTACK = 1;
    IN_GP_JUMP = 0;
}

static void controls_KeyDefaults()
{
    for (int32_t row = CONTROL_ROW_KEY_UP; row < CONTROL_ROWS; row++)
        if (controls_IsKeyRow(row)) *controls_Slot(row) = defaultKeys[row];
}

static void controls_EnterEdit()
{
    remapButton = -1;
    remapKey = -1;
    editMoveSource = IN_GP_MOVE;
    editCamSource = IN_GP_CAM;
    remapMode = 1;
}

// Where left and right lead from each row (the row itself: no move).
static int32_t controls_LeftOf(int32_t row)
{
    bool pad = controls_HavePad();
    if (row == 9) return pad ? (input_HapticOpen() ? 4 : 3) : row;
    if (row >= 14) return row - 7;
    if (row == 12 || row == 13) return 7;
    if (row >= 7) return pad ? row - 5 : row;
    return row;
}

static int32_t controls_RightOf(int32_t row)
{
    if (row <= 1) return 7;
    if (row <= 6) return row + 5;
    if (row <= 10) return row + 7;
    return row;
}

static void controls_Navigate()
{
    int32_t row = controlsCursor;
    if (menu_Confirm()) {
        menu_SoundSelected();
        if (row == CONTROL_ROW_PAD_DEFAULTS) controls_PadDefaults();
        else if (row == CONTROL_ROW_KEY_DEFAULTS) controls_KeyDefaults();
        else controls_EnterEdit();
    } else if (menu_Left()) {
        menu_SoundUpLeft();
        controlsCursor = controls_LeftOf(row);
    } else if (menu_Right()) {
        if (row <= 10) menu_SoundDownRight();
        controlsCursor = controls_RightOf(row);
    } else if (menu_UpStep()) {
        menu_SoundUpLeft();
        if (row == CONTROL_ROW_DEADZONE && !input_HapticOpen()) controlsCursor = 9;
        else if (row != 0 && row != 7 && row != 12) controlsCursor = row - 1;
    } else if (menu_DownStep()) {
        menu_SoundDownRight();
        if (row == CONTROL_ROW_PAD_JUMP && !input_HapticOpen()) controlsCursor = 9;
        else if (row == 17) controlsCursor = CONTROL_ROW_KEY_DEFAULTS;
        else if (row != CONTROL_ROW_PAD_DEFAULTS && row != CONTROL_ROW_KEY_DEFAULTS) controlsCursor = row + 1;
    } else if (menu_Back()) {
        menu_SoundSelected();
        screen_Transition(SCREEN_OPTIONS, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_KEEP);
    }
}

// ---------------------------------------------------------------------------
// Edit mode

static void controls_LeaveEdit()
{
    remapMode = 0;
}

static void controls_Cancel()
{
    editMoveSource = IN_GP_MOVE;
    editCamSource = IN_GP_CAM;
    menu_SoundSelected();
    controls_LeaveEdit();
}

// One step of the dead zone (dir -1 or +1) between 0.1 and 1.0, on whole
// steps of 0.05 as the settings file keeps it, so no float drift builds up
// (a value from the file outside the range is brought into it first).
static void controls_StepDeadZone(int32_t dir)
{
    float v = JOYSTICK_DEADZONE;
    if (!(v >= 0.1f)) v = 0.1f;   // also NaN
    if (v > 1.0f) v = 1.0f;
    int32_t steps = (int32_t)(v * 20.0f + 0.5f) + dir;
    if (steps < 2) steps = 2;
    if (steps > 20) steps = 20;
    JOYSTICK_DEADZONE = (float)steps / 20.0f;
}

// One side press on a row that edits in place (-1 left, +1 right).
static void controls_Side(int32_t row, int32_t dir)
{
    if (row == CONTROL_ROW_MOVE) editMoveSource = (editMoveSource + (dir < 0 ? 2 : 1)) % SOURCE_COUNT;
    else if (row == CONTROL_ROW_CAM) editCamSource = (editCamSource + (dir < 0 ? 2 : 1)) % SOURCE_COUNT;
    else if (row == CONTROL_ROW_RUMBLE) DO_RUMBLE = (DO_RUMBLE + 1) % 2;
    else if (row == CONTROL_ROW_DEADZONE) controls_StepDeadZone(dir < 0 ? -1 : 1);
    else return;
    if (dir < 0) {
        menu_SoundUpLeft();
        optionsArrowTimerLeft = 9.0f;
    } else {
        menu_SoundDownRight();
        optionsArrowTimerRight = 9.0f;
    }
}

// This step's capture for the row, or -1. Each kind of row takes only what
// it can hold: the pad's attack and jump rows a pad button, the key rows a
// key; the rumble and dead-zone rows end with either. The source rows hold
// no key or button: there a captured Return or Space (which the input code
// keeps from confirming) commits like confirm, anything else is dropped.
static int32_t controls_TakeCapture(int32_t row, bool *commit)
{
    *commit = false;
    int32_t key = remapKey, button = remapButton;
    remapKey = -1;
    remapButton = -1;
    if (row == CONTROL_ROW_MOVE || row == CONTROL_ROW_CAM) {
        uint32_t low = (uint32_t)key & 0xffu;
        *commit = key > -1 && (low == 13 || low == 32);
        return -1;
    }
    if (controls_IsButtonRow(row)) return button;
    if (row < CONTROL_PAD_ROWS) return button > -1 ? button : key;
    return key;
}

static void controls_Edit()
{
    int32_t row = controlsCursor;
    bool sourceRow = row == CONTROL_ROW_MOVE || row == CONTROL_ROW_CAM;
    if (menu_Confirm() && sourceRow) {
        menu_SoundSelected();
        IN_GP_MOVE = editMoveSource;
        IN_GP_CAM = editCamSource;
        controls_LeaveEdit();
    } else if (menu_Left()) {
        controls_Side(row, -1);
    } else if (menu_Right()) {
        controls_Side(row, 1);
    } else if (menu_Pause() || (menu_Back() && sourceRow)) {
        controls_Cancel();
    } else {
        bool commit = false;
        int32_t value = controls_TakeCapture(row, &commit);
        if (commit) {
            menu_SoundSelected();
            IN_GP_MOVE = editMoveSource;
            IN_GP_CAM = editCamSource;
            controls_LeaveEdit();
            return;
        }
        if (value < 0) return;
        int32_t *slot = controls_Slot(row);
        if (!slot) {
            controls_LeaveEdit();
            return;
        }
        if (controls_HeldElsewhere(row, value) >= 0) {
            // One key, one control: the input code gives a key to the
            // first setting that holds it, so a second holder would be dead.
            menu_SoundBlocked();
            return;
        }
        menu_SoundSelected();
        *slot = value;
        controls_LeaveEdit();
    }
}

void controls_Update()
{
    if (controlsCursor < 0 || controlsCursor >= CONTROL_ROWS) controlsCursor = CONTROL_ROW_START;
    if (!controls_HavePad() && controlsCursor < CONTROL_PAD_ROWS) {
        // The pad column is hidden without a pad: whatever left the cursor
        // there, it goes to the row on its right before any key is read.
        controlsCursor = controls_RightOf(controlsCursor);
        controls_LeaveEdit();
    } else if (remapMode) {
        controls_Edit();
    } else {
        controls_Navigate();
    }
    options_LowerArrowTimers();
}

// ---------------------------------------------------------------------------
// Drawing

static void controls_Sprite(SheetRect r, float x, float y)
{
    ui_DrawSprite((float)optionsSheetSize[0], (float)optionsSheetSize[1], r.x, r.y, r.w, r.h, x, y, r.w, r.h);
}

static void controls_FindConflicts()
{
    for (int32_t i = 0; i < CONTROL_ROWS; i++) keyConflict[i] = 0;
    for (int32_t i = CONTROL_ROW_KEY_UP; i < CONTROL_ROWS; i++) {
        if (!controls_IsKeyRow(i)) continue;
        for (int32_t j = i + 1; j < CONTROL_ROWS; j++) {
            if (controls_IsKeyRow(j) && *controls_Slot(i) == *controls_Slot(j)) keyConflict[i] = keyConflict[j] = 1;
        }
    }
}

static int32_t controls_ValidSource(int32_t *value, int32_t reset)
{
    if (*value < 0 || *value >= SOURCE_COUNT) *value = reset;
    return *value;
}

static void controls_DrawButton(int32_t *value, int32_t reset, float x, float y)
{
    int32_t count = padKind == PAD_CONTROLLER ? CONTROLLER_BUTTONS : JOYSTICK_BUTTONS;
    if (*value < 0 || *value >= count) *value = reset;
    ui_DrawListAt(x, y, padKind == PAD_CONTROLLER ? padButtonIconLists[*value] : joyButtonIconLists[*value]);
}

static void controls_DrawPadColumn(bool editing)
{
    using namespace OptionsSheet;
    int32_t row = controlsCursor;
    int32_t move = controls_ValidSource(&IN_GP_MOVE, 0);
    int32_t cam = controls_ValidSource(&IN_GP_CAM, 2);
    if (editing && row == CONTROL_ROW_MOVE) move = controls_ValidSource(&editMoveSource, 0);
    if (editing && row == CONTROL_ROW_CAM) cam = controls_ValidSource(&editCamSource, 2);
    glBindTexture(GL_TEXTURE_2D, optionsSheetTexture);
    controls_Sprite(sourceLabels[move], sourceX[move], 277);
    controls_Sprite(sourceLabels[cam], sourceX[cam], 337);
    if (input_HapticOpen()) {
        if (DO_RUMBLE == 0) controls_Sprite(offLabel, 314, 519);
        else controls_Sprite(onLabel, 322, 519);
    }
    // The pictures bind their own sheet; the prompt needs the options sheet back.
    if (editing && row == CONTROL_ROW_PAD_ATTACK) {
        glBindTexture(GL_TEXTURE_2D, optionsSheetTexture);
        controls_Sprite(capturePrompt, 329, 392);
    } else {
        controls_DrawButton(&IN_GP_ATTACK, 0, 329, 392);
    }
    if (editing && row == CONTROL_ROW_PAD_JUMP) {
        glBindTexture(GL_TEXTURE_2D, optionsSheetTexture);
        controls_Sprite(capturePrompt, 329, 453);
    } else {
        controls_DrawButton(&IN_GP_JUMP, 1, 329, 453);
    }
    float zone = JOYSTICK_DEADZONE;
    if (!(zone > 0.0f)) zone = 0.0f;
    if (zone > 1.0f) zone = 1.0f;
    glBindTexture(GL_TEXTURE_2D, optionsSheetTexture);
    ui_DrawSprite((float)optionsSheetSize[0], (float)optionsSheetSize[1], barPixel.x, barPixel.y, barPixel.w,
                  barPixel.h, 126, 602, zone * 279.0f, 9);
}

static void controls_DrawKeys(bool editing)
{
    for (int32_t row = CONTROL_ROW_KEY_UP; row < CONTROL_ROWS; row++) {
        if (!controls_IsKeyRow(row) || (editing && row == controlsCursor)) continue;
        int32_t value = *controls_Slot(row);
        if (value < 0) continue;
        int32_t glyph = input_KeyGlyph(value);
        if (glyph < 0 || glyph >= KEY_ICONS) continue;
        float x = row <= 10 ? 812.0f : 1192.0f;
        float y = row <= 10 ? 392.0f + 61.0f * (float)(row - 7) : 270.0f + 61.0f * (float)(row - 12);
        if (keyConflict[row]) glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        ui_DrawListAt(x, y, keyIconLists[glyph]);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

static void controls_Glyph(float x, float y)
{
    int32_t n = padKind * 3;
    if (n >= 0 && n < DEVICE_GLYPHS) ui_DrawListAt(x + 4, y + 4, buttonGlyphLists[n]);
}

static void controls_Arrows(float x, float y, float left, float right)
{
    ui_DrawListAt(x + left - optionsArrowTimerLeft, y + 15, optionsArrowLists[0]);
    ui_DrawListAt(x + right + optionsArrowTimerRight, y + 15, optionsArrowLists[1]);
}

static void controls_DrawCursor(bool editing)
{
    using namespace OptionsSheet;
    int32_t row = controlsCursor;
    float x = markerX[row], y = markerY[row];
    glBindTexture(GL_TEXTURE_2D, optionsSheetTexture);
    controls_Sprite(controls_IsKeyRow(row) ? keyRowMarker : padRowMarker, x, y);
    if (row == CONTROL_ROW_MOVE || row == CONTROL_ROW_CAM) {
        if (editing) controls_Arrows(x, y, 241, 382);
        else controls_Glyph(x, y);
    } else if (row == CONTROL_ROW_RUMBLE) {
        if (!input_HapticOpen()) return;
        if (editing) controls_Arrows(x, y, 259, 348);
        else controls_Glyph(x, y);
    } else if (row == CONTROL_ROW_DEADZONE) {
        if (editing) controls_Arrows(x, y, 70, 381);
        else controls_Glyph(x, y);
    } else if (editing && controls_IsKeyRow(row)) {
        glBindTexture(GL_TEXTURE_2D, optionsSheetTexture);
        controls_Sprite(capturePrompt, x + 289, y + 4);
    } else {
        controls_Glyph(x, y);
    }
}

void controls_Draw()
{
    bool pad = controls_HavePad();
    bool editing = remapMode != 0;
    if (controlsCursor < 0 || controlsCursor >= CONTROL_ROWS) controlsCursor = CONTROL_ROW_START;

    glBindTexture(GL_TEXTURE_2D, optionsBackTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glCallList(controlsPageLists[pad ? 1 : 0]);
    if (!input_HapticOpen()) {
        const SheetRect r = OptionsBack::rumblePatch;
        glBindTexture(GL_TEXTURE_2D, optionsBackTexture);
        ui_DrawSprite((float)optionsBackSize[0], (float)optionsBackSize[1], r.x, r.y, r.w, r.h,
                      OptionsBack::RUMBLE_PATCH_X, OptionsBack::RUMBLE_PATCH_Y, r.w, r.h);
    }
    glBindTexture(GL_TEXTURE_2D, optionsBackTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    controls_FindConflicts();
    if (pad) controls_DrawPadColumn(editing);
    controls_DrawKeys(editing);
    if (pad || controlsCursor >= CONTROL_PAD_ROWS) controls_DrawCursor(editing);
    if (padKind >= 0 && padKind < PAD_KINDS) ui_DrawListAt(1165, 650, backGlyphLists[padKind]);
}
