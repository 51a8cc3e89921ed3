// cg_parallax.cpp — the backgrounds behind the levels: one atlas of piece
// rectangles shared by every level, and per level a picture painted in its
// setting (moonlit graveyard, candlelit library, night water, burning town)
// with a full and a simple element table.
//
// Every picture has the same layout, so one atlas serves them all: a sky
// that fills the screen, a moon (or rose window, or blood sun), three bands
// of scenery that repeat across the screen at growing depth, a fog band,
// a cloud, a glowing mote, a small flier and a shaft of light.
#include <cstdio>
#include <vector>

#include "cg_image.h"
#include "contentgen.h"
#include "graphics/parallax.h"
#include "runtime/bytes.h"

namespace {

// Builds and saves the parallax art and data in one pass: the atlas table goes out once, then each
// level gets a painted picture and its element tables. The piece numbers here tie the parts
// together, since they index kPieces, choose the painter in cg_PaintPicture and are stored in the
// table elements. A painter draws on a canvas of its own piece's size, which is then copied to the
// piece's place in the picture. Random numbers come from seeds derived from the level, so the
// order of draws decides what a level looks like. The first failure stops the remaining levels and
// is returned to the caller.
enum Piece {
    PC_SKY, PC_MOON, PC_FAR, PC_MID, PC_NEAR, PC_FOG, PC_MOTE, PC_CLOUD, PC_FLIER, PC_SHAFT, PC_COUNT
};

// Picture pixels; each piece is drawn at three times its size.
const ParallaxPiece kPieces[PC_COUNT] = {
    // placeX, placeY, srcX, srcY, srcW, srcH
    { 0, 0, 0, 0, 427, 240 },      // sky: the whole screen
    { 0, 0, 0, 240, 80, 80 },      // moon
    { 0, 0, 0, 320, 427, 100 },    // far band
    { 0, 0, 0, 420, 427, 110 },    // middle band
    { 0, 0, 0, 530, 427, 160 },    // near band
    { 0, 0, 0, 690, 427, 50 },     // fog
    { -24, -24, 80, 240, 16, 16 }, // mote, placed by its centre
    { 0, 0, 96, 240, 160, 40 },    // cloud
    { 0, 0, 256, 240, 20, 10 },    // flier
    { 0, 0, 296, 240, 60, 80 },    // shaft of light
};
// The full-width pieces stack in rows: 240 sky + 80 for the small pieces + 100 + 110 + 160 + 50 =
// 740. The small pieces share the strip from row 240 to 320, side by side and without overlap. A
// piece that grows must be checked against its neighbours and these sizes.
const int kPictureW = 432, kPictureH = 740;
const int kBandPeriod = 3 * 427;   // a band repeats every 1281 screen pixels

// The painters of moon, shaft and flier single out LIBRARY and FIRE only, so GRAVEYARD and WATER
// share the cratered disc, the slanted beam and the bat, told apart by palette.
enum Setting { GRAVEYARD, LIBRARY, WATER, FIRE };

// Levels 0 (tutorial) to 16.
const Setting kLevelSetting[PARALLAX_LEVELS] = {
    GRAVEYARD, GRAVEYARD, GRAVEYARD, GRAVEYARD, LIBRARY, LIBRARY, LIBRARY, WATER, WATER,
    WATER, FIRE, FIRE, WATER, LIBRARY, GRAVEYARD, FIRE, FIRE,
};

// far, mid and near are the silhouette colours of the three bands by depth. glow serves many
// painters (moon halo, windows, flames, glints, shaft), so a change to it shows all over the
// picture.
struct Palette {
    CgColor skyTop, skyLow, far, mid, near, fog, mote, glow, cloud, flier;
};

// Picks the setting's base colours, then scales only the low sky and the far band by k. k runs
// from 0.92 to 1.00 in steps of 0.02 and starts again after five levels: level 4 gets 1.00, level
// 5 gets 0.92.
Palette cg_PaletteOf(Setting s, int level)
{
    // Each level shifts its colours a little so that neighbours differ.
    float k = 0.92f + 0.02f * (float)(level % 5);
    Palette p{};
    switch (s) {
    case GRAVEYARD:
        p = { cg_Rgb(0x070b1c, 1), cg_Rgb(0x2c2648, 1), cg_Rgb(0x1d1c33, 1), cg_Rgb(0x13121f, 1),
              cg_Rgb(0x08070d, 1), cg_Rgb(0x9aa3c4, 1), cg_Rgb(0xc8f0a0, 1), cg_Rgb(0xe8ecff, 1),
              cg_Rgb(0x3a3a5c, 1), cg_Rgb(0x050408, 1) };
        break;
    case LIBRARY:
        p = { cg_Rgb(0x0d0806, 1), cg_Rgb(0x3a2414, 1), cg_Rgb(0x24170f, 1), cg_Rgb(0x170e09, 1),
              cg_Rgb(0x0a0604, 1), cg_Rgb(0xc8a070, 1), cg_Rgb(0xffd080, 1), cg_Rgb(0xffc870, 1),
              cg_Rgb(0x3c2a1e, 1), cg_Rgb(0xd8c8a0, 1) };
        break;
    case WATER:
        p = { cg_Rgb(0x03101a, 1), cg_Rgb(0x1c4048, 1), cg_Rgb(0x10262e, 1), cg_Rgb(0x0b1c22, 1),
              cg_Rgb(0x040b0e, 1), cg_Rgb(0x8cc0c4, 1), cg_Rgb(0xa0f0ff, 1), cg_Rgb(0xe0f8ff, 1),
              cg_Rgb(0x284850, 1), cg_Rgb(0x040a0c, 1) };
        break;
    case FIRE:
        p = { cg_Rgb(0x0c0303, 1), cg_Rgb(0x6a1c08, 1), cg_Rgb(0x2a0c08, 1), cg_Rgb(0x180605, 1),
              cg_Rgb(0x080202, 1), cg_Rgb(0x5a3030, 1), cg_Rgb(0xffa040, 1), cg_Rgb(0xff7030, 1),
              cg_Rgb(0x3a1812, 1), cg_Rgb(0xffb050, 1) };
        break;
    }
    p.skyLow = cg_Scale(p.skyLow, k);
    p.far = cg_Scale(p.far, k);
    return p;
}

// ---- sky ------------------------------------------------------------------

void cg_PaintSky(CgCanvas *c, Setting s, const Palette &p, uint32_t seed)
{
    // Pixels are written directly with alpha 1, so the sky is opaque throughout and must be laid
    // down before the stars and windows, which blend over it. The noise need not tile, because the
    // sky element has no repeat.
    for (int y = 0; y < c->h; y++) {
        float t = (float)y / (float)(c->h - 1);
        // Squaring t keeps the dark top colour longer: halfway down the row has only a quarter of
        // the low colour. Dividing by h - 1 makes the last row reach exactly 1.
        CgColor row = cg_Mix(p.skyTop, p.skyLow, t * t);
        for (int x = 0; x < c->w; x++) {
            float n = cg_Fbm((float)x / 60.0f, (float)y / 24.0f, 3, seed);
            // Cloud cover thickens towards the horizon: the factor grows from 0.25 at the top to
            // 0.75 at the bottom, and the mix below limits it to 0.45 of the cloud colour.
            float cloud = cg_Smooth(0.55f, 0.8f, n) * (0.25f + 0.5f * t);
            CgColor col = cg_Mix(row, p.cloud, cloud * 0.6f);
            if (s == FIRE) col = cg_Mix(col, cg_Rgb(0x902810, 1), cg_Smooth(0.6f, 1.0f, t) * n * 0.5f);
            float *px = cg_Pixel(c, x, y);
            px[0] = col.r; px[1] = col.g; px[2] = col.b; px[3] = 1.0f;
        }
    }
    // Stars over the graveyard and the water; dust motes in the library; sparks in the fire.
    CgRng r = cg_RngSeed(seed ^ 0x5a17u);
    // The points are kept to the upper 70 per cent of the sky, rows 0 to 168 of 240. b sets both
    // strength and size, and only those above 0.8 get the larger disc.
    int count = s == LIBRARY ? 40 : 120;
    for (int i = 0; i < count; i++) {
        float x = cg_RngFloat(&r, 0.0f, (float)c->w), y = cg_RngFloat(&r, 0.0f, (float)c->h * 0.7f);
        float b = cg_RngFloat(&r, 0.25f, 0.9f);
        CgColor star = s == FIRE ? cg_WithAlpha(cg_Rgb(0xffa050, 1), b * 0.6f)
                                 : cg_WithAlpha(s == LIBRARY ? p.glow : cgBone, b * (s == LIBRARY ? 0.35f : 0.8f));
        cg_Disc(c, x, y, b > 0.8f ? 0.9f : 0.55f, star);
    }
    if (s == LIBRARY) {
        // Tall arched windows far off in the hall, faintly lit.
        for (int i = 0; i < 3; i++) {
            float cx = 70.0f + 145.0f * (float)i, top = 40.0f, bottom = 170.0f, hw = 22.0f;
            // Room for 40 points of x and y. The outline runs from the left foot over the arch to
            // the right foot. Angles PI to 2 PI give the upper half, because y grows downwards and
            // the sine is negative there.
            float xy[80];
            int n = 0;
            xy[n * 2] = cx - hw; xy[n * 2 + 1] = bottom; n++;
            cg_ArcPoints(xy, &n, 40, cx, top + hw, hw, hw, CG_PI, 2.0f * CG_PI, 16);
            xy[n * 2] = cx + hw; xy[n * 2 + 1] = bottom; n++;
            cg_Polygon(c, xy, n, cg_WithAlpha(cg_Rgb(0x6a4a2a, 1), 0.45f));
            cg_Line(c, cx, top + 6.0f, cx, bottom, 1.5f, cg_WithAlpha(p.skyTop, 0.6f));
            cg_Line(c, cx - hw, top + 70.0f, cx + hw, top + 70.0f, 1.5f, cg_WithAlpha(p.skyTop, 0.6f));
        }
    }
}

// ---- moon -----------------------------------------------------------------

void cg_PaintMoon(CgCanvas *c, Setting s, const Palette &p, uint32_t seed)
{
    // Centre of the 80 by 80 piece. The glows, with radius 39 or 40, just fill it, so a larger one
    // would be cut off at the edge.
    float cx = 40.0f, cy = 40.0f;
    c->blend = CG_BLEND_OVER;
    if (s == LIBRARY) {
        // A rose window: a ring of petals round a hub, leaded lines between.
        cg_Glow(c, cx, cy, 39.0f, cg_WithAlpha(p.glow, 0.35f));
        cg_Disc(c, cx, cy, 30.0f, cg_Rgb(0x7a4a20, 1));
        // Petals are centred 18 from the hub and reach 9 either way, so they end at 27, inside the
        // disc of 30. The hub and rim come after the loop to cover the inner and outer ends of the
        // lines.
        for (int i = 0; i < 12; i++) {
            float a = (float)i * CG_PI / 6.0f;
            cg_Ellipse(c, cx + cg_Cos(a) * 18.0f, cy + cg_Sin(a) * 18.0f, 9.0f, 4.5f, a,
                       i % 2 ? cg_Rgb(0xd89040, 1) : cg_Rgb(0xa03020, 1));
            cg_Line(c, cx, cy, cx + cg_Cos(a) * 30.0f, cy + cg_Sin(a) * 30.0f, 1.0f, cg_Rgb(0x1a0e08, 1));
        }
        cg_Disc(c, cx, cy, 7.0f, cg_Rgb(0xf0c060, 1));
        cg_Circle(c, cx, cy, 30.0f, 2.0f, cg_Rgb(0x1a0e08, 1));
        return;
    }
    CgColor body = s == FIRE ? cg_Rgb(0xc83818, 1) : cg_Rgb(0xe8e4d0, 1);
    cg_Glow(c, cx, cy, 40.0f, cg_WithAlpha(s == FIRE ? cg_Rgb(0xff5020, 1) : p.glow, 0.45f));
    cg_Disc(c, cx, cy, 22.0f, body);
    CgRng r = cg_RngSeed(seed ^ 0x3003u);
    // Craters stay on the disc: at most 15 from the centre plus a radius of 4.5 makes 19.5, less
    // than 22.
    for (int i = 0; i < 7; i++) {
        float a = cg_RngFloat(&r, 0.0f, 2.0f * CG_PI), d = cg_RngFloat(&r, 0.0f, 15.0f);
        cg_Disc(c, cx + cg_Cos(a) * d, cy + cg_Sin(a) * d, cg_RngFloat(&r, 1.5f, 4.5f),
                cg_WithAlpha(cg_Scale(body, 0.78f), 0.7f));
    }
    // The shaded limb, kept inside the disc.
    for (int i = 0; i < 6; i++)
        cg_Circle(c, cx, cy, 21.0f - (float)i, 1.2f, cg_WithAlpha(cg_Scale(body, 0.8f), 0.12f * (float)(6 - i) / 6.0f));
}

// ---- scenery bands (each repeats horizontally: shapes wrap at the edges) --

float cg_Profile(int x, int w, float base, float amp, float scale, uint32_t seed)
{
    int period = (int)((float)w / scale);
    if (period < 1) period = 1;
    float n = cg_FbmTiled((float)x / scale, 0.5f, period, 1, 3, seed);
    return base - amp * n;
}

// Fills each column from its ground line to the bottom, with the first row covered in part for a
// smooth edge. With top 45.3, row 44 gets nothing, row 45 gets 0.7 and row 46 is full. top must
// hold one entry for each canvas column.
void cg_FillBelow(CgCanvas *c, const float *top, CgColor col)
{
    for (int x = 0; x < c->w; x++) {
        for (int y = 0; y < c->h; y++) {
            float cover = cg_Clamp((float)y + 1.0f - top[x], 0.0f, 1.0f);
            if (cover > 0.0f) cg_Plot(c, x, y, col, cover);
        }
    }
}

// Draws a shape three times so that it wraps round the band's edges.
template <typename F> void cg_Wrapped(int w, float x, F draw)
{
    draw(x);
    draw(x - (float)w);
    draw(x + (float)w);
}

// A slab with a round head: the disc sits on the slab's top edge and has its half width, so the
// stone ends exactly h above base. The foot goes 2 pixels below base to hide gaps on sloping
// ground, as in the other standing shapes.
void cg_Tombstone(CgCanvas *c, float x, float base, float h, CgColor col)
{
    float hw = h * 0.3f;
    cg_FillRect(c, x - hw, base - h + hw, x + hw, base + 2.0f, col);
    cg_Disc(c, x, base - h + hw, hw, col);
}

void cg_Cross(CgCanvas *c, float x, float base, float h, CgColor col)
{
    cg_Line(c, x, base + 2.0f, x, base - h, h * 0.14f, col);
    cg_Line(c, x - h * 0.32f, base - h * 0.7f, x + h * 0.32f, base - h * 0.7f, h * 0.12f, col);
}

// Five branches leave the trunk alternately left and right, from 0.35 to 0.55 of the height, each
// with two twigs at its tip. One random number is taken per branch, so r moves on by five.
void cg_BareTree(CgCanvas *c, float x, float base, float h, CgRng *r, CgColor col)
{
    cg_Line(c, x, base + 2.0f, x, base - h * 0.6f, h * 0.07f, col);
    for (int i = 0; i < 5; i++) {
        float y0 = base - h * (0.35f + 0.05f * (float)i);
        float dir = i % 2 ? 1.0f : -1.0f;
        float len = h * cg_RngFloat(r, 0.25f, 0.45f);
        float x1 = x + dir * len, y1 = y0 - len * 0.8f;
        cg_Line(c, x, y0, x1, y1, h * 0.035f, col);
        cg_Line(c, x1, y1, x1 + dir * len * 0.35f, y1 - len * 0.15f, h * 0.02f, col);
        cg_Line(c, x1, y1, x1 - dir * len * 0.1f, y1 - len * 0.4f, h * 0.02f, col);
    }
}

// The body takes the lower 60 per cent of h and the roof the rest. The eaves stand out by a tenth
// of w on each side, so the whole shape is 1.2 w wide.
void cg_Spire(CgCanvas *c, float x, float base, float w, float h, CgColor col)
{
    cg_FillRect(c, x - w * 0.5f, base - h * 0.6f, x + w * 0.5f, base + 2.0f, col);
    float roof[6] = { x - w * 0.6f, base - h * 0.6f, x, base - h, x + w * 0.6f, base - h * 0.6f };
    cg_Polygon(c, roof, 3, col);
}

// Fills a row from x0 to x1 with books standing on base. The last one may run up to 6 pixels past
// x1, as the loop checks only where a book begins. Each book takes width, height and colour from r
// in that order, so a change here alters all later rows.
void cg_Books(CgCanvas *c, float x0, float x1, float base, float h, CgRng *r, CgColor shade)
{
    static const uint32_t spines[] = { 0x4a1c14, 0x2c3a22, 0x3a2a48, 0x5a4020, 0x20303a, 0x58341c };
    float x = x0;
    while (x < x1) {
        float bw = cg_RngFloat(r, 3.0f, 6.0f), bh = h * cg_RngFloat(r, 0.7f, 1.0f);
        // More than half of the band's own colour is mixed in, so the spines stay close to the
        // silhouette and keep the depth of the band.
        CgColor spine = cg_Mix(cg_Rgb(spines[cg_RngInt(r, 0, 5)], 1), shade, 0.55f);
        cg_FillRect(c, x, base - bh, x + bw - 0.6f, base, spine);
        cg_FillRect(c, x + 0.5f, base - bh * 0.8f, x + bw - 1.0f, base - bh * 0.75f,
                    cg_WithAlpha(cg_Rgb(0xb09050, 1), 0.35f));
        x += bw;
    }
}

// Paints one band: depth 0 is far, 1 middle, 2 near. The ground line goes into top first, is
// filled below, and the setting's shapes are then set on it. Whatever is drawn must meet itself at
// the left and right edges, by tiled noise, by cg_Wrapped or by a spacing that fits the width.
void cg_PaintBand(CgCanvas *c, Setting s, const Palette &p, int depth, uint32_t seed)
{
    const int w = c->w;
    std::vector<float> top((size_t)w);
    CgColor col = depth == 0 ? p.far : depth == 1 ? p.mid : p.near;
    // The depth is part of the seed, so the three bands of a level do not get the same row of
    // shapes.
    CgRng r = cg_RngSeed(seed * 31u + (uint32_t)depth);
    float base = depth == 0 ? 62.0f : depth == 1 ? 70.0f : 46.0f;
    float amp = depth == 0 ? 34.0f : depth == 1 ? 14.0f : 10.0f;
    float scale = depth == 0 ? 61.0f : 42.7f;

    if (s == WATER && depth >= 1) {
        // Waves: a rolling crest line, foam along it, glints on the swell.
        float k = 2.0f * CG_PI / (float)w;
        for (int x = 0; x < w; x++) {
            float fx = (float)x;
            top[(size_t)x] = base - 6.0f * cg_Sin(fx * k * (depth == 1 ? 9.0f : 6.0f)) -
                             3.0f * cg_Sin(fx * k * 17.0f + 1.3f) -
                             amp * 0.5f * cg_FbmTiled(fx / 42.7f, 0.3f, 10, 1, 2, seed + 7u);
        }
        cg_FillBelow(c, top.data(), col);
        // Light on the swell just under each crest, a line of foam on it.
        for (int x = 0; x < w; x++) {
            float t0 = top[(size_t)x];
            // Fourteen rows fade from full strength at the crest to a fourteenth of it. This k
            // counts rows and hides the wave factor k of the outer block.
            for (int k = 0; k < 14; k++) {
                float a = (1.0f - (float)k / 14.0f) * (depth == 1 ? 0.22f : 0.14f);
                cg_Plot(c, x, (int)t0 + 1 + k, cg_WithAlpha(p.fog, a), 1.0f);
            }
            // 427 / 8.54 = 50, the period passed here, so the foam pattern also closes at the
            // seam. Either number must change together with the other.
            float foam = cg_Smooth(0.45f, 0.75f, cg_FbmTiled((float)x / 8.54f, 0.0f, 50, 1, 2, seed + 3u));
            cg_Plot(c, x, (int)t0, cg_WithAlpha(cgBone, 0.25f + 0.5f * foam), 1.0f);
            cg_Plot(c, x, (int)t0 + 1, cg_WithAlpha(cgBone, 0.3f * foam), 1.0f);
        }
        for (int i = 0; i < 60; i++) {
            float x = cg_RngFloat(&r, 0.0f, (float)w), y = cg_RngFloat(&r, base + 8.0f, (float)c->h - 4.0f);
            cg_Wrapped(w, x, [&](float xx) {
                cg_Line(c, xx - 3.0f, y, xx + 3.0f, y, 0.8f, cg_WithAlpha(p.glow, 0.18f));
            });
        }
        return;
    }

    // Reached by the far water band and by all bands of the other settings. Adding the depth to
    // the seed gives each its own ground line.
    for (int x = 0; x < w; x++) top[(size_t)x] = cg_Profile(x, w, base, amp, scale, seed + (uint32_t)depth);
    cg_FillBelow(c, top.data(), col);

    switch (s) {
    case GRAVEYARD:
        if (depth == 0) {
            for (int i = 0; i < 2; i++) {
                float x = 90.0f + 230.0f * (float)i + cg_RngFloat(&r, -20.0f, 20.0f);
                // The foot height is read at x, not at xx: the wrapped copies lie outside the
                // array, and all three must stand at the same height to join up.
                cg_Wrapped(w, x, [&](float xx) { cg_Spire(c, xx, top[(size_t)((int)x % w)], 16.0f, 58.0f, col); });
            }
        } else {
            for (int i = 0; i < (depth == 1 ? 16 : 7); i++) {
                float x = cg_RngFloat(&r, 0.0f, (float)w);
                float h = cg_RngFloat(&r, 10.0f, 18.0f) * (depth == 2 ? 1.6f : 1.0f);
                // The remainder keeps the index in range should the random x come out as w itself,
                // which then means column 0.
                float b = top[(size_t)((int)x % w)];
                // Position, size and kind are drawn before cg_Wrapped, so its three copies agree.
                // Kind 0 is a tree, 1 and 2 are crosses, and higher values are tombstones.
                int kind = cg_RngInt(&r, 0, 5);
                cg_Wrapped(w, x, [&](float xx) {
                    // A tree needs random numbers while it is drawn, so each copy starts a fresh
                    // generator from the same seed and grows the same branches. Sharing r here
                    // would give three different trees.
                    if (kind == 0) { CgRng t = cg_RngSeed(seed + (uint32_t)i); cg_BareTree(c, xx, b, h * 3.5f, &t, col); }
                    else if (kind <= 2) cg_Cross(c, xx, b, h * 1.2f, col);
                    else cg_Tombstone(c, xx, b, h, col);
                });
            }
            if (depth == 2) {
                // An iron fence along the front.
                for (int x = 0; x < w; x += 7) {
                    cg_Line(c, (float)x, 40.0f, (float)x, 12.0f, 1.2f, col);
                    cg_Disc(c, (float)x, 11.0f, 1.3f, col);
                }
                cg_FillRect(c, 0.0f, 18.0f, (float)w, 19.5f, col);
                cg_FillRect(c, 0.0f, 34.0f, (float)w, 35.5f, col);
            }
        }
        break;
    case LIBRARY: {
        // Shelves from end to end; the far band is a gallery of towers.
        float shelfTop = depth == 0 ? 40.0f : depth == 1 ? 30.0f : 14.0f;
        if (depth == 0) {
            // Towers stand at 50, 157, 264 and 371. The next copy's first is at 477, so the
            // spacing across the seam is 106, hardly different from the 107 elsewhere.
            for (int i = 0; i < 4; i++) {
                float x = 50.0f + 107.0f * (float)i;
                cg_Wrapped(w, x, [&](float xx) { cg_Spire(c, xx, top[(size_t)((int)x % w)], 30.0f, 70.0f, col); });
            }
            break;
        }
        cg_FillRect(c, 0.0f, shelfTop, (float)w, (float)c->h, col);
        float rowH = depth == 1 ? 22.0f : 34.0f;
        // y is the row the books stand on. The loop runs up to rowH past the bottom so that a row
        // cut by the edge is still drawn: in the near band, rows end at 48, 86, 124 and 162, and
        // the last shows from 131 down to the edge at 160.
        for (float y = shelfTop + rowH; y < (float)c->h + rowH; y += rowH + 4.0f)
            cg_Books(c, 0.0f, (float)w, y, rowH - 3.0f, &r, col);
        // Uprights are drawn after the books and so cover them. The one at x = 0 stands where the
        // books cut off at the right edge meet the start of the next copy, which hides the seam.
        // The steps fit the width: 7 times 61 is 427, and 4 times 107 is 428.
        for (int x = 0; x < w; x += depth == 1 ? 61 : 107)
            cg_FillRect(c, (float)x, shelfTop - 4.0f, (float)x + 5.0f, (float)c->h, cg_Scale(col, 0.8f));
        if (depth == 2) {
            for (int i = 0; i < 3; i++) {
                float x = 70.0f + 142.0f * (float)i;
                cg_FillRect(c, x - 2.0f, shelfTop - 12.0f, x + 2.0f, shelfTop, cg_Rgb(0xd8c8a0, 1));
                cg_Glow(c, x, shelfTop - 15.0f, 9.0f, cg_WithAlpha(p.glow, 0.8f));
                cg_Ellipse(c, x, shelfTop - 15.0f, 1.4f, 3.0f, 0.0f, cg_Rgb(0xfff0c0, 1));
            }
        }
        break;
    }
    // Only depth 0 gets here, since the nearer water bands have returned above. The tower stands
    // at the fixed column 300 and takes its ground height from there.
    case WATER:
        // The far shore: cliffs and a lighthouse.
        cg_Wrapped(w, 300.0f, [&](float xx) {
            cg_FillRect(c, xx - 5.0f, top[300] - 40.0f, xx + 5.0f, top[300] + 2.0f, col);
            cg_Glow(c, xx, top[300] - 44.0f, 12.0f, cg_WithAlpha(p.glow, 0.7f));
        });
        break;
    case FIRE:
        // Burnt-out houses with lit windows and flames along the roofs.
        for (int i = 0; i < (depth == 0 ? 9 : 6); i++) {
            float x = cg_RngFloat(&r, 0.0f, (float)w), hw = cg_RngFloat(&r, 10.0f, 22.0f);
            float h = cg_RngFloat(&r, 20.0f, 40.0f) * (depth == 0 ? 1.0f : 0.6f);
            float b = top[(size_t)((int)x % w)] + 4.0f;
            // The roof and its glow stay inside the piece.
            float room = b - hw * 1.6f - 4.0f;
            if (h > room) h = room;
            cg_Wrapped(w, x, [&](float xx) {
                float body[10] = { xx - hw, b, xx - hw, b - h, xx, b - h - hw * 0.7f, xx + hw, b - h, xx + hw, b };
                cg_Polygon(c, body, 5, col);
                cg_FillRect(c, xx - hw * 0.5f, b - h * 0.6f, xx - hw * 0.2f, b - h * 0.35f,
                            cg_WithAlpha(p.glow, depth == 0 ? 0.5f : 0.8f));
                cg_Glow(c, xx, b - h - hw * 0.5f, hw * 0.9f, cg_WithAlpha(p.glow, 0.35f));
            });
        }
        for (int x = 0; x < w; x++) {
            // 427 / 10.675 = 40 cells, so the flames join at the seam. They rise six rows from the
            // ground line and fade from 0.6 g to 0.1 g.
            float g = cg_FbmTiled((float)x / 10.675f, 0.0f, 40, 1, 2, seed + 99u);
            int y = (int)top[(size_t)x];
            for (int k = 0; k < 6; k++)
                cg_Plot(c, x, y - k, cg_WithAlpha(p.glow, (1.0f - (float)k / 6.0f) * g * 0.6f), 1.0f);
        }
        break;
    }
}

// ---- fog, cloud, mote, flier, shaft ------------------------------------------

void cg_PaintFog(CgCanvas *c, const Palette &p, uint32_t seed)
{
    for (int y = 0; y < c->h; y++) {
        float v = (float)y / (float)(c->h - 1);
        // Fades to nothing at the top and bottom rows, so the strip shows no straight edge. The
        // second call has its limits reversed to fall instead of rise.
        float edge = cg_Smooth(0.0f, 0.35f, v) * cg_Smooth(1.0f, 0.6f, v);
        for (int x = 0; x < c->w; x++) {
            // The horizontal period of 10 cells of 42.7 pixels equals the width, as the fog is
            // repeated sideways like the bands. Colour is the same in each pixel; the shape is in
            // the alpha alone.
            float n = cg_FbmTiled((float)x / 42.7f, (float)y / 14.0f, 10, 8, 4, seed);
            float a = cg_Smooth(0.35f, 0.8f, n) * edge * 0.85f;
            float *px = cg_Pixel(c, x, y);
            px[0] = p.fog.r; px[1] = p.fog.g; px[2] = p.fog.b; px[3] = a;
        }
    }
}

void cg_PaintCloud(CgCanvas *c, const Palette &p, uint32_t seed)
{
    for (int y = 0; y < c->h; y++) {
        for (int x = 0; x < c->w; x++) {
            float dx = ((float)x - 80.0f) / 80.0f, dy = ((float)y - 22.0f) / 18.0f;
            // 1 at the centre, 0 on an ellipse of 80 by 18 and negative outside. The noise then
            // moves this edge in or out, which gives the ragged outline, while the middle stays
            // solid: shape 1 with noise 0.5 gives the full 0.85.
            float shape = 1.0f - (dx * dx + dy * dy);
            float n = cg_Fbm((float)x / 14.0f, (float)y / 8.0f, 3, seed);
            float a = cg_Smooth(0.0f, 0.5f, shape + (n - 0.5f) * 0.9f) * 0.85f;
            // Lightens the upper side with a little glow colour, strongest at row 0 and gone by
            // row 14 or so.
            CgColor col = cg_Mix(p.cloud, cg_Scale(p.glow, 0.5f), cg_Smooth(0.8f, 0.0f, (float)y / 18.0f) * 0.35f);
            float *px = cg_Pixel(c, x, y);
            px[0] = col.r; px[1] = col.g; px[2] = col.b; px[3] = a;
        }
    }
}

void cg_PaintMote(CgCanvas *c, const Palette &p)
{
    // Centred in the 16 by 16 piece. The offset of -24 in kPieces relies on this, being half of 16
    // times 3.
    cg_Glow(c, 8.0f, 8.0f, 8.0f, cg_WithAlpha(p.mote, 0.9f));
    cg_Disc(c, 8.0f, 8.0f, 1.6f, cg_Mix(p.mote, cgPaper, 0.6f));
}

void cg_PaintFlierLarge(CgCanvas *c, Setting s, const Palette &p);

void cg_PaintFlier(CgCanvas *c, Setting s, const Palette &p)
{
    // Drawn on a canvas twice the piece's size, then shrunk for clean edges.
    CgCanvas big{};
    // If there is no memory for the large canvas, the flier's piece is left as it was and the rest
    // of the picture goes on.
    if (!cg_CanvasInit(&big, c->w * 2, c->h * 2)) return;
    cg_PaintFlierLarge(&big, s, p);
    cg_Downsample(c, &big);
    cg_CanvasFree(&big);
}

// Coordinates are for a canvas of 40 by 20, twice the 20 by 10 piece. A new size in kPieces would
// need new numbers here.
void cg_PaintFlierLarge(CgCanvas *c, Setting s, const Palette &p)
{
    if (s == LIBRARY) {
        // A loose page turning in the air.
        float page[8] = { 8.0f, 6.0f, 30.0f, 3.0f, 32.0f, 15.0f, 10.0f, 17.0f };
        cg_Polygon(c, page, 4, p.flier);
        for (int i = 0; i < 4; i++)
            cg_Line(c, 12.0f, 8.5f + 2.2f * (float)i, 28.0f, 6.5f + 2.2f * (float)i, 0.6f, cg_WithAlpha(cgInk, 0.5f));
        return;
    }
    if (s == FIRE) {
        // In this setting the flier colour is the bright halo, so the flake on top has a dark
        // colour of its own.
        cg_Glow(c, 20.0f, 10.0f, 9.0f, cg_WithAlpha(p.flier, 0.8f));
        float ash[8] = { 16.0f, 8.0f, 24.0f, 6.0f, 25.0f, 12.0f, 17.0f, 13.0f };
        cg_Polygon(c, ash, 4, cg_Rgb(0x3a1a10, 1));
        return;
    }
    // A bat: body and two scalloped wings.
    float wing[] = { 20.0f, 9.0f, 12.0f, 3.0f, 4.0f, 4.0f, 0.5f, 10.0f, 5.0f, 8.5f, 8.0f, 12.0f,
                     12.0f, 10.0f, 15.0f, 13.0f, 20.0f, 12.0f, 25.0f, 13.0f, 28.0f, 10.0f, 32.0f, 12.0f,
                     35.0f, 8.5f, 39.5f, 10.0f, 36.0f, 4.0f, 28.0f, 3.0f };
    // Sixteen points, mirrored about x = 20. The count must match the array when points are added.
    cg_Polygon(c, wing, 16, p.flier);
    cg_Ellipse(c, 20.0f, 10.0f, 2.5f, 4.0f, 0.0f, p.flier);
    cg_Disc(c, 20.0f, 6.0f, 2.0f, p.flier);
}

void cg_PaintShaft(CgCanvas *c, Setting s, const Palette &p, uint32_t seed)
{
    for (int y = 0; y < c->h; y++) {
        float v = (float)y / (float)(c->h - 1);
        for (int x = 0; x < c->w; x++) {
            float u = ((float)x + 0.5f) / (float)c->w;
            float a;
            CgColor col = p.glow;
            if (s == FIRE) {
                // A column of flame: bright at the foot, licking upward.
                float n = cg_Fbm(u * 4.0f, v * 6.0f, 3, seed);
                float width = 0.5f - 0.4f * (1.0f - v);
                float d = (u - 0.5f) / (width > 0.05f ? width : 0.05f);
                a = cg_Clamp(1.0f - d * d, 0.0f, 1.0f) * cg_Smooth(0.15f, 0.9f, v + n * 0.4f - 0.2f);
                col = cg_Mix(cg_Rgb(0xff3010, 1), cg_Rgb(0xffd060, 1), v * v);
            } else {
                // A slanted beam, soft at both sides and fading towards its foot.
                float centre = 0.35f + 0.3f * v;
                float d = (u - centre) / (0.16f + 0.12f * v);
                a = cg_Clamp(1.0f - d * d, 0.0f, 1.0f) * (1.0f - 0.8f * v) * 0.7f;
            }
            // Soft at both ends, so no edge of the piece shows.
            a *= cg_Smooth(0.0f, 0.2f, v) * cg_Smooth(1.0f, 0.85f, v);
            float *px = cg_Pixel(c, x, y);
            px[0] = col.r; px[1] = col.g; px[2] = col.b; px[3] = a;
        }
    }
}

// Paints all pieces of one level into pic. level must be below PARALLAX_LEVELS, as it indexes the
// setting table unchecked. On false, pic may already hold a canvas, so the caller frees it in
// either case.
bool cg_PaintPicture(int level, CgCanvas *pic)
{
    Setting s = kLevelSetting[level];
    Palette p = cg_PaletteOf(s, level);
    uint32_t seed = 0x9a11u + (uint32_t)level * 7919u;
    if (!cg_CanvasInit(pic, kPictureW, kPictureH)) return false;
    for (int i = 0; i < PC_COUNT; i++) {
        const ParallaxPiece &pc = kPieces[i];
        CgCanvas c{};
        // A canvas of its own for each piece gives painters coordinates from 0,0 and an edge to
        // wrap at, and shapes that overrun it cannot spill into the neighbouring piece.
        if (!cg_CanvasInit(&c, pc.srcW, pc.srcH)) return false;
        switch (i) {
        case PC_SKY: cg_PaintSky(&c, s, p, seed); break;
        case PC_MOON: cg_PaintMoon(&c, s, p, seed); break;
        case PC_FAR: cg_PaintBand(&c, s, p, 0, seed); break;
        case PC_MID: cg_PaintBand(&c, s, p, 1, seed); break;
        case PC_NEAR: cg_PaintBand(&c, s, p, 2, seed); break;
        case PC_FOG: cg_PaintFog(&c, p, seed); break;
        case PC_MOTE: cg_PaintMote(&c, p); break;
        case PC_CLOUD: cg_PaintCloud(&c, p, seed); break;
        case PC_FLIER: cg_PaintFlier(&c, s, p); break;
        case PC_SHAFT: cg_PaintShaft(&c, s, p, seed); break;
        }
        cg_Blit(pic, &c, pc.srcX, pc.srcY);
        cg_CanvasFree(&c);
    }
    return true;
}

// ---- element tables ---------------------------------------------------------

ParallaxElement cg_Element(int piece, int offX, int offY, float fx, float fy)
{
    ParallaxElement e{};
    e.piece = piece;
    e.offsetX = offX;
    e.offsetY = offY;
    e.factorX = fx;
    e.factorY = fy;
    e.baseAlpha = 1.0f;
    e.peakAlpha = 1.0f;
    return e;
}

// A scenery strip that repeats by its own drawn width, 1281, with one more copy on each side. It
// suits only pieces 427 wide; another width would leave gaps or overlaps.
ParallaxElement cg_Band(int piece, int offY, float fx, float fy)
{
    ParallaxElement e = cg_Element(piece, 0, offY, fx, fy);
    e.wrapX = kBandPeriod;
    e.repeatLeft = e.repeatRight = 1;
    return e;
}

// Replaces the alphas of 1 set by cg_Element, so it has to be called after it. The four times are
// given in the order in, hold, out, wait.
void cg_Fade(ParallaxElement *e, float base, float peak, int in, int hold, int out, int wait)
{
    e->baseAlpha = base;
    e->peakAlpha = peak;
    e->fadeIn = in;
    e->hold = hold;
    e->fadeOut = out;
    e->wait = wait;
}

// The full set: sky, moon, clouds, a shaft of light, three bands, fog
// between them, fliers and drifting motes.
int cg_FullTable(int level, ParallaxElement *out)
{
    Setting s = kLevelSetting[level];
    CgRng r = cg_RngSeed(0x7ab1eu + (uint32_t)level);
    int n = 0;
    out[n++] = cg_Element(PC_SKY, 0, -360, 0.0f, 0.0f);
    // The moon takes the first numbers from the generator, as it does in cg_SimpleTable, so both
    // tables place it alike. A draw put before it in only one of them would break this.
    out[n++] = cg_Element(PC_MOON, 700 + cg_RngInt(&r, 0, 300), -320 + cg_RngInt(&r, 0, 40), 0.02f, 0.02f);

    for (int i = 0; i < 2; i++) {
        ParallaxElement e = cg_Element(PC_CLOUD, cg_RngInt(&r, 0, 900), -300 + 110 * i, 0.05f, 0.03f);
        // The two clouds repeat over different widths, 1700 and 2000, so they do not keep the same
        // distance from each other. Both are well above the drawn cloud width of 480.
        e.wrapX = 1700 + 300 * i;
        e.repeatLeft = e.repeatRight = 1;
        e.swayX = s == FIRE ? -0.35f : 0.12f + 0.08f * (float)i;   // steady drift
        e.warmUp = cg_RngInt(&r, 0, 4000);
        if (i == 1) cg_Fade(&e, 0.45f, 0.9f, 240, 120, 240, 180);
        out[n++] = e;
    }

    // The shaft is 240 high on screen, so from -300 it ends at -60, just where the far band's
    // piece begins.
    ParallaxElement shaft = cg_Element(PC_SHAFT, cg_RngInt(&r, 100, 600), -300, 0.12f, 0.05f);
    shaft.wrapX = 1000;
    shaft.repeatLeft = shaft.repeatRight = 1;
    cg_Fade(&shaft, 0.15f, s == FIRE ? -0.9f : -0.55f, 120, 90, 150, 60);
    shaft.warmUp = cg_RngInt(&r, 0, 400);
    out[n++] = shaft;

    out[n++] = cg_Band(PC_FAR, -60, 0.1f, 0.04f);
    ParallaxElement fog = cg_Band(PC_FOG, 40, 0.16f, 0.05f);
    fog.swayX = 0.2f;
    cg_Fade(&fog, 0.35f, 0.75f, 200, 100, 200, 120);
    out[n++] = fog;

    out[n++] = cg_Band(PC_MID, 0, 0.25f, 0.08f);

    // Fliers: bats, loose pages or burning ash, drifting and bobbing.
    for (int i = 0; i < 2; i++) {
        ParallaxElement f = cg_Element(PC_FLIER, cg_RngInt(&r, 0, 1000), -260 + 60 * i, 0.3f, 0.1f);
        f.wrapX = 1400 + 200 * i;
        f.repeatLeft = f.repeatRight = 1;
        // Equal to the drawn height of the sky, 240 times 3.
        f.wrapY = 720;
        f.repeatUp = f.repeatDown = 1;
        f.swayX = s == FIRE ? 0.8f : -0.9f - 0.3f * (float)i;
        // Together with a rate this is a swing up and down, while swayX has no rate and is a
        // steady drift. The motes below have it the other way round: they swing sideways and drift
        // upwards, except over water, where swayY is 0.
        f.swayY = 18.0f;
        f.swayRateY = 0.006f + 0.002f * (float)i;
        f.warmUp = cg_RngInt(&r, 0, 3000);
        out[n++] = f;
    }

    out[n++] = cg_Band(PC_NEAR, 110, 0.45f, 0.12f);
    ParallaxElement nearFog = cg_Band(PC_FOG, 250, 0.5f, 0.14f);
    nearFog.swayX = s == WATER ? -0.45f : 0.45f;
    cg_Fade(&nearFog, 0.25f, 0.55f, 160, 60, 160, 90);
    out[n++] = nearFog;

    // Motes: fireflies, candle sparks, sea glints or embers, rising and fading.
    for (int i = 0; i < 4; i++) {
        ParallaxElement m = cg_Element(PC_MOTE, cg_RngInt(&r, 0, 500), cg_RngInt(&r, -300, 300), 0.35f + 0.1f * (float)i, 0.15f);
        m.wrapX = 380 + 70 * i;
        m.wrapY = 520 + 60 * i;
        m.repeatLeft = m.repeatRight = m.repeatUp = m.repeatDown = 1;
        m.swayY = s == WATER ? 0.0f : -0.35f - 0.1f * (float)i;
        m.swayX = 12.0f;
        m.swayRateX = 0.004f + 0.001f * (float)i;
        // The times grow with i, so the four cycles last 180, 205, 230 and 255 and the motes do
        // not blink together.
        cg_Fade(&m, 0.0f, -0.85f, 50 + 10 * i, 30, 60, 40 + 15 * i);
        m.warmUp = cg_RngInt(&r, 0, 600);
        out[n++] = m;
    }
    return n;
}

// The simple set: the still layers alone.
int cg_SimpleTable(int level, ParallaxElement *out)
{
    CgRng r = cg_RngSeed(0x7ab1eu + (uint32_t)level);
    int n = 0;
    out[n++] = cg_Element(PC_SKY, 0, -360, 0.0f, 0.0f);
    out[n++] = cg_Element(PC_MOON, 700 + cg_RngInt(&r, 0, 300), -320 + cg_RngInt(&r, 0, 40), 0.02f, 0.02f);
    out[n++] = cg_Band(PC_FAR, -60, 0.1f, 0.04f);
    out[n++] = cg_Band(PC_MID, 0, 0.25f, 0.08f);
    out[n++] = cg_Band(PC_NEAR, 110, 0.45f, 0.12f);
    return n;
}

// The writer's failed flag is checked here once, after all writing, so callers need no check of
// their own. The buffer remains the caller's to free.
bool cg_SaveBytes(const char *relative, const ByteWriter &w)
{
    if (w.failed) {
        fprintf(stderr, "contentgen: out of memory for %s\n", relative);
        return false;
    }
    return cg_WriteFile(relative, w.data, w.size);
}

} // namespace

// Writes the shared atlas table, then pictures and tables level by level, and returns false if
// anything failed. Files written before a failure stay on disk.
bool cg_Parallax()
{
    ByteWriter w;
    bytes_WriterInit(&w);
    parallax_WriteAtlas(&w, kPieces, PC_COUNT);
    bool ok = cg_SaveBytes("Content/Parallax/ParallaxData.bin", w);
    bytes_WriterFree(&w);

    char path[128];
    ParallaxElement elements[PARALLAX_MAX_ELEMENTS];
    for (int level = 0; ok && level < PARALLAX_LEVELS; level++) {
        CgCanvas pic{};
        ok = cg_PaintPicture(level, &pic);
        snprintf(path, sizeof path, "Content/Parallax/parallaxLevel_%d.png", level);
        ok = ok && cg_SavePng(path, &pic);
        // Level 0 has no simple set, neither picture here nor table below.
        if (level > 0) {
            // The simple set shows the same picture with fewer layers.
            snprintf(path, sizeof path, "Content/Parallax/parallaxSimpleLevel_%d.png", level);
            ok = ok && cg_SavePng(path, &pic);
        }
        // Reached whether or not painting worked, which also releases a picture left half done by
        // cg_PaintPicture.
        cg_CanvasFree(&pic);

        bytes_WriterInit(&w);
        // The table is filled while the arguments are worked out, so elements is ready when the
        // writer runs. The same array is used again for the simple table, which is why the full
        // one must be written out first.
        parallax_WriteTable(&w, elements, cg_FullTable(level, elements));
        snprintf(path, sizeof path, "Content/Parallax/parallaxData%d.bin", level);
        ok = ok && cg_SaveBytes(path, w);
        bytes_WriterFree(&w);
        if (level > 0) {
            bytes_WriterInit(&w);
            parallax_WriteTable(&w, elements, cg_SimpleTable(level, elements));
            snprintf(path, sizeof path, "Content/Parallax/parallaxSimpleData%d.bin", level);
            ok = ok && cg_SaveBytes(path, w);
            bytes_WriterFree(&w);
        }
    }
    return ok;
}
