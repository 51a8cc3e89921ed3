// cg_fx.cpp — the two effect sheets: "particle_sheet0.png" (one colour cell
// per blood colour and drying or fading frame) and "effect_sheet0.png" (the
// splat animations: floor drips in every blood colour, the hit flash, the
// impact ring, the blocked mark and the dust puff). The rectangles come from
// the game's own splat table, so the sheet and the loader always agree.
#include <cstdio>

#include "cg_image.h"
#include "contentgen.h"
#include "graphics/fx.h"

namespace {

const int SS = 4;   // pictures are drawn four times larger and averaged down

// Colour rows 0..11 of the particle sheet and of the drips: everyone's blood
// (0, 1), the heroine's darker, violet-tinged blood (2, 3) and the colours of
// her own figure for her burst (4..11: paper, bone, shade, crimson, stocking,
// ink, soot and the pale mix that most of her pixels fall into).
CgColor fx_RowColour(int row)
{
    switch (row) {
    case 0: return cgCrimson;
    case 1: return cg_Mix(cgCrimson, cgBlood, 0.55f);
    case 2: return cg_Mix(cgBlood, cgViolet, 0.3f);
    case 3: return cg_Mix(cgBlood, cgDusk, 0.45f);
    case 4: return cgPaper;
    case 5: return cgBone;
    case 6: return cg_Mix(cgBone, cgSoot, 0.25f);
    case 7: return cgCrimson;
    case 8: return cg_Rgb(0x2a2433, 1.0f);
    case 9: return cgInk;
    case 10: return cgSoot;
    default: return cg_Mix(cgPaper, cgBone, 0.5f);
    }
}

// ---- particle sheet -----------------------------------------------------------

// Cell (row, column) is the 3 x 3 block at (3 column, 3 row); the game samples
// its inner 2 x 2. Blood dries through columns 0..3 (later columns repeat the
// driest); debris (row 12) fades through all 13.
bool fx_ParticleSheet()
{
    CgCanvas c{};
    if (!cg_CanvasInit(&c, PARTICLE_SHEET_W, PARTICLE_SHEET_H)) return false;
    for (int row = 0; row < PARTICLE_ROWS; row++) {
        for (int col = 0; col < PARTICLE_COLUMNS; col++) {
            CgColor k;
            if (row == PIXEL_ROW_DEBRIS) {
                float t = (float)col / 12.0f;
                k = cg_WithAlpha(cg_Mix(cg_Mix(cgBone, cgSoot, 0.55f), cgSoot, t * 0.5f), 1.0f - t * 0.92f);
            } else if (row < PIXEL_ROW_GIRL) {
                float dry = (float)(col < 3 ? col : 3) / 3.0f;
                k = cg_Mix(fx_RowColour(row), cg_Mix(cgRust, cgSoot, 0.35f), dry * 0.8f);
                k.a = 1.0f - dry * 0.15f;
            } else {
                k = fx_RowColour(row);
            }
            for (int y = 0; y < 3; y++)
                for (int x = 0; x < 3; x++) cg_Plot(&c, 3 * col + x, 3 * row + y, k, 1.0f);
        }
    }
    bool ok = cg_SavePng("Content/LevelSpecific/particle_sheet0.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

// ---- splat pictures -------------------------------------------------------------

// One picture: f is frame / (frames - 1), 0..1; (w, h) its size in art
// pixels, drawn on a canvas SS times larger.
typedef void (*PictureFn)(CgCanvas *c, float w, float h, int frame, int frames, int variant);

// A crown of blood kicked up where a drop hits the floor: the drop flattens,
// a crown rises with beads at its tips, the beads fall back and the stain
// settles. The floor is the picture's bottom edge.
void fx_DrawDrip(CgCanvas *c, float w, float h, int frame, int frames, int variant)
{
    float S = (float)SS, t = (float)frame / (float)(frames - 1);
    CgColor k = fx_RowColour(variant);
    CgColor dark = cg_Mix(k, cgInk, 0.35f);
    float cx = w * 0.5f * S, floorY = h * S;
    // The pool on the floor widens and stays.
    float poolW = (0.25f + 0.35f * cg_Smooth(0.0f, 0.5f, t)) * w * S;
    cg_Ellipse(c, cx, floorY - 0.6f * S, poolW, 0.7f * S, 0.0f, dark);
    if (t < 0.15f) {
        // The drop just before it bursts.
        cg_Ellipse(c, cx, floorY - (1.2f + 1.6f * (1.0f - t / 0.15f)) * S, 0.9f * S, 1.3f * S, 0.0f, k);
        return;
    }
    float rise = cg_Sin(cg_Clamp((t - 0.15f) / 0.85f, 0.0f, 1.0f) * CG_PI);
    float crownH = rise * (h - 1.5f) * 0.55f * S;
    float fade = 1.0f - 0.85f * cg_Smooth(0.7f, 1.0f, t);
    for (int i = -2; i <= 2; i++) {
        float side = (float)i / 2.0f;
        float baseX = cx + side * poolW * 0.8f;
        float tipX = cx + side * (poolW + 1.2f * S * rise);
        float tipY = floorY - 0.8f * S - crownH * (1.0f - 0.35f * side * side);
        cg_Line(c, baseX, floorY - 0.6f * S, tipX, tipY, 0.55f * S, cg_WithAlpha(k, fade));
        // Beads flung off the tips, falling back late in the animation.
        float beadY = tipY - (1.0f - t) * 1.5f * S + cg_Smooth(0.55f, 1.0f, t) * crownH;
        cg_Disc(c, tipX + side * 0.8f * S, beadY, 0.55f * S, cg_WithAlpha(k, fade));
    }
}

// The hit flash: a white-hot diagonal slash with a burst of rays that
// widens, then thins into sparks. The game mirrors variants 2 and 3.
void fx_DrawHitFlash(CgCanvas *c, float w, float h, int frame, int frames, int)
{
    float S = (float)SS, t = (float)frame / (float)(frames - 1);
    float cx = w * 0.5f * S, cy = h * 0.5f * S, r = w * 0.5f * S;
    float grow = 0.35f + 0.65f * cg_Smooth(0.0f, 0.4f, t);
    float fade = 1.0f - 0.85f * cg_Smooth(0.45f, 1.0f, t);
    c->blend = CG_BLEND_OVER;
    cg_Glow(c, cx, cy, r * 0.8f * grow, cg_WithAlpha(cgEmber, 0.45f * fade));
    const int RAYS = 9;
    for (int i = 0; i < RAYS; i++) {
        float a = (float)i / (float)RAYS * 2.0f * CG_PI + 0.3f;
        float len = r * grow * (0.55f + 0.4f * cg_HashF(i, 3, 911));
        float inner = r * 0.12f * grow + r * 0.4f * cg_Smooth(0.5f, 1.0f, t);
        cg_Line(c, cx + cg_Cos(a) * inner, cy + cg_Sin(a) * inner, cx + cg_Cos(a) * len, cy + cg_Sin(a) * len,
                (1.6f - 1.1f * t) * S, cg_WithAlpha(cgGold, 0.9f * fade));
    }
    // The slash from upper left to lower right, thickest at its middle.
    float half = r * 0.95f * grow;
    float d = 0.7071f;
    float xy[8] = {
        cx - half * d, cy - half * d,
        cx + 2.6f * S * (1.0f - t) * d, cy - 2.6f * S * (1.0f - t) * d,
        cx + half * d, cy + half * d,
        cx - 2.6f * S * (1.0f - t) * d, cy + 2.6f * S * (1.0f - t) * d,
    };
    cg_Polygon(c, xy, 4, cg_WithAlpha(cgPaper, fade));
    cg_Disc(c, cx, cy, (2.5f - 2.0f * t) * S, cg_WithAlpha(cgPaper, fade));
}

// The impact: a shock ring that expands and thins, with chips flying out.
void fx_DrawImpact(CgCanvas *c, float w, float h, int frame, int frames, int)
{
    float S = (float)SS, t = (float)frame / (float)(frames - 1);
    float cx = w * 0.5f * S, cy = h * 0.5f * S, r = (w * 0.5f - 1.0f) * S;
    float fade = 1.0f - 0.85f * cg_Smooth(0.5f, 1.0f, t);
    cg_Circle(c, cx, cy, r * (0.25f + 0.75f * t), (2.2f - 1.6f * t) * S, cg_WithAlpha(cgBone, fade));
    if (t < 0.35f) cg_Disc(c, cx, cy, r * 0.3f * (1.0f - t), cg_WithAlpha(cgPaper, 1.0f - t * 2.0f));
    for (int i = 0; i < 6; i++) {
        float a = (float)i / 6.0f * 2.0f * CG_PI + 0.5f;
        float d0 = r * (0.3f + 0.6f * t), d1 = d0 + r * 0.18f;
        cg_Line(c, cx + cg_Cos(a) * d0, cy + cg_Sin(a) * d0, cx + cg_Cos(a) * d1, cy + cg_Sin(a) * d1, 0.8f * S,
                cg_WithAlpha(cgGold, fade));
    }
}

// The blocked mark: an X of two crossed strokes in cold steel, snapping in
// and fading, shown over the tiles when an enemy guards a blow.
void fx_DrawBlocked(CgCanvas *c, float w, float h, int frame, int frames, int)
{
    float S = (float)SS, t = (float)frame / (float)(frames - 1);
    float cx = w * 0.5f * S, cy = h * 0.5f * S;
    float arm = (w * 0.5f - 2.0f) * S * (0.6f + 0.4f * cg_Smooth(0.0f, 0.3f, t));
    float fade = 1.0f - 0.85f * cg_Smooth(0.5f, 1.0f, t);
    CgColor steel = cg_Mix(cgTeal, cgPaper, 0.55f);
    cg_Circle(c, cx, cy, arm * 1.05f, 1.0f * S, cg_WithAlpha(steel, 0.6f * fade));
    cg_Line(c, cx - arm * 0.7f, cy - arm * 0.7f, cx + arm * 0.7f, cy + arm * 0.7f, 2.2f * S, cg_WithAlpha(cgInk, fade));
    cg_Line(c, cx + arm * 0.7f, cy - arm * 0.7f, cx - arm * 0.7f, cy + arm * 0.7f, 2.2f * S, cg_WithAlpha(cgInk, fade));
    cg_Line(c, cx - arm * 0.7f, cy - arm * 0.7f, cx + arm * 0.7f, cy + arm * 0.7f, 1.2f * S, cg_WithAlpha(steel, fade));
    cg_Line(c, cx + arm * 0.7f, cy - arm * 0.7f, cx - arm * 0.7f, cy + arm * 0.7f, 1.2f * S, cg_WithAlpha(steel, fade));
}

// The dust puff of a double jump: three soft clouds that swell apart and
// thin away along the ground line.
void fx_DrawPuff(CgCanvas *c, float w, float h, int frame, int frames, int)
{
    float S = (float)SS, t = (float)frame / (float)(frames - 1);
    float cx = w * 0.5f * S, cy = h * 0.62f * S;
    float fade = 1.0f - 0.85f * cg_Smooth(0.35f, 1.0f, t);
    CgColor dust = cg_Mix(cgBone, cgSoot, 0.3f);
    for (int i = -1; i <= 1; i++) {
        float spread = (0.15f + 0.7f * cg_Smooth(0.0f, 0.7f, t)) * w * 0.38f * S;
        float r = (1.2f + 2.6f * cg_Smooth(0.0f, 0.6f, t)) * S * (i == 0 ? 1.0f : 0.8f);
        cg_Disc(c, cx + (float)i * spread, cy - (i == 0 ? 0.6f * S : 0.0f), r, cg_WithAlpha(dust, 0.85f * fade));
    }
}

// Draws one picture at its place on the sheet.
bool fx_Picture(CgCanvas *sheet, int32_t kind, int32_t variant, int32_t frame, int frames, PictureFn draw)
{
    SplatQuad q;
    if (!fx_SplatQuad(kind, variant, frame, &q)) return true;
    int x = (int)(q.u0 < q.u1 ? q.u0 : q.u1), y = (int)q.v0;
    int w = (int)(q.u0 < q.u1 ? q.u1 - q.u0 : q.u0 - q.u1), h = (int)(q.v1 - q.v0);
    CgCanvas big{}, small{};
    bool ok = cg_CanvasInit(&big, w * SS, h * SS) && cg_CanvasInit(&small, w, h);
    if (ok) {
        draw(&big, (float)w, (float)h, frame, frames, variant);
        ok = cg_Downsample(&small, &big);
    }
    if (ok) cg_Blit(sheet, &small, x, y);
    cg_CanvasFree(&big);
    cg_CanvasFree(&small);
    return ok;
}

bool fx_EffectSheet()
{
    CgCanvas c{};
    if (!cg_CanvasInit(&c, EFFECT_SHEET_W, EFFECT_SHEET_H)) return false;
    struct Anim { int32_t kind, variants, frames; PictureFn draw; };
    static const Anim anims[] = {
        { SPLAT_DRIP_SMALL, 12, 7, fx_DrawDrip },
        { SPLAT_DRIP_MEDIUM, 12, 9, fx_DrawDrip },
        { SPLAT_DRIP_LARGE, 12, 9, fx_DrawDrip },
        { SPLAT_HIT_FLASH, 1, 6, fx_DrawHitFlash },   // one picture row; variants only mirror it
        { SPLAT_IMPACT, 1, 6, fx_DrawImpact },
        { SPLAT_BLOCKED_MARK, 1, 6, fx_DrawBlocked },
        { SPLAT_PUFF, 1, 12, fx_DrawPuff },
    };
    bool ok = true;
    for (const Anim &a : anims)
        for (int v = 0; v < a.variants && ok; v++)
            for (int f = 0; f < a.frames && ok; f++) ok = fx_Picture(&c, a.kind, v, f, a.frames, a.draw);
    if (ok) ok = cg_SavePng("Content/LevelSpecific/effect_sheet0.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

}  // namespace

bool cg_Effects()
{
    return fx_ParticleSheet() && fx_EffectSheet();
}
