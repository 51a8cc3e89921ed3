// cg_labels.cpp — the label atlas "Content/labels.png" (43 small pictures:
// words, arrows, digits, signs and graveyard trinkets, at the rectangles the
// game cuts them from) and one label file per level, from the "labels"
// sections of the level sources (see levels/README.txt).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cg_image.h"
#include "contentgen.h"
#include "runtime/bytes.h"

#ifndef QG_LEVEL_SOURCE_DIR
// This path is relative, so without a build-supplied value the sources are found only when the
// tool runs from the directory that holds tools/.
#define QG_LEVEL_SOURCE_DIR "tools/contentgen/levels"
#endif

namespace {

const int ATLAS_W = 144, ATLAS_H = 96;
// cg_Downsample needs the large canvas to be a whole multiple of the small one. Letters follow a
// change of this value through dot(), but picture() uses many fixed offsets in drawing units, such
// as 18 for 4.5 atlas pixels, and those would need redrawing.
const int SCALE = 4;               // drawn at four times the size, then shrunk
// Counted in map cells, not pixels: readLabels adds them to a marker's column and row before
// multiplying by 32.
const int MARGIN_X = 56, MARGIN_Y = 32;   // the rock the level generator puts around every map

// A label's index in the table, not its name, is the type number stored in the label files. The
// word also picks the drawing route: non-null goes to drawWord, null to arrow or picture.
struct LabelKind {
    const char *name;              // as the level sources write it
    int x, y, w, h;                // atlas rectangle
    const char *word;              // drawn as pixel letters, or null for a picture
};

// The order is part of the output format, since the index is written as the type; inserting or
// moving an entry renumbers the labels after it. The four arrows must stay at 1 to 4 in the order
// right, left, up, down, because writeAtlas turns the index into a direction. The count 43 is
// repeated in the loops of writeAtlas and readLabels.
const LabelKind labelKinds[43] = {
    { "hop", 1, 9, 11, 7, "HOP" },        { "arrow_right", 33, 1, 7, 7, nullptr },
    { "arrow_left", 41, 1, 7, 7, nullptr }, { "arrow_up", 49, 1, 7, 7, nullptr },
    { "arrow_down", 57, 1, 7, 7, nullptr }, { "jump", 17, 1, 15, 7, "JUMP" },
    { "dash", 57, 9, 15, 7, "DASH" },     { "slam", 65, 1, 15, 7, "SLAM" },
    { "climb", 122, 1, 19, 7, "CLIMB" },  { "go", 73, 9, 11, 7, "GO!" },
    { "exit", 1, 1, 15, 7, "EXIT" },      { "danger", 13, 9, 27, 7, "DANGER!" },
    { "beware", 81, 1, 28, 7, "BEWARE" }, { "notice", 91, 9, 49, 32, nullptr },
    { "bang", 57, 64, 3, 9, nullptr },    { "0", 1, 65, 6, 6, "0" },
    { "1", 8, 65, 6, 6, "1" },            { "2", 15, 65, 6, 6, "2" },
    { "3", 22, 65, 6, 6, "3" },           { "4", 29, 65, 6, 6, "4" },
    { "5", 36, 65, 6, 6, "5" },           { "6", 43, 65, 6, 6, "6" },
    { "7", 50, 65, 6, 6, "7" },           { "8", 1, 72, 6, 6, "8" },
    { "9", 8, 72, 6, 6, "9" },            { "plus", 15, 72, 6, 6, "+" },
    { "times", 22, 72, 6, 6, "x" },       { "question", 29, 72, 6, 6, "?" },
    { "star", 36, 72, 6, 6, nullptr },    { "skull_small", 43, 72, 6, 6, nullptr },
    { "heart", 50, 72, 6, 6, nullptr },   { "wall", 41, 9, 15, 7, "WALL" },
    { "boo", 110, 1, 11, 7, "BOO" },      { "skull_sign", 1, 17, 29, 21, nullptr },
    { "hand", 31, 17, 29, 21, nullptr },  { "moon", 61, 17, 29, 21, nullptr },
    { "candle", 37, 39, 17, 21, nullptr }, { "scroll", 91, 42, 48, 23, nullptr },
    { "lantern", 1, 39, 16, 25, nullptr }, { "drip", 81, 39, 9, 14, nullptr },
    { "crow", 55, 39, 25, 15, nullptr },  { "grave", 18, 39, 18, 24, nullptr },
    { "banner", 60, 74, 81, 15, nullptr },
};

// 3 x 5 pixel letters, one row a string of three '#' or '.'.
struct Glyph { char ch; const char *rows[5]; };
// Only characters listed here can be drawn, and case matters: 'x' is the times sign while 'X' is
// the letter. A new word in labelKinds may need new glyphs.
const Glyph glyphs[] = {
    { 'A', { ".#.", "#.#", "###", "#.#", "#.#" } }, { 'B', { "##.", "#.#", "##.", "#.#", "##." } },
    { 'C', { ".##", "#..", "#..", "#..", ".##" } }, { 'D', { "##.", "#.#", "#.#", "#.#", "##." } },
    { 'E', { "###", "#..", "##.", "#..", "###" } }, { 'G', { ".##", "#..", "#.#", "#.#", ".##" } },
    { 'H', { "#.#", "#.#", "###", "#.#", "#.#" } }, { 'I', { "###", ".#.", ".#.", ".#.", "###" } },
    { 'J', { "..#", "..#", "..#", "#.#", ".#." } }, { 'L', { "#..", "#..", "#..", "#..", "###" } },
    { 'M', { "#.#", "###", "###", "#.#", "#.#" } }, { 'N', { "##.", "#.#", "#.#", "#.#", "#.#" } },
    { 'O', { ".#.", "#.#", "#.#", "#.#", ".#." } }, { 'P', { "##.", "#.#", "##.", "#..", "#.." } },
    { 'Q', { ".#.", "#.#", "#.#", "##.", ".##" } }, { 'R', { "##.", "#.#", "##.", "#.#", "#.#" } },
    { 'S', { ".##", "#..", ".#.", "..#", "##." } }, { 'T', { "###", ".#.", ".#.", ".#.", ".#." } },
    { 'U', { "#.#", "#.#", "#.#", "#.#", "###" } }, { 'V', { "#.#", "#.#", "#.#", "#.#", ".#." } },
    { 'W', { "#.#", "#.#", "###", "###", "#.#" } }, { 'X', { "#.#", "#.#", ".#.", "#.#", "#.#" } },
    { 'Y', { "#.#", "#.#", ".#.", ".#.", ".#." } }, { '!', { ".#.", ".#.", ".#.", "...", ".#." } },
    { '?', { "##.", "..#", ".#.", "...", ".#." } }, { '+', { "...", ".#.", "###", ".#.", "..." } },
    { 'x', { "...", "#.#", ".#.", "#.#", "..." } }, { '0', { "###", "#.#", "#.#", "#.#", "###" } },
    { '1', { ".#.", "##.", ".#.", ".#.", "###" } }, { '2', { "##.", "..#", ".#.", "#..", "###" } },
    { '3', { "##.", "..#", ".#.", "..#", "##." } }, { '4', { "#.#", "#.#", "###", "..#", "..#" } },
    { '5', { "###", "#..", "##.", "..#", "##." } }, { '6', { ".##", "#..", "###", "#.#", "###" } },
    { '7', { "###", "..#", ".#.", ".#.", ".#." } }, { '8', { "###", "#.#", "###", "#.#", "###" } },
    { '9', { "###", "#.#", "###", "..#", "##." } },
};

// Null means the character has no glyph; drawWord then leaves a blank of one letter's width.
const Glyph *glyphOf(char ch)
{
    for (const Glyph &g : glyphs) {
        if (g.ch == ch) return &g;
    }
    return nullptr;
}

// One atlas pixel (at the drawing scale).
void dot(CgCanvas *c, int x, int y, CgColor col)
{
    // The edges fall on whole drawing pixels, so a dot covers just the 4 x 4 block that
    // cg_Downsample averages into one atlas pixel, which keeps the letters sharp.
    cg_FillRect(c, (float)(x * SCALE), (float)(y * SCALE), (float)((x + 1) * SCALE), (float)((y + 1) * SCALE), col);
}

// Pixel letters centred in a rectangle, each with an ink shadow below right.
void drawWord(CgCanvas *c, const LabelKind &k)
{
    int n = (int)strlen(k.word);
    // Each letter takes 3 pixels plus a gap of 1, with no gap after the last. HOP needs 4 * 3 - 1
    // = 11, the full width of its rectangle.
    int width = 4 * n - 1;
    // Whole-number division rounds the left and top margins down: BEWARE is 23 wide in 28, so it
    // starts 2 pixels in and leaves 3 on the right.
    int x0 = k.x + (k.w - width) / 2, y0 = k.y + (k.h - 5) / 2;
    CgColor ink = cg_WithAlpha(cgInk, 0.85f);
    // The first pass lays down the shadows of the whole word and the second the letters, so bone
    // covers ink wherever the two meet.
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < n; i++) {
            const Glyph *g = glyphOf(k.word[i]);
            if (!g) continue;
            for (int row = 0; row < 5; row++) {
                for (int col = 0; col < 3; col++) {
                    if (g->rows[row][col] != '#') continue;
                    int px = x0 + 4 * i + col, py = y0 + row;
                    if (pass == 0) {
                        // The shadow is clipped to the label's own rectangle so that it can't show
                        // up in a neighbour's cutout. HOP's last column is at x = 11 and its
                        // rectangle ends before 12, so that column casts no shadow. The letters
                        // themselves aren't clipped, so a word must fit its rectangle.
                        if (px + 1 < k.x + k.w && py + 1 < k.y + k.h) dot(c, px + 1, py + 1, ink);
                    } else {
                        dot(c, px, py, cgBone);
                    }
                }
            }
        }
    }
}

// Rectangle corners in drawing units.
struct Box { float x0, y0, x1, y1, w, h; };
Box boxOf(const LabelKind &k)
{
    // Atlas pixels become drawing pixels here: the 7 x 7 arrow at (33, 1) gives the corners (132,
    // 4) and (160, 32).
    float s = (float)SCALE;
    return { k.x * s, k.y * s, (k.x + k.w) * s, (k.y + k.h) * s, k.w * s, k.h * s };
}

// dir is 0 right, 1 left, 2 up, 3 down, matching the order of the arrows in labelKinds.
void arrow(CgCanvas *c, const LabelKind &k, int dir)
{
    Box b = boxOf(k);
    // The shape spans -1 to 1, so the arrow fills 84% of the width: for 7 atlas pixels r is 11.76
    // of a half width of 14.
    float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f, r = b.w * 0.42f;
    // Points of a right-pointing arrow, turned by dir quarter turns.
    const float shape[7][2] = { { -1.0f, -0.3f }, { 0.1f, -0.3f }, { 0.1f, -0.85f }, { 1.0f, 0.0f },
                                { 0.1f, 0.85f },  { 0.1f, 0.3f },  { -1.0f, 0.3f } };
    float xy[14];
    for (int i = 0; i < 7; i++) {
        float u = shape[i][0], v = shape[i][1], x = u, y = v;
        // Left is a mirror image, which equals a half turn because the shape is symmetric about
        // its axis. For the other two the tip (1, 0) goes to (0, -1), which is up since y grows
        // downward, or to (0, 1), which is down.
        if (dir == 1) { x = -u; y = v; }
        if (dir == 2) { x = v; y = -u; }
        if (dir == 3) { x = v; y = u; }
        xy[2 * i] = cx + x * r;
        xy[2 * i + 1] = cy + y * r;
    }
    cg_Polygon(c, xy, 7, cgBone);
}

// Chooses the drawing by the label's name, so renaming a table entry means renaming it here too; a
// name with no branch draws nothing. Within a branch later shapes cover earlier ones, so the order
// of the calls matters. Fractions scale with the rectangle, while plain numbers are drawing
// pixels, four to an atlas pixel.
void picture(CgCanvas *c, const LabelKind &k)
{
    Box b = boxOf(k);
    float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
    const char *n = k.name;
    CgColor wood = cg_Rgb(0x5a3a22, 1.0f), woodDark = cg_Rgb(0x2e1c10, 1.0f);
    if (!strcmp(n, "notice")) {
        cg_FillRect(c, cx - 6, b.y0 + b.h * 0.55f, cx + 6, b.y1, woodDark);
        // The board reaches down to 68% of the height and the post starts at 55%, so painting the
        // board second hides the top of the post.
        cg_FillRect(c, b.x0 + 4, b.y0 + 4, b.x1 - 4, b.y0 + b.h * 0.68f, wood);
        for (int i = 0; i < 4; i++) {
            // The lines lie 18, 36, 54 and 72 below the top, inside a board that ends at about 87.
            // Every second line stops 14 short, like uneven writing.
            float y = b.y0 + 18 + 18 * (float)i;
            cg_Line(c, b.x0 + 18, y, b.x1 - 18 - 14 * (float)(i & 1), y, 3.0f, cgParchment);
        }
    } else if (!strcmp(n, "bang")) {
        cg_FillRect(c, b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y0 + b.h * 0.62f, cgCrimson);
        cg_FillRect(c, b.x0 + 2, b.y1 - 10, b.x1 - 2, b.y1 - 2, cgCrimson);
    } else if (!strcmp(n, "star")) {
        float xy[20];
        for (int i = 0; i < 10; i++) {
            // Ten points, 36 degrees apart, alternate between the outer and inner radius. Starting
            // at minus a quarter turn puts the first tip straight up, because y grows downward.
            float a = -CG_PI * 0.5f + (float)i * CG_PI / 5.0f, r = (i & 1) ? b.w * 0.2f : b.w * 0.48f;
            xy[2 * i] = cx + cg_Cos(a) * r;
            xy[2 * i + 1] = cy + cg_Sin(a) * r;
        }
        cg_Polygon(c, xy, 10, cgGold);
    } else if (!strcmp(n, "skull_small") || !strcmp(n, "skull_sign")) {
        bool big = !strcmp(n, "skull_sign");
        float r = (big ? b.h * 0.3f : b.h * 0.36f);
        // The skull's centre is raised because the jaw reaches 1.25 r below it but the crown only
        // r above.
        float sy = big ? cy - b.h * 0.08f : cy - r * 0.15f;
        if (big) {
            // The crossed bones go first so that the skull covers the place where they meet.
            cg_Line(c, b.x0 + 10, b.y0 + 10, b.x1 - 10, b.y1 - 10, 10.0f, cgBone);
            cg_Line(c, b.x1 - 10, b.y0 + 10, b.x0 + 10, b.y1 - 10, 10.0f, cgBone);
        }
        cg_Disc(c, cx, sy, r, cgBone);
        cg_FillRect(c, cx - r * 0.6f, sy, cx + r * 0.6f, sy + r * 1.25f, cgBone);
        cg_Disc(c, cx - r * 0.4f, sy + r * 0.1f, r * 0.25f, cgInk);
        cg_Disc(c, cx + r * 0.4f, sy + r * 0.1f, r * 0.25f, cgInk);
    } else if (!strcmp(n, "heart")) {
        // The two discs touch at the centre line and span 4 r, which is 96% of the width. The
        // triangle below then joins them into one shape.
        float r = b.w * 0.24f;
        cg_Disc(c, cx - r, cy - r * 0.4f, r, cgCrimson);
        cg_Disc(c, cx + r, cy - r * 0.4f, r, cgCrimson);
        float xy[6] = { cx - 2 * r, cy - r * 0.2f, cx + 2 * r, cy - r * 0.2f, cx, b.y1 - 2 };
        cg_Polygon(c, xy, 3, cgCrimson);
    } else if (!strcmp(n, "hand")) {
        cg_FillRect(c, b.x0 + 8, cy - 10, cx + 6, cy + 22, cgBone);
        cg_FillRect(c, cx, cy - 10, b.x1 - 8, cy + 2, cgBone);
        cg_Disc(c, b.x1 - 12, cy - 4, 6, cgBone);
        // The cuff comes last to cover the left end of the palm, which starts 4 units inside it.
        cg_FillRect(c, b.x0 + 4, cy - 14, b.x0 + 14, cy + 26, cgRust);
    } else if (!strcmp(n, "moon")) {
        cg_Disc(c, cx + 6, cy - 6, b.h * 0.34f, cgParchment);
        // Erasing a second, offset disc leaves a crescent. Only the alpha of the colour counts in
        // this mode. The cut removes anything already drawn under it, so it has to come before
        // later shapes and stay inside this rectangle: it reaches 41.2 above the centre, where the
        // half height is 42.
        c->blend = CG_BLEND_ERASE;
        cg_Disc(c, cx + 22, cy - 16, b.h * 0.3f, cg_WithAlpha(cgInk, 1.0f));
        // The mode is kept in the canvas, so without this reset the labels drawn after the moon
        // would erase instead of paint.
        c->blend = CG_BLEND_OVER;
        cg_Ellipse(c, cx - 10, cy + 22, b.w * 0.32f, 10.0f, 0.0f, cg_Rgb(0x4a4a5a, 0.9f));
    } else if (!strcmp(n, "candle")) {
        cg_FillRect(c, cx - 16, cy - 4, cx + 16, b.y1 - 4, cgParchment);
        cg_Line(c, cx, cy - 4, cx, cy - 14, 3.0f, cgInk);
        // The glow is laid down before the flame, which would otherwise be tinted by it.
        cg_Glow(c, cx, cy - 24, 26.0f, cg_WithAlpha(cgEmber, 0.6f));
        cg_Ellipse(c, cx, cy - 24, 6.0f, 12.0f, 0.0f, cgGold);
    } else if (!strcmp(n, "scroll")) {
        cg_FillRect(c, b.x0 + 14, b.y0 + 12, b.x1 - 14, b.y1 - 12, cgParchment);
        cg_Disc(c, b.x0 + 14, cy, b.h * 0.4f, cg_Rgb(0xc8b890, 1.0f));
        cg_Disc(c, b.x1 - 14, cy, b.h * 0.4f, cg_Rgb(0xc8b890, 1.0f));
        for (int i = 0; i < 3; i++) {
            float y = b.y0 + 28 + 16 * (float)i;
            // The comparison counts as 1 for the last line only, ending it 20 units early like the
            // close of a paragraph.
            cg_Line(c, b.x0 + 34, y, b.x1 - 34 - 20 * (float)(i == 2), y, 3.0f, cgInk);
        }
    } else if (!strcmp(n, "lantern")) {
        cg_Line(c, cx, b.y0 + 2, cx, b.y0 + 14, 3.0f, cgSoot);
        cg_FillRect(c, b.x0 + 10, b.y0 + 14, b.x1 - 10, b.y0 + 22, cgSoot);
        cg_Glow(c, cx, cy + 8, 30.0f, cg_WithAlpha(cgEmber, 0.5f));
        cg_FillRect(c, b.x0 + 14, b.y0 + 22, b.x1 - 14, b.y1 - 14, cg_WithAlpha(cgGold, 0.9f));
        cg_FillRect(c, b.x0 + 10, b.y1 - 14, b.x1 - 10, b.y1 - 6, cgSoot);
    } else if (!strcmp(n, "drip")) {
        cg_Disc(c, cx, b.y1 - b.w * 0.4f, b.w * 0.34f, cgBlood);
        // The base corners lie about 0.304 of the width from the disc's centre, inside its radius
        // of 0.34, so the point runs into the drop without a visible corner.
        float xy[6] = { cx, b.y0 + 2, cx - b.w * 0.3f, b.y1 - b.w * 0.45f, cx + b.w * 0.3f, b.y1 - b.w * 0.45f };
        cg_Polygon(c, xy, 3, cgBlood);
    } else if (!strcmp(n, "crow")) {
        cg_Ellipse(c, cx, cy + 6, b.w * 0.28f, b.h * 0.24f, 0.0f, cgInk);
        cg_Disc(c, cx + b.w * 0.26f, cy - 4, b.h * 0.16f, cgInk);
        float beak[6] = { cx + b.w * 0.32f, cy - 8, cx + b.w * 0.46f, cy - 2, cx + b.w * 0.32f, cy };
        cg_Polygon(c, beak, 3, cgSoot);
        float wing[6] = { cx - b.w * 0.1f, cy, cx - b.w * 0.46f, b.y0 + 4, cx + b.w * 0.1f, cy - 2 };
        cg_Polygon(c, wing, 3, cgInk);
        cg_Disc(c, cx + b.w * 0.28f, cy - 6, 2.0f, cgCrimson);
    } else if (!strcmp(n, "grave")) {
        // A radius of 0.4 of the width leaves 0.1 on either side, the same inset as the slab
        // below, so the round top runs straight into its sides.
        cg_Disc(c, cx, b.y0 + b.w * 0.42f, b.w * 0.4f, cg_Rgb(0x6a6a70, 1.0f));
        cg_FillRect(c, b.x0 + b.w * 0.1f, b.y0 + b.w * 0.42f, b.x1 - b.w * 0.1f, b.y1 - 6, cg_Rgb(0x6a6a70, 1.0f));
        cg_FillRect(c, b.x0, b.y1 - 8, b.x1, b.y1, cgSoot);
        cg_Line(c, cx, b.y0 + 18, cx, b.y0 + 50, 4.0f, cgInk);
        cg_Line(c, cx - 10, b.y0 + 28, cx + 10, b.y0 + 28, 4.0f, cgInk);
    } else if (!strcmp(n, "banner")) {
        cg_FillRect(c, b.x0 + 12, b.y0 + 8, b.x1 - 12, b.y1 - 8, cgBlood);
        float l[6] = { b.x0, b.y0 + 8, b.x0 + 14, cy, b.x0, b.y1 - 8 };
        float r[6] = { b.x1, b.y0 + 8, b.x1 - 14, cy, b.x1, b.y1 - 8 };
        cg_Polygon(c, l, 3, cgRust);
        cg_Polygon(c, r, 3, cgRust);
        // The table entry is constant and its word must stay null, or writeAtlas would draw the
        // letters without the cloth. A copy carries the word instead, and drawWord centres its 39
        // pixels in the 81 of the banner.
        LabelKind word = k;
        word.word = "QUILLGRAVE";
        drawWord(c, word);
    }
}

bool writeAtlas()
{
    // Both canvases start zeroed so that cg_CanvasFree can be called on them even if their setup
    // failed.
    CgCanvas c = {};
    if (!cg_CanvasInit(&c, ATLAS_W * SCALE, ATLAS_H * SCALE)) return false;
    for (int t = 0; t < 43; t++) {
        const LabelKind &k = labelKinds[t];
        if (k.word) drawWord(&c, k);
        else if (t >= 1 && t <= 4) arrow(&c, k, t - 1);
        else picture(&c, k);
    }
    CgCanvas small = {};
    // The chain stops at the first step that fails, yet control still reaches both frees below.
    bool ok = cg_CanvasInit(&small, ATLAS_W, ATLAS_H) && cg_Downsample(&small, &c) &&
              cg_SavePng("Content/labels.png", &small);
    cg_CanvasFree(&c);
    cg_CanvasFree(&small);
    return ok;
}

// ---- label files ----------------------------------------------------------

struct Placed { int32_t type, x, y; };

bool fail(const char *file, int line, const char *what)
{
    fprintf(stderr, "contentgen: %s:%d: %s\n", file, line, what);
    return false;
}

// Reads the map rows (for the markers) and the labels section of a source.
bool readLabels(const char *file, std::vector<Placed> *out)
{
    std::string path = std::string(QG_LEVEL_SOURCE_DIR) + "/" + file;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return fail(file, 0, "cannot be read");
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);

    // Rows and label lines are only collected in this loop and matched afterwards, so the labels
    // section may come before or after the map.
    std::vector<std::string> rows;
    struct Line { std::string text; int no; };
    std::vector<Line> labelLines;
    // NONE means between sections, where the next line that isn't blank or a comment is taken as a
    // section name. OTHER swallows sections this reader doesn't use until their "end", so their
    // contents can't be mistaken for headings.
    enum { NONE, MAP, OTHER, LABELS } section = NONE;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline runs to the end of the text; pos then passes the size and
        // the loop ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines are counted too, so the number in an error message matches the
        // source.
        lineNo++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Map rows are taken before the blank and comment test below. An empty row or one starting
        // with ';' is map content, and dropping it would shift the markers in the rows under it.
        if (section == MAP) {
            if (line == "end") section = NONE;
            else rows.push_back(line);
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        if (section == NONE) {
            if (line == "map") section = MAP;
            else if (line == "labels") section = LABELS;
            else section = OTHER;
            continue;
        }
        if (line == "end") { section = NONE; continue; }
        if (section == LABELS) labelLines.push_back({ line, lineNo });
    }

    out->clear();
    for (const Line &l : labelLines) {
        char name[64] = "", at[64] = "";
        int dx = 0, dy = 0;
        const char *p = l.text.c_str();
        int words = 0;
        while (*p) {
            while (*p == ' ' || *p == '\t') p++;
            if (!*p) break;
            char word[64];
            int len = 0;
            while (p[len] && p[len] != ' ' && p[len] != '\t') len++;
            // A word may have 63 characters at most, which leaves room for the terminator added
            // after the copy.
            if (len >= (int)sizeof word) return fail(file, l.no, "word too long");
            memcpy(word, p, (size_t)len);
            word[len] = 0;
            p += len;
            // The first word is the label's name. The rest may come in any order: at= takes
            // exactly one character, while dx and dy stay 0 when not given.
            if (words == 0) snprintf(name, sizeof name, "%s", word);
            else if (!strncmp(word, "at=", 3) && strlen(word) == 4) snprintf(at, sizeof at, "%s", word + 3);
            else if (!strncmp(word, "dx=", 3)) dx = (int)strtol(word + 3, nullptr, 10);
            else if (!strncmp(word, "dy=", 3)) dy = (int)strtol(word + 3, nullptr, 10);
            else return fail(file, l.no, "unknown word in a label line");
            words++;
        }
        int type = -1;
        for (int t = 0; t < 43; t++) {
            if (!strcmp(labelKinds[t].name, name)) type = t;
        }
        if (type < 0) return fail(file, l.no, "unknown label");
        if (!at[0]) return fail(file, l.no, "a label needs at=");
        int sx = -1, sy = -1;
        // Rows are searched top down and each from the left, and the first hit ends the search. If
        // the marker character occurs more than once, the topmost and then leftmost one places the
        // label.
        for (int y = 0; y < (int)rows.size() && sx < 0; y++) {
            size_t x = rows[y].find(at[0]);
            if (x != std::string::npos) { sx = (int)x; sy = y; }
        }
        if (sx < 0) return fail(file, l.no, "marker not in the map");
        // Cells are 32 units wide and high. A marker at column 10, row 5 with dx=-8 gives x = (10
        // + 56) * 32 - 8 = 2104 and y = (5 + 32) * 32 = 1184.
        Placed pl = { type, (sx + MARGIN_X) * 32 + dx, (sy + MARGIN_Y) * 32 + dy };
        // Only an offset that outweighs the margin ends here: at column 0, dx would have to be
        // below -1792.
        if (pl.x < 0 || pl.y < 0) return fail(file, l.no, "label outside the world");
        out->push_back(pl);
    }
    return true;
}

bool writeLabelFile(const char *source, const char *relative)
{
    std::vector<Placed> labels;
    if (!readLabels(source, &labels)) return false;
    ByteWriter w;
    bytes_WriterInit(&w);
    // The count comes first, then type, x and y for each label in source order. A level without
    // labels still gets a file, holding just a count of 0.
    bytes_WriteI32(&w, (int32_t)labels.size());
    for (const Placed &p : labels) {
        bytes_WriteI32(&w, p.type);
        bytes_WriteI32(&w, p.x);
        bytes_WriteI32(&w, p.y);
    }
    // Write errors collect in the failed flag, so one test after the loop is enough and an
    // incomplete buffer never reaches the disk. The writer's memory must last until cg_WriteFile
    // returns, hence the free below it.
    bool ok = !w.failed && cg_WriteFile(relative, w.data, w.size);
    bytes_WriterFree(&w);
    return ok;
}

} // namespace

// Writes the atlas, then 11 + 10 + 16 = 37 label files. The first failure ends the run and leaves
// the files written before it in place.
bool cg_Labels()
{
    if (!writeAtlas()) return false;
    char source[64], file[96];
    for (int level = 0; level <= 10; level++) {
        // Source numbers are padded to two digits but output numbers aren't: tutorial03.txt
        // becomes tutlabelData3.bin. This set starts at level 0, the other two at 1.
        snprintf(source, sizeof source, "tutorial%02d.txt", level);
        snprintf(file, sizeof file, "Content/Labels/tutlabelData%d.bin", level);
        if (!writeLabelFile(source, file)) return false;
    }
    for (int level = 1; level <= 10; level++) {
        snprintf(source, sizeof source, "novice%02d.txt", level);
        snprintf(file, sizeof file, "Content/Labels/easylabelData%d.bin", level);
        if (!writeLabelFile(source, file)) return false;
    }
    for (int level = 1; level <= 16; level++) {
        snprintf(source, sizeof source, "story%02d.txt", level);
        snprintf(file, sizeof file, "Content/Labels/labelData%d.bin", level);
        if (!writeLabelFile(source, file)) return false;
    }
    return true;
}
