// sheets.h — where every piece of the front end's sheets lies, in sheet
// pixels, and the sheets' sizes. The loader cuts its display lists from
// these rectangles and the content generator paints the pieces into them,
// so the two always agree.
#pragma once

struct SheetRect { float x, y, w, h; };

// ---- "Content/Screens/scr_01_global.png" -----------------------------------
namespace GlobalSheet {
constexpr float W = 1680, H = 2340;
// Nine 66x67 button glyphs in one column: controller, joystick, keyboard,
// each confirm, back, alt (rows 660 + 68 k).
constexpr float GLYPH_X = 0, GLYPH_Y0 = 660, GLYPH_PITCH = 68, GLYPH_W = 66, GLYPH_H = 67;
constexpr SheetRect newMarker = { 1040, 1060, 46, 24 };
constexpr SheetRect bonusStamp = { 1100, 1060, 166, 22 };
constexpr SheetRect pauseFrame = { 0, 0, 384, 341 };
// Pause row labels 0..4 and the wide Quit label (5); their highlights.
constexpr float PAUSE_LABEL_X = 400, PAUSE_HIGHLIGHT_X = 710, PAUSE_LABEL_PITCH = 30;
constexpr float PAUSE_LABEL_W = 300, PAUSE_LABEL_H = 29;
// Prompt panels, all drawn at (PROMPT_X, PROMPT_Y) except the continue prompt.
constexpr SheetRect mainQuitPrompt = { 400, 200, 620, 260 };
constexpr SheetRect pauseQuitPrompt = { 400, 470, 620, 260 };
constexpr SheetRect pauseQuitKeepPrompt = { 400, 740, 620, 260 };
constexpr SheetRect restartWarning = { 400, 1010, 620, 260 };
constexpr SheetRect resetPrompt = { 1040, 0, 620, 260 };
constexpr SheetRect continuePrompt = { 1040, 270, 620, 350 };
// The Quit page of the main menu: the Play page with this piece over its picture.
constexpr SheetRect quitPicture = { 1040, 640, 600, 400 };
// The credits' logos: the video library, the sound library, the maker.
constexpr SheetRect creditLogos[3] = { { 0, 1300, 169, 171 }, { 180, 1300, 259, 116 }, { 450, 1300, 406, 310 } };
// The leaderboards' page, over the whole view, below the logos.
constexpr SheetRect boardPage = { 0, 1620, 1280, 720 };
}
constexpr float PROMPT_X = 330, PROMPT_Y = 200;             // glyphs at (409, 368) and (693, 368)
constexpr float CONTINUE_PROMPT_X = 330, CONTINUE_PROMPT_Y = 150;
constexpr float QUIT_PICTURE_X = 340, QUIT_PICTURE_Y = 130;
constexpr float PAUSE_FRAME_X = 448, PAUSE_FRAME_Y = 207;
constexpr float PAUSE_LABEL_SCREEN_X = 536, PAUSE_LABEL_SCREEN_Y0 = 318, PAUSE_LABEL_SCREEN_PITCH = 38;

// ---- "Content/Screens/scr_02_main.png" -------------------------------------
namespace MainSheet {
constexpr float W = 2560, H = 1760;
// Full-screen pages with Play, Extras and Options selected (Quit is composed).
constexpr SheetRect pages[3] = { { 0, 0, 1280, 720 }, { 1280, 0, 1280, 720 }, { 0, 720, 1280, 720 } };
constexpr SheetRect itemHighlights[4] = {
    { 1280, 720, 150, 70 }, { 1440, 720, 210, 70 }, { 1660, 720, 225, 70 }, { 1895, 720, 150, 70 } };
constexpr SheetRect difficultyPanels[2] = { { 1280, 800, 1000, 360 }, { 1280, 1170, 1000, 360 } };
constexpr SheetRect difficultyHighlights[2] = { { 0, 1440, 450, 300 }, { 460, 1440, 450, 300 } };
constexpr SheetRect optionsMarker = { 920, 1440, 56, 56 };
}
constexpr float MAIN_ITEM_X[4] = { 285, 437, 654, 886 };
constexpr float MAIN_ITEM_Y = 546;
constexpr float DIFFICULTY_PANEL_X = 140, DIFFICULTY_PANEL_Y = 160;
constexpr float DIFFICULTY_HIGHLIGHT_X[2] = { 167, 661 };
constexpr float DIFFICULTY_HIGHLIGHT_Y = 188;

// ---- "Content/Screens/scr_03_selection.png" --------------------------------
namespace SelectSheet {
constexpr float W = 4000, H = 2760;
// Entry pictures 0..11, 596x720 each, four to a row.
constexpr float ENTRY_W = 596, ENTRY_H = 720;
constexpr SheetRect backgrounds[2] = { { 2384, 0, 684, 1440 }, { 3068, 0, 684, 1440 } };   // normal, novice
// Level titles 1..11 and their highlights, 42 apart.
constexpr float LABEL_X = 2384, LABEL_HIGHLIGHT_X = 2690, LABEL_Y0 = 1440, LABEL_PITCH = 42;
constexpr float LABEL_W = 260, LABEL_H = 40;
// Chapter headings (levels 2..4, 5..7, 8..10, 11) and difficulty headings (normal, novice).
constexpr float HEADING_X = 2996, HEADING_Y0 = 1440, HEADING_PITCH = 46, HEADING_W = 300, HEADING_H = 44;
constexpr SheetRect difficultyHeadings[2] = { { 2996, 1630, 300, 44 }, { 2996, 1676, 300, 44 } };
constexpr SheetRect markerLarge = { 3500, 1700, 101, 39 };
constexpr SheetRect markerSmall = { 3610, 1700, 38, 39 };
constexpr SheetRect newMarker = { 3660, 1700, 46, 24 };
constexpr float BACK_GLYPH_X = 2996, BACK_GLYPH_Y0 = 1730, BACK_GLYPH_PITCH = 43, BACK_GLYPH_W = 89, BACK_GLYPH_H = 41;
constexpr SheetRect rulePixel = { 3092, 1732, 1, 1 };      // inside a solid 6x6 block at (3090, 1730)
constexpr SheetRect recordPanel = { 2384, 1906, 563, 178 };
constexpr SheetRect novicePanel = { 2950, 1906, 563, 178 };
// Tutorial cards 0..10, 27 high, 29 apart, left-aligned.
constexpr float CARD_X = 3304, CARD_Y0 = 1440, CARD_PITCH = 29, CARD_H = 27;
constexpr SheetRect stripBackdrop = { 3500, 1440, 386, 50 };
constexpr SheetRect stripFrame = { 3500, 1500, 500, 84 };
constexpr SheetRect arrowLeft = { 3500, 1600, 24, 48 };
constexpr SheetRect arrowRight = { 3530, 1600, 24, 48 };
// The leaderboards' pieces, below the entry pictures. The strips are the
// page's own top and bottom, cut from the same painting.
constexpr SheetRect boardTopStrip = { 0, 2160, 1280, 186 };
constexpr SheetRect boardBottomStrip = { 0, 2350, 1280, 57 };
constexpr float BOARD_BAND_X = 0, BOARD_BAND_Y0 = 2412, BOARD_BAND_PITCH = 26, BOARD_BAND_W = 527, BOARD_BAND_H = 24;   // own, even, odd
constexpr SheetRect boardCursor = { 0, 2492, 527, 38 };
constexpr SheetRect boardReplayMark = { 540, 2412, 17, 16 };
constexpr SheetRect boardDot = { 570, 2412, 8, 8 };
constexpr SheetRect boardArrowUp = { 600, 2412, 106, 31 };
constexpr SheetRect boardArrowDown = { 600, 2448, 106, 31 };
constexpr SheetRect boardHint = { 720, 2412, 142, 70 };
constexpr float BOARD_FILTER_X = 0, BOARD_FILTER_Y0 = 2540, BOARD_FILTER_PITCH = 62, BOARD_FILTER_W = 360, BOARD_FILTER_H = 58;
constexpr SheetRect boardLoading = { 370, 2540, 492, 151 };
constexpr SheetRect boardOffline = { 870, 2540, 492, 151 };
// Level titles 1..16, eight to a column.
constexpr float BOARD_TITLE_X0 = 1400, BOARD_TITLE_PITCH_X = 710, BOARD_TITLE_Y0 = 2160, BOARD_TITLE_PITCH_Y = 72;
constexpr float BOARD_TITLE_W = 700, BOARD_TITLE_H = 70;
constexpr SheetRect boardHeadings[2] = { { 2830, 2160, 360, 44 }, { 2830, 2208, 360, 44 } };   // high scores, best times
}
constexpr float SELECT_ENTRY_X = 684, SELECT_ENTRY_Y = 0;
constexpr float SELECT_RULE_W = SELECT_ENTRY_X - 72 - 24;   // the rules stop short of the entry picture
constexpr float SELECT_LABEL_X = 352;               // the selected title moves 68 right, past the large marker
constexpr float SELECT_HEADING_X = 60;
constexpr float SELECT_HEADING_Y[4] = { 452, 692, 933, 1181 };
constexpr float SELECT_DIFFICULTY_HEADING_X = 60, SELECT_DIFFICULTY_HEADING_Y = 98;
constexpr float SELECT_TUT_ROW_X = 80;              // the strip's row label is part of the background
constexpr float SELECT_TUT_NEW_X = 250, SELECT_TUT_NEW_Y = 190;
constexpr float STRIP_BACKDROP_X = 795, STRIP_BACKDROP_Y = 258;
constexpr float STRIP_FRAME_X = 780, STRIP_FRAME_Y = 241;
constexpr float BOARD_ARROW_X = 588;              // both arrows, in the gap between the columns
constexpr float BOARD_PANEL_X = 394, BOARD_PANEL_Y = 285;   // loading and no-connection panels
constexpr float BOARD_FILTER_SCREEN_X = 460, BOARD_FILTER_SCREEN_Y = 116;
constexpr float BOARD_HINT_SCREEN_X = 569, BOARD_HINT_SCREEN_Y = 390;
constexpr float BOARD_TITLE_SCREEN_X = 290, BOARD_TITLE_SCREEN_Y = 26;
constexpr float BOARD_HEADING_SCREEN_X[2] = { 70, 850 }, BOARD_HEADING_SCREEN_Y = 128;
constexpr float BOARD_RULE_X = 57, BOARD_RULE_Y = 104, BOARD_RULE_W = 1167;
constexpr float STRIP_CARD_WIDTH[11] = { 169, 159, 145, 181, 173, 98, 119, 166, 190, 164, 169 };

// ---- "Content/Screens/scr_05_options.png" ----------------------------------
namespace OptionsSheet {
constexpr float W = 1700, H = 770;
constexpr float ICON = 48;                          // icon n at (n % 26 x 48, n / 26 x 48)
constexpr float DEVICE_GLYPH_Y = 192;               // glyph padKind x 3 + n at (index x 48, 192)
constexpr SheetRect arrowLeft = { 0, 250, 24, 40 };
constexpr SheetRect arrowRight = { 30, 250, 24, 40 };
constexpr SheetRect entryArrow = { 60, 250, 40, 40 };
constexpr SheetRect onLabel = { 110, 250, 40, 30 };
constexpr SheetRect offLabel = { 160, 250, 48, 30 };
constexpr SheetRect barPixel = { 252, 262, 1, 1 };       // inside a solid 8x8 block at (248, 258)
constexpr SheetRect controlsPanels[3] = { { 0, 300, 560, 460 }, { 565, 300, 560, 460 }, { 1130, 300, 560, 460 } };
// Controls screen: the pad's movement and camera source names (left stick,
// d-pad, right stick), the picture asking for a key or button, and the row
// markers (pad rows and the defaults rows; key rows).
constexpr SheetRect sourceLabels[3] = { { 1250, 0, 120, 34 }, { 1250, 36, 92, 34 }, { 1250, 72, 124, 34 } };
constexpr SheetRect capturePrompt = { 1400, 0, 66, 48 };
constexpr SheetRect padRowMarker = { 440, 192, 450, 56 };
constexpr SheetRect keyRowMarker = { 900, 192, 355, 56 };
}
constexpr float CONTROLS_PANEL_X = 648, CONTROLS_PANEL_Y = 117;
constexpr float OPTIONS_ROW_Y0 = 114, OPTIONS_ROW_PITCH = 61, OPTIONS_ROW_GAP = 28;   // the gap from row 5 on

// ---- "Content/Screens/scr_06_optionsback.jpg" -------------------------------
// Four 1280x720 pages: the options page, the controls page with the pad
// column, the controls page for the keyboard alone; the fourth is free.
namespace OptionsBack {
constexpr float W = 2560, H = 1440;
constexpr SheetRect optionsPage = { 0, 0, 1280, 720 };
constexpr SheetRect controlsPadPage = { 1280, 0, 1280, 720 };
constexpr SheetRect controlsKeyboardPage = { 0, 720, 1280, 720 };
// Blank paper where the pad page has its rumble row, for a pad without rumble.
constexpr SheetRect rumblePatch = { 93, 1233, 345, 50 };
constexpr float RUMBLE_PATCH_X = 93, RUMBLE_PATCH_Y = 513;
}

// ---- "Content/Screens/scr_09_video.png" ------------------------------------
// The video options: its page, the lit caption of each row, the value
// labels and the keep-or-revert panel. The rows lie 61 apart from y 114,
// as the options' rows do.
namespace VideoSheet {
constexpr float W = 1700, H = 1020;
constexpr SheetRect page = { 0, 0, 1280, 720 };
// Lit captions of rows 0..7, drawn in place at (VIDEO_HIGHLIGHT_SCREEN_X, row y + VIDEO_HIGHLIGHT_DY).
constexpr float HIGHLIGHT_X = 1290, HIGHLIGHT_Y0 = 0, HIGHLIGHT_PITCH = 50, HIGHLIGHT_W = 400, HIGHLIGHT_H = 48;
// Value labels, 250x36 each, at origin: fit rule 0..2, effects level 0..2,
// parallax low and high, off, on (VIDEO_LABEL_* order).
constexpr float LABEL_X = 1290, LABEL_Y0 = 410, LABEL_PITCH = 38, LABEL_W = 250, LABEL_H = 36;
constexpr SheetRect keepPanel = { 0, 730, 620, 280 };
}
enum {
    VIDEO_LABEL_FIT0 = 0, VIDEO_LABEL_SHADER0 = 3, VIDEO_LABEL_PARALLAX_LOW = 6, VIDEO_LABEL_PARALLAX_HIGH = 7,
    VIDEO_LABEL_OFF = 8, VIDEO_LABEL_ON = 9, VIDEO_LABELS = 10,
};
constexpr float VIDEO_HIGHLIGHT_SCREEN_X = 96, VIDEO_HIGHLIGHT_DY = 4;
constexpr float VIDEO_CAPTION_X = 100, VIDEO_CAPTION_BASELINE_DY = 38;   // caption baselines below each row's y
// Where each value label is drawn (x; the row gives y) and where, on the
// screen, it centres its word: between the arrows of its row.
constexpr float VIDEO_LABEL_SCREEN_X[VIDEO_LABELS] = { 272, 279, 263, 420, 395, 415, 395, 415, 444, 452 };
constexpr float VIDEO_LABEL_CENTRE_X[VIDEO_LABELS] = { 390, 390, 390, 456, 456, 456, 456, 456, 480, 480 };
// The panel covers the rows it stands over whole, from the fit rule's down.
constexpr float VIDEO_KEEP_PANEL_X = 330, VIDEO_KEEP_PANEL_Y = 180;   // glyphs at (409, 368), (693, 368); seconds at x 776, y 326

// ---- "Content/Screens/scr_04_extra.png" ------------------------------------
namespace ExtrasSheet {
constexpr float W = 3400, H = 2400;
constexpr SheetRect page = { 0, 0, 1280, 720 };
// The tab bar carries all five tab names in faded ink; the lit label of the
// current tab is drawn over its name at (TAB_SCREEN_X[t], 84).
constexpr SheetRect tabBar = { 0, 720, 1280, 152 };
constexpr float TAB_Y = 880, TAB_H = 44;
constexpr float TAB_X[5] = { 0, 200, 300, 480, 665 };
constexpr float TAB_W[5] = { 190, 92, 170, 175, 130 };
constexpr float TAB_SCREEN_X[5] = { 128, 410, 591, 854, 1027 }, TAB_SCREEN_Y = 84;
// Right-hand panels: guest pages 0..4, then hint pages 0..2, three to a row.
constexpr float PANEL_X0 = 1700, PANEL_PITCH = 570, PANEL_W = 560, PANEL_H = 560;
constexpr float PORTRAIT_X0 = 0, PORTRAIT_Y = 930, PORTRAIT_PITCH = 250, PORTRAIT_W = 248, PORTRAIT_H = 217;
constexpr SheetRect envelope = { 0, 1150, 270, 242 };
constexpr SheetRect lockPiece = { 280, 1150, 130, 133 };
constexpr SheetRect lockCreditPiece = { 420, 1150, 130, 133 };
constexpr SheetRect badgeBlank = { 560, 1150, 96, 96 };
constexpr SheetRect highlight = { 670, 1150, 270, 242 };
constexpr SheetRect arrowUp = { 950, 1150, 60, 30 };
constexpr SheetRect arrowDown = { 950, 1190, 60, 30 };
constexpr SheetRect rulePixel = { 952, 1232, 1, 1 };     // inside a solid 8x8 block at (950, 1230)
constexpr SheetRect keyPlate = { 1020, 1150, 120, 120 };  // behind the key count, centred on it
constexpr SheetRect creditPlate = { 1150, 1150, 120, 120 };   // behind the artwork credits
// Cut-scene pictures 0..7, four to a row.
constexpr float CUT_X0 = 0, CUT_Y0 = 1400, CUT_PITCH_X = 410, CUT_PITCH_Y = 250, CUT_W = 400, CUT_H = 240;
// The pages' hint strips under the tab bar and along the bottom edge.
constexpr SheetRect hintStripTop = { 1700, 1710, 1280, 40 };
constexpr SheetRect hintStripBottom = { 1700, 1760, 1280, 40 };
// The gallery viewer's caption panel, drawn at (CAPTION_X, CAPTION_Y).
constexpr SheetRect captionPanel = { 1700, 1800, 640, 100 };
// Gallery thumbnails 0..18 in one row; previews ten to a row.
constexpr float THUMB_X0 = 0, THUMB_Y = 1900, THUMB_PITCH = 114, THUMB_W = 112, THUMB_H = 110;
constexpr float PREVIEW_X0 = 0, PREVIEW_Y0 = 2020, PREVIEW_PITCH_X = 326, PREVIEW_PITCH_Y = 186;
constexpr float PREVIEW_W = 320, PREVIEW_H = 180;
}
constexpr float EXTRAS_PANEL_X = 660, EXTRAS_PANEL_Y = 130;
constexpr float CAPTION_X = 90, CAPTION_Y = 66;

// ---- other pictures ---------------------------------------------------------
// Help pages: 1280 x 882 JPEGs; the page is the top 1280 x 720 and the
// arrows (44x162) sit below it, left then right.
constexpr float HELP_W = 1280, HELP_H = 882;
constexpr SheetRect helpArrowLeft = { 0, 720, 44, 162 };
constexpr SheetRect helpArrowRight = { 44, 720, 44, 162 };
constexpr float HELP_ARROW_LEFT_X = 24, HELP_ARROW_RIGHT_X = 1212, HELP_ARROW_Y = 279;
// Rank pictures RANK_S..RANK_D: 436x128 from rows 1 + 129 k.
constexpr float RANKS_W = 440, RANKS_H = 648;
constexpr float RANK_X = 146, RANK_Y = 533;
// Results banners (tutorial, artwork, guest key), 1280x150 each, drawn at (0, 139).
constexpr float BANNER_W = 1280, BANNER_H = 450, BANNER_ROW = 150;
