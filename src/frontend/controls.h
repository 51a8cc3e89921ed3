// controls.h — the controls screen: shows and edits the pad's movement and
// camera sources, its attack and jump buttons, rumble and the stick dead
// zone, and the ten keyboard keys, with a defaults entry for each side. It
// edits the settings in place; the options screen writes config.txt when it
// is left. A new key or button comes from the input code's capture, which
// runs while remapMode is set.
#pragma once
#include <cstdint>

enum {
    CONTROL_ROWS = 18,          // rows, and the binding slots they address
    CONTROL_PAD_ROWS = 7,       // rows 0..6: the pad column, shown only with a pad
    CONTROL_ROW_MOVE = 0,       // pad movement source
    CONTROL_ROW_CAM = 1,        // pad camera source
    CONTROL_ROW_PAD_ATTACK = 2,
    CONTROL_ROW_PAD_JUMP = 3,
    CONTROL_ROW_RUMBLE = 4,     // only with a rumble device
    CONTROL_ROW_DEADZONE = 5,
    CONTROL_ROW_PAD_DEFAULTS = 6,
    CONTROL_ROW_KEY_UP = 7,     // 7..10 the move keys up, down, left, right
    CONTROL_ROW_KEY_DEFAULTS = 11,
    CONTROL_ROW_KEY_ATTACK = 12,
    CONTROL_ROW_KEY_JUMP = 13,  // 14..17 the camera keys up, down, left, right
    CONTROL_ROW_START = 12,     // the cursor's row at start-up
};

// Run state.
extern int32_t controlsCursor;                 // the selected row 0..17, kept between visits
extern int32_t editMoveSource, editCamSource;  // working copies while row 0 or 1 is edited
// Frame scratch, rebuilt by every draw: key rows whose key another key row also holds.
extern int32_t keyConflict[CONTROL_ROWS];

void controls_Register();    // hands SCREEN_CONTROLS to the dispatcher
void controls_Update();      // one step: navigation, edit mode, captures, defaults, back
void controls_Draw();        // the page, the current values and the cursor

// The setting a row edits (rows 4 to 6 and 11 have spare slots that hold
// -1 and are never read as bindings); null outside 0..17.
int32_t *controls_Slot(int32_t row);
// The row other than row (among the key rows, or the pad's attack and jump)
// that already holds value, or -1: a capture is refused when there is one.
int32_t controls_HeldElsewhere(int32_t row, int32_t value);
