// assets.h — everything the front end's screens draw, made once at start-up:
// the sheets and pictures as textures (each with its size in the file, which
// the texture coordinates divide by), three blank full-screen textures that
// later receive per-level pictures, and the screens' fixed pieces compiled
// into display lists. Every list binds its own sheet, so it can be called in
// any state. Lists "at origin" are drawn with ui_DrawListAt; the others
// carry their screen position. Where each piece lies on its sheet: sheets.h.
#pragma once
#include <cstdint>

#include <GL/glew.h>

#include "frontend/sheets.h"
#include "graphics/image.h"

enum {
    PAD_KINDS = 3,           // PAD_NONE, PAD_CONTROLLER, PAD_JOYSTICK
    GLYPH_CONFIRM = 0,       // roles of the button glyphs
    GLYPH_BACK = 1,
    GLYPH_ALT = 2,
    HELP_PAGES = 3,
    SELECT_ENTRIES = 12,     // level-select entries: 0 the tutorial strip, 1..11 story levels
    SELECT_CHAPTERS = 4,
    TUT_LESSONS = 11,
    RANK_COUNT = 5,
    BANNER_COUNT = 3,        // tutorial unlocked, artwork credit, guest key
    EXTRAS_TABS = 5,
    GALLERY_ARTWORK_LISTS = 19,
    GUEST_LEVELS = 5,
    HINT_PAGES = 3,
    CUT_SCENES = 8,
    KEY_ICONS = 61,
    PAD_BUTTON_ICONS = 6,
    JOY_BUTTON_ICONS = 18,
    DEVICE_GLYPHS = 9,
    PAUSE_ROWS = 5,
    CREDIT_LOGOS = 3,        // the video library, the sound library, the maker
};

// Run state: textures, with each sheet's size in the file (w, h).
extern GLuint globalSheetTexture;     extern int32_t globalSheetSize[2];
extern GLuint helpPageTextures[HELP_PAGES]; extern int32_t helpPageSize[2];
extern GLuint mainMenuTexture;        extern int32_t mainMenuSize[2];
extern GLuint levelSelectTexture;     extern int32_t levelSelectSize[2];
extern GLuint bannerTexture;          extern int32_t bannerSize[2];
extern GLuint ranksTexture;           extern int32_t ranksSize[2];
extern LoadedImage ranksImage;        // kept so the art themes can swap variants in and back
extern GLuint optionsBackTexture;     extern int32_t optionsBackSize[2];
extern GLuint optionsSheetTexture;    extern int32_t optionsSheetSize[2];
extern GLuint videoSheetTexture;      extern int32_t videoSheetSize[2];
extern GLuint extrasSheetTexture;     extern int32_t extrasSheetSize[2];
extern GLuint creditsTexture;         extern int32_t creditsSize[2];
extern GLuint easyEndTexture;         extern int32_t easyEndSize[2];
extern GLuint introCardTexture;       // 1280x720, the intro picture of the level being started
extern GLuint endPictureTexture, endPictureTexture2;   // 1280x720, the level's end pictures
extern GLuint galleryTexture;         // the gallery's own picture, made by the gallery; freed here

// Run state: display lists (0 where not made).
extern GLuint buttonLists[PAD_KINDS][3];      // 66x67 glyphs by padKind and GLYPH_*, at origin
extern GLuint backGlyphLists[PAD_KINDS];      // 89x41 back-button glyphs, at origin
extern GLuint newMarkerList;                  // 46x24, at origin
extern GLuint bonusStampList;                 // 166x22, at origin
// Main menu.
extern GLuint mainPageLists[4];               // full-screen page per selected item (Quit composed)
extern GLuint mainHighlightLists[4];          // item highlights, at origin (drawn at x 285, 437, 654, 886)
extern GLuint difficultyPanelLists[2];        // normal, novice variant, in place
extern GLuint difficultyHighlightLists[2];    // at origin (drawn at (167, 188) and (661, 188))
extern GLuint mainQuitPromptList;             // in place
extern GLuint optionsCursorList;              // at origin
// Pause menu and the prompts of other screens (global sheet).
extern GLuint pausePanelLists[2];             // frame and row labels; 1 has the wide Quit label
extern GLuint pauseHighlightLists[2][PAUSE_ROWS];   // in place
extern GLuint pauseQuitPromptLists[2];        // 0 plain, 1 keeping progress; in place
extern GLuint restartWarningList, resetPromptList, continuePromptList;   // in place
extern GLuint helpPageLists[HELP_PAGES];      // over the whole view
extern GLuint helpArrowLists[2];              // left, right, in place (shift them by their timers)
// Level select.
extern GLuint selectBackgroundLists[2];       // normal, novice; the scrolling page at 0, 0
extern GLuint selectEntryLists[SELECT_ENTRIES];   // 596x720 at (684, 0)
extern GLuint selectLabelLists[SELECT_ENTRIES];   // level titles 1..11, at origin
extern GLuint selectLabelHighlightLists[SELECT_ENTRIES];
extern GLuint selectHeadingLists[SELECT_CHAPTERS];   // chapter headings, in place on the page
extern GLuint selectDifficultyHeadingLists[2];       // normal, novice, in place on the page
extern GLuint markerLargeList, markerSmallList;   // checkpoint markers 101x39 and 38x39, at origin
extern GLuint selectNewMarkerList;            // at origin
extern GLuint recordPanelList, novicePanelList;   // 563x178, at origin
extern GLuint stripBackdropList, stripFrameList;  // in place
extern GLuint stripArrowLists[2];             // at origin
// Results.
extern GLuint rankLists[RANK_COUNT];          // RANK_S..RANK_D at (146, 533)
extern GLuint bannerLists[BANNER_COUNT];      // at origin
// Extras book.
extern GLuint extrasPageList, extrasTabBarList;   // the spread over the whole view; the bar at the top, in place
extern GLuint extrasTabLists[EXTRAS_TABS];        // the lit tab labels, at origin
extern GLuint guestPageLists[GUEST_LEVELS];   // right-hand panels, in place
extern GLuint hintPageLists[HINT_PAGES];      // in place; the first two carry their text
extern GLuint guestPortraitLists[GUEST_LEVELS];   // 248x217, at origin
extern GLuint envelopeList, lockList, lockCreditList, badgeBlankList, extrasHighlightList;   // at origin
extern GLuint extrasArrowLists[2];            // up, down, at origin
extern GLuint extrasHintStripLists[2];        // top, bottom shade of a page that scrolls on, at origin
extern GLuint keyPlateList, creditPlateList;  // behind the key and credit counts, at origin
extern GLuint cutSceneLists[CUT_SCENES];      // at origin
extern GLuint galleryThumbLists[GALLERY_ARTWORK_LISTS];     // 112x110, at origin
extern GLuint galleryPreviewLists[GALLERY_ARTWORK_LISTS];   // 320x180, at origin
extern GLuint galleryCaptionList;             // the viewer's caption panel, in place
// Options and controls.
extern GLuint optionsBackList;                // the options background over the whole view
extern GLuint controlsPanelLists[PAD_KINDS];  // at (648, 117)
extern GLuint controlsPageLists[2];           // the controls page: keyboard alone, with the pad column; over the whole view
extern GLuint optionsArrowLists[2];           // left, right, at origin
extern GLuint entryArrowList;                 // at origin
extern GLuint onLabelList, offLabelList;      // in place: (452, 370) and (444, 370)
extern GLuint keyIconLists[KEY_ICONS], padButtonIconLists[PAD_BUTTON_ICONS], joyButtonIconLists[JOY_BUTTON_ICONS];
extern GLuint buttonGlyphLists[DEVICE_GLYPHS];   // 48x48, padKind x 3 + n, at origin
// Leaderboards.
extern GLuint boardPageList;                  // over the whole view
extern GLuint boardStripLists[2];             // the page's top (0..186) and bottom (664..720), in place
extern GLuint boardArrowLists[2];             // up, down, 106x31, at origin
extern GLuint boardFilterLists[3];            // by boardFilter, 360x58 at (460, 116)
extern GLuint boardHintList;                  // watch-replay hint, 142x70 at (569, 390)
extern GLuint boardLoadingList, boardOfflineList;   // 492x151 at (394, 285)
extern GLuint boardDotList;                   // 8x8 loading dot, at origin
extern GLuint boardBandLists[3];              // 527x24 row bands, at origin: the player's own, even, odd rows
extern GLuint boardReplayMarkList;            // 17x16, at origin
extern GLuint boardCursorList;                // 527x38, at origin
extern GLuint boardHeadingsList;              // both column headings and the rule, in place
extern GLuint boardTitleLists[17];            // level titles 1..16, in place
// Video options (video sheet).
extern GLuint videoPageList;                  // the page over the whole view
extern GLuint videoHighlightLists[8];         // the lit caption of each row, in place
extern GLuint videoLabelLists[VIDEO_LABELS];  // value labels by VIDEO_LABEL_*, at origin
extern GLuint videoKeepPanelList;             // the keep-or-revert panel, in place
// Credits and novice end.
extern GLuint creditsList, easyEndList;       // over the whole view
extern GLuint creditLogoLists[CREDIT_LOGOS];  // global sheet, at origin

// Loads every picture in its fixed order, makes the blank textures and the
// lists, registers the front end's screens and starts the opening
// transition. 0, or the image loader's code of the first picture that failed
// (nothing after it is made; the fatal line is already written).
int32_t frontend_Load();
// The sheets decoded on a thread during the opening (level select, extras):
// uploaded once ready, or, with wait, as soon as the decoding ends. Called
// before every front-end draw; a screen past the main menu waits.
void    assets_FinishDeferred(bool wait);
void    frontend_Free();    // every list and texture made here, the gallery's too; safe twice
