// cg_credits.cpp — the art of the two ending screens: the credits roll's
// background ("Content/Screens/scr_07_credits.jpg"), the three logos the
// roll shows under its lines (painted into the global sheet), and the
// novice end's picture ("Content/Screens/scr_08_easyend.jpg").
//
// The roll's white text runs down the left two thirds of the view, so the
// background keeps that column dark and quiet and puts its picture (a desk
// by candlelight with the finished book) on the right.
#include <cstdio>

#include "cg_image.h"
#include "cg_text.h"
#include "contentgen.h"
#include "frontend/sheets.h"

namespace {

const CgColor inkDeep = { 0.102f, 0.075f, 0.063f, 1.0f };
const CgColor near    = { 0.035f, 0.027f, 0.045f, 1.0f };

// A night sky with a scatter of stars over the top of the canvas.
void cg_CreditsSky(CgCanvas *c, uint32_t seed)
{
    float w = (float)c->w, h = (float)c->h;
    cg_GradientV(c, 0, 0, w, h, cg_Mix(cgInkBlue, cgDusk, 0.3f), cgInk);
    CgRng rng = cg_RngSeed(seed);
    for (int i = 0; i < 140; i++) {
        float x = cg_RngFloat(&rng, 0, w), y = cg_RngFloat(&rng, 0, h * 0.7f);
        cg_Disc(c, x, y, cg_RngFloat(&rng, 0.5f, 1.5f), cg_WithAlpha(cgBone, cg_RngFloat(&rng, 0.15f, 0.6f)));
    }
}

// A candle on a saucer standing on (x, y), lit.
void cg_Candle(CgCanvas *c, float x, float y, float h)
{
    cg_Glow(c, x, y - h - 14, h * 3.2f, cg_WithAlpha(cgEmber, 0.30f));
    cg_Glow(c, x, y - h - 14, h * 1.2f, cg_WithAlpha(cgGold, 0.35f));
    cg_Ellipse(c, x, y, h * 0.55f, h * 0.1f, 0, cg_Mix(cgSoot, cgRust, 0.3f));
    cg_FillRect(c, x - h * 0.16f, y - h, x + h * 0.16f, y - 2, cg_Mix(cgBone, cgParchment, 0.5f));
    cg_Ellipse(c, x, y - h, h * 0.16f, h * 0.04f, 0, cgBone);
    cg_Line(c, x, y - h, x, y - h - 6, 1.5f, near);
    cg_Ellipse(c, x, y - h - 15, 5.5f, 12, 0, cgEmber);
    cg_Ellipse(c, x, y - h - 13, 3, 7, 0, cgGold);
}

// A closed book lying on (x, y), spine to the viewer.
void cg_ClosedBook(CgCanvas *c, float x, float y, float w, float h, CgColor cover)
{
    cg_FillRect(c, x, y - h, x + w, y, cover);
    cg_FillRect(c, x + 4, y - h + 5, x + w - 4, y - h + 9, cg_WithAlpha(cgGold, 0.6f));
    cg_FillRect(c, x + 4, y - 9, x + w - 4, y - 5, cg_WithAlpha(cgGold, 0.6f));
    cg_FillRect(c, x, y - h, x + w, y - h + 2, cg_WithAlpha(cgBone, 0.25f));
}

// The right-hand picture of the credits: a desk under the window, the
// finished book open on it with the quill laid across, a candle, a stack.
void cg_CreditsDesk(CgCanvas *c)
{
    // The window: an arch of night with the moon, framed in dark wood.
    const float wx0 = 930, wx1 = 1190, wy0 = 70, wy1 = 420;
    float arch[2 * 40];
    int n = 0;
    arch[n * 2] = wx0;
    arch[n * 2 + 1] = wy1;
    n++;
    cg_ArcPoints(arch, &n, 38, (wx0 + wx1) * 0.5f, wy0 + 130, (wx1 - wx0) * 0.5f, 130, CG_PI, CG_PI * 2.0f, 30);
    arch[n * 2] = wx1;
    arch[n * 2 + 1] = wy1;
    n++;
    cg_Polygon(c, arch, n, cg_Mix(cgInkBlue, cgTeal, 0.18f));
    cg_Glow(c, 1100, 190, 120, cg_WithAlpha(cgBone, 0.22f));
    cg_Disc(c, 1100, 190, 36, cgBone);
    cg_Disc(c, 1113, 182, 30, cg_WithAlpha(cg_Mix(cgInkBlue, cgTeal, 0.18f), 0.8f));
    cg_Line(c, (wx0 + wx1) * 0.5f, wy0, (wx0 + wx1) * 0.5f, wy1, 6, near);
    cg_Line(c, wx0, 270, wx1, 270, 6, near);
    float frame[2 * 40];
    int m = 0;
    cg_ArcPoints(frame, &m, 38, (wx0 + wx1) * 0.5f, wy0 + 130, (wx1 - wx0) * 0.5f, 130, CG_PI, CG_PI * 2.0f, 30);
    cg_Polyline(c, frame, m, 10, 10, near);
    cg_Line(c, wx0, wy0 + 130, wx0, wy1, 10, near);
    cg_Line(c, wx1, wy0 + 130, wx1, wy1, 10, near);
    cg_Line(c, wx0 - 20, wy1, wx1 + 20, wy1, 14, near);

    // The desk top and its front.
    cg_FillRect(c, 860, 520, 1280, 720, cg_Mix(near, cgRust, 0.18f));
    cg_FillRect(c, 860, 512, 1280, 524, cg_Mix(cgSoot, cgRust, 0.35f));
    cg_Candle(c, 925, 515, 70);
    // A stack of closed books at the back right.
    cg_ClosedBook(c, 1140, 515, 130, 26, cg_Mix(cgBlood, near, 0.4f));
    cg_ClosedBook(c, 1150, 489, 112, 22, cg_Mix(cgDeepTeal, near, 0.4f));
    cg_ClosedBook(c, 1135, 467, 124, 24, cg_Mix(cgViolet, near, 0.5f));

    // The open book: two pages curving up to the spine.
    CgColor paper = cg_Mix(cgParchment, cgEmber, 0.12f);
    float left[] = { 985, 600, 1000, 545, 1075, 538, 1098, 552, 1098, 610, 1070, 602 };
    float right[] = { 1098, 552, 1121, 538, 1196, 545, 1211, 600, 1126, 602, 1098, 610 };
    cg_Polygon(c, left, 6, paper);
    cg_Polygon(c, right, 6, cg_Mix(paper, cgSoot, 0.12f));
    cg_Line(c, 1098, 552, 1098, 610, 2, cg_WithAlpha(inkDeep, 0.7f));
    CgRng rng = cg_RngSeed(707u);
    for (int k = 0; k < 5; k++) {
        float y = 556 + 8.0f * (float)k;
        cg_Line(c, 1010, y, 1010 + cg_RngFloat(&rng, 50, 78), y - 3, 1.2f, cg_WithAlpha(inkDeep, 0.55f));
        cg_Line(c, 1112, y - 3, 1112 + cg_RngFloat(&rng, 50, 78), y, 1.2f, cg_WithAlpha(inkDeep, 0.55f));
    }
    // A drop of red ink on the last page, and the quill across the book.
    cg_Disc(c, 1170, 590, 4, cgCrimson);
    float vane[] = { 1030, 640, 1150, 520, 1185, 498, 1165, 535, 1045, 646 };
    cg_Polygon(c, vane, 5, cg_Mix(cgBone, cgParchment, 0.4f));
    cg_Line(c, 1020, 650, 1185, 498, 2, cg_Mix(cgSoot, inkDeep, 0.5f));
    cg_Line(c, 1012, 657, 1030, 640, 3, cgCrimson);

    // The candle's warmth over the desk.
    cg_Glow(c, 925, 460, 320, cg_WithAlpha(cgEmber, 0.10f));
}

bool cg_CreditsBackground()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, 1280, 720)) return false;
    cg_CreditsSky(&c, 700u);
    cg_CreditsDesk(&c);
    // The text column: darkened towards its left edge so the white lines read.
    for (int x = 0; x < 860; x++) {
        float a = 0.55f * (1.0f - (float)x / 860.0f) + 0.25f;
        cg_FillRect(&c, (float)x, 0, (float)x + 1, 720, cg_WithAlpha(cgInk, a));
    }
    cg_Line(&c, 858, 40, 858, 680, 1.2f, cg_WithAlpha(cgCrimson, 0.45f));
    cg_Vignette(&c, 0.6f, cgInk);
    bool ok = cg_SaveJpeg("Content/Screens/scr_07_credits.jpg", &c, 90);
    cg_CanvasFree(&c);
    return ok;
}

// The novice end: dawn over the graveyard, the heroine asleep against a
// stone with her quill-blade beside her; the words sit in a panel low on the
// left, clear of the confirm glyph the screen draws at the bottom right.
bool cg_EasyEndPicture()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, 1280, 720)) return false;
    const CgColor dawn[4] = { cg_Mix(cgInkBlue, cgDusk, 0.5f), cgDusk, cg_Mix(cgCrimson, cgEmber, 0.5f),
                              cg_Mix(cgGold, cgBone, 0.4f) };
    for (int y = 0; y < 720; y++)
        cg_FillRect(&c, 0, (float)y, 1280, (float)y + 1, cg_Ramp(dawn, 4, (float)y / 470.0f));
    cg_Glow(&c, 820, 420, 420, cg_WithAlpha(cgGold, 0.35f));
    cg_Disc(&c, 820, 420, 54, cg_Mix(cgGold, cgBone, 0.6f));
    // Hills, the near ground, stones and the sleeper.
    for (int layer = 0; layer < 3; layer++) {
        float base = 440.0f + 70.0f * (float)layer;
        CgColor col = cg_Mix(cgDusk, near, 0.45f + 0.27f * (float)layer);
        float xy[2 * 44];
        int n = 0;
        for (int k = 0; k <= 40; k++) {
            float x = 1280.0f * (float)k / 40.0f;
            xy[n * 2] = x;
            xy[n * 2 + 1] = base - 30.0f * cg_Fbm(x * 0.004f, (float)layer, 3, 800u + (uint32_t)layer);
            n++;
        }
        xy[n * 2] = 1280;
        xy[n * 2 + 1] = 720;
        n++;
        xy[n * 2] = 0;
        xy[n * 2 + 1] = 720;
        n++;
        cg_Polygon(&c, xy, n, col);
    }
    CgRng rng = cg_RngSeed(808u);
    for (int i = 0; i < 7; i++) {
        float x = 90.0f + 170.0f * (float)i + cg_RngFloat(&rng, -30, 30);
        float h = cg_RngFloat(&rng, 50, 90);
        float ground = 600.0f + cg_RngFloat(&rng, -10, 10);
        cg_FillRect(&c, x - h * 0.3f, ground - h + h * 0.3f, x + h * 0.3f, ground, near);
        cg_Disc(&c, x, ground - h + h * 0.3f, h * 0.3f, near);
    }
    // The largest stone, and the heroine asleep against it, the first light on her cloak.
    cg_FillRect(&c, 930, 470, 1030, 610, near);
    cg_Disc(&c, 980, 470, 50, near);
    const CgColor cloak = cg_Mix(cgDusk, near, 0.35f), rim = cg_WithAlpha(cg_Mix(cgGold, cgEmber, 0.4f), 0.8f);
    float body[] = { 1030, 612, 1036, 560, 1052, 532, 1072, 528, 1086, 548, 1094, 590, 1120, 612 };
    cg_Polygon(&c, body, 7, cloak);
    cg_Disc(&c, 1064, 520, 15, cloak);
    float hood[] = { 1050, 524, 1058, 496, 1080, 516 };
    cg_Polygon(&c, hood, 3, cloak);
    float edge[] = { 1058, 496, 1080, 516, 1086, 548, 1094, 590, 1120, 612 };
    cg_Polyline(&c, edge, 5, 2.0f, 1.2f, rim);
    cg_Line(&c, 1096, 610, 1190, 570, 3, cgCrimson);
    cg_Line(&c, 1092, 612, 1100, 606, 5, cg_Mix(cgSoot, near, 0.5f));
    // A few motes of morning.
    for (int i = 0; i < 40; i++)
        cg_Disc(&c, cg_RngFloat(&rng, 0, 1280), cg_RngFloat(&rng, 120, 560), cg_RngFloat(&rng, 0.8f, 2.0f),
                cg_WithAlpha(cgGold, cg_RngFloat(&rng, 0.2f, 0.5f)));
    cg_Vignette(&c, 0.5f, cgInk);
    cg_FillRect(&c, 60, 80, 760, 250, cg_WithAlpha(cgInk, 0.55f));
    cg_Line(&c, 84, 176, 736, 176, 1.5f, cg_WithAlpha(cgCrimson, 0.8f));
    cg_TextCentred(&c, "The novice telling ends here", 410, 152, 46, CG_BOLD, cgBone);
    cg_TextCentred(&c, "Play the story in normal mode", 410, 210, 28, CG_REGULAR, cgParchment);
    cg_TextCentred(&c, "to learn how the dream truly ends.", 410, 238, 28, CG_REGULAR, cgParchment);
    bool ok = cg_SaveJpeg("Content/Screens/scr_08_easyend.jpg", &c, 90);
    cg_CanvasFree(&c);
    return ok;
}

// ---- the logos ---------------------------------------------------------------

// The video runtime's logo: a film reel over its name.
void cg_VideoLogo(CgCanvas *c)
{
    float cx = (float)c->w * 0.5f, cy = 66;
    cg_Disc(c, cx, cy, 60, cgBone);
    cg_Disc(c, cx, cy, 52, inkDeep);
    for (int k = 0; k < 5; k++) {
        float a = (float)k / 5.0f * 2.0f * CG_PI - CG_PI * 0.5f;
        cg_Disc(c, cx + cg_Cos(a) * 30, cy + cg_Sin(a) * 30, 13, cgBone);
    }
    cg_Disc(c, cx, cy, 7, cgCrimson);
    cg_Line(c, cx + 40, cy + 40, cx + 78, cy + 58, 6, cgBone);
    cg_TextCentred(c, "vidplay", cx, 150, 30, CG_BOLD, cgBone);
    cg_TextCentred(c, "built on FFmpeg", cx, 168, 15, CG_REGULAR, cgParchment);
}

// The sound runtime's logo: a wave running through its name.
void cg_SoundLogo(CgCanvas *c)
{
    float w = (float)c->w;
    float xy[2 * 66];
    int n = 0;
    for (int k = 0; k <= 64; k++) {
        float x = 10.0f + (w - 20.0f) * (float)k / 64.0f;
        float env = cg_Sin(CG_PI * (float)k / 64.0f);
        xy[n * 2] = x;
        xy[n * 2 + 1] = 34.0f - 24.0f * env * cg_Sin((float)k * 0.9f);
        n++;
    }
    cg_Polyline(c, xy, n, 2.0f, 2.0f, cgCrimson);
    cg_TextCentred(c, "soundrt", w * 0.5f, 94, 44, CG_BOLD, cgBone);
    cg_TextCentred(c, "mixed in SDL2", w * 0.5f, 112, 15, CG_REGULAR, cgParchment);
}

// The studio's logo: a moth over a candle flame, the name beneath.
void cg_MakerLogo(CgCanvas *c)
{
    float cx = (float)c->w * 0.5f;
    cg_Glow(c, cx, 120, 110, cg_WithAlpha(cgEmber, 0.35f));
    cg_Ellipse(c, cx, 150, 10, 24, 0, cgEmber);
    cg_Ellipse(c, cx, 154, 5, 13, 0, cgGold);
    cg_FillRect(c, cx - 14, 176, cx + 14, 222, cgBone);
    for (int side = -1; side <= 1; side += 2) {
        float s = (float)side;
        float upper[] = { cx, 70, cx + s * 40, 24, cx + s * 98, 30, cx + s * 84, 76, cx, 90 };
        float lower[] = { cx, 88, cx + s * 70, 92, cx + s * 60, 128, cx, 100 };
        cg_Polygon(c, upper, 5, cg_Mix(cgBone, cgParchment, 0.5f));
        cg_Polygon(c, lower, 4, cg_Mix(cgParchment, cgRust, 0.3f));
        cg_Disc(c, cx + s * 58, 52, 9, cgCrimson);
        cg_Line(c, cx, 56, cx + s * 22, 22, 1.5f, cgBone);
    }
    cg_Ellipse(c, cx, 80, 8, 26, 0, inkDeep);
    cg_TextCentred(c, "WICKMOTH", cx, 274, 56, CG_BOLD, cgBone);
    cg_Line(c, cx - 120, 284, cx + 120, 284, 1.5f, cgCrimson);
    cg_TextCentred(c, "STUDIO", cx, 304, 22, CG_BOLD, cgParchment);
}

}  // namespace

void cg_CreditLogos(CgCanvas *sheet)
{
    void (*const paint[3])(CgCanvas *) = { cg_VideoLogo, cg_SoundLogo, cg_MakerLogo };
    for (int k = 0; k < 3; k++) {
        const SheetRect &r = GlobalSheet::creditLogos[k];
        CgCanvas p;
        if (!cg_CanvasInit(&p, (int)r.w, (int)r.h)) continue;
        paint[k](&p);
        cg_Blit(sheet, &p, (int)r.x, (int)r.y);
        cg_CanvasFree(&p);
    }
}

bool cg_Credits()
{
    if (!cg_TextInit()) return false;
    return cg_CreditsBackground() && cg_EasyEndPicture();
}
