// cg_endpics.cpp — the pictures a finished level shows: the results card of
// every level ("Content/Screens/scr_end_lv%d.jpg", the page behind the
// result lines, stamps, total, rank and badges) and the closing picture that
// fades in over it on levels 1, 4, 7, 10 and 11 ("scr_end_b_lv%d.jpg").
#include <cstdio>

#include "cg_image.h"
#include "cg_text.h"
#include "contentgen.h"

namespace {

// Indexed directly by level number, so slot 0 only fills the gap and is never read; the caller's
// loop from 1 to 16 has to stay within this array.
const char *const endTitles[17] = {
    "", "The Quiet Grave", "Ashen Lanes", "The Drowned Bell", "Moth Orchard", "Hollow Choir", "The Ink Mill",
    "Saints of Rust", "Lantern Moor", "The Bone Loom", "Widow's Stair", "The Last Page", "Dream Well",
    "Shimmer Vale", "The Paper Moon", "Candy Crypt", "Bloodflake Peak",
};

// The six result lines, in the order the results screen counts them.
const char *const lineNames[6] = { "Time", "Deaths", "Kills", "Save spots", "Pages", "Best combo" };

// The closing words of the five chapters' last levels.
struct Closing {
    // Goes into both the random seeds and the file name, so two rows with the same level would
    // write to one path and the later would win.
    int level;
    const char *line1, *line2;
};
const Closing closings[] = {
    { 1, "The first grave is closed.", "Somewhere a page turns by itself." },
    { 4, "The moths settle on the last lantern.", "The orchard sleeps, and so does its hunger." },
    { 7, "The rusted saints kneel at last.", "Their bells will not ring for her again." },
    { 10, "The stair ends where the widow waited.", "One page of the book is left unwritten." },
    { 11, "The last page is written in her blood.", "The dreamer wakes, and the quill is still." },
};

// A dusk sky with a low moon and two ridges of hills.
void cg_EndSky(CgCanvas *c, uint32_t seed, float moonX)
{
    // One generator feeds the stars first and the ridge jitter after them, so changing the number
    // of stars also reshapes the hills.
    CgRng rng = cg_RngSeed(seed);
    cg_GradientV(c, 0, 0, (float)c->w, (float)c->h, cg_Mix(cgInkBlue, cgDusk, 0.35f), cgInk);
    for (int i = 0; i < 90; i++) {
        float x = cg_RngFloat(&rng, 0, (float)c->w), y = cg_RngFloat(&rng, 0, c->h * 0.55f);
        cg_Disc(c, x, y, cg_RngFloat(&rng, 0.6f, 1.6f), cg_WithAlpha(cgBone, cg_RngFloat(&rng, 0.25f, 0.8f)));
    }
    float moonY = c->h * 0.3f;
    cg_Glow(c, moonX, moonY, 190, cg_WithAlpha(cgCrimson, 0.35f));
    cg_Disc(c, moonX, moonY, 62, cg_Mix(cgBone, cgCrimson, 0.25f));
    // Repeats the colour at the top of the sky gradient, half transparent and off centre, to shade
    // part of the moon's disc.
    cg_Disc(c, moonX + 22, moonY - 12, 52, cg_WithAlpha(cg_Mix(cgInkBlue, cgDusk, 0.35f), 0.55f));
    for (int layer = 0; layer < 2; layer++) {
        float base = c->h * (layer == 0 ? 0.7f : 0.82f);
        CgColor col = layer == 0 ? cg_Mix(cgDusk, cgInk, 0.5f) : cgInk;
        // Room for 40 points; 39 are used: 37 along the ridge and the two bottom corners that
        // close the shape. Here n counts floats, hence n / 2 at the polygon call.
        float xy[2 * 40];
        int n = 0;
        xy[n++] = 0;
        xy[n++] = (float)c->h;
        for (int k = 0; k <= 36; k++) {
            float x = (float)c->w * (float)k / 36.0f;
            // The seed shifts the wave and the layer adds 2 more, so the ridges do not run
            // parallel. On a 720 high canvas the back ridge has base 504 and stays between about
            // 446 and 544.
            float y = base - 40.0f * cg_Sin(x * 0.006f + (float)(seed % 17u) + (float)layer * 2.0f) -
                      cg_RngFloat(&rng, 0, 18);
            xy[n++] = x;
            xy[n++] = y;
        }
        xy[n++] = (float)c->w;
        xy[n++] = (float)c->h;
        cg_Polygon(c, xy, n / 2, col);
    }
}

// A leaning gravestone with a cross cut in it.
void cg_Grave(CgCanvas *c, float x, float y, float s, CgColor col)
{
    // (x, y) is the middle of the foot. At s = 1 the stone is 52 wide and 96 high, the rounded top
    // included.
    cg_FillRect(c, x - 26 * s, y - 70 * s, x + 26 * s, y, col);
    cg_Disc(c, x, y - 70 * s, 26 * s, col);
    cg_Line(c, x, y - 80 * s, x, y - 40 * s, 4 * s, cg_WithAlpha(cgRust, 0.8f));
    cg_Line(c, x - 12 * s, y - 66 * s, x + 12 * s, y - 66 * s, 4 * s, cg_WithAlpha(cgRust, 0.8f));
}

bool cg_ResultsCard(int level)
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, 1280, 720)) return false;
    cg_EndSky(&c, 4000u + (uint32_t)level * 7u, 1010.0f);
    CgRng rng = cg_RngSeed(4100u + (uint32_t)level);
    // Jitter and scale keep the stones clear of the card: the leftmost edge is at worst 820 - 20 -
    // 26 * 1.3 = 766, past the card's shadow, which ends at 742.
    for (int i = 0; i < 4; i++)
        cg_Grave(&c, 820.0f + 110.0f * (float)i + cg_RngFloat(&rng, -20, 20), 690.0f, cg_RngFloat(&rng, 0.8f, 1.3f), cgInk);

    // The card: a torn sheet of parchment holding the result lines.
    cg_FillRect(&c, 118, 128, 742, 702, cg_WithAlpha(cgInk, 0.55f));
    cg_FillRect(&c, 110, 118, 734, 692, cgParchment);
    cg_GradientV(&c, 110, 118, 734, 692, cg_WithAlpha(cgBone, 0.25f), cg_WithAlpha(cgRust, 0.25f));
    for (int i = 0; i < 5; i++) {
        float x = cg_RngFloat(&rng, 140, 700), y = cg_RngFloat(&rng, 140, 670);
        cg_Disc(&c, x, y, cg_RngFloat(&rng, 3, 9), cg_WithAlpha(cgBlood, 0.35f));
    }
    cg_Line(&c, 130, 196, 714, 196, 2.0f, cgRust);
    char title[64];
    // Levels 12 to 16 are the guest dreams and carry no number in their heading.
    if (level <= 11) snprintf(title, sizeof title, "Level %d: %s", level, endTitles[level]);
    else snprintf(title, sizeof title, "A Guest Dream: %s", endTitles[level]);
    cg_TextCentred(&c, title, 422, 176, 34, CG_BOLD, cgInk);
    for (int k = 0; k < 6; k++) {
        // Rows are 38 apart: the last starts at 217 + 5 * 38 = 407, putting its underline at 441,
        // just above the rule at 446.
        float y = 217.0f + 38.0f * (float)k;
        cg_Text(&c, lineNames[k], 150, y + 27, 25, CG_REGULAR, cg_Mix(cgInk, cgRust, 0.3f));
        cg_Line(&c, 150, y + 34, 700, y + 34, 1.0f, cg_WithAlpha(cgRust, 0.35f));
    }
    cg_Line(&c, 130, 446, 714, 446, 2.0f, cgRust);
    cg_Text(&c, "Total", 150, 488, 30, CG_BOLD, cgInk);
    cg_Vignette(&c, 0.5f, cgInk);
    char path[64];
    snprintf(path, sizeof path, "Content/Screens/scr_end_lv%d.jpg", level);
    bool ok = cg_SaveJpeg(path, &c, 90);
    cg_CanvasFree(&c);
    return ok;
}

// Shares the sky and gravestones with the results card but uses its own seed ranges, and centres
// the moon above the book.
bool cg_ClosingPicture(const Closing &closing)
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, 1280, 720)) return false;
    cg_EndSky(&c, 4500u + (uint32_t)closing.level * 11u, 640.0f);
    CgRng rng = cg_RngSeed(4600u + (uint32_t)closing.level);
    for (int i = 0; i < 7; i++)
        cg_Grave(&c, 90.0f + 180.0f * (float)i + cg_RngFloat(&rng, -30, 30), 700.0f, cg_RngFloat(&rng, 0.6f, 1.1f), cgInk);
    // An open book on the hill, its pages catching the moon.
    const float book[] = { 470, 560, 640, 585, 810, 560, 810, 610, 640, 635, 470, 610 };
    cg_Polygon(&c, book, 6, cg_Mix(cgParchment, cgBone, 0.3f));
    cg_Line(&c, 640, 585, 640, 635, 3.0f, cgRust);
    cg_Line(&c, 700, 520, 660, 590, 3.0f, cgInk);   // the quill standing in it
    cg_Ellipse(&c, 712, 505, 9, 34, 0.5f, cgBone);
    // Darkens the sky behind both captions so stars do not show through the letters at full
    // strength.
    cg_FillRect(&c, 0, 0, 1280, 120, cg_WithAlpha(cgInk, 0.55f));
    cg_TextCentred(&c, closing.line1, 640, 58, 38, CG_BOLD, cgBone);
    cg_TextCentred(&c, closing.line2, 640, 98, 26, CG_REGULAR, cgParchment);
    cg_Vignette(&c, 0.6f, cgInk);
    char path[64];
    snprintf(path, sizeof path, "Content/Screens/scr_end_b_lv%d.jpg", closing.level);
    bool ok = cg_SaveJpeg(path, &c, 90);
    cg_CanvasFree(&c);
    return ok;
}

} // namespace

bool cg_LevelEndPictures()
{
    // Must come first: without an open face the text calls draw nothing and report nothing, so the
    // pages would be saved without words.
    if (!cg_TextInit()) return false;
    for (int level = 1; level <= 16; level++)
        if (!cg_ResultsCard(level)) return false;
    // Reached only when all sixteen cards were saved. A failure stops the run but leaves the
    // pictures already written in place.
    for (const Closing &closing : closings)
        if (!cg_ClosingPicture(closing)) return false;
    return true;
}
