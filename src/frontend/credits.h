// credits.h — the two ending screens: the credits roll (SCREEN_CREDITS),
// which follows the last story level in normal mode, and the novice end
// (SCREEN_EASY_END), one picture after novice level 10. The credit content
// (the lines, the libraries' notices and the three logos) is drawn by one
// routine, so the extras book's credits page shows exactly what the roll does.
#pragma once
#include <cstdint>

enum {
    CREDIT_LINES = 241,          // 22 headings, 5 other plain lines, 181 indented entries, 33 empty
    CREDIT_LINE_MAX = 64,        // characters of the longest line
    CREDITS_ROLL_END = 8616,     // the roll ends once it has moved past this
    CREDITS_SPEED = 11,          // extra units a step while up or down is held
    CREDITS_ARROW_PUSH = 9,      // the extras hints' push-out set by the held keys
    EASY_END_WAIT = 180,         // steps before the novice end takes confirm
};

// Run state.
extern float   creditsScroll;    // how far the roll has moved up, 0..CREDITS_ROLL_END (the extras page's too)
extern int32_t easyEndTimer;     // steps left before the novice end takes confirm; 0 shows the prompt
// The extras book's up and down hints; the roll's held keys push them out
// as the book's page does (defined here, read by the book as well).
extern int32_t extrasArrowTimerUp, extrasArrowTimerDown;

// The credits, one entry a line (constant data).
extern const char *const creditLines[CREDIT_LINES];

void credits_Register();   // hands both screens to the dispatcher
void credits_Update();     // once per logic step: the roll moves, held keys speed it up or back, back ends it
void credits_Draw();       // the background and the content at creditsScroll
void easyEnd_Update();     // counts the wait down; confirm after it returns to the main menu
void easyEnd_Draw();       // the novice-end picture, and the confirm glyph once the wait is over

// The credit content moved up by scroll: the lines (bold, white, scale 0.75),
// then the video and sound libraries' logos and notices and the maker's logo,
// web address and notice, all 130 units left of their layout positions.
// Draws in the current modelview (a caller may translate or clip it), only
// what lies near the 720-unit view, and leaves the colour opaque white.
void credits_DrawContent(float scroll);
