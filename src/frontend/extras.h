// extras.h — the extras book (SCREEN_EXTRAS) and the gallery viewer
// (SCREEN_GALLERY_VIEW). The book has five tabs: the guest levels (two of
// them opened with keys earned in the story), the blood badges with their
// texts and the count toward artwork credits, the gallery of nineteen
// artworks unlocked one per credit, the cut scenes opened so far, and the
// credits. The cursor sits either on the tab bar or inside the page; back
// in a page returns to the tab bar, back on the tab bar leaves the book.
#pragma once
#include <cstdint>

#include "frontend/credits.h"

enum ExtrasTab {
    EXTRAS_TAB_GUESTS   = 0,
    EXTRAS_TAB_BADGES   = 1,
    EXTRAS_TAB_GALLERY  = 2,
    EXTRAS_TAB_CHAPTERS = 3,
    EXTRAS_TAB_CREDITS  = 4,
    EXTRAS_TAB_COUNT    = 5,
};

enum {
    EXTRAS_GUESTS = 5,            // guest levels 12..16, two to a row
    EXTRAS_FIRST_GUEST = 12,
    BADGE_GRID_COLUMNS = 7,
    BADGE_GRID_ROWS = 22,
    BADGE_GRID_CELLS = 154,       // 150 badges and four empty cells
    BADGE_GRID_ROWS_SHOWN = 5,
    GALLERY_COLUMNS = 4,
    GALLERY_PICTURES = 19,
    GALLERY_ARTIST_LINES = 12,
    CHAPTER_LINES = 5,
    CHAPTER_COUNT = 8,
    EXTRAS_CREDITS_END = 8016,    // the credits page stops where the roll's notices begin
    EXTRAS_ARROW_PUSH = 9,
};

// Run state: the book keeps its tab, cursors and scrolls between visits.
extern int32_t extrasTabFocus;        // 1: the cursor is on the tab bar
extern int32_t extrasTab;             // ExtrasTab
extern int32_t extrasPrevTab;         // the tab before the last change (slides out)
extern float   extrasSlide;           // tab-change slide offset, screen units
// extrasArrowTimerUp / extrasArrowTimerDown (the hints' push-out, 9 on a step)
// and creditsScroll are shared with the credits roll and defined there (credits.h).
extern int32_t guestCursor;           // 0..4: guest level 12 + cursor
extern float   guestScroll;           // 0..267
extern int32_t badgeCursor;           // 0..153, a cell of badgeOrder
extern float   badgeScroll;           // 0..(22 - 5) x 114
extern int32_t galleryCursor;         // 0..18
extern float   galleryScroll;         // 0..117
extern int32_t chapterCursor;         // 0..chaptersOpen - 1
extern float   chapterScroll;         // 0..(chaptersOpen - 1) x 258
// Gallery viewer (run state).
extern int32_t galleryZoom;           // 1: the artwork at its own size, panned
extern float   galleryPanX, galleryPanY;
extern int32_t galleryCaption;        // 1: the caption panel shows
extern int32_t galleryWidth, galleryHeight;   // the shown artwork's size in its file

// Texts and the grid (constant data).
extern const int32_t badgeOrder[BADGE_GRID_CELLS];          // badge in each cell, 0 for an empty cell
extern const char *const chapterName[CHAPTER_COUNT];
extern const char *const chapterText[CHAPTER_COUNT][CHAPTER_LINES];   // some lines empty
// Per artwork: the page's lines about the artist (empty from the first
// unused line on) and web line; the viewer's caption line and web line.
extern const char *const galleryArtistLines[GALLERY_PICTURES][GALLERY_ARTIST_LINES];
extern const char *const galleryWebLine[GALLERY_PICTURES];
extern const char *const galleryCaptionArtist[GALLERY_PICTURES];
extern const char *const galleryCaptionWeb[GALLERY_PICTURES];

void extras_Register();   // hands SCREEN_EXTRAS and SCREEN_GALLERY_VIEW to the dispatcher
void extras_Reset();      // the book's first-visit state (tests)
void extras_Update();
void extras_Draw();
void extras_DrawPage(int32_t tab);
void gallery_Update();
void gallery_Draw();
// The once-per-drawn-frame easing of every page's scroll and hint alphas,
// each scroll kept within its page's rows (run by extras_Draw).
void extras_Ease();
