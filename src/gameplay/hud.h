// hud.h — the heads-up display: everything the player reads over the scene
// during a level (frame picture, hearts, score, combo counter, blood meter,
// popups and combo words, numbers over enemies, blood orbs, badge and pages
// notices, save-spot notices, prompt icon, replay caption, timers). Drawing
// it also advances what lives only in drawing: the popups' phases (which
// bank score), the shown score and meter values and the badge notice timer.
// hud_Step runs that part alone, with no GL call, in the same order.
#pragma once
#include <cstdint>

#include <GL/glew.h>

#include "graphics/image.h"

enum {
    HUD_LIST_COUNT = 18,       // hudLists; entry 8 is never built
    BADGE_ICON_COUNT = 157,    // badgeIcons; 0..6 have no icon
    COMBO_WORD_COUNT = 13,
    HUD_DETAILS_W = 1024, HUD_DETAILS_H = 512,    // the sheets as the content writes them
    HUD_FRAME_W = 1280, HUD_FRAME_H = 720,
    BADGE_SHEET_W = 2048, BADGE_SHEET_H = 1024,
    BADGE_CELL = 97,           // badge sheet cell pitch; 21 cells per row
    BADGE_SHEET_COLUMNS = 21,
};

// Run state: built by hud_Load, released by hud_Free. The art themes
// re-upload the two kept images.
extern GLuint      hudFrameTex, hudDetailsTex, badgeSheetTex;
extern LoadedImage hudFrameImage, hudDetailsImage;   // pixels kept
extern LoadedImage badgeSheetImage;                  // size only; pixels freed after upload
extern GLuint hudFrameList, replayCaptionList;
extern GLuint hudLists[HUD_LIST_COUNT];
extern GLuint orbList, timesSignList, slashList, pagesIconList, noticeBackdropList;
extern GLuint popupDigitLists[10], scoreDigitLists[10], comboWordLists[COMBO_WORD_COUNT];
extern GLuint badgeIcons[BADGE_ICON_COUNT];          // also drawn by the results and the extras book

// Animation state (score and meter ones reset by the level start and the
// respawn; the notice timer survives levels).
extern int32_t displayScore;                // the score as drawn
extern int32_t girlPowerPreviewBase, girlPowerPreview;   // meter preview of pending kills
extern int32_t comboSeen, comboLostTimer;   // the combo-lost flash; comboSeen starts at 1
extern int32_t saveNoticeTimer;             // frames of the saved notice; 100 at a checkpoint commit
extern int32_t badgeNoticeTimer, badgeNoticeShown;
extern float   promptPhase, promptScale;    // the prompt icon's pulse
extern const float comboWordSlide[61];      // combo word x offsets by 60 minus the popup timer

void hud_Load();                            // start-up (video_Init): three sheets, every list
void hud_MeasureFrame();                    // after the frame sheet's texels change: finds its clear rows
void hud_Free();                            // shutdown (gfx_FreeAll): non-zero lists, textures, kept pixels
// The last layer of every scene render: (camXs, camYs) = trunc(0.75 x camera).
void hud_Draw(int32_t camXs, int32_t camYs);
void hud_Step(int32_t camXs, int32_t camYs);   // hud_Draw's state changes alone, no GL
void hud_DrawPromptIcon();                  // the pulsing button prompt at (1230, 680)

// Pieces of the drawing (exposed for tests).
// The three hearts for a health: 1 full, 0 empty, blinking by the two timers.
void hud_Hearts(int32_t health, int32_t hurtFlash, int32_t levelTime, int32_t out[3]);
// "%d:%02d:%02d.%02d" of a step count (hours, minutes, seconds, hundredths).
void hud_FormatTime(int32_t steps, char *out, int32_t outSize);
// The combo word of a multiplier above 2 (0..12).
int32_t hud_ComboWord(int32_t combo);
// Width of a string in small digits (5 per character, 3 for '1') and in
// large digits (16, 10 for '1', 14 for '/').
int32_t hud_SmallWidth(const char *text);
int32_t hud_LargeWidth(const char *text);
