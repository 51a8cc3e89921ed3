// results_screen.h — the results card after a level: the end picture slides
// down over the frozen level, the six lines count in one by one with a stamp
// for each bonus won and a running total, then the rank, the badges earned,
// the unlock banners, on some levels a second end picture, and the way on.
// The replay results page shows a watched run's figures at once.
#pragma once
#include <cstdint>

enum {
    RESULTS_SLIDE_STEPS = 90,      // the card's slide, and the step the count starts at
    RESULTS_ITEM_STEPS = 30,       // steps between two counted items
    RESULTS_BADGE_STEPS = 60,      // one earned badge's slot
    RESULTS_BANNER_FRAMES = 720,   // a banner dismisses itself after this
    RESULTS_SECOND_PICTURE = 121,  // frames of the second end picture
    RESULTS_SKIP_TIMER = 10000,    // resultsTimer after a skip: the count is complete
    RESULT_ITEMS_MAX = 14,         // six lines, six stamps, the total, the rank
};

// What an item of the count shows.
enum ResultItemKind { RESULT_ITEM_LINE, RESULT_ITEM_STAMP, RESULT_ITEM_TOTAL, RESULT_ITEM_RANK };
struct ResultItem {
    int32_t kind;    // ResultItemKind
    int32_t line;    // the line (0..5) a line or stamp belongs to
};

// Run state.
extern int32_t bannerTimer;   // 0 count and badges; 1..720 a banner on show; -1 all banners done

void results_Register();      // hands SCREEN_RESULTS and SCREEN_REPLAY_RESULTS to the dispatcher
// The counted items of resultTexts in order: each line, then its stamp when
// that bonus was won (a bonus not won takes no slot), the total, the rank.
int32_t results_Items(ResultItem out[RESULT_ITEMS_MAX]);
int32_t results_ItemsShown(int32_t timer);   // items on show at resultsTimer timer (0 during the slide)
void results_Update();
void results_Draw();
void replayResults_Draw();
