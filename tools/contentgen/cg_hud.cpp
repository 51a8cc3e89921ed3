// cg_hud.cpp — the heads-up display's three sheets: the frame laid over the
// screen, the details sheet (meter rows, hearts, combo bar, digits, combo
// words, notices, prompt icons, orb) and the blood badge sheet. The pieces
// sit at the pixel rectangles the HUD cuts its display lists from; a
// rectangle x1..x2, y1..y2 covers the pixels x1 to x2 - 1 and y1 to y2 - 1.
#include <cstring>

#include "cg_image.h"
#include "contentgen.h"

namespace {

// ---- pixel letters ------------------------------------------------------------

// 5 x 7 capitals, digits and a few signs; each row a string of '#' and '.'.
struct Glyph5 { char c; const char *rows[7]; };

const Glyph5 FONT5[] = {
    { 'A', { ".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#" } },
    { 'B', { "####.", "#...#", "#...#", "####.", "#...#", "#...#", "####." } },
    { 'C', { ".###.", "#...#", "#....", "#....", "#....", "#...#", ".###." } },
    { 'D', { "####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####." } },
    { 'E', { "#####", "#....", "#....", "####.", "#....", "#....", "#####" } },
    { 'F', { "#####", "#....", "#....", "####.", "#....", "#....", "#...." } },
    { 'G', { ".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####" } },
    { 'H', { "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#" } },
    { 'I', { ".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###." } },
    { 'K', { "#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#" } },
    { 'L', { "#....", "#....", "#....", "#....", "#....", "#....", "#####" } },
    { 'M', { "#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#" } },
    { 'N', { "#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#" } },
    { 'O', { ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###." } },
    { 'P', { "####.", "#...#", "#...#", "####.", "#....", "#....", "#...." } },
    { 'R', { "####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#" } },
    { 'S', { ".####", "#....", "#....", ".###.", "....#", "....#", "####." } },
    { 'T', { "#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.." } },
    { 'U', { "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###." } },
    { 'V', { "#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.." } },
    { 'W', { "#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#." } },
    { 'X', { "#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#" } },
    { 'Y', { "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.." } },
    { '0', { ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###." } },
    { '1', { "..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###." } },
    { '2', { ".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####" } },
    { '3', { "#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###." } },
    { '4', { "...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#." } },
    { '5', { "#####", "#....", "####.", "....#", "....#", "#...#", ".###." } },
    { '6', { "..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###." } },
    { '7', { "#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..." } },
    { '8', { ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###." } },
    { '9', { ".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.." } },
    { '.', { ".....", ".....", ".....", ".....", ".....", ".##..", ".##.." } },
    { '!', { "..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.." } },
};

const Glyph5 *glyph5(char c)
{
    for (const Glyph5 &g : FONT5)
        if (g.c == c) return &g;
    return nullptr;
}

// Draws text with each letter cell cw x ch pixels per dot, letters 6 dots apart.
void text5(CgCanvas *c, float x, float y, const char *text, float cw, float ch, CgColor col)
{
    for (const char *p = text; *p; p++, x += 6.0f * cw) {
        const Glyph5 *g = glyph5(*p);
        if (!g) continue;
        for (int r = 0; r < 7; r++)
            for (int k = 0; k < 5; k++)
                if (g->rows[r][k] == '#')
                    cg_FillRect(c, x + (float)k * cw, y + (float)r * ch, x + (float)(k + 1) * cw, y + (float)(r + 1) * ch, col);
    }
}

// An inked version: a dark rim one dot around the letters, then the letters.
void text5Inked(CgCanvas *c, float x, float y, const char *text, float cw, float ch, CgColor col)
{
    CgColor rim = cg_WithAlpha(cgInk, 0.85f);
    static const float off[8][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 }, { -1, -1 }, { 1, 1 }, { -1, 1 }, { 1, -1 } };
    for (const auto &o : off) text5(c, x + o[0], y + o[1], text, cw, ch, rim);
    text5(c, x, y, text, cw, ch, col);
}

float text5Width(const char *text, float cw) { return (float)(6 * (int)strlen(text) - 1) * cw; }

// The small digits: 4 x 5 pixels ('1' 2 x 5) at their fixed sheet places.
const char *SMALL_DIGITS[10][5] = {
    { ".##.", "#..#", "#..#", "#..#", ".##." }, { ".#", "##", ".#", ".#", ".#" },
    { "###.", "...#", ".##.", "#...", "####" }, { "###.", "...#", ".##.", "...#", "###." },
    { "#..#", "#..#", "####", "...#", "...#" }, { "####", "#...", "###.", "...#", "###." },
    { ".##.", "#...", "###.", "#..#", ".##." }, { "####", "...#", "..#.", ".#..", ".#.." },
    { ".##.", "#..#", ".##.", "#..#", ".##." }, { ".##.", "#..#", ".###", "...#", ".##." },
};

void pattern(CgCanvas *c, int x, int y, const char *const *rows, int h, CgColor col)
{
    for (int r = 0; r < h; r++)
        for (int k = 0; rows[r][k]; k++)
            if (rows[r][k] == '#') cg_FillRect(c, (float)(x + k), (float)(y + r), (float)(x + k + 1), (float)(y + r + 1), col);
}

// ---- details sheet pieces ---------------------------------------------------------

// A meter row 372 x 41 at (x, y): a bone-white frame; fill t of the bar in col.
void meterRow(CgCanvas *c, float y, CgColor fill, float glow)
{
    const float x0 = 1.0f, x1 = 373.0f;
    float top = y + 8.0f, bottom = y + 33.0f;
    if (glow > 0.0f) {
        CgBlend b = c->blend;
        c->blend = CG_BLEND_ADD;
        for (int i = 0; i < 12; i++) cg_Glow(c, x0 + 16.0f + 30.0f * (float)i, y + 20.5f, 26.0f, cg_WithAlpha(cgEmber, glow));
        c->blend = b;
        return;
    }
    cg_FillRect(c, x0 + 4.0f, top, x1 - 4.0f, bottom, fill);
    if (fill.a > 0.5f) {
        // A wet sheen along the top of the blood.
        cg_FillRect(c, x0 + 6.0f, top + 2.0f, x1 - 6.0f, top + 5.0f, cg_WithAlpha(cgCrimson, 0.7f));
        for (int i = 0; i < 18; i++) {
            float dx = x0 + 10.0f + 20.0f * (float)i;
            cg_Disc(c, dx, bottom - 1.0f, 2.0f + (float)(i % 3), cg_Scale(fill, 0.8f));
        }
    }
    cg_Line(c, x0 + 2.0f, top - 2.0f, x1 - 2.0f, top - 2.0f, 2.5f, cgBone);
    cg_Line(c, x0 + 2.0f, bottom + 2.0f, x1 - 2.0f, bottom + 2.0f, 2.5f, cgBone);
    cg_Line(c, x0 + 2.0f, top - 2.0f, x0 + 2.0f, bottom + 2.0f, 2.5f, cgBone);
    cg_Line(c, x1 - 2.0f, top - 2.0f, x1 - 2.0f, bottom + 2.0f, 2.5f, cgBone);
}

void heart(CgCanvas *c, float x, float y, float w, float h, bool full)
{
    float cx = x + w * 0.5f;
    float xy[64 * 2];
    int n = 0;
    for (int i = 0; i < 64; i++) {
        float t = (float)i / 64.0f * 2.0f * CG_PI;
        float s = cg_Sin(t);
        float hx = 16.0f * s * s * s;
        float hy = 13.0f * cg_Cos(t) - 5.0f * cg_Cos(2.0f * t) - 2.0f * cg_Cos(3.0f * t) - cg_Cos(4.0f * t);
        xy[n * 2] = cx + hx * (w * 0.46f / 16.0f);
        xy[n * 2 + 1] = y + h * 0.42f - hy * (h * 0.46f / 16.0f);
        n++;
    }
    cg_Polygon(c, xy, n, cgInk);
    for (int i = 0; i < n; i++) {
        xy[i * 2] = cx + (xy[i * 2] - cx) * 0.8f;
        xy[i * 2 + 1] = y + h * 0.45f + (xy[i * 2 + 1] - (y + h * 0.45f)) * 0.8f;
    }
    cg_Polygon(c, xy, n, full ? cgCrimson : cg_WithAlpha(cgSoot, 0.9f));
    if (full) cg_Ellipse(c, cx - w * 0.2f, y + h * 0.3f, w * 0.08f, h * 0.12f, 0.5f, cg_WithAlpha(cgBone, 0.7f));
}

void drop(CgCanvas *c, float cx, float cy, float r, CgColor col)
{
    float xy[48 * 2];
    for (int i = 0; i < 48; i++) {
        float t = (float)i / 48.0f * 2.0f * CG_PI;
        float s = cg_Sin(t * 0.5f);
        xy[i * 2] = cx + r * cg_Sin(t) * s * 0.92f;
        xy[i * 2 + 1] = cy - r * cg_Cos(t);
    }
    cg_Polygon(c, xy, 48, col);
}

// A plate of parchment with an ink rim.
void plate(CgCanvas *c, float x0, float y0, float x1, float y1, float alpha)
{
    cg_FillRect(c, x0, y0, x1, y1, cg_WithAlpha(cgInk, alpha));
    cg_FillRect(c, x0 + 3.0f, y0 + 3.0f, x1 - 3.0f, y1 - 3.0f, cg_WithAlpha(cgParchment, alpha));
    cg_Line(c, x0 + 6.0f, y0 + 6.0f, x1 - 6.0f, y0 + 6.0f, 1.0f, cg_WithAlpha(cgRust, alpha));
    cg_Line(c, x0 + 6.0f, y1 - 6.0f, x1 - 6.0f, y1 - 6.0f, 1.0f, cg_WithAlpha(cgRust, alpha));
}

// A prompt icon in a 66 x 67 cell: a round button with a mark.
void promptIcon(CgCanvas *c, float x, float y, int kind)
{
    float cx = x + 33.0f, cy = y + 33.5f;
    cg_Disc(c, cx, cy, 30.0f, cgInk);
    cg_Disc(c, cx, cy, 26.0f, kind == 2 ? cgSoot : cgBlood);
    cg_Circle(c, cx, cy, 26.0f, 2.0f, cgBone);
    if (kind == 0) {
        text5(c, cx - 7.0f, cy - 10.0f, "A", 3.0f, 3.0f, cgBone);         // a game controller's face button
    } else if (kind == 1) {
        text5(c, cx - 7.0f, cy - 10.0f, "1", 3.0f, 3.0f, cgBone);         // a plain joystick's button 1
    } else {
        cg_FillRect(c, cx - 16.0f, cy - 6.0f, cx + 16.0f, cy + 6.0f, cgBone);   // the keyboard's long key
        cg_FillRect(c, cx - 14.0f, cy - 4.0f, cx + 14.0f, cy + 4.0f, cgInk);
    }
}

bool detailsSheet()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, 1024, 512)) return false;

    // Meter rows: empty, preview, shown (whole), glow.
    meterRow(&c, 1.0f, cg_WithAlpha(cgInk, 0.75f), 0.0f);
    meterRow(&c, 43.0f, cg_WithAlpha(cgRust, 0.85f), 0.0f);
    meterRow(&c, 85.0f, cgBlood, 0.0f);
    meterRow(&c, 127.0f, cgBlood, 0.18f);

    // Combo bar: full 1..72, empty 73..144, lost 145..216 (rows 169..203).
    for (int k = 0; k < 3; k++) {
        float x0 = 1.0f + 72.0f * (float)k;
        cg_FillRect(&c, x0 + 1.0f, 170.0f, x0 + 70.0f, 202.0f, cgInk);
        CgColor in = k == 0 ? cgCrimson : k == 1 ? cgParchment : cgSoot;
        cg_FillRect(&c, x0 + 4.0f, 173.0f, x0 + 67.0f, 199.0f, in);
        if (k == 2) text5(&c, x0 + 8.0f, 179.0f, "LOST", 2.0f, 2.0f, cgBone);
    }
    // Meter icons: a drop, and a burning drop for the full meter.
    drop(&c, 237.5f, 190.0f, 15.0f, cgBlood);
    cg_Glow(&c, 277.5f, 188.0f, 19.0f, cg_WithAlpha(cgEmber, 0.9f));
    drop(&c, 277.5f, 190.0f, 15.0f, cgCrimson);
    heart(&c, 298.0f, 170.0f, 29.0f, 27.0f, false);
    heart(&c, 328.0f, 170.0f, 31.0f, 29.0f, true);

    // Save-spot notices.
    plate(&c, 1.0f, 206.0f, 122.0f, 259.0f, 0.9f);
    text5(&c, 12.0f, 222.0f, "SAVING", 3.0f, 3.0f, cgBlood);
    plate(&c, 123.0f, 208.0f, 273.0f, 259.0f, 0.9f);
    text5(&c, 144.0f, 223.0f, "SAVED!", 3.0f, 3.0f, cgBlood);

    // The score label, the small and large digits, the slash and the sign.
    text5(&c, 439.0f, 210.0f, "SCORE", 1.4f, 1.4f, cgBone);
    for (int k = 0; k < 10; k++) {
        int x = k == 0 ? 437 : k == 1 ? 442 : 435 + 5 * k;
        pattern(&c, x, 221, SMALL_DIGITS[k], 5, cgBone);
        int lx = k == 0 ? 437 : k == 1 ? 453 : 431 + 16 * k;
        char d[2] = { (char)('0' + k), 0 };
        // The large digits fill 14 x 22 ('1' 8 x 22): dots of 2.8 x 22 / 7.
        text5(&c, (float)lx - (k == 1 ? 2.4f : 0.0f), 227.0f, d, k == 1 ? 2.4f : 2.8f, 22.0f / 7.0f, cgBone);
    }
    static const char *SIGN[5] = { "...", "#.#", ".#.", "#.#", "..." };
    pattern(&c, 485, 221, SIGN, 5, cgBone);
    cg_Line(&c, 447.0f, 252.0f, 439.0f, 272.0f, 3.0f, cgBone);

    // The orb, the full-meter badge.
    cg_Glow(&c, 411.5f, 234.5f, 24.0f, cg_WithAlpha(cgCrimson, 0.8f));
    cg_Disc(&c, 411.5f, 234.5f, 11.0f, cgBlood);
    cg_Disc(&c, 408.0f, 231.0f, 3.5f, cg_WithAlpha(cgBone, 0.8f));
    plate(&c, 437.0f, 276.0f, 589.0f, 356.0f, 1.0f);
    cg_Glow(&c, 513.0f, 316.0f, 40.0f, cg_WithAlpha(cgEmber, 0.6f));
    text5Inked(&c, 513.0f - text5Width("FULL", 4.0f) * 0.5f, 302.0f, "FULL", 4.0f, 4.0f, cgCrimson);

    // Prompt icons, the notice backdrop and the pages icon.
    promptIcon(&c, 1.0f, 260.0f, 0);
    promptIcon(&c, 1.0f, 328.0f, 1);
    promptIcon(&c, 67.0f, 260.0f, 2);
    plate(&c, 135.0f, 260.0f, 313.0f, 419.0f, 0.92f);
    for (int i = 0; i < 3; i++) {
        float x = 330.0f + 8.0f * (float)i, y = 272.0f + 6.0f * (float)i;
        cg_FillRect(&c, x, y, x + 56.0f, y + 70.0f, cgInk);
        cg_FillRect(&c, x + 2.0f, y + 2.0f, x + 54.0f, y + 68.0f, cgPaper);
        for (int l = 0; l < 6; l++)
            cg_Line(&c, x + 8.0f, y + 12.0f + 9.0f * (float)l, x + 46.0f, y + 12.0f + 9.0f * (float)l, 1.0f, cgSoot);
    }

    // Combo words, one per row of 16 pixels.
    static const char *WORDS[13] = { "GOOD", "GREAT", "FIERCE", "BRUTAL", "SAVAGE", "VICIOUS", "RUTHLESS",
                                     "MERCILESS", "FEROCIOUS", "MONSTROUS", "UNHOLY", "INFERNAL", "BLOODBATH" };
    for (int k = 0; k < 13; k++) {
        float w = text5Width(WORDS[k], 2.0f);
        text5Inked(&c, 374.0f + (260.0f - w) * 0.5f, 16.0f * (float)k + 2.5f, WORDS[k], 2.0f, 1.8f,
                   cg_Mix(cgCrimson, cgEmber, (float)k / 12.0f));
    }

    // The replay caption plate.
    plate(&c, 1.0f, 420.0f, 639.0f, 493.0f, 0.85f);

    bool ok = cg_SavePng("Content/LevelSpecific/hudDetails0.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

// The frame over the screen: ink shadows along the top and bottom edges and
// two dark plates behind the meter and the hearts; clear everywhere else.
bool frameSheet()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, 1280, 720)) return false;
    cg_GradientV(&c, 0.0f, 0.0f, 1280.0f, 90.0f, cg_WithAlpha(cgInk, 0.55f), cg_WithAlpha(cgInk, 0.0f));
    cg_GradientV(&c, 0.0f, 650.0f, 1280.0f, 720.0f, cg_WithAlpha(cgInk, 0.0f), cg_WithAlpha(cgInk, 0.45f));
    cg_Ellipse(&c, 300.0f, 34.0f, 300.0f, 34.0f, 0.0f, cg_WithAlpha(cgInk, 0.35f));
    cg_Ellipse(&c, 1185.0f, 34.0f, 90.0f, 28.0f, 0.0f, cg_WithAlpha(cgInk, 0.35f));
    for (int i = 0; i < 14; i++) {
        float x = 40.0f + 91.0f * (float)i;
        cg_Line(&c, x, 2.0f, x + 40.0f, 4.0f + (float)(i % 3), 1.2f, cg_WithAlpha(cgBlood, 0.5f));
    }
    bool ok = cg_SavePng("Content/LevelSpecific/hudFrame0.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

// Badge medallions: a rim, a field in one of seven colours (one per badge
// row of seven), and an emblem of drops that differs per badge.
bool badgeSheet()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, 2048, 1024)) return false;
    static const CgColor *FIELDS[7] = { &cgBlood, &cgDeepTeal, &cgDusk, &cgRust, &cgViolet, &cgTeal, &cgSoot };
    for (int cell = 0; cell < 21 * 8; cell++) {
        float x = 97.0f * (float)(cell % 21) + 1.0f, y = 97.0f * (float)(cell / 21) + 1.0f;
        float cx = x + 48.0f, cy = y + 48.0f;
        CgRng r = cg_RngSeed(0xB4D6E000u + (uint32_t)cell);
        cg_Disc(&c, cx, cy, 46.0f, cgInk);
        cg_Disc(&c, cx, cy, 42.0f, cgGold);
        cg_Disc(&c, cx, cy, 37.0f, *FIELDS[cell % 7]);
        int drops = 1 + cell % 5;
        for (int d = 0; d < drops; d++) {
            float a = 2.0f * CG_PI * (float)d / (float)drops + cg_RngFloat(&r, 0.0f, 0.5f);
            float rr = drops == 1 ? 0.0f : 16.0f;
            drop(&c, cx + rr * cg_Sin(a), cy + 4.0f - rr * cg_Cos(a), 9.0f + cg_RngFloat(&r, 0.0f, 4.0f), cgCrimson);
        }
        char num[4] = { (char)('0' + (cell / 10) % 10), (char)('0' + cell % 10), 0, 0 };
        text5(&c, cx - 5.5f, y + 78.0f, num, 1.0f, 1.0f, cgInk);
    }
    bool ok = cg_SavePng("Content/bloodbadges_all.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

}   // namespace

bool cg_Hud()
{
    return detailsSheet() && frameSheet() && badgeSheet();
}
