// cg_gallery.cpp — the gallery's artworks ("Content/Gallery/g_%d.jpg"): nineteen
// pictures in the book's own look, ink and wash over night skies, each with
// a subject of its own (the graveyard, the heroine, the levels' places, a
// page of sketches, the binding, the daybreak). Every picture is painted in
// units of its canvas, so the extras sheet can paint the same composition
// small for its thumbnails and previews.
#include "cg_gallery.h"

#include <cstdio>

#include "contentgen.h"

// Landscape, square-ish and upright pictures; the upright ones and the
// small one are shown whole in the viewer and pan in one direction only.
const int cgGallerySize[CG_GALLERY_ARTWORKS][2] = {
    { 1920, 1080 }, { 1080, 1440 }, { 1600, 900 },  { 1440, 1080 }, { 1920, 1080 }, { 1080, 1440 }, { 1440, 1080 },
    { 2048, 1152 }, { 1920, 1080 }, { 1440, 1080 }, { 1080, 1440 }, { 2048, 1152 }, { 1920, 1080 }, { 1440, 1080 },
    { 1600, 900 },  { 1920, 1080 }, { 1080, 1440 }, { 1200, 700 },  { 1920, 1080 },
};

namespace {

// Passed by reference through the painting helpers, because each random draw advances rng and so
// changes what the later shapes look like. The canvas is only borrowed: cg_GalleryPaint's caller
// creates it and frees it.
struct Art {
    CgCanvas *c;
    float w, h, u;   // canvas size; u is a thousandth of the shorter side
    CgRng rng;
};

// Taking the shorter side for u keeps shapes in proportion whichever way the picture lies: 1920 by
// 1080 and 1080 by 1440 both give u = 1.08 pixels, while 1200 by 700 gives 0.7.
Art art_Begin(CgCanvas *c, uint32_t seed)
{
    Art a;
    a.c = c;
    a.w = (float)c->w;
    a.h = (float)c->h;
    a.u = (a.w < a.h ? a.w : a.h) / 1000.0f;
    a.rng = cg_RngSeed(seed);
    return a;
}

// Positions are fractions of the canvas, while sizes are mostly multiples of u. On a canvas 1920
// wide, X(a, 0.5f) is 960. The values grow to the right and downwards, so "higher" means a smaller
// y.
float X(const Art &a, float f) { return a.w * f; }
float Y(const Art &a, float f) { return a.h * f; }

// maxY is the fraction of the height, measured from the top, that stars may occupy. A star takes
// its x, y, radius and alpha from rng in that order, so changing count also moves whatever the
// picture draws at random afterwards.
void art_Stars(Art &a, int count, float maxY)
{
    for (int i = 0; i < count; i++) {
        float x = cg_RngFloat(&a.rng, 0, a.w), y = cg_RngFloat(&a.rng, 0, a.h * maxY);
        float r = cg_RngFloat(&a.rng, 0.8f, 2.2f) * a.u;
        cg_Disc(a.c, x, y, r, cg_WithAlpha(cgBone, cg_RngFloat(&a.rng, 0.3f, 0.85f)));
    }
}

void art_Moon(Art &a, float fx, float fy, float r, CgColor tint)
{
    float x = X(a, fx), y = Y(a, fy);
    r *= a.u;
    // The glow goes down before the opaque disc, so it shows only as a halo around it, and the two
    // faint craters need the disc beneath them. Their offsets are shares of r, which keeps them
    // inside the moon at any size.
    cg_Glow(a.c, x, y, r * 3.4f, cg_WithAlpha(tint, 0.25f));
    cg_Disc(a.c, x, y, r, tint);
    cg_Disc(a.c, x + r * 0.3f, y - r * 0.25f, r * 0.2f, cg_WithAlpha(cgInk, 0.12f));
    cg_Disc(a.c, x - r * 0.35f, y + r * 0.2f, r * 0.14f, cg_WithAlpha(cgInk, 0.1f));
}

// A ridge across the picture at height base (fraction), filled to the bottom.
void art_Hills(Art &a, float base, float amp, float phase, CgColor col)
{
    // Room for 68 points; 65 ridge points and two bottom corners use 67. Here n counts floats, not
    // points as in art_Grave and art_Arch, hence the n / 2 in the polygon call.
    float xy[2 * 68];
    int n = 0;
    for (int k = 0; k <= 64; k++) {
        float t = (float)k / 64.0f;
        // The three weights add up to 1, so wave stays within -1 and 1 and the ridge within base
        // plus or minus amp. With base 0.66 and amp 0.06 it runs between 0.60 and 0.72 of the
        // height. A different phase gives a different skyline without using rng.
        float wave = cg_Sin(t * 7.0f + phase) * 0.6f + cg_Sin(t * 17.0f + phase * 2.3f) * 0.3f + cg_Sin(t * 41.0f + phase) * 0.1f;
        xy[n++] = a.w * t;
        xy[n++] = a.h * (base - amp * wave);
    }
    // Bottom right comes before bottom left, so the outline continues round from the ridge's right
    // end without crossing itself. Because the fill reaches the bottom edge, a hill hides whatever
    // was painted earlier below its ridge.
    xy[n++] = a.w;
    xy[n++] = a.h;
    xy[n++] = 0;
    xy[n++] = a.h;
    cg_Polygon(a.c, xy, n / 2, col);
}

// The outline goes from the left foot over a half-circle top to the right foot. (fx, fy) is the
// middle of the base, and the stone is one and a half times as high as it is wide: size 90 at u =
// 1.08 is about 97 by 146 pixels.
void art_Grave(Art &a, float fx, float fy, float size, float lean, CgColor col)
{
    float x = X(a, fx), y = Y(a, fy), w = size * a.u, h = size * 1.5f * a.u;
    float xy[48];
    int n = 0;
    xy[n * 2] = x - w * 0.5f;
    xy[n * 2 + 1] = y;
    n++;
    // With y growing downwards, the angles from pi to two pi pass over the top. The centre lies
    // half a width below the stone's full height, so the arc peaks exactly at y - h.
    cg_ArcPoints(xy, &n, 22, x, y - h + w * 0.5f, w * 0.5f, w * 0.5f, CG_PI, CG_PI * 2.0f, 14);
    xy[n * 2] = x + w * 0.5f;
    xy[n * 2 + 1] = y;
    n++;
    // A shear: points move sideways in proportion to their height above the base, so the feet stay
    // put. A stone 146 pixels high with lean 0.15 has its top pushed about 22 pixels to the right.
    for (int i = 0; i < n; i++) xy[i * 2] += (y - xy[i * 2 + 1]) * lean;
    cg_Polygon(a.c, xy, n, col);
}

void art_Cross(Art &a, float fx, float fy, float size, CgColor col)
{
    float x = X(a, fx), y = Y(a, fy), h = size * a.u;
    cg_Line(a.c, x, y, x, y - h, h * 0.1f, col);
    cg_Line(a.c, x - h * 0.32f, y - h * 0.7f, x + h * 0.32f, y - h * 0.7f, h * 0.09f, col);
}

// Unlike the helpers that take fractions, this one works in pixels, because its children start at
// the computed tip x1, y1. It draws its own limb before testing depth, so depth 5 gives six
// generations: between 63 and 364 limbs, depending on the forks. Raising depth multiplies the work
// two to three times per step.
void art_Bough(Art &a, float x, float y, float angle, float len, float width, int depth, CgColor col)
{
    float x1 = x + cg_Cos(angle) * len, y1 = y + cg_Sin(angle) * len;
    cg_Line(a.c, x, y, x1, y1, width, col);
    if (depth <= 0) return;
    // Two forks, or three when the draw is zero.
    int forks = 2 + (cg_RngInt(&a.rng, 0, 2) == 0 ? 1 : 0);
    for (int i = 0; i < forks; i++)
        art_Bough(a, x1, y1, angle + cg_RngFloat(&a.rng, -0.8f, 0.8f), len * cg_RngFloat(&a.rng, 0.55f, 0.8f),
                  width * 0.62f, depth - 1, col);
}

void art_Tree(Art &a, float fx, float fy, float size, CgColor col)
{
    // Minus half pi points straight up, and the small random part tilts the trunk. At size 620 and
    // u = 1.08 the trunk is about 281 pixels long and 40 thick; the full tree is taller, since the
    // boughs add their own lengths.
    art_Bough(a, X(a, fx), Y(a, fy), -CG_PI * 0.5f + cg_RngFloat(&a.rng, -0.1f, 0.1f), size * 0.42f * a.u,
              size * 0.06f * a.u, 5, col);
}

// The heroine in her hooded cloak with the quill-blade, standing on (fx, fy).
void art_Heroine(Art &a, float fx, float fy, float size, CgColor col, CgColor blade)
{
    // The figure is laid out on a scale of 100 with its feet at y and the tip of the hood at 98,
    // so size is roughly its height in thousandths of the shorter side. The blade reaches 64 to
    // the right, well beyond the cloak.
    float x = X(a, fx), y = Y(a, fy), s = size * a.u / 100.0f;
    float cloak[] = { x - 22 * s, y, x - 8 * s, y - 70 * s, x + 6 * s, y - 72 * s, x + 26 * s, y,
                      x + 8 * s, y - 6 * s, x - 4 * s, y - 2 * s };
    cg_Polygon(a.c, cloak, 6, col);
    cg_Disc(a.c, x, y - 78 * s, 11 * s, col);
    float hood[] = { x - 12 * s, y - 76 * s, x + 2 * s, y - 98 * s, x + 13 * s, y - 74 * s };
    cg_Polygon(a.c, hood, 3, col);
    cg_Line(a.c, x + 8 * s, y - 50 * s, x + 30 * s, y - 40 * s, 5 * s, col);
    cg_Line(a.c, x + 30 * s, y - 40 * s, x + 64 * s, y - 82 * s, 3 * s, blade);
}

// A shambling figure: hunched, arms low.
void art_Shambler(Art &a, float fx, float fy, float size, CgColor col, float width)
{
    // Same scale of 100 as the heroine, but here the head goes a little past it, to 102. The width
    // is multiplied by s too, so line weight grows with the figure: width 3 at size 220 and u =
    // 1.08 is about 7 pixels.
    float x = X(a, fx), y = Y(a, fy), s = size * a.u / 100.0f;
    float body[] = { x - 14 * s, y - 40 * s, x - 2 * s, y - 82 * s, x + 20 * s, y - 78 * s, x + 18 * s, y - 40 * s };
    // Three strokes join the four points and leave the hip line open, which makes it an outline
    // and not a filled shape. The last pass reads up to index 7, the end of the array.
    for (int i = 0; i < 3; i++) cg_Line(a.c, body[i * 2], body[i * 2 + 1], body[i * 2 + 2], body[i * 2 + 3], width * s, col);
    cg_Circle(a.c, x + 14 * s, y - 92 * s, 10 * s, width * s, col);
    cg_Line(a.c, x - 14 * s, y - 40 * s, x - 20 * s, y, width * s, col);
    cg_Line(a.c, x + 18 * s, y - 40 * s, x + 26 * s, y, width * s, col);
    cg_Line(a.c, x + 16 * s, y - 72 * s, x + 40 * s, y - 40 * s, width * s, col);
    cg_Line(a.c, x, y - 74 * s, x - 16 * s, y - 44 * s, width * s, col);
}

void art_Lantern(Art &a, float fx, float fy, float size, CgColor light)
{
    float x = X(a, fx), y = Y(a, fy), r = size * a.u;
    // The size is half the lantern's height, and the glow spreads to six times that. It has to
    // come first, or it would wash over the body and the ink caps.
    cg_Glow(a.c, x, y, r * 6.0f, cg_WithAlpha(light, 0.35f));
    cg_FillRect(a.c, x - r * 0.6f, y - r, x + r * 0.6f, y + r, cg_Mix(light, cgBone, 0.4f));
    cg_Line(a.c, x - r * 0.7f, y - r, x + r * 0.7f, y - r, r * 0.3f, cgInk);
    cg_Line(a.c, x - r * 0.7f, y + r, x + r * 0.7f, y + r, r * 0.3f, cgInk);
    cg_Line(a.c, x, y - r * 1.1f, x, y - r * 1.8f, r * 0.15f, cgInk);
}

// Width, height and stroke are in thousandths of the shorter side, while the foot is placed by
// fractions. The straight legs are height minus half the width: 240 by 720 leaves legs of 600
// under a half-circle of radius 120. The line is open at the foot, so what stands behind shows
// through the arch.
void art_Arch(Art &a, float fx, float fy, float width, float height, float stroke, CgColor col)
{
    float x = X(a, fx), y = Y(a, fy), w = width * a.u, h = height * a.u;
    float xy[2 * 40];
    int n = 0;
    xy[n * 2] = x - w * 0.5f;
    xy[n * 2 + 1] = y;
    n++;
    cg_ArcPoints(xy, &n, 30, x, y - h + w * 0.5f, w * 0.5f, w * 0.5f, CG_PI, CG_PI * 2.0f, 20);
    xy[n * 2] = x + w * 0.5f;
    xy[n * 2 + 1] = y;
    n++;
    cg_Polyline(a.c, xy, n, stroke * a.u, stroke * a.u, col);
}

// Soft bands of mist low over the ground.
void art_Mist(Art &a, float fy, CgColor col)
{
    // Seven very faint ellipses; where they overlap the veil thickens, which gives uneven bands
    // instead of one flat layer. It tints whatever is already there, so its place in the order
    // decides what lies in the mist.
    for (int i = 0; i < 7; i++) {
        float x = cg_RngFloat(&a.rng, 0, a.w), y = Y(a, fy) + cg_RngFloat(&a.rng, -30, 30) * a.u;
        cg_Ellipse(a.c, x, y, cg_RngFloat(&a.rng, 160, 320) * a.u, cg_RngFloat(&a.rng, 8, 18) * a.u, 0.0f,
                   cg_WithAlpha(col, 0.07f));
    }
}

// Paper grain and a darkened rim: the wash of the book's pictures.
void art_Finish(Art &a, uint32_t seed, float vignette)
{
    for (int y = 0; y < a.c->h; y++)
        for (int x = 0; x < a.c->w; x++) {
            float *p = cg_Pixel(a.c, x, y);
            // Integer halving gives each 2 by 2 block of pixels one grain value, and adding the
            // same g to red, green and blue changes brightness without shifting the hue. The block
            // is counted in pixels, not in u, so the grain does not scale with the canvas.
            float g = (cg_HashF(x / 2, y / 2, seed) - 0.5f) * 0.05f;
            p[0] = cg_Clamp(p[0] + g, 0, 1);
            p[1] = cg_Clamp(p[1] + g, 0, 1);
            p[2] = cg_Clamp(p[2] + g, 0, 1);
            // Forces the picture opaque, whatever alpha the translucent strokes left behind.
            p[3] = 1.0f;
        }
    cg_Vignette(a.c, vignette, cgInk);
}

// Distance is shown by darkness: the further layer is the paler one, so layers painted from far to
// near stay readable against each other.
const CgColor farHill = { 0.20f, 0.16f, 0.25f, 1.0f };
const CgColor midHill = { 0.11f, 0.085f, 0.14f, 1.0f };
const CgColor nearInk = { 0.035f, 0.027f, 0.045f, 1.0f };

void art_Graveyard(Art &a, float ground, int stones, CgColor col)
{
    for (int i = 0; i < stones; i++) {
        float fx = cg_RngFloat(&a.rng, 0.04f, 0.96f), size = cg_RngFloat(&a.rng, 40, 90);
        // The markers at i = 3, 7, 11 and so on are crosses, so 11 markers give nine stones and
        // two crosses. The factor 1.6 makes a cross about as tall as a stone, which is 1.5 times
        // its own size.
        if (i % 4 == 3) art_Cross(a, fx, ground, size * 1.6f, col);
        else art_Grave(a, fx, ground + cg_RngFloat(&a.rng, 0.0f, 0.02f), size, cg_RngFloat(&a.rng, -0.15f, 0.15f), col);
    }
}

// Shapes are laid from back to front, since later ones cover earlier ones. The case numbers are
// also the indexes into cgGallerySize and the file names, so reordering the cases means reordering
// that table. Cases 0 to 17 are spelled out and 18 falls to default; cg_GalleryPaint has already
// turned away numbers outside the range.
void art_Paint(Art &a, int k)
{
    CgCanvas *c = a.c;
    switch (k) {
    case 0:   // Moonrise over the Quiet Grave
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgInkBlue, cgDusk, 0.5f), cgInk);
        art_Stars(a, 160, 0.6f);
        art_Moon(a, 0.68f, 0.3f, 110, cgBone);
        art_Hills(a, 0.66f, 0.06f, 1.0f, farHill);
        art_Hills(a, 0.76f, 0.04f, 2.5f, midHill);
        art_Tree(a, 0.14f, 0.86f, 620, nearInk);
        art_Tree(a, 0.9f, 0.88f, 480, nearInk);
        // Moonlit stones, paler than the hills behind them.
        art_Graveyard(a, 0.85f, 11, cg_Mix(farHill, cgBone, 0.22f));
        art_Hills(a, 0.88f, 0.015f, 4.0f, nearInk);
        // Painted last, so the veil also lies over the stones and the near ground.
        art_Mist(a, 0.8f, cgBone);
        break;
    case 1:   // The Heroine, Resting (charcoal)
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgParchment, cgBone, 0.4f), cg_Mix(cgParchment, cgSoot, 0.35f));
        for (int i = 0; i < 40; i++) {
            float x = cg_RngFloat(&a.rng, 0, a.w), y = cg_RngFloat(&a.rng, 0, a.h);
            cg_Line(c, x, y, x + cg_RngFloat(&a.rng, -200, 200) * a.u, y + cg_RngFloat(&a.rng, 100, 300) * a.u, 2.0f * a.u,
                    cg_WithAlpha(cgSoot, 0.08f));
        }
        art_Grave(a, 0.5f, 0.9f, 420, 0.0f, cg_Mix(cgSoot, cgParchment, 0.3f));
        art_Heroine(a, 0.5f, 0.34f + 0.05f, 380, cg_Mix(cgInk, cgSoot, 0.3f), cg_Mix(cgSoot, cgBlood, 0.5f));
        art_Hills(a, 0.94f, 0.01f, 0.3f, cg_Mix(cgSoot, cgInk, 0.4f));
        break;
    case 2:   // Ashen Lanes
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgEmber, cgDusk, 0.55f), cgInk);
        art_Moon(a, 0.2f, 0.22f, 70, cg_Mix(cgEmber, cgBone, 0.5f));
        // Rows go from far to near with bases at 0.62, 0.75 and 0.88, each darker than the one
        // before. Walls reach 0.2 below the base, so the next row stands in front of them and the
        // last row runs off the bottom edge.
        for (int row = 0; row < 3; row++) {
            CgColor col = row == 0 ? farHill : row == 1 ? midHill : nearInk;
            float base = 0.62f + 0.13f * (float)row;
            for (int i = 0; i < 9; i++) {
                // Nine plots, with the house filling 90 percent of each: on a canvas 1600 wide,
                // 160 of about 178 pixels. The small random shift keeps the gaps from looking
                // regular.
                float x0 = X(a, (float)i / 9.0f + cg_RngFloat(&a.rng, -0.01f, 0.01f)), wd = a.w / 9.0f * 0.9f;
                float top = Y(a, base) - cg_RngFloat(&a.rng, 80, 200) * a.u;
                float roof[] = { x0, Y(a, base + 0.2f), x0, top, x0 + wd * 0.5f, top - 60 * a.u, x0 + wd, top, x0 + wd, Y(a, base + 0.2f) };
                cg_Polygon(c, roof, 5, col);
                float cx = x0 + wd * 0.7f;
                // The chimney's bottom is at the wall top, inside the gable and in the same
                // colour, so no seam shows where it leaves the roof.
                cg_FillRect(c, cx, top - 90 * a.u, cx + 24 * a.u, top, col);
                if (row == 2) cg_FillRect(c, x0 + wd * 0.3f, top + 60 * a.u, x0 + wd * 0.42f, top + 100 * a.u, cg_WithAlpha(cgGold, 0.8f));
                // Puffs rise, drift right and swell: the fifth is 180 units higher and 72 further
                // right than the first, with radius 56 against 20. They are drawn with their
                // house, so later houses and rows can cover them.
                for (int s = 0; s < 5; s++)
                    cg_Disc(c, cx + 12 * a.u + (float)s * 18 * a.u, top - 110 * a.u - (float)s * 45 * a.u, (20 + 9 * s) * a.u,
                            cg_WithAlpha(cgSoot, 0.18f));
            }
        }
        break;
    case 3: {   // The Drowned Bell
        cg_GradientV(c, 0, 0, a.w, a.h, cgTeal, cg_Mix(cgDeepTeal, cgInk, 0.6f));
        for (int i = 0; i < 6; i++) {
            float x = X(a, 0.1f + 0.16f * (float)i);
            // A beam 60 units wide at the top and 100 at the bottom, slanting right. The beams
            // precede the bell, so they do not brighten it.
            float ray[] = { x, 0, x + 60 * a.u, 0, x + 220 * a.u, a.h, x + 120 * a.u, a.h };
            cg_Polygon(c, ray, 4, cg_WithAlpha(cgBone, 0.06f));
        }
        float bx = X(a, 0.5f), by = Y(a, 0.55f), r = 210 * a.u;
        float bell[] = { bx - r * 0.55f, by - r * 0.6f, bx + r * 0.55f, by - r * 0.6f, bx + r * 0.8f, by + r * 0.5f,
                         bx + r, by + r * 0.75f, bx - r, by + r * 0.75f, bx - r * 0.8f, by + r * 0.5f };
        cg_Polygon(c, bell, 6, cg_Mix(cgRust, cgDeepTeal, 0.4f));
        // Same colour as the body and nearly as wide as its flat top, so the two merge into one
        // rounded crown. The clapper's top then lies just under the lip, at 0.76 against 0.75 of
        // r, and the rope starts at the crown's peak.
        cg_Disc(c, bx, by - r * 0.55f, r * 0.56f, cg_Mix(cgRust, cgDeepTeal, 0.4f));
        cg_Disc(c, bx, by + r * 0.9f, r * 0.14f, cgInk);
        cg_Line(c, bx, by - r * 1.1f, bx, by - r * 1.7f, 14 * a.u, cgInk);
        for (int i = 0; i < 60; i++)
            cg_Circle(c, cg_RngFloat(&a.rng, 0, a.w), cg_RngFloat(&a.rng, 0, a.h), cg_RngFloat(&a.rng, 3, 14) * a.u, 1.5f * a.u,
                      cg_WithAlpha(cgBone, 0.4f));
        art_Hills(a, 0.93f, 0.03f, 0.8f, cg_Mix(cgDeepTeal, cgInk, 0.7f));
        break;
    }
    case 4:   // Moth Orchard
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgDusk, cgViolet, 0.4f), cgInk);
        art_Moon(a, 0.5f, 0.24f, 90, cgBone);
        art_Hills(a, 0.8f, 0.03f, 1.7f, midHill);
        for (int i = 0; i < 6; i++) art_Tree(a, 0.08f + 0.17f * (float)i, 0.9f, cg_RngFloat(&a.rng, 380, 520), nearInk);
        art_Hills(a, 0.9f, 0.015f, 3.1f, nearInk);
        for (int i = 0; i < 90; i++) {
            float x = cg_RngFloat(&a.rng, 0, a.w), y = cg_RngFloat(&a.rng, 0, a.h * 0.8f), s = cg_RngFloat(&a.rng, 5, 11) * a.u;
            // One alpha for both wings, so a moth is evenly lit. The wings' centres are offset by
            // their own half-length, which makes them meet at x, and the opposite tilts mirror
            // them.
            CgColor wing = cg_WithAlpha(cgBone, cg_RngFloat(&a.rng, 0.5f, 0.9f));
            cg_Ellipse(c, x - s, y, s, s * 0.55f, 0.4f, wing);
            cg_Ellipse(c, x + s, y, s, s * 0.55f, -0.4f, wing);
        }
        break;
    case 5:   // Hollow Choir
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgDusk, cgViolet, 0.5f), cg_Mix(cgDusk, cgInk, 0.5f));
        cg_Glow(c, X(a, 0.5f), Y(a, 0.75f), 600 * a.u, cg_WithAlpha(cgGold, 0.25f));
        for (int i = 0; i < 3; i++) art_Arch(a, 0.2f + 0.3f * (float)i, 0.82f, 240, 720, 14, cg_Mix(cgSoot, cgBone, 0.35f));
        for (int i = 0; i < 7; i++) {
            float fx = 0.12f + 0.126f * (float)i;
            // Passing the same ink for body and blade turns the heroine's shape into a plain
            // silhouette, so it can serve as a choir member.
            art_Heroine(a, fx, 0.93f, 200, nearInk, nearInk);
            art_Lantern(a, fx + 0.03f, 0.72f, 7, cgGold);
        }
        art_Hills(a, 0.95f, 0.005f, 0.0f, cgInk);
        break;
    case 6: {   // The Ink Mill
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgInkBlue, cgSoot, 0.4f), cgInk);
        art_Moon(a, 0.82f, 0.18f, 60, cgBone);
        cg_FillRect(c, X(a, 0.12f), Y(a, 0.3f), X(a, 0.5f), Y(a, 0.85f), midHill);
        float roof[] = { X(a, 0.09f), Y(a, 0.3f), X(a, 0.31f), Y(a, 0.12f), X(a, 0.53f), Y(a, 0.3f) };
        cg_Polygon(c, roof, 3, nearInk);
        float wx = X(a, 0.62f), wy = Y(a, 0.62f), r = 240 * a.u;
        cg_Circle(c, wx, wy, r, 16 * a.u, nearInk);
        cg_Circle(c, wx, wy, r * 0.3f, 12 * a.u, nearInk);
        for (int s = 0; s < 12; s++) {
            // Twelve spokes 30 degrees apart. With y downwards, s = 3 points straight down. The
            // paddles are squares centred on the rim and are not turned with the spoke.
            float ang = (float)s / 12.0f * 2.0f * CG_PI;
            cg_Line(c, wx, wy, wx + cg_Cos(ang) * r, wy + cg_Sin(ang) * r, 8 * a.u, nearInk);
            cg_FillRect(c, wx + cg_Cos(ang) * r - 14 * a.u, wy + cg_Sin(ang) * r - 14 * a.u, wx + cg_Cos(ang) * r + 14 * a.u,
                        wy + cg_Sin(ang) * r + 14 * a.u, nearInk);
        }
        // The water level matches the wheel: at 1440 by 1080 the hub is at 669.6 and the radius
        // 259.2, so the rim's lowest point is 928.8, which is also 0.86 of the height. Being
        // painted later, the water hides the half of the bottom paddle that dips below it.
        cg_FillRect(c, 0, Y(a, 0.86f), a.w, a.h, cg_Mix(cgInk, cgInkBlue, 0.3f));
        for (int i = 0; i < 30; i++) {
            float y = Y(a, 0.87f) + cg_RngFloat(&a.rng, 0, a.h * 0.12f), x = cg_RngFloat(&a.rng, 0, a.w);
            cg_Line(c, x, y, x + cg_RngFloat(&a.rng, 40, 160) * a.u, y, 2 * a.u, cg_WithAlpha(cgViolet, 0.5f));
        }
        break;
    }
    case 7:   // Saints of Rust
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgRust, cgDusk, 0.5f), cgInk);
        for (int i = 0; i < 5; i++) {
            float fx = 0.14f + 0.18f * (float)i;
            art_Arch(a, fx, 0.82f, 220, 560, 10, cg_Mix(cgRust, cgInk, 0.5f));
            art_Heroine(a, fx, 0.8f, 330, cg_Mix(cgRust, cgInk, 0.65f), cg_Mix(cgRust, cgInk, 0.65f));
            // The 0.78 repeats the height of the head in art_Heroine, and 330 the size passed
            // above, so the ring centres on the head. A change to either must be made here as
            // well.
            cg_Circle(c, X(a, fx), Y(a, 0.8f) - 330 * 0.78f * a.u, 30 * a.u, 4 * a.u, cg_WithAlpha(cgGold, 0.6f));
        }
        art_Hills(a, 0.86f, 0.01f, 0.0f, cgInk);
        break;
    case 8:   // Lantern Moor
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgInkBlue, cgDeepTeal, 0.3f), cgInk);
        art_Stars(a, 120, 0.5f);
        art_Hills(a, 0.62f, 0.04f, 0.4f, farHill);
        art_Hills(a, 0.74f, 0.03f, 2.2f, midHill);
        for (int i = 0; i < 9; i++) {
            float fx = cg_RngFloat(&a.rng, 0.05f, 0.95f), fy = cg_RngFloat(&a.rng, 0.68f, 0.9f);
            cg_Line(c, X(a, fx), Y(a, fy) + 14 * a.u, X(a, fx), Y(a, fy) + 130 * a.u, 5 * a.u, nearInk);
            // Lower on the picture means nearer, so the lantern grows: fy 0.68 gives size 12.4 and
            // 0.9 gives 19. The post is drawn first and the lantern sits over its upper end.
            art_Lantern(a, fx, fy, 10 + 10 * (fy - 0.6f) * 3.0f, cgEmber);
        }
        art_Mist(a, 0.82f, cgBone);
        art_Hills(a, 0.94f, 0.01f, 1.3f, nearInk);
        break;
    case 9:   // The Bone Loom
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgDusk, cgSoot, 0.4f), cgInk);
        cg_Line(c, X(a, 0.2f), Y(a, 0.12f), X(a, 0.2f), Y(a, 0.92f), 26 * a.u, cgBone);
        cg_Line(c, X(a, 0.8f), Y(a, 0.12f), X(a, 0.8f), Y(a, 0.92f), 26 * a.u, cgBone);
        cg_Line(c, X(a, 0.16f), Y(a, 0.16f), X(a, 0.84f), Y(a, 0.16f), 22 * a.u, cgBone);
        cg_Line(c, X(a, 0.16f), Y(a, 0.8f), X(a, 0.84f), Y(a, 0.8f), 22 * a.u, cgBone);
        for (int i = 0; i < 40; i++) {
            // Dividing by 39, not 40, puts the last of the 40 threads exactly at 0.78, just as far
            // from its post as the first one at 0.22.
            float fx = 0.22f + 0.56f * (float)i / 39.0f;
            cg_Line(c, X(a, fx), Y(a, 0.17f), X(a, fx), Y(a, 0.79f), 2.5f * a.u, cg_WithAlpha(cgGold, 0.8f));
        }
        for (int i = 0; i < 14; i++) {
            // The crimson rows stop at 0.72 while the gold threads run to 0.79, so the lowest part
            // stays unwoven. Each row drops by 0.01 to the right.
            float fy = 0.2f + 0.04f * (float)i;
            cg_Line(c, X(a, 0.21f), Y(a, fy), X(a, 0.79f), Y(a, fy + 0.01f), 3.5f * a.u, cg_WithAlpha(cgCrimson, 0.7f));
        }
        // The four values of i give the joints: 0 and 1 on the left post, 2 and 3 on the right,
        // with even ones at the top beam and odd ones at the bottom. The discs come last to cover
        // the crossing lines.
        for (int i = 0; i < 4; i++) cg_Disc(c, X(a, i < 2 ? 0.2f : 0.8f), Y(a, i % 2 ? 0.8f : 0.16f), 34 * a.u, cgBone);
        break;
    case 10:   // Widow's Stair
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgInkBlue, cgDusk, 0.4f), cgInk);
        art_Moon(a, 0.5f, 0.14f, 70, cgBone);
        for (int s = 0; s < 26; s++) {
            float t = (float)s / 26.0f;
            // Over the 26 steps the sine makes nearly two full swings, and its reach shrinks from
            // 300 units to about 185 at the top. Together with the climb and the fading colour,
            // this reads as a winding stair going away from the viewer.
            float cx = X(a, 0.5f) + cg_Sin(t * 4.0f * CG_PI) * 300 * a.u * (1.0f - t * 0.4f);
            float cy = Y(a, 0.95f) - t * Y(a, 0.72f);
            cg_FillRect(c, cx - 80 * a.u, cy - 18 * a.u, cx + 80 * a.u, cy, cg_Mix(cgSoot, cgBone, 0.2f + 0.3f * (1.0f - t)));
        }
        art_Heroine(a, 0.5f + 0.0f, 0.23f, 120, cgInk, cgCrimson);
        break;
    case 11: {   // The Last Page
        cg_GradientV(c, 0, 0, a.w, a.h, cgInk, cg_Mix(cgBlood, cgInk, 0.4f));
        float hx = X(a, 0.5f), hy = Y(a, 0.62f), r = 180 * a.u;
        cg_Glow(c, hx, hy, r * 4, cg_WithAlpha(cgCrimson, 0.4f));
        // Two discs and a triangle in one opaque colour make the heart. The discs reach out to r
        // on both sides and the triangle to 0.98 r, so its upper corners stay hidden within them.
        cg_Disc(c, hx - r * 0.45f, hy - r * 0.2f, r * 0.55f, cgBlood);
        cg_Disc(c, hx + r * 0.45f, hy - r * 0.2f, r * 0.55f, cgBlood);
        float tip[] = { hx - r * 0.98f, hy - r * 0.05f, hx + r * 0.98f, hy - r * 0.05f, hx, hy + r * 1.1f };
        cg_Polygon(c, tip, 3, cgBlood);
        for (int i = 0; i < 4; i++) art_Arch(a, 0.14f + 0.24f * (float)i, 1.0f, 300, 900, 18, cg_WithAlpha(cgSoot, 0.9f));
        break;
    }
    case 12: {   // Guests at the Gate
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgInkBlue, cgDusk, 0.5f), cgInk);
        art_Stars(a, 100, 0.5f);
        art_Hills(a, 0.8f, 0.02f, 0.9f, midHill);
        for (int i = 0; i < 14; i++) {
            // Fourteen bars from 0.3 to 0.7 of the width, both ends included because of the
            // division by 13. Their tops at 0.42 are the height at which the arch is placed.
            float fx = 0.3f + 0.4f * (float)i / 13.0f;
            cg_Line(c, X(a, fx), Y(a, 0.88f), X(a, fx), Y(a, 0.42f), 8 * a.u, nearInk);
        }
        art_Arch(a, 0.5f, 0.42f, 420, 200, 10, nearInk);
        const CgColor lights[5] = { cgGold, cgTeal, cgViolet, cgCrimson, cgBone };
        for (int i = 0; i < 5; i++) art_Lantern(a, 0.14f + 0.18f * (float)i, 0.76f, 14, lights[i]);
        art_Hills(a, 0.9f, 0.005f, 0.0f, nearInk);
        break;
    }
    case 13:   // Shimmerkins
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgDeepTeal, cgInkBlue, 0.5f), cgInk);
        for (int i = 0; i < 7; i++) art_Tree(a, 0.05f + 0.15f * (float)i, 0.95f, cg_RngFloat(&a.rng, 500, 700), nearInk);
        for (int i = 0; i < 70; i++) {
            float x = cg_RngFloat(&a.rng, 0, a.w), y = cg_RngFloat(&a.rng, a.h * 0.2f, a.h * 0.9f), r = cg_RngFloat(&a.rng, 3, 8) * a.u;
            cg_Glow(c, x, y, r * 5, cg_WithAlpha(cgGold, 0.4f));
            cg_Disc(c, x, y, r, cg_Mix(cgGold, cgBone, 0.6f));
        }
        art_Hills(a, 0.95f, 0.01f, 0.2f, nearInk);
        break;
    case 14: {   // Candy Crypt
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Rgb(0x4a2a48, 1), cg_Rgb(0x1a0c1a, 1));
        float door[] = { X(a, 0.36f), Y(a, 0.9f), X(a, 0.36f), Y(a, 0.45f), X(a, 0.5f), Y(a, 0.3f), X(a, 0.64f), Y(a, 0.45f),
                         X(a, 0.64f), Y(a, 0.9f) };
        cg_Polygon(c, door, 5, cg_Rgb(0xc87aa0, 1));
        cg_FillRect(c, X(a, 0.44f), Y(a, 0.6f), X(a, 0.56f), Y(a, 0.9f), cgInk);
        for (int t = 0; t < 6; t++) {
            // Six teeth of 0.02 of the width fill the doorway from 0.44 to 0.56 exactly. A
            // different door width needs a different tooth count or size.
            float tx = X(a, 0.44f) + (float)t * X(a, 0.02f);
            float tooth[] = { tx, Y(a, 0.6f), tx + X(a, 0.02f), Y(a, 0.6f), tx + X(a, 0.01f), Y(a, 0.66f) };
            cg_Polygon(c, tooth, 3, cgBone);
        }
        const CgColor sweets[4] = { cg_Rgb(0xf0a0c0, 1), cg_Rgb(0x90e0d0, 1), cg_Rgb(0xf0d070, 1), cg_Rgb(0xb090f0, 1) };
        for (int i = 0; i < 26; i++) {
            float x = cg_RngFloat(&a.rng, 0, a.w), y = cg_RngFloat(&a.rng, a.h * 0.7f, a.h), r = cg_RngFloat(&a.rng, 14, 34) * a.u;
            cg_Disc(c, x, y, r, sweets[i % 4]);
            cg_Circle(c, x, y, r * 0.6f, 3 * a.u, cg_WithAlpha(cgBone, 0.7f));
        }
        break;
    }
    case 15: {   // Bloodflake Peak
        cg_GradientV(c, 0, 0, a.w, a.h, cg_Mix(cgInkBlue, cgBone, 0.2f), cgInk);
        float peak[] = { 0, Y(a, 0.9f), X(a, 0.3f), Y(a, 0.4f), X(a, 0.42f), Y(a, 0.5f), X(a, 0.6f), Y(a, 0.18f),
                         X(a, 0.82f), Y(a, 0.55f), a.w, Y(a, 0.7f), a.w, a.h, 0, a.h };
        cg_Polygon(c, peak, 8, cg_Mix(cgSoot, cgInkBlue, 0.4f));
        // The cap shares the summit point (0.6, 0.18) with the peak, so moving one means moving
        // the other. The fourth point, at 0.27, notches the lower edge.
        float snow[] = { X(a, 0.52f), Y(a, 0.3f), X(a, 0.6f), Y(a, 0.18f), X(a, 0.68f), Y(a, 0.3f), X(a, 0.6f), Y(a, 0.27f) };
        cg_Polygon(c, snow, 4, cgBone);
        for (int i = 0; i < 220; i++) {
            float x = cg_RngFloat(&a.rng, 0, a.w), y = cg_RngFloat(&a.rng, 0, a.h), r = cg_RngFloat(&a.rng, 2, 6) * a.u;
            // One flake in three is crimson: 74 of the 220. The heroine follows the flakes, so
            // none of them falls across her.
            cg_Disc(c, x, y, r, i % 3 == 0 ? cgCrimson : cgBone);
        }
        art_Heroine(a, 0.3f, 0.42f, 90, cgInk, cgCrimson);
        break;
    }
    case 16:   // Study of Shamblers (pencil on paper)
        cg_Clear(c, cg_Mix(cgParchment, cgPaper, 0.4f));
        for (int i = 0; i < 6; i++) {
            // Two columns and three rows: the remainder picks the column and the integer quotient
            // the row. Figure 3 lands at (0.72, 0.6). Sizes run 220, 250, 280 and then repeat.
            float fx = 0.22f + 0.5f * (float)(i % 2), fy = 0.3f + 0.3f * (float)(i / 2);
            art_Shambler(a, fx, fy, 220 + 30 * (float)(i % 3), cg_WithAlpha(cgSoot, 0.85f), 3.0f);
            cg_Line(c, X(a, fx) - 80 * a.u, Y(a, fy) + 4 * a.u, X(a, fx) + 120 * a.u, Y(a, fy) + 4 * a.u, 1.5f * a.u,
                    cg_WithAlpha(cgSoot, 0.4f));
        }
        break;
    case 17: {   // The Binding (a rubbing of the tooled cover)
        cg_Clear(c, cg_Mix(cgRust, cgSoot, 0.55f));
        for (int f = 0; f < 3; f++) {
            float m = (30.0f + 26.0f * (float)f) * a.u;
            // The first corner is repeated as the fifth point because the line is not closed by
            // itself. The insets are 30, 56 and 82 units, which at u = 0.7 is 21, 39 and 57
            // pixels, and the inner frames are fainter.
            float fr[] = { m, m, a.w - m, m, a.w - m, a.h - m, m, a.h - m, m, m };
            cg_Polyline(c, fr, 5, 5 * a.u, 5 * a.u, cg_WithAlpha(cgGold, 0.7f - 0.15f * (float)f));
        }
        float cx = X(a, 0.5f), cy = Y(a, 0.5f), r = 180 * a.u;
        cg_Circle(c, cx, cy, r, 8 * a.u, cg_WithAlpha(cgGold, 0.8f));
        for (int p = 0; p < 8; p++) {
            float ang = (float)p / 8.0f * 2.0f * CG_PI;
            // Turning each petal by its own angle points its long axis away from the centre. It
            // spans from 0.25 to 0.85 of r, so the flower stays inside the ring.
            cg_Ellipse(c, cx + cg_Cos(ang) * r * 0.55f, cy + cg_Sin(ang) * r * 0.55f, r * 0.3f, r * 0.1f, ang,
                       cg_WithAlpha(cgGold, 0.6f));
        }
        cg_Line(c, cx - r * 0.2f, cy + r * 0.3f, cx + r * 0.35f, cy - r * 0.45f, 6 * a.u, cgBone);
        break;
    }
    default: {   // Daybreak: no red at all
        // The sky's gradient ends at 0.75, exactly where the flat fill below begins; together they
        // cover the canvas, as nothing clears it first. The sun is centred just under that line
        // and the next hill covers its lower part.
        cg_GradientV(c, 0, 0, a.w, a.h * 0.75f, cg_Mix(cgInkBlue, cgTeal, 0.5f), cg_Mix(cgGold, cgBone, 0.5f));
        cg_FillRect(c, 0, a.h * 0.75f, a.w, a.h, cg_Mix(cgInkBlue, cgTeal, 0.3f));
        cg_Glow(c, X(a, 0.5f), Y(a, 0.75f), 500 * a.u, cg_WithAlpha(cgGold, 0.6f));
        cg_Disc(c, X(a, 0.5f), Y(a, 0.76f), 90 * a.u, cg_Mix(cgGold, cgBone, 0.6f));
        art_Hills(a, 0.78f, 0.03f, 1.1f, cg_Mix(cgInkBlue, cgTeal, 0.2f));
        // The markers have the colour of the hill painted after them, so the two fuse into one
        // dark shape.
        art_Graveyard(a, 0.88f, 9, cg_Mix(cgInkBlue, cgInk, 0.5f));
        art_Hills(a, 0.9f, 0.01f, 2.0f, cg_Mix(cgInkBlue, cgInk, 0.5f));
        break;
    }
    }
}

}   // namespace

// Paints onto a canvas that the caller has already set up, at whatever size it has. An index
// outside the range leaves the canvas untouched.
void cg_GalleryPaint(CgCanvas *c, int k)
{
    if (k < 0 || k >= CG_GALLERY_ARTWORKS) return;
    // The seed depends on k alone, so a picture comes out with the same composition on a canvas of
    // another size, and extra random draws in one picture do not disturb the others. Picture 3,
    // for instance, starts from 9211.
    Art a = art_Begin(c, 9100u + (uint32_t)k * 37u);
    art_Paint(a, k);
    // The two drawings on pale paper, 1 and 16, get a lighter rim than the night scenes.
    art_Finish(a, 9300u + (uint32_t)k, k == 16 || k == 1 ? 0.35f : 0.6f);
}

// With cover the picture fills the whole w by h and its overhang is cut off; without it the whole
// picture is shown, with bars of ink beside it. On success out holds the new canvas, which the
// caller must free.
bool cg_GalleryMiniature(CgCanvas *out, int k, int w, int h, bool cover)
{
    // The index is tested first, so a bad k returns before out is set up.
    if (k < 0 || k >= CG_GALLERY_ARTWORKS || !cg_CanvasInit(out, w, h)) return false;
    cg_Clear(out, cgInk);
    // The picture at twice the piece's size, shrunk for clean edges.
    float aw = (float)cgGallerySize[k][0], ah = (float)cgGallerySize[k][1];
    float sw = (float)w / aw, sh = (float)h / ah;
    // The larger ratio fills the area and the smaller one fits inside it. Picture 1, 1080 by 1440,
    // put into 300 by 200 gives ratios 0.278 and 0.139: cover makes it 300 by 400, and fitting
    // makes it 150 by 200.
    float s = cover ? (sw > sh ? sw : sh) : (sw < sh ? sw : sh);
    int pw = (int)(aw * s + 0.5f), ph = (int)(ah * s + 0.5f);
    // A very small target could round a side down to zero, so at least one pixel is kept.
    if (pw < 1) pw = 1;
    if (ph < 1) ph = 1;
    // Zeroed at the start, so that both can be handed to cg_CanvasFree below even when setting up
    // small has failed.
    CgCanvas big = {}, small = {};
    if (!cg_CanvasInit(&big, pw * 2, ph * 2)) return false;
    cg_GalleryPaint(&big, k);
    bool ok = cg_CanvasInit(&small, pw, ph) && cg_Downsample(&small, &big);
    // Centres the picture. In the example above, fitting puts it at x = 75, while cover gives y =
    // -100, so a hundred rows are lost at the top and at the bottom.
    if (ok) cg_Blit(out, &small, (w - pw) / 2, (h - ph) / 2);
    cg_CanvasFree(&big);
    cg_CanvasFree(&small);
    return ok;
}

// Holds one full-size canvas at a time and stops at the first failure, leaving the pictures
// already written in place.
bool cg_Gallery()
{
    for (int k = 0; k < CG_GALLERY_ARTWORKS; k++) {
        CgCanvas c;
        if (!cg_CanvasInit(&c, cgGallerySize[k][0], cgGallerySize[k][1])) return false;
        cg_GalleryPaint(&c, k);
        char path[64];
        snprintf(path, sizeof path, "Content/Gallery/g_%d.jpg", k);
        // The result is kept until the canvas has been freed, so a failed save does not leak it.
        bool ok = cg_SaveJpeg(path, &c, 88);
        cg_CanvasFree(&c);
        if (!ok) return false;
    }
    return true;
}
