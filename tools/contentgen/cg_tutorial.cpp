// cg_tutorial.cpp — the lessons' atlas, "Content/Screens/tutorial.png":
// the captions (the large pages of the intro and the closings, the hints of
// the demonstrations and tries), the lesson pictures and the 70 icons (the
// keys as the options sheet numbers them, the pad buttons, and the stick
// directions). The lesson maps are level sources like every other level's.
#include <cstdio>
#include <cstring>

#include "cg_image.h"
#include "cg_text.h"
#include "contentgen.h"

namespace {

// Draws one 2048 by 2752 picture cell by cell and saves it as a PNG. The entry function opens the
// fonts, makes a canvas and calls one drawing routine per cell, whose contents are placed relative
// to the cell's top left corner. Cells abut without overlapping, so the drawing order between them
// is free, but a cell that grows needs its neighbours moved and the reader of the atlas changed to
// match. The fonts have to be open before any text is drawn.
const int W = 2048, H = 2752;   // the game's TUT_ATLAS_W x TUT_ATLAS_H
const CgColor inkDeep = { 0.102f, 0.075f, 0.063f, 1.0f };
const CgColor inkText = { 0.180f, 0.169f, 0.137f, 1.0f };

// Backdrop of a cell. The fills stay at least 2 pixels inside the given box, so neighbouring
// panels never touch. The shadow goes first and shows as a 2 pixel strip along the right and
// bottom; alpha scales all the fills together.
void cg_Panel(CgCanvas *c, float x, float y, float w, float h, float alpha)
{
    cg_FillRect(c, x + 4, y + 6, x + w - 2, y + h - 2, cg_WithAlpha(cgInk, 0.45f * alpha));
    cg_FillRect(c, x + 2, y + 2, x + w - 4, y + h - 4, cg_WithAlpha(cgParchment, alpha));
    cg_FillRect(c, x + 2, y + 2, x + w - 4, y + 5, cg_WithAlpha(cgCrimson, alpha));
    cg_FillRect(c, x + 2, y + h - 7, x + w - 4, y + h - 4, cg_WithAlpha(cgCrimson, alpha));
}

// The big pages: a title and up to three lines, on parchment.
struct Page { const char *title, *lines[3]; };
// Each row spells out three line strings, empty ones included, because cg_PageCaption looks at the
// first character of each without a null test.
const Page pages[14] = {
    { "The lessons", { "Each lesson shows a move first, then it is your turn.",
                       "Watch the heroine, then do as she did.", "Pause skips the showing." } },
    { "The strike", { "Strike from the ground, facing your foe:", "a direction and attack together.", "" } },
    { "The down kick", { "Attack with no direction kicks low", "and sends a foe flying.", "" } },
    { "The side kick", { "Hold attack with no direction", "and the kick throws a foe up high.", "" } },
    { "Ducking", { "Hold down when a strike comes:", "it passes over you.", "" } },
    { "Strikes in the air", { "Throw a foe up, jump after it,", "and strike while the world slows.", "" } },
    { "The dash attack", { "Run, and strike at a full run:", "the swing hits far harder.", "" } },
    { "Keep your distance", { "A dash needs room: back away", "and run in again.", "" } },
    { "Blood bubbles", { "Bubbles fill the blood meter.", "A full meter doubles your points.", "" } },
    { "Save spots", { "Stand still with a full meter", "to place a save spot: you return there.", "" } },
    { "The up attack", { "Hold up and attack", "to strike a falling foe.", "" } },
    { "The plunge", { "In the air, hold down and attack:", "a charged plunge breaks any guard.", "" } },
    { "The slide", { "Run and hold down to slide", "and knock a foe off its feet.", "" } },
    { "The bomber", { "Send a bomber up, strike it in the air,", "and stay clear of its blast.", "" } },
};

// Finds its own cell from i: cells 180 pixels high are stacked from the top, so page 13 starts at
// 2340 and the stack ends at 2520.
void cg_PageCaption(CgCanvas *c, int i)
{
    float x = 0, y = 180.0f * i, w = 989, h = 180;
    cg_Panel(c, x, y, w, h, 0.96f);
    cg_TextCentred(c, pages[i].title, x + w * 0.5f, y + 50, 38, CG_BOLD, cgBlood);
    // Baselines fall 92, 124 and 156 below the cell's top; an empty line is skipped.
    for (int l = 0; l < 3; l++)
        if (pages[i].lines[l][0]) cg_TextCentred(c, pages[i].lines[l], x + w * 0.5f, y + 92 + 32.0f * l, 26, CG_REGULAR, inkText);
}

// The hints: one or two lines; the icons the overlay adds sit in the gaps
// the layout leaves at the offsets the game draws them.
struct Hint { const char *a; float ax, ay; const char *b; float bx, by; bool panel; };
// The first 14 entries are blanks standing for the big pages, so the index is the caption number
// itself. Offsets give a string's start and baseline from the cell's corner: caption 19 puts its
// words at 20 and 240 on one baseline.
const Hint hints[42] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 14 */ { "Ouch! Hold down to duck", 20, 60, "under its strike.", 20, 100, true },
    /* 15 */ { "That was the side kick:", 20, 60, "let go of every direction.", 20, 100, true },
    /* 16 */ { "Not the down kick", 20, 60, "this time.", 20, 100, true },
    /* 17 */ { "Strike it in the air,", 20, 60, "not from the ground.", 20, 100, true },
    /* 18 */ { "Stay on the ground:", 20, 50, "strike with", 20, 95, true },
    /* 19 */ { "Hold", 20, 95, "and", 240, 95, true },
    /* 20 */ { "No direction this time:", 20, 60, "just attack.", 20, 100, true },
    /* 21 */ { "Run further", 20, 60, "before you swing.", 20, 100, true },
    /* 22 */ { "Swing while", 20, 60, "you dash!", 20, 100, true },
    /* 23 */ { "Not quite.", 20, 60, "Watch once more.", 20, 100, true },
    /* 24 */ { "Good!", 20, 85, "", 0, 0, true },
    /* 25 */ { "Well done!", 20, 85, "", 0, 0, true },
    /* 26 */ { "Go right and hold", 20, 78, "", 0, 0, true },
    /* 27 */ { "Watch closely.", 20, 85, "", 0, 0, true },
    /* 28 */ { "", 0, 0, "", 0, 0, false },   // drawn over caption 34
    /* 29 */ { "Walk through", 20, 60, "the blood bubbles.", 20, 100, true },
    /* 30 */ { "Jump after it!", 20, 80, "", 0, 0, true },
    /* 31 */ { "Hold attack", 20, 95, "", 0, 0, true },
    /* 32 */ { "Your turn!", 20, 85, "", 0, 0, true },
    /* 33 */ { "Run at it", 20, 50, "and strike", 20, 95, true },
    /* 34 */ { "In the air, hold", 20, 50, "and press", 20, 95, true },
    /* 35 */ { "Keep going.", 20, 85, "", 0, 0, true },
    /* 36 */ { "Now stand still", 20, 60, "to place a save spot.", 20, 100, true },
    /* 37 */ { "Press", 20, 95, "", 0, 0, true },
    /* 38 */ { "Strike:", 20, 80, "", 0, 0, true },
    /* 39 */ { "Too close!", 20, 60, "Back off and run in.", 20, 100, true },
    /* 40 */ { "Try again.", 20, 85, "", 0, 0, true },
    /* 41 */ { "Almost.", 20, 85, "", 0, 0, true },
};

// Cells are 464 by 140. Either string may be null or empty; caption 28 has neither text nor panel,
// so apart from its strip below, its cell is left unpainted.
void cg_HintCaption(CgCanvas *c, int i, float x, float y)
{
    const Hint &h = hints[i];
    if (h.panel) cg_Panel(c, x, y, 464, 140, 0.9f);
    if (h.a && h.a[0]) cg_Text(c, h.a, x + h.ax, y + h.ay, 30, CG_BOLD, inkDeep);
    if (h.b && h.b[0]) cg_Text(c, h.b, x + h.bx, y + h.by, 28, CG_REGULAR, inkText);
    if (i == 28) {   // the plunge: down instead of up, named under the panel
        // Cell 28 starts at (989, 1960), so in the atlas this strip runs from 1289 to 1439 across
        // and 2072 to 2096 down.
        cg_FillRect(c, x + 300, y + 112, x + 450, y + 136, cg_WithAlpha(cgBlood, 0.9f));
        cg_Text(c, "charge!", x + 320, y + 131, 22, CG_BOLD, cgBone);
    }
}

const char *const lessonTitles[11] = {
    "The strike", "Down kick", "Side kick", "Air strikes", "Dash attack", "Ducking",
    "Save spots", "Up attack", "The plunge", "The slide", "The bomber",
};

// Fills a 273 by 131 cell. i counts from 0 while the printed number counts from 1, and i also
// indexes lessonTitles, so it must stay below 11.
void cg_LessonPicture(CgCanvas *c, int i, float x, float y)
{
    cg_Panel(c, x, y, 273, 131, 0.92f);
    char num[32];
    snprintf(num, sizeof num, "Lesson %d", i + 1);
    cg_TextCentred(c, num, x + 136, y + 48, 24, CG_REGULAR, inkText);
    cg_TextCentred(c, lessonTitles[i], x + 136, y + 92, 32, CG_BOLD, cgBlood);
}

// The key pictures in the order the key table numbers them (as the options sheet).
const char *const keyNames[61] = {
    "A", "+", "B", "C", "D", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "Del", "/", "v", "E", "End",
    "Enter", "Esc", "F", "G", "H", "Home", "I", "Ins", "J", "K", "L", "<", "Alt", "Ctrl", "Shift", "M", "*", "N",
    "O", "P", "PgDn", "PgUp", "Q", "R", ">", "RAlt", "RCtl", "RShf", "S", "Space", "-", "T", "Tab", "U", "^", "V",
    "W", "X", "Y", "Z",
};

// Builds a triangle from the unit direction and its perpendicular. With dir 0 and size 11 the tip
// is 11 above the centre and the base 6.6 below it, reaching 9.9 to either side.
void cg_Arrow(CgCanvas *c, float cx, float cy, int dir, float size, CgColor col)
{
    const float dx[4] = { 0, 0, -1, 1 }, dy[4] = { -1, 1, 0, 0 };   // up, down, left, right
    float tri[6] = {
        cx + dx[dir] * size, cy + dy[dir] * size,
        cx - dx[dir] * size * 0.6f + dy[dir] * size * 0.9f, cy - dy[dir] * size * 0.6f + dx[dir] * size * 0.9f,
        cx - dx[dir] * size * 0.6f - dy[dir] * size * 0.9f, cy - dy[dir] * size * 0.6f - dx[dir] * size * 0.9f,
    };
    cg_Polygon(c, tri, 3, col);
}

// n indexes keyNames, so it runs from 0 to 60. The dark body reaches 5 pixels below the pale face
// like the front of a raised key, and the shadow ends at 47 to stay inside the 48 pixel cell.
void cg_KeyIcon(CgCanvas *c, float x, float y, int n)
{
    cg_FillRect(c, x + 3, y + 5, x + 47, y + 47, cg_WithAlpha(cgInk, 0.6f));
    cg_FillRect(c, x + 1, y + 1, x + 45, y + 43, inkDeep);
    cg_FillRect(c, x + 4, y + 4, x + 42, y + 38, cgBone);
    // These are the places of the up, down, left and right signs in keyNames, drawn as triangles;
    // the capital V at 56 is an ordinary letter key.
    int arrow = n == 55 ? 0 : n == 18 ? 1 : n == 32 ? 2 : n == 45 ? 3 : -1;
    if (arrow >= 0) {
        cg_Arrow(c, x + 23, y + 21, arrow, 11, inkDeep);
        return;
    }
    size_t len = strlen(keyNames[n]);
    // Longer names get smaller type to fit the face: E is drawn at 22, Esc at 15 and Enter at 11.
    cg_TextInBox(c, keyNames[n], x + 4, y + 4, 38, 34, len <= 1 ? 22.0f : len <= 3 ? 15.0f : 11.0f, CG_BOLD, inkDeep);
}

// Icons 61..66 the pad's buttons; 67..69 the stick pushed down, up, right.
void cg_PadIcon(CgCanvas *c, float x, float y, int n)
{
    if (n <= 66) {
        static const char *const names[6] = { "A", "B", "X", "Y", "Back", "Home" };
        cg_Disc(c, x + 25, y + 26, 21, cg_WithAlpha(cgInk, 0.6f));
        cg_Disc(c, x + 24, y + 23, 21, inkDeep);
        cg_Disc(c, x + 24, y + 23, 18, cgBlood);
        cg_TextInBox(c, names[n - 61], x + 3, y + 2, 42, 42, strlen(names[n - 61]) > 1 ? 11.0f : 22.0f, CG_BOLD, cgBone);
        return;
    }
    cg_Disc(c, x + 24, y + 24, 21, inkDeep);
    cg_Disc(c, x + 24, y + 24, 17, cgSoot);
    // 67 gives down, 68 up and 69 right; the value indexes ox and oy and is also cg_Arrow's
    // direction.
    int dir = n == 67 ? 1 : n == 68 ? 0 : 3;
    const float ox[4] = { 0, 0, -1, 1 }, oy[4] = { -1, 1, 0, 0 };
    // The cap is pushed 6 pixels off centre. The arrow sits 15 out with size 6, so its tip lands
    // at 21, on the rim of the outer disc.
    cg_Disc(c, x + 24 + ox[dir] * 6, y + 24 + oy[dir] * 6, 10, cgBone);
    cg_Arrow(c, x + 24 + ox[dir] * 15, y + 24 + oy[dir] * 15, dir, 6, cgCrimson);
}

}  // namespace

bool cg_TutorialArt()
{
    if (!cg_TextInit()) return false;
    CgCanvas c;
    if (!cg_CanvasInit(&c, W, H)) {
        cg_TextDone();
        return false;
    }
    for (int i = 0; i < 14; i++) cg_PageCaption(&c, i);
    // A column right of the pages: 18 cells of 140 end at 2520, level with them.
    for (int i = 14; i < 32; i++) cg_HintCaption(&c, i, 989, 140.0f * (i - 14));
    // This column starts at 989 + 464 = 1453. Its ten hints end at 1400, leaving the lower part
    // for lesson pictures.
    for (int i = 32; i < 42; i++) cg_HintCaption(&c, i, 1453, 140.0f * (i - 32));
    for (int i = 0; i < 7; i++) cg_LessonPicture(&c, i, 273.0f * i, 2520);
    // Stacked upwards from 2389, so lesson 8 is lowest and lesson 11, at 1996, stays clear of the
    // hints above.
    for (int i = 7; i < 11; i++) cg_LessonPicture(&c, i, 1453, 2389.0f - 131.0f * (i - 7));
    // Two rows of 48 pixel cells: icon 37 ends the first at x 1776 and icon 38 starts the second
    // at x 0. The second row ends at 2747, inside the canvas.
    for (int i = 0; i < 70; i++) {
        float x = i < 38 ? 48.0f * i : 48.0f * (i - 38);
        float y = i < 38 ? 2651.0f : 2699.0f;
        if (i < 61) cg_KeyIcon(&c, x, y, i);
        else cg_PadIcon(&c, x, y, i);
    }
    // The result is held so that canvas and fonts are released whether or not saving worked.
    bool ok = cg_SavePng("Content/Screens/tutorial.png", &c);
    cg_CanvasFree(&c);
    cg_TextDone();
    return ok;
}
