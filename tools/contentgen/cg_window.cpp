// cg_window.cpp — the art the window needs before anything else loads: the
// window icon, the loading picture, the paper grain multiplied over every
// scene, and the two fallback effect sprites (the heroine's flame and the
// save-spot ring).
#include <cmath>
#include <cstdio>

#include "cg_image.h"
#include "contentgen.h"

// ---- shared helpers ---------------------------------------------------------

// Rotates count points about (ox, oy) and moves them by (dx, dy).
static void cg_Transform(float *xy, int count, float ox, float oy, float angle, float scale, float dx, float dy)
{
    float cs = cg_Cos(angle), sn = cg_Sin(angle);
    for (int i = 0; i < count; i++) {
        float x = (xy[i * 2] - ox) * scale, y = (xy[i * 2 + 1] - oy) * scale;
        xy[i * 2] = ox + x * cs - y * sn + dx;
        xy[i * 2 + 1] = oy + x * sn + y * cs + dy;
    }
}

// A blood drop with its point upward: a teardrop of height 2 r.
static int cg_DropShape(float *xy, int max, float cx, float cy, float r)
{
    int n = 0;
    const int steps = 48;
    for (int i = 0; i < steps && n < max; i++) {
        float t = (float)i / (float)steps * 2.0f * CG_PI;
        float s = cg_Sin(t * 0.5f);
        xy[n * 2] = cx + r * cg_Sin(t) * s * 0.92f;
        xy[n * 2 + 1] = cy - r * cg_Cos(t);
        n++;
    }
    return n;
}

static void cg_Drop(CgCanvas *c, float cx, float cy, float r, CgColor body, CgColor shine)
{
    float xy[96 * 2];
    int n = cg_DropShape(xy, 96, cx, cy, r);
    cg_Polygon(c, xy, n, body);
    cg_Ellipse(c, cx - r * 0.3f, cy + r * 0.15f, r * 0.13f, r * 0.28f, 0.35f, shine);
}

// ---- icon: a quill dipped in blood ------------------------------------------

// The feather of a quill along a gentle curve from the nib (x0, y0) to the
// tip (x1, y1), drawn at whatever scale the canvas has.
static void cg_Quill(CgCanvas *c, float x0, float y0, float x1, float y1, float vane, CgColor feather,
                     CgColor shade, CgColor shaft)
{
    const int N = 24;
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.0f)) return;
    float nx = -dy / len, ny = dx / len;   // the side the feather curves towards
    float spine[(N + 1) * 2];
    for (int i = 0; i <= N; i++) {
        float t = (float)i / (float)N;
        float bow = cg_Sin(t * CG_PI) * 0.06f * len;
        spine[i * 2] = x0 + dx * t + nx * bow;
        spine[i * 2 + 1] = y0 + dy * t + ny * bow;
    }
    // The vane: bare shaft near the nib, swelling to its widest two thirds
    // up and closing to a point; one side narrower, as on a real flight feather.
    float outline[(N + 1) * 4];
    float width[N + 1];
    for (int i = 0; i <= N; i++) {
        float t = (float)i / (float)N;
        float v = cg_Clamp((t - 0.2f) / 0.8f, 0.0f, 1.0f);
        float sw = cg_Sin(v * CG_PI * 0.92f + 0.04f);
        width[i] = t < 0.2f ? 0.0f : vane * sw * (2.0f - sw) * 0.5f * (1.0f - v * 0.25f);
    }
    int n = 0;
    for (int i = 0; i <= N; i++) {
        outline[n * 2] = spine[i * 2] + nx * width[i];
        outline[n * 2 + 1] = spine[i * 2 + 1] + ny * width[i];
        n++;
    }
    for (int i = N; i >= 0; i--) {
        outline[n * 2] = spine[i * 2] - nx * width[i] * 0.62f;
        outline[n * 2 + 1] = spine[i * 2 + 1] - ny * width[i] * 0.62f;
        n++;
    }
    cg_Polygon(c, outline, n, feather);
    // Barbs: grooves that slant from the shaft towards the tip.
    float ux = dx / len, uy = dy / len;
    for (int i = 6; i < N - 1; i += 2) {
        float sx = spine[i * 2], sy = spine[i * 2 + 1];
        float w = width[i] * 0.9f;
        cg_Line(c, sx, sy, sx + nx * w + ux * w * 0.6f, sy + ny * w + uy * w * 0.6f, vane * 0.05f, shade);
        cg_Line(c, sx, sy, sx - nx * w * 0.55f + ux * w * 0.4f, sy - ny * w * 0.55f + uy * w * 0.4f, vane * 0.05f, shade);
    }
    cg_Polyline(c, spine, N + 1, vane * 0.16f, vane * 0.05f, shaft);
}

static bool cg_Icon()
{
    const int S = 256;   // drawn at four times the size, then shrunk
    CgCanvas big, icon;
    if (!cg_CanvasInit(&big, S, S)) return false;
    // A round ink seal with a bone rim.
    cg_Disc(&big, 128, 128, 124, cgBone);
    cg_Disc(&big, 128, 128, 112, cgInk);
    cg_Circle(&big, 128, 128, 104, 3.0f, cg_WithAlpha(cgBlood, 0.9f));
    for (int i = 0; i < 24; i++) {
        float a = (float)i / 24.0f * 2.0f * CG_PI;
        cg_Disc(&big, 128 + 118 * cg_Cos(a), 128 + 118 * cg_Sin(a), 2.5f, cgInk);
    }
    // The quill leans from lower left to upper right; its nib drips.
    cg_Quill(&big, 104, 168, 206, 40, 46.0f, cgBone, cg_Mix(cgBone, cgViolet, 0.5f), cgParchment);
    // The nib, wet with blood, and the drop that falls from it.
    float nib[] = { 108, 162, 92, 192, 112, 170 };
    cg_Polygon(&big, nib, 3, cgCrimson);
    cg_Drop(&big, 90, 208, 19, cgCrimson, cg_WithAlpha(cgPaper, 0.8f));
    bool ok = cg_CanvasInit(&icon, 64, 64) && cg_Downsample(&icon, &big) && cg_SavePng("Content/icon.png", &icon);
    cg_CanvasFree(&icon);
    cg_CanvasFree(&big);
    return ok;
}

// ---- paper grain --------------------------------------------------------------

// Tiled 2 x 2 over a 2560 x 1440 quad, each repeat covers the 1280 x 720
// screen: 640 x 360 texels keep the grain square at two units a texel under
// nearest filtering. Everything wraps so the repeats meet without a seam.
static const int PAPER_W = 640, PAPER_H = 360;

static void cg_PaperFibre(CgCanvas *c, CgRng *rng, CgColor col)
{
    float xy[8 * 2];
    float x = cg_RngFloat(rng, 0.0f, (float)PAPER_W);
    float y = cg_RngFloat(rng, 0.0f, (float)PAPER_H);
    float a = cg_RngFloat(rng, 0.0f, 2.0f * CG_PI);
    float len = cg_RngFloat(rng, 6.0f, 26.0f);
    float bend = cg_RngFloat(rng, -0.35f, 0.35f);
    float width = cg_RngFloat(rng, 0.5f, 1.2f);
    for (int i = 0; i < 8; i++) {
        xy[i * 2] = x;
        xy[i * 2 + 1] = y;
        x += cg_Cos(a) * len / 7.0f;
        y += cg_Sin(a) * len / 7.0f;
        a += bend;
    }
    // Draw it once per neighbouring repeat so fibres cross the edges seamlessly.
    for (int oy = -1; oy <= 1; oy++)
        for (int ox = -1; ox <= 1; ox++) {
            float moved[8 * 2];
            for (int i = 0; i < 8; i++) {
                moved[i * 2] = xy[i * 2] + (float)(ox * PAPER_W);
                moved[i * 2 + 1] = xy[i * 2 + 1] + (float)(oy * PAPER_H);
            }
            cg_Polyline(c, moved, 8, width, width * 0.4f, col);
        }
}

static bool cg_PaperTexture()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, PAPER_W, PAPER_H)) return false;
    const CgColor base = { 0.992f, 0.984f, 0.965f, 1.0f };
    for (int y = 0; y < PAPER_H; y++)
        for (int x = 0; x < PAPER_W; x++) {
            float fx = (float)x / (float)PAPER_W, fy = (float)y / (float)PAPER_H;
            // Cloudy mottling of the pulp, then the tooth of the sheet.
            float cloud = cg_FbmTiled(fx * 8.0f, fy * 5.0f, 8, 5, 4, 11u);
            float tooth = cg_FbmTiled(fx * 160.0f, fy * 90.0f, 160, 90, 2, 23u);
            float speck = cg_HashF(x, y, 37u);
            float k = 1.0f - 0.03f * cg_Smooth(0.35f, 0.75f, cloud) - 0.018f * tooth - (speck > 0.985f ? 0.02f : 0.0f);
            float *p = cg_Pixel(&c, x, y);
            p[0] = base.r * k;
            p[1] = base.g * k;
            p[2] = base.b * k;
            p[3] = 1.0f;
        }
    CgRng rng = cg_RngSeed(0x9a9e5u);
    for (int i = 0; i < 420; i++) cg_PaperFibre(&c, &rng, CgColor{ 0.80f, 0.76f, 0.70f, 0.16f });
    for (int i = 0; i < 160; i++) cg_PaperFibre(&c, &rng, CgColor{ 1.0f, 1.0f, 0.98f, 0.5f });
    bool ok = cg_SaveJpeg("Content/paper-texture.jpg", &c, 92);
    cg_CanvasFree(&c);
    return ok;
}

// ---- flame: 8 x 8 cells of a looping fire ------------------------------------

// The scene draws cell (levelTimer mod 60): the first 60 cells are one
// second that loops, so the noise scrolls by exactly one period over them.
// Drawn with additive blending, so where there is no fire the colour is
// black; each 64 x 64 cell spans 192 x 185 screen units around the heroine.
static const int FLAME_CELL = 64;
static const int FLAME_LOOP = 60;

// One tongue of fire: a point drawn up from (cx, 0) to the given height,
// leaning by lean across the cell per unit of height.
static float cg_Tongue(float x, float h, float cx, float lean, float width, float height)
{
    if (h >= height || h < 0.0f) return 0.0f;
    float hn = h / height;
    float w = width * std::sqrt(1.0f - hn) * (0.55f + 0.45f * cg_Smooth(0.0f, 0.3f, hn));
    float d = x - cx - lean * h;
    return 1.0f - cg_Clamp((d < 0.0f ? -d : d) / w, 0.0f, 1.0f);
}

static float cg_FlameHeat(float u, float h, float phase)
{
    // u: -0.5..0.5 across the cell, h: 0 at the bottom, 1 at the top.
    const int PY = 4;
    float rise = phase * (float)PY;
    const float TAU = 2.0f * CG_PI;
    float sway = cg_FbmTiled(u * 1.5f + 17.0f, h * 1.2f - rise, 16, PY, 3, 101u) - 0.5f;
    float split = cg_FbmTiled(u * 6.0f + 40.0f, h * 2.0f - rise * 2.0f, 32, PY * 2, 2, 303u) - 0.5f;
    float lick = cg_FbmTiled(u * 3.5f + 3.0f, h * 4.0f - rise * 4.0f, 32, PY * 4, 3, 202u);
    float x = u + sway * 0.36f * h + split * 0.22f * h;
    // Tongues leap and sink at whole-number rates, so the second loops.
    float t0 = cg_Tongue(x, h, 0.01f * cg_Sin(phase * TAU), 0.0f, 0.3f, 0.88f + 0.07f * cg_Sin(phase * TAU * 2.0f));
    float t1 = cg_Tongue(x, h, -0.16f + 0.03f * cg_Sin(phase * TAU * 2.0f + 0.5f), 0.06f, 0.22f,
                         0.64f + 0.14f * cg_Sin(phase * TAU * 3.0f + 1.7f));
    float t2 = cg_Tongue(x, h, 0.17f + 0.03f * cg_Sin(phase * TAU * 3.0f + 2.2f), -0.07f, 0.2f,
                         0.6f + 0.15f * cg_Sin(phase * TAU * 4.0f + 4.1f));
    float t3 = cg_Tongue(x, h, -0.28f, 0.1f, 0.16f, 0.38f + 0.12f * cg_Sin(phase * TAU * 5.0f + 0.6f));
    float t4 = cg_Tongue(x, h, 0.29f, -0.12f, 0.15f, 0.36f + 0.12f * cg_Sin(phase * TAU * 3.0f + 2.9f));
    float shape = t0;
    if (t1 > shape) shape = t1;
    if (t2 > shape) shape = t2;
    if (t3 > shape) shape = t3;
    if (t4 > shape) shape = t4;
    float heat = shape * 1.2f - lick * (0.3f + h * 0.8f);
    // The foot of the fire rounds off instead of ending on the cell's edge.
    float foot = (u / 0.46f) * (u / 0.46f) * 0.14f;
    heat *= cg_Smooth(foot, foot + 0.16f, h);
    return cg_Clamp(heat, 0.0f, 1.0f);
}

static bool cg_FlameSheet()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, FLAME_CELL * 8, FLAME_CELL * 8)) return false;
    static const CgColor ramp[] = {
        { 0.0f, 0.0f, 0.0f, 1.0f },
        { 0.32f, 0.02f, 0.01f, 1.0f },
        { 0.72f, 0.09f, 0.02f, 1.0f },
        { 0.96f, 0.34f, 0.05f, 1.0f },
        { 1.0f, 0.62f, 0.16f, 1.0f },
        { 1.0f, 0.86f, 0.48f, 1.0f },
    };
    for (int cell = 0; cell < 64; cell++) {
        int cx = (cell % 8) * FLAME_CELL, cy = (cell / 8) * FLAME_CELL;
        float phase = (float)(cell % FLAME_LOOP) / (float)FLAME_LOOP;
        for (int y = 1; y < FLAME_CELL - 1; y++)
            for (int x = 1; x < FLAME_CELL - 1; x++) {
                float u = ((float)x + 0.5f) / (float)FLAME_CELL - 0.5f;
                float h = 1.0f - ((float)y + 0.5f) / (float)FLAME_CELL;
                float heat = cg_FlameHeat(u, h - 0.03f, phase);
                CgColor col = cg_Ramp(ramp, 6, heat * heat * 0.4f + heat * 0.6f);
                float *p = cg_Pixel(&c, cx + x, cy + y);
                p[0] = col.r;
                p[1] = col.g;
                p[2] = col.b;
            }
    }
    // Additive art: the brightness is the opacity, black is clear.
    cg_AlphaFromBrightness(&c);
    bool ok = cg_SavePng("Content/sp_flame.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

// ---- save-spot ring --------------------------------------------------------------

// Drawn with linear filtering and additive alpha over a 397-unit quad that
// swells and fades; the outermost texels stay clear so nothing wraps around.
static bool cg_RingSprite()
{
    const int S = 256;
    CgCanvas c;
    if (!cg_CanvasInit(&c, S, S)) return false;
    const float R = 96.0f;
    const CgColor hot = { 1.0f, 0.78f, 0.74f, 1.0f };
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            float dx = (float)x + 0.5f - 128.0f, dy = (float)y + 0.5f - 128.0f;
            float d2 = dx * dx + dy * dy;
            float d = std::sqrt(d2);
            float ang = cg_Atan2(dy, dx) / (2.0f * CG_PI) + 0.5f;   // 0..1 around the ring
            float wav = cg_NoiseTiled(ang * 40.0f, 0.0f, 40, 1, 505u);
            float off = d - R - (wav - 0.5f) * 1.6f;
            float core = 1.0f - cg_Clamp((off < 0.0f ? -off : off) / 4.0f, 0.0f, 1.0f);
            float glowIn = 1.0f - cg_Clamp(-off / 30.0f, 0.0f, 1.0f);
            float glowOut = 1.0f - cg_Clamp(off / 22.0f, 0.0f, 1.0f);
            float glow = off < 0.0f ? glowIn * glowIn : glowOut * glowOut;
            float io = d - 72.0f;
            float inner = 1.0f - cg_Clamp((io < 0.0f ? -io : io) / 1.8f, 0.0f, 1.0f);
            // Twelve diamond glints between the two rings.
            float k = cg_Floor(ang * 12.0f + 0.5f);
            float arc = (ang - k / 12.0f) * 2.0f * CG_PI * d;
            float gd = d - 84.0f;
            float diamond = 1.0f - cg_Clamp((arc < 0.0f ? -arc : arc) / 3.2f + (gd < 0.0f ? -gd : gd) / 6.5f, 0.0f, 1.0f);
            float a = core * core * 0.95f + glow * 0.6f * (0.7f + 0.6f * wav) + inner * 0.4f + cg_Smooth(0.0f, 0.5f, diamond) * 0.55f;
            a *= 1.0f - cg_Smooth(118.0f, 126.0f, d);
            a = cg_Clamp(a, 0.0f, 1.0f);
            CgColor col = cg_Mix(cgCrimson, hot, core * core);
            float *p = cg_Pixel(&c, x, y);
            p[0] = col.r;
            p[1] = col.g;
            p[2] = col.b;
            p[3] = a;
        }
    bool ok = cg_SavePng("Content/sp_checkpointring.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

// ---- loading picture -------------------------------------------------------------

static const int SCENE_W = 1280, SCENE_H = 720;

static float cg_Ridge(float x, float base, float amp, float freq, uint32_t seed)
{
    return base + amp * (cg_Fbm(x * freq, 0.5f, 5, seed) - 0.5f) * 2.0f;
}

// A hill line from left to right, filled down to the bottom of the picture.
static void cg_Hills(CgCanvas *c, float base, float amp, float freq, uint32_t seed, CgColor col)
{
    const int STEPS = 161;
    float xy[(STEPS + 2) * 2];
    for (int i = 0; i < STEPS; i++) {
        float x = -8.0f + (float)i * (float)(SCENE_W + 16) / (float)(STEPS - 1);
        xy[i * 2] = x;
        xy[i * 2 + 1] = cg_Ridge(x, base, amp, freq, seed);
    }
    xy[STEPS * 2] = (float)SCENE_W + 8.0f;
    xy[STEPS * 2 + 1] = (float)SCENE_H + 8.0f;
    xy[STEPS * 2 + 2] = -8.0f;
    xy[STEPS * 2 + 3] = (float)SCENE_H + 8.0f;
    cg_Polygon(c, xy, STEPS + 2, col);
}

// Low drifting mist around the height y.
static void cg_Mist(CgCanvas *c, float y, float thick, float alpha, CgColor col, uint32_t seed)
{
    int y0 = (int)(y - thick * 2.0f), y1 = (int)(y + thick * 2.0f);
    for (int py = y0; py < y1; py++) {
        if (py < 0 || py >= c->h) continue;
        float dy = ((float)py - y) / thick;
        float band = 1.0f - cg_Clamp(dy * dy * 0.25f, 0.0f, 1.0f);
        for (int px = 0; px < c->w; px++) {
            float n = cg_Fbm((float)px * 0.006f, (float)py * 0.03f, 4, seed);
            float k = band * cg_Smooth(0.4f, 0.75f, n) * alpha;
            if (k > 0.0f) cg_Plot(c, px, py, col, k);
        }
    }
}

// A crooked bare branch and its twigs; every bend comes from the generator.
static void cg_Branch(CgCanvas *c, CgRng *rng, float x, float y, float angle, float length, float width, int depth,
                      CgColor col)
{
    const int N = 7;
    float xy[N * 2];
    float a = angle;
    float bendDir = cg_RngFloat(rng, -1.0f, 1.0f);
    for (int i = 0; i < N; i++) {
        xy[i * 2] = x;
        xy[i * 2 + 1] = y;
        float step = length / (float)(N - 1);
        x += cg_Cos(a) * step;
        y += cg_Sin(a) * step;
        a += bendDir * 0.09f + cg_RngFloat(rng, -0.22f, 0.22f);
    }
    float endW = width * 0.62f;
    cg_Polyline(c, xy, N, width, endW, col);
    if (depth <= 0 || length < 6.0f) return;
    float ex = xy[(N - 1) * 2], ey = xy[(N - 1) * 2 + 1];
    float endA = a;
    int kids = cg_RngInt(rng, 2, 3);
    for (int k = 0; k < kids; k++) {
        float spread = cg_RngFloat(rng, 0.3f, 0.75f) * (k % 2 == 0 ? -1.0f : 1.0f);
        float na = endA + spread;
        // Branches bend towards the sky a little, like grasping fingers.
        na += (-CG_PI * 0.5f - na) * 0.12f;
        cg_Branch(c, rng, ex, ey, na, length * cg_RngFloat(rng, 0.58f, 0.8f), endW, depth - 1, col);
    }
    // A side twig from partway along.
    if (depth >= 2 && cg_RngInt(rng, 0, 2) == 0) {
        int at = cg_RngInt(rng, 2, N - 2);
        // One draw per statement: the order of operands is not fixed by the language.
        float side = cg_RngFloat(rng, 0.6f, 1.1f);
        if (cg_RngInt(rng, 0, 1) == 0) side = -side;
        cg_Branch(c, rng, xy[at * 2], xy[at * 2 + 1], angle + side, length * 0.45f, width * 0.45f, depth - 2, col);
    }
}

static void cg_Tree(CgCanvas *c, uint32_t seed, float x, float y, float height, float lean, CgColor col)
{
    CgRng rng = cg_RngSeed(seed);
    // Roots flare into the ground.
    float root[] = { x - height * 0.09f, y + 4.0f, x - height * 0.02f, y - height * 0.05f,
                     x + height * 0.03f, y - height * 0.05f, x + height * 0.1f, y + 4.0f };
    cg_Polygon(c, root, 4, col);
    cg_Branch(c, &rng, x, y, -CG_PI * 0.5f + lean, height * 0.42f, height * 0.075f, 6, col);
}

static void cg_Tower(CgCanvas *c, float baseX, float baseY, CgColor col, CgColor window)
{
    // A crooked tower of stacked, slightly skewed storeys under a bent hat of a roof.
    const int N = 12;
    float left[N * 2], right[N * 2];
    const float height = 230.0f;
    for (int i = 0; i < N; i++) {
        float t = (float)i / (float)(N - 1);
        float cx = baseX + 26.0f * t * t - 6.0f * cg_Sin(t * 5.0f);
        float half = 34.0f - 9.0f * t + (i % 3 == 0 ? 2.0f : 0.0f);
        float yy = baseY - height * t;
        left[i * 2] = cx - half;
        left[i * 2 + 1] = yy;
        right[i * 2] = cx + half;
        right[i * 2 + 1] = yy;
    }
    float body[N * 4 + 4];
    int n = 0;
    for (int i = 0; i < N; i++) { body[n * 2] = left[i * 2]; body[n * 2 + 1] = left[i * 2 + 1]; n++; }
    for (int i = N - 1; i >= 0; i--) { body[n * 2] = right[i * 2]; body[n * 2 + 1] = right[i * 2 + 1]; n++; }
    body[n * 2] = left[0];
    body[n * 2 + 1] = baseY + 20.0f;
    n++;
    cg_Polygon(c, body, n, col);
    // Moonlight catches the right-hand wall.
    cg_Polyline(c, right, N, 2.0f, 1.2f, CgColor{ 0.42f, 0.36f, 0.48f, 0.55f });
    float topX = (left[(N - 1) * 2] + right[(N - 1) * 2]) * 0.5f;
    float topY = left[(N - 1) * 2 + 1];
    // The eave juts out; the cone bends over to the left at its tip.
    float roof[] = {
        topX - 42.0f, topY + 6.0f,
        topX - 20.0f, topY - 30.0f,
        topX - 10.0f, topY - 70.0f,
        topX - 14.0f, topY - 98.0f,
        topX - 34.0f, topY - 118.0f,
        topX - 46.0f, topY - 116.0f,
        topX - 26.0f, topY - 102.0f,
        topX - 2.0f, topY - 74.0f,
        topX + 16.0f, topY - 32.0f,
        topX + 40.0f, topY + 4.0f,
    };
    cg_Polygon(c, roof, 10, col);
    // A balcony ledge and a tattered pennant.
    cg_FillRect(c, left[6 * 2] - 10.0f, left[6 * 2 + 1] - 2.0f, right[6 * 2] + 10.0f, left[6 * 2 + 1] + 4.0f, col);
    cg_Line(c, topX - 40.0f, topY - 116.0f, topX - 44.0f, topY - 146.0f, 2.0f, col);
    float flag[] = { topX - 44.0f, topY - 146.0f, topX - 70.0f, topY - 142.0f, topX - 60.0f, topY - 137.0f,
                     topX - 72.0f, topY - 131.0f, topX - 43.0f, topY - 134.0f };
    cg_Polygon(c, flag, 5, col);
    // Lit windows, each a small arch with a warm glow around it.
    struct Win { int row; float dx; float w, h; };
    static const Win wins[] = { { 2, -6.0f, 8.0f, 14.0f }, { 5, 8.0f, 7.0f, 12.0f }, { 9, -2.0f, 9.0f, 16.0f } };
    for (const Win &w : wins) {
        float wx = (left[w.row * 2] + right[w.row * 2]) * 0.5f + w.dx;
        float wy = left[w.row * 2 + 1];
        CgBlend keep = c->blend;
        c->blend = CG_BLEND_ADD;
        cg_Glow(c, wx, wy, 46.0f, cg_WithAlpha(window, 0.22f));
        c->blend = keep;
        float arch[16 * 2];
        int an = 0;
        arch[an * 2] = wx - w.w * 0.5f;
        arch[an * 2 + 1] = wy + w.h * 0.5f;
        an++;
        cg_ArcPoints(arch, &an, 16, wx, wy - w.h * 0.5f + w.w * 0.5f, w.w * 0.5f, w.w * 0.5f, CG_PI, 2.0f * CG_PI, 12);
        arch[an * 2] = wx + w.w * 0.5f;
        arch[an * 2 + 1] = wy + w.h * 0.5f;
        an++;
        cg_Polygon(c, arch, an, window);
        cg_Line(c, wx, wy - w.h * 0.3f, wx, wy + w.h * 0.5f, 1.2f, col);
    }
}

static void cg_Gravestone(CgCanvas *c, float x, float groundY, float w, float h, float lean, CgColor col)
{
    float xy[24 * 2];
    int n = 0;
    xy[n * 2] = x - w * 0.5f;
    xy[n * 2 + 1] = groundY + 6.0f;
    n++;
    cg_ArcPoints(xy, &n, 24, x, groundY - h + w * 0.5f, w * 0.5f, w * 0.5f, CG_PI, 2.0f * CG_PI, 16);
    xy[n * 2] = x + w * 0.5f;
    xy[n * 2 + 1] = groundY + 6.0f;
    n++;
    cg_Transform(xy, n, x, groundY, lean, 1.0f, 0.0f, 0.0f);
    cg_Polygon(c, xy, n, col);
}

static void cg_Cross(CgCanvas *c, float x, float groundY, float h, float lean, CgColor col)
{
    float t = h * 0.13f;
    float post[] = { x - t * 0.5f, groundY + 6.0f, x - t * 0.5f, groundY - h, x + t * 0.5f, groundY - h,
                     x + t * 0.5f, groundY + 6.0f };
    float arm[] = { x - h * 0.32f, groundY - h * 0.72f, x + h * 0.32f, groundY - h * 0.72f,
                    x + h * 0.32f, groundY - h * 0.72f + t, x - h * 0.32f, groundY - h * 0.72f + t };
    cg_Transform(post, 4, x, groundY, lean, 1.0f, 0.0f, 0.0f);
    cg_Transform(arm, 4, x, groundY, lean, 1.0f, 0.0f, 0.0f);
    cg_Polygon(c, post, 4, col);
    cg_Polygon(c, arm, 4, col);
}

static void cg_Bat(CgCanvas *c, float x, float y, float size, float tilt, CgColor col)
{
    float xy[] = {
        -1.0f, -0.25f, -0.72f, -0.42f, -0.45f, -0.2f, -0.22f, -0.36f, -0.08f, -0.18f, 0.0f, -0.26f,
        0.08f, -0.18f, 0.22f, -0.36f, 0.45f, -0.2f, 0.72f, -0.42f, 1.0f, -0.25f, 0.62f, 0.02f,
        0.48f, 0.16f, 0.32f, 0.02f, 0.14f, 0.12f, 0.0f, 0.26f, -0.14f, 0.12f, -0.32f, 0.02f,
        -0.48f, 0.16f, -0.62f, 0.02f,
    };
    const int n = (int)(sizeof xy / sizeof xy[0]) / 2;
    cg_Transform(xy, n, 0.0f, 0.0f, tilt, size, x, y);
    cg_Polygon(c, xy, n, col);
}

static void cg_Sky(CgCanvas *c, float moonX, float moonY, float moonR)
{
    static const CgColor sky[] = {
        { 0.035f, 0.027f, 0.059f, 1.0f },
        { 0.075f, 0.055f, 0.118f, 1.0f },
        { 0.157f, 0.118f, 0.216f, 1.0f },
        { 0.275f, 0.200f, 0.290f, 1.0f },
        { 0.360f, 0.220f, 0.270f, 1.0f },
    };
    for (int y = 0; y < SCENE_H; y++) {
        CgColor col = cg_Ramp(sky, 5, (float)y / 560.0f);
        float hy = ((float)y - 520.0f) / 120.0f;
        float horizon = 1.0f - cg_Clamp(hy * hy, 0.0f, 1.0f);
        for (int x = 0; x < SCENE_W; x++) {
            // A far-off red glow low on the left, as of a fire beyond the hills.
            float hx = ((float)x - 330.0f) / 700.0f;
            float k = horizon * (1.0f - cg_Clamp(hx * hx, 0.0f, 1.0f));
            float *p = cg_Pixel(c, x, y);
            p[0] = col.r + 0.20f * k;
            p[1] = col.g + 0.04f * k;
            p[2] = col.b + 0.03f * k;
            p[3] = 1.0f;
        }
    }
    // Moonlight spreads through the haze.
    c->blend = CG_BLEND_ADD;
    cg_Glow(c, moonX, moonY, moonR * 5.5f, CgColor{ 0.30f, 0.26f, 0.36f, 0.55f });
    cg_Glow(c, moonX, moonY, moonR * 2.2f, CgColor{ 0.45f, 0.40f, 0.45f, 0.45f });
    c->blend = CG_BLEND_OVER;
    // Stars, thinning towards the moon and the horizon.
    CgRng rng = cg_RngSeed(0x57a25u);
    for (int i = 0; i < 900; i++) {
        float x = cg_RngFloat(&rng, 0.0f, (float)SCENE_W);
        float y = cg_RngFloat(&rng, 0.0f, 470.0f);
        float r = cg_RngFloat(&rng, 0.35f, 1.15f);
        float b = cg_RngFloat(&rng, 0.25f, 1.0f);
        float dx = x - moonX, dy = y - moonY;
        float near = cg_Smooth(moonR * 1.2f, moonR * 3.2f, std::sqrt(dx * dx + dy * dy));
        float fade = near * (1.0f - cg_Smooth(180.0f, 470.0f, y)) * b;
        if (fade <= 0.02f) continue;
        cg_Disc(c, x, y, r, cg_WithAlpha(cg_Mix(cgBone, cgTeal, cg_RngFloat(&rng, 0.0f, 0.4f)), fade));
        if (r > 1.05f && b > 0.8f) {
            cg_Line(c, x - 4.0f, y, x + 4.0f, y, 0.6f, cg_WithAlpha(cgBone, fade * 0.6f));
            cg_Line(c, x, y - 4.0f, x, y + 4.0f, 0.6f, cg_WithAlpha(cgBone, fade * 0.6f));
        }
    }
}

static void cg_Moon(CgCanvas *c, float mx, float my, float mr)
{
    const CgColor light = { 0.93f, 0.89f, 0.80f, 1.0f };
    const CgColor shade = { 0.74f, 0.66f, 0.62f, 1.0f };
    int x0 = (int)(mx - mr - 2.0f), x1 = (int)(mx + mr + 2.0f);
    int y0 = (int)(my - mr - 2.0f), y1 = (int)(my + mr + 2.0f);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            float dx = (float)x + 0.5f - mx, dy = (float)y + 0.5f - my;
            float d2 = dx * dx + dy * dy;
            float r2 = (mr + 0.5f) * (mr + 0.5f);
            if (d2 > r2) continue;
            float edge = cg_Clamp((mr + 0.5f) - (d2 / (mr + 0.5f) + (mr + 0.5f)) * 0.5f, 0.0f, 1.0f);
            float maria = cg_Fbm((float)x * 0.018f, (float)y * 0.018f, 5, 77u);
            float pits = cg_Fbm((float)x * 0.09f, (float)y * 0.09f, 3, 78u);
            float k = cg_Smooth(0.45f, 0.7f, maria) * 0.75f + cg_Smooth(0.6f, 0.8f, pits) * 0.25f;
            // Darker towards the lower left, the limb a little dimmer.
            float limb = d2 / r2;
            CgColor col = cg_Mix(light, shade, cg_Clamp(k + limb * 0.25f + (dx + dy) / mr * 0.05f, 0.0f, 1.0f));
            cg_Plot(c, x, y, col, cg_Clamp(edge * 2.0f, 0.0f, 1.0f));
        }
}

// Long storybook clouds: chains of overlapping puffs with a moonlit upper
// rim, the nearer to the moon the brighter.
struct CgCloud { float x, y, length, thick; uint32_t seed; };

static void cg_Cloud(CgCanvas *c, const CgCloud &cl, float moonX, float moonY)
{
    const int PUFFS = 22;
    float px[PUFFS], py[PUFFS], rx[PUFFS], ry[PUFFS];
    CgRng rng = cg_RngSeed(cl.seed);
    for (int i = 0; i < PUFFS; i++) {
        float t = ((float)i + 0.5f) / (float)PUFFS;
        float taper = cg_Sin(t * CG_PI);
        px[i] = cl.x + (t - 0.5f) * cl.length;
        py[i] = cl.y + cg_RngFloat(&rng, -0.25f, 0.25f) * cl.thick + (t - 0.5f) * cl.thick * 0.6f;
        rx[i] = cl.thick * cg_RngFloat(&rng, 1.3f, 2.3f) * (0.5f + 0.5f * taper);
        ry[i] = cl.thick * cg_RngFloat(&rng, 0.55f, 1.0f) * (0.3f + 0.7f * taper);
    }
    for (int i = 0; i < PUFFS; i++) {
        float dx = px[i] - moonX, dy = py[i] - moonY;
        float lit = 1.0f - cg_Smooth(80.0f, 520.0f, std::sqrt(dx * dx + dy * dy * 2.0f));
        CgColor rim = { 0.60f, 0.52f, 0.60f, 0.35f + 0.6f * lit };
        cg_Ellipse(c, px[i], py[i] - 2.5f, rx[i], ry[i], 0.0f, rim);
    }
    const CgColor belly = { 0.085f, 0.066f, 0.12f, 1.0f };
    for (int i = 0; i < PUFFS; i++) cg_Ellipse(c, px[i], py[i] + 1.0f, rx[i], ry[i], 0.0f, belly);
}

static void cg_Clouds(CgCanvas *c, float moonX, float moonY)
{
    static const CgCloud clouds[] = {
        { 690.0f, 148.0f, 300.0f, 14.0f, 1u },  { 440.0f, 262.0f, 280.0f, 12.0f, 2u },
        { 1190.0f, 322.0f, 270.0f, 17.0f, 3u }, { 965.0f, 240.0f, 470.0f, 26.0f, 4u },
    };
    for (const CgCloud &cl : clouds) cg_Cloud(c, cl, moonX, moonY);
}

// The title as pen strokes in a unit box: x grows right, y from the cap line
// (0) to the baseline (1). Each glyph is a few strokes.
struct CgGlyph {
    float advance;
    int strokes;
    int count[4];
    float pts[4][48 * 2];
};

static void cg_GlyphStroke(CgGlyph *g, const float *xy, int n)
{
    int s = g->strokes++;
    g->count[s] = n;
    for (int i = 0; i < n * 2; i++) g->pts[s][i] = xy[i];
}

static void cg_GlyphArc(CgGlyph *g, float cx, float cy, float rx, float ry, float a0, float a1, const float *pre, int preN,
                        const float *post, int postN)
{
    float xy[48 * 2];
    int n = 0;
    for (int i = 0; i < preN; i++) { xy[n * 2] = pre[i * 2]; xy[n * 2 + 1] = pre[i * 2 + 1]; n++; }
    cg_ArcPoints(xy, &n, 48 - postN, cx, cy, rx, ry, a0, a1, 36 - preN - postN);
    for (int i = 0; i < postN; i++) { xy[n * 2] = post[i * 2]; xy[n * 2 + 1] = post[i * 2 + 1]; n++; }
    cg_GlyphStroke(g, xy, n);
}

static void cg_MakeGlyph(CgGlyph *g, char ch)
{
    g->strokes = 0;
    g->advance = 0.6f;
    switch (ch) {
    case 'Q': {
        g->advance = 0.92f;
        cg_GlyphArc(g, 0.44f, 0.5f, 0.41f, 0.5f, -1.75f, 4.6f, nullptr, 0, nullptr, 0);
        float tail[] = { 0.42f, 0.72f, 0.58f, 0.88f, 0.76f, 1.02f, 0.98f, 1.1f };
        cg_GlyphStroke(g, tail, 4);
        break;
    }
    case 'U': {
        g->advance = 0.76f;
        float pre[] = { 0.06f, 0.0f, 0.06f, 0.45f };
        float post[] = { 0.68f, 0.0f };
        cg_GlyphArc(g, 0.37f, 0.6f, 0.31f, 0.4f, CG_PI, 0.0f, pre, 2, post, 1);
        float stem[] = { 0.68f, 0.02f, 0.68f, 1.0f, 0.76f, 0.96f };
        cg_GlyphStroke(g, stem, 3);
        break;
    }
    case 'I': {
        g->advance = 0.34f;
        float stem[] = { 0.17f, 0.0f, 0.17f, 1.0f };
        float top[] = { 0.02f, 0.0f, 0.32f, 0.0f };
        float foot[] = { 0.02f, 1.0f, 0.32f, 1.0f };
        cg_GlyphStroke(g, stem, 2);
        cg_GlyphStroke(g, top, 2);
        cg_GlyphStroke(g, foot, 2);
        break;
    }
    case 'L': {
        g->advance = 0.62f;
        float stem[] = { 0.11f, 0.0f, 0.11f, 1.0f, 0.62f, 1.0f, 0.64f, 0.86f };
        float top[] = { 0.0f, 0.0f, 0.24f, 0.0f };
        cg_GlyphStroke(g, stem, 4);
        cg_GlyphStroke(g, top, 2);
        break;
    }
    case 'G': {
        g->advance = 0.88f;
        cg_GlyphArc(g, 0.44f, 0.5f, 0.41f, 0.5f, -0.75f, -2.0f * CG_PI + 0.2f, nullptr, 0, nullptr, 0);
        float bar[] = { 0.5f, 0.58f, 0.86f, 0.58f, 0.86f, 0.95f };
        cg_GlyphStroke(g, bar, 3);
        break;
    }
    case 'R': {
        g->advance = 0.76f;
        float stem[] = { 0.1f, 0.0f, 0.1f, 1.0f };
        float pre[] = { 0.1f, 0.0f };
        float post[] = { 0.1f, 0.52f };
        float leg[] = { 0.36f, 0.52f, 0.56f, 0.8f, 0.7f, 1.0f, 0.8f, 1.0f };
        cg_GlyphStroke(g, stem, 2);
        cg_GlyphArc(g, 0.42f, 0.26f, 0.27f, 0.26f, -CG_PI * 0.5f, CG_PI * 0.5f, pre, 1, post, 1);
        cg_GlyphStroke(g, leg, 4);
        break;
    }
    case 'A': {
        g->advance = 0.84f;
        float legs[] = { -0.02f, 1.0f, 0.42f, -0.02f, 0.84f, 1.0f };
        float bar[] = { 0.2f, 0.64f, 0.64f, 0.64f };
        cg_GlyphStroke(g, legs, 3);
        cg_GlyphStroke(g, bar, 2);
        break;
    }
    case 'V': {
        g->advance = 0.8f;
        float legs[] = { -0.02f, 0.0f, 0.4f, 1.02f, 0.82f, 0.0f };
        cg_GlyphStroke(g, legs, 3);
        break;
    }
    case 'E': {
        g->advance = 0.66f;
        float body[] = { 0.56f, 0.06f, 0.56f, 0.0f, 0.1f, 0.0f, 0.1f, 1.0f, 0.62f, 1.0f, 0.64f, 0.9f };
        float bar[] = { 0.1f, 0.5f, 0.44f, 0.5f };
        cg_GlyphStroke(g, body, 6);
        cg_GlyphStroke(g, bar, 2);
        break;
    }
    default:
        break;
    }
}

// Writes the title with a broad nib, each point nudged by a little noise so
// it reads as hand lettering. Returns the drawn width.
static float cg_Title(CgCanvas *c, const char *text, float x, float baseline, float cap, float width, CgColor col,
                      bool measureOnly, float *starts)
{
    float pen = x;
    for (const char *p = text; *p; p++) {
        CgGlyph g;
        cg_MakeGlyph(&g, *p);
        if (starts) starts[p - text] = pen;
        if (!measureOnly) {
            for (int s = 0; s < g.strokes; s++) {
                float xy[48 * 2];
                int n = g.count[s];
                for (int i = 0; i < n; i++) {
                    float gx = g.pts[s][i * 2], gy = g.pts[s][i * 2 + 1];
                    float wx = pen + gx * cap, wy = baseline - cap + gy * cap;
                    wx += (cg_Noise(wx * 0.05f, wy * 0.05f, 61u) - 0.5f) * cap * 0.05f;
                    wy += (cg_Noise(wx * 0.05f, wy * 0.05f, 62u) - 0.5f) * cap * 0.05f;
                    xy[i * 2] = wx;
                    xy[i * 2 + 1] = wy;
                }
                cg_NibPolyline(c, xy, n, width, -0.62f, col);
            }
        }
        pen += (g.advance + 0.16f) * cap;
    }
    return pen - x - 0.16f * cap;
}

static void cg_Drip(CgCanvas *c, float x, float y, float length, float width, CgColor col)
{
    float xy[] = { x, y - 4.0f, x + 0.4f, y + length * 0.5f, x, y + length };
    cg_Polyline(c, xy, 3, width, width * 0.55f, col);
    cg_Drop(c, x, y + length + width * 0.55f, width * 0.8f, col, cg_WithAlpha(cgBone, 0.0f));
}

static bool cg_LoadingBackground()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, SCENE_W, SCENE_H)) return false;
    const float moonX = 955.0f, moonY = 178.0f, moonR = 92.0f;
    cg_Sky(&c, moonX, moonY, moonR);
    cg_Moon(&c, moonX, moonY, moonR);
    cg_Clouds(&c, moonX, moonY);
    cg_Bat(&c, 860.0f, 150.0f, 15.0f, -0.2f, cgInk);
    cg_Bat(&c, 1030.0f, 226.0f, 10.0f, 0.25f, cgInk);
    cg_Bat(&c, 1120.0f, 120.0f, 7.0f, 0.1f, cgInk);

    // Far hills fade into the haze, nearer ones darken.
    const CgColor far = { 0.215f, 0.165f, 0.255f, 1.0f };
    const CgColor mid = { 0.110f, 0.082f, 0.145f, 1.0f };
    const CgColor near = { 0.040f, 0.030f, 0.055f, 1.0f };
    cg_Hills(&c, 455.0f, 40.0f, 0.0042f, 401u, far);
    cg_Mist(&c, 470.0f, 16.0f, 0.55f, CgColor{ 0.42f, 0.33f, 0.42f, 1.0f }, 51u);
    // The tower stands on the middle ridge, the trees around it.
    float towerX = 250.0f;
    float towerBase = cg_Ridge(towerX, 505.0f, 46.0f, 0.0036f, 402u);
    cg_Tower(&c, towerX, towerBase + 6.0f, CgColor{ 0.07f, 0.05f, 0.095f, 1.0f }, cgEmber);
    cg_Tree(&c, 11u, 470.0f, cg_Ridge(470.0f, 505.0f, 46.0f, 0.0036f, 402u) + 4.0f, 150.0f, 0.12f, mid);
    cg_Tree(&c, 12u, 1160.0f, cg_Ridge(1160.0f, 505.0f, 46.0f, 0.0036f, 402u) + 4.0f, 120.0f, -0.1f, mid);
    // A crooked fence runs along the middle ridge.
    for (int i = 0; i < 13; i++) {
        float x = 590.0f + (float)i * 14.0f;
        float gy = cg_Ridge(x, 505.0f, 46.0f, 0.0036f, 402u) + 4.0f;
        float lean = (cg_HashF(i, 3, 71u) - 0.5f) * 0.35f;
        float h = 20.0f + cg_HashF(i, 4, 71u) * 8.0f;
        cg_Line(&c, x, gy, x + lean * h, gy - h, 2.5f, mid);
    }
    for (int rail = 0; rail < 2; rail++) {
        float xy[14 * 2];
        for (int i = 0; i < 13; i++) {
            float x = 590.0f + (float)i * 14.0f;
            xy[i * 2] = x;
            xy[i * 2 + 1] = cg_Ridge(x, 505.0f, 46.0f, 0.0036f, 402u) - 8.0f - 9.0f * (float)rail + (float)(i % 3) * 1.5f;
        }
        cg_Polyline(&c, xy, 13, 2.0f, 1.6f, mid);
    }
    cg_Hills(&c, 505.0f, 46.0f, 0.0036f, 402u, mid);
    cg_Mist(&c, 545.0f, 20.0f, 0.4f, CgColor{ 0.30f, 0.22f, 0.32f, 1.0f }, 52u);

    // The graveyard in front: the ground, stones, crosses and two great trees.
    cg_Tree(&c, 21u, 70.0f, 640.0f, 430.0f, 0.2f, near);
    cg_Tree(&c, 22u, 1215.0f, 652.0f, 360.0f, -0.22f, near);
    cg_Hills(&c, 612.0f, 22.0f, 0.005f, 403u, near);
    // Tufts of dead grass along the graveyard's edge.
    CgRng grass = cg_RngSeed(0x62a55u);
    for (int i = 0; i < 260; i++) {
        float x = cg_RngFloat(&grass, 0.0f, (float)SCENE_W);
        float gy = cg_Ridge(x, 612.0f, 22.0f, 0.005f, 403u) + 2.0f;
        float h = cg_RngFloat(&grass, 5.0f, 16.0f);
        float lean = cg_RngFloat(&grass, -0.5f, 0.5f);
        float blade[] = { x, gy, x + lean * h * 0.4f, gy - h * 0.55f, x + lean * h, gy - h };
        cg_Polyline(&c, blade, 3, 2.2f, 0.5f, near);
    }
    struct Grave { float x; float w, h; float lean; int cross; };
    static const Grave graves[] = {
        { 150.0f, 40.0f, 58.0f, -0.12f, 0 }, { 215.0f, 0.0f, 74.0f, 0.08f, 1 }, { 272.0f, 30.0f, 40.0f, 0.18f, 0 },
        { 1010.0f, 36.0f, 50.0f, 0.1f, 0 },  { 1068.0f, 0.0f, 62.0f, -0.15f, 1 }, { 1130.0f, 46.0f, 66.0f, -0.05f, 0 },
        { 1180.0f, 24.0f, 34.0f, 0.22f, 0 },
    };
    for (const Grave &g : graves) {
        float gy = cg_Ridge(g.x, 612.0f, 22.0f, 0.005f, 403u) + 3.0f;
        if (g.cross) cg_Cross(&c, g.x, gy, g.h, g.lean, near);
        else cg_Gravestone(&c, g.x, gy, g.w, g.h, g.lean, near);
    }
    // The title, lifted off the dark by a soft shadow of ink.
    const float cap = 78.0f, nib = 12.0f;
    float tw = cg_Title(&c, "QUILLGRAVE", 0.0f, 0.0f, cap, nib, cgBone, true, nullptr);
    float tx = ((float)SCENE_W - tw) * 0.5f, base = 668.0f;
    float starts[16];
    CgCanvas layer;
    if (!cg_CanvasInit(&layer, SCENE_W, SCENE_H)) {
        cg_CanvasFree(&c);
        return false;
    }
    cg_Title(&layer, "QUILLGRAVE", tx + 3.0f, base + 4.0f, cap, nib + 8.0f, cgInk, false, nullptr);
    cg_Blur(&layer, 6, false);
    cg_Blit(&c, &layer, 0, 0);
    cg_Clear(&layer, CgColor{ 0, 0, 0, 0 });
    cg_Title(&layer, "QUILLGRAVE", tx, base, cap, nib, cgBone, false, starts);
    // Blood runs from a few strokes: the U's stem, the I, the R's leg, the E's foot.
    cg_Drip(&layer, starts[1] + 0.68f * cap, base, 24.0f, 7.0f, cgCrimson);
    cg_Drip(&layer, starts[2] + 0.17f * cap, base + 1.0f, 12.0f, 6.0f, cgCrimson);
    cg_Drip(&layer, starts[6] + 0.72f * cap, base, 16.0f, 5.5f, cgCrimson);
    cg_Drip(&layer, starts[9] + 0.42f * cap, base + 1.0f, 28.0f, 7.0f, cgCrimson);
    cg_Blit(&c, &layer, 0, 0);
    cg_CanvasFree(&layer);

    cg_Vignette(&c, 0.8f, cgInk);
    // A faint wash of uneven ink over everything, as printed on rough paper.
    for (int y = 0; y < SCENE_H; y++)
        for (int x = 0; x < SCENE_W; x++) {
            float k = 0.93f + 0.07f * cg_Fbm((float)x * 0.02f, (float)y * 0.02f, 3, 808u);
            float *p = cg_Pixel(&c, x, y);
            p[0] *= k;
            p[1] *= k;
            p[2] *= k;
        }
    bool ok = cg_SaveJpeg("Content/loading_background.jpg", &c, 90);
    cg_CanvasFree(&c);
    return ok;
}

bool cg_WindowArt()
{
    return cg_Icon() && cg_LoadingBackground() && cg_PaperTexture() && cg_FlameSheet() && cg_RingSprite();
}
