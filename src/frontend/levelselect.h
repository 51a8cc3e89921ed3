// levelselect.h — the level select (the story levels of the current
// difficulty with their records and checkpoint marks, the continue-or-restart
// prompt and the strip of tutorial lessons), the launch of a story level and
// its intro card, which holds for up to ten seconds and then slides up to
// reveal the running level.
#pragma once
#include <cstdint>

enum {
    LEVEL_SELECT_ENTRIES = 12,   // 0 the tutorial strip, 1..11 the story levels
    TUT_STRIP_LESSONS = 11,
    INTRO_HOLD_STEPS = 600,      // the card holds until step 599
    INTRO_SKIP_FROM = 61,        // confirm skips to the slide from this step on
    INTRO_SLIDE_STEPS = 90,
};

// Run state.
extern int32_t levelSelectCursor;     // 0 the strip, 1..levelSelectMax a story level
extern int32_t checkpointPromptOpen;  // the continue-or-restart prompt is shown
extern float   levelListScroll;       // vertical scroll of the list, 0..720
extern float   tutStripScroll;        // horizontal scroll of the strip
extern float   tutArrowTimerLeft, tutArrowTimerRight;   // strip arrows' push-out, 9 on a change
extern int32_t introTimer;            // steps since the intro card was shown
extern float   cardOffset;            // how far the card has slid up: 0 in place, 720 gone (shared with the results card)
extern const float levelEntryY[LEVEL_SELECT_ENTRIES];   // y of each entry in the scrolling list
extern const float tutCardX[TUT_STRIP_LESSONS];         // x of each lesson card within the strip

void levelSelect_Register();   // hands the level select and the intro card to the dispatcher
void levelSelect_Update();
void levelSelect_Draw();
void levelSelect_DrawTutorialCard(int32_t lesson);
// Starts story level levelSelectCursor: with its intro video and card, or
// straight into play.
void level_Launch(int32_t withIntro);
// The level's intro card picture into its texture, the card's clock and
// slide back to their start; false when the picture could not be read (the
// fatal path has then ended the game).
bool level_LoadIntroCard(int32_t level);
void levelIntro_Update();
void levelIntro_Draw();
int32_t levelSelect_ReplayKeyAllowed();   // the debug replay key acts on the strip's entry only

// The once-per-frame easing of the list and the strip (exposed for tests).
void levelSelect_Ease();
// The path of a story level's checkpoint slot in the current difficulty.
void levelSelect_SlotPath(int32_t level, char *out, int32_t size);
