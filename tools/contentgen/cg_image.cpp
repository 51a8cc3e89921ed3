// cg_image.cpp — the content generator's art toolkit (see cg_image.h).
#include "cg_image.h"

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <lodepng.h>

#include "contentgen.h"

// ---- palette --------------------------------------------------------------

const CgColor cgInk       = { 0.055f, 0.043f, 0.071f, 1.0f };
// Palette entries are opaque, with channels in 0..1; a drawing call that needs one fainter passes
// it through cg_WithAlpha, which changes a copy.
const CgColor cgInkBlue   = { 0.039f, 0.055f, 0.098f, 1.0f };
const CgColor cgSoot      = { 0.137f, 0.118f, 0.118f, 1.0f };
const CgColor cgBone      = { 0.878f, 0.847f, 0.769f, 1.0f };
const CgColor cgPaper     = { 0.965f, 0.945f, 0.906f, 1.0f };
const CgColor cgParchment = { 0.847f, 0.769f, 0.604f, 1.0f };
const CgColor cgBlood     = { 0.486f, 0.031f, 0.047f, 1.0f };
const CgColor cgCrimson   = { 0.761f, 0.078f, 0.110f, 1.0f };
const CgColor cgRust      = { 0.384f, 0.141f, 0.094f, 1.0f };
const CgColor cgViolet    = { 0.369f, 0.298f, 0.455f, 1.0f };
const CgColor cgDusk      = { 0.169f, 0.129f, 0.239f, 1.0f };
const CgColor cgTeal      = { 0.259f, 0.420f, 0.439f, 1.0f };
const CgColor cgDeepTeal  = { 0.086f, 0.161f, 0.180f, 1.0f };
const CgColor cgEmber     = { 0.949f, 0.455f, 0.133f, 1.0f };
const CgColor cgGold      = { 0.980f, 0.820f, 0.420f, 1.0f };

// ---- numbers --------------------------------------------------------------

float cg_Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// t is not clamped, so values outside 0..1 extrapolate past a or b.
float cg_Lerp(float a, float b, float t) { return a + (b - a) * t; }
float cg_Floor(float v) { return std::floor(v); }
// Subtracting the floor keeps negative input in step with positive: -0.25 gives 0.75, so a
// repeating pattern does not mirror at zero.
float cg_Fract(float v) { return v - std::floor(v); }

float cg_Smooth(float e0, float e1, float v)
{
    // Equal edges become a hard step, which also avoids dividing by zero below.
    if (e1 == e0) return v < e0 ? 0.0f : 1.0f;
    float t = cg_Clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Range reduction in double, then an odd Taylor polynomial on [-pi/2, pi/2]:
// exact IEEE operations only, so every machine gets the same bits.
float cg_Sin(float radians)
{
    const double twoPi = 6.283185307179586;
    const double pi = 3.141592653589793;
    // The reduction runs in double so that subtracting whole turns costs little of the float's
    // precision.
    double x = radians;
    // Adding 0.5 before the floor picks the nearest whole turn, so the remainder is centred on
    // zero rather than running 0..2 pi.
    x -= twoPi * std::floor(x / twoPi + 0.5);          // -pi..pi
    // Folds the outer quarters inward using sin(pi - x) = sin(x); the polynomial is accurate near
    // zero and would drift towards pi.
    if (x > pi * 0.5) x = pi - x;
    else if (x < -pi * 0.5) x = -pi - x;
    double x2 = x * x;
    // The nesting holds the terms up to x^11: each divisor is the product of the next two
    // factorial steps, such as 2 * 3 = 6 and 4 * 5 = 20.
    double s = x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0 * (1.0 - x2 / 72.0 * (1.0 - x2 / 110.0)))));
    return (float)s;
}

// The quarter turn is added in float, so a cosine can differ in its last digits from a sine of the
// same true angle.
float cg_Cos(float radians) { return cg_Sin(radians + CG_PI * 0.5f); }

// Works on absolute values in the first eighth of the circle, then unfolds the result into the
// right quadrant, in -pi..pi.
float cg_Atan2(float y, float x)
{
    const double pi = 3.141592653589793;
    double ax = x < 0.0f ? -(double)x : (double)x, ay = y < 0.0f ? -(double)y : (double)y;
    // The origin has no direction; returning 0 here keeps the division below from being 0 / 0.
    if (ax == 0.0 && ay == 0.0) return 0.0f;
    bool swap = ay > ax;
    double z = swap ? ax / ay : ay / ax;               // 0..1
    // Two half-angle steps bring z below tan(pi/16); the series then converges fast.
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    // Each step turns tan(a) into tan(a / 2), so after two the series yields a quarter of the
    // angle, which the factor 4 below restores.
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    double z2 = z * z, term = z, sum = 0.0;
    // Sums z - z^3/3 + z^5/5 and so on; nine terms are plenty for z below about 0.2.
    for (int k = 0; k < 9; k++) {
        sum += term / (double)(2 * k + 1) * ((k & 1) ? -1.0 : 1.0);
        term *= z2;
    }
    double a = sum * 4.0;
    // The folds are undone in reverse order: swap, then x, then y. For y = 2, x = -1 the ratio is
    // 0.5, its angle 0.464; the swap makes 1.107 and the negative x makes 2.034.
    if (swap) a = pi * 0.5 - a;
    if (x < 0.0f) a = pi - a;
    if (y < 0.0f) a = -a;
    return (float)a;
}

// ---- randomness -----------------------------------------------------------

static uint32_t cg_Mix32(uint32_t h)
{
    // The shifts carry high bits into low ones and the odd multipliers carry low bits upward, so
    // neighbouring inputs come out unrelated. Each step is reversible, so two different inputs
    // cannot collide. Changing a constant changes the artwork drawn with it.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

CgRng cg_RngSeed(uint32_t seed)
{
    CgRng r;
    // The offset keeps seed 0 from mapping to state 0, and the mixing separates the streams of
    // consecutive seeds such as cell numbers.
    r.s = cg_Mix32(seed + 0x9e3779b9u);
    return r;
}

uint32_t cg_RngNext(CgRng *r)
{
    // A linear congruential step walks through the full 2^32 states, but its low bits repeat
    // quickly; the returned value is therefore a mix of the state, not the state itself.
    r->s = r->s * 1664525u + 1013904223u;
    return cg_Mix32(r->s);
}

float cg_RngFloat(CgRng *r, float lo, float hi)
{
    // Keeps the top 24 bits, which a float holds exactly, so u lies in 0..1 with 1 excluded.
    float u = (float)(cg_RngNext(r) >> 8) * (1.0f / 16777216.0f);
    return lo + (hi - lo) * u;
}

// Both ends are included: lo = 1, hi = 3 has span 3 and yields 1, 2 or 3.
int cg_RngInt(CgRng *r, int lo, int hi)
{
    // An empty or reversed range returns lo without drawing a number, so the stream does not
    // advance.
    if (hi <= lo) return lo;
    uint32_t span = (uint32_t)(hi - lo) + 1u;
    return lo + (int)(cg_RngNext(r) % span);
}

// A stateless hash of a lattice point: the same x, y and seed give the same value in whatever
// order pixels are visited.
uint32_t cg_Hash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = seed * 0x9e3779b9u;
    h ^= cg_Mix32((uint32_t)x * 0x27d4eb2du + 0x165667b1u);
    // Mixing between the two coordinates makes their order matter, so (x, y) and (y, x) do not
    // mirror each other.
    h = cg_Mix32(h);
    h ^= cg_Mix32((uint32_t)y * 0x85ebca77u + 0x61c88647u);
    return cg_Mix32(h);
}

float cg_HashF(int32_t x, int32_t y, uint32_t seed)
{
    return (float)(cg_Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

// The C++ remainder takes the sign of v: -1 % 8 is -1, which becomes 7 here. The period must be
// above zero.
static int cg_Wrap(int v, int period) { int m = v % period; return m < 0 ? m + period : m; }

// This curve has zero slope and zero curvature at 0 and 1, so neighbouring noise cells join
// without visible creases.
static float cg_Quintic(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Value noise: hashes the four lattice corners around the point and blends them, giving results in
// 0..1. A period of 0 leaves that axis unbounded.
static float cg_NoiseLattice(float x, float y, int periodX, int periodY, uint32_t seed)
{
    // Floor rather than a plain cast, because a cast rounds towards zero and would merge the cells
    // on either side of it.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    float tx = cg_Quintic(x - fx), ty = cg_Quintic(y - fy);
    int x0 = ix, x1 = ix + 1, y0 = iy, y1 = iy + 1;
    // The corners wrap after the fractions are taken, so the last cell blends towards corner 0 and
    // the pattern meets itself. With period 4, cell 3 uses corners 3 and 0.
    if (periodX > 0) { x0 = cg_Wrap(x0, periodX); x1 = cg_Wrap(x1, periodX); }
    if (periodY > 0) { y0 = cg_Wrap(y0, periodY); y1 = cg_Wrap(y1, periodY); }
    float a = cg_HashF(x0, y0, seed), b = cg_HashF(x1, y0, seed);
    float c = cg_HashF(x0, y1, seed), d = cg_HashF(x1, y1, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float cg_Noise(float x, float y, uint32_t seed) { return cg_NoiseLattice(x, y, 0, 0, seed); }

// Periods count lattice cells, not pixels; x must span exactly periodX across the image for its
// edges to match.
float cg_NoiseTiled(float x, float y, int periodX, int periodY, uint32_t seed)
{
    if (periodX < 1) periodX = 1;
    if (periodY < 1) periodY = 1;
    return cg_NoiseLattice(x, y, periodX, periodY, seed);
}

// Adds octaves of half the strength and twice the frequency each, then divides by the total
// strength to stay in 0..1: three octaves sum to 1.75. No octaves gives 0.
float cg_Fbm(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0.0f, amp = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; i++) {
        // Each octave has its own seed; with a shared one the layers would line up at the origin
        // and show the same lattice there.
        sum += amp * cg_NoiseLattice(x, y, 0, 0, seed + (uint32_t)i * 1013u);
        total += amp;
        amp *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

// The tiling form of cg_Fbm, under the same period rule as cg_NoiseTiled.
float cg_FbmTiled(float x, float y, int periodX, int periodY, int octaves, uint32_t seed)
{
    if (periodX < 1) periodX = 1;
    if (periodY < 1) periodY = 1;
    float sum = 0.0f, amp = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; i++) {
        sum += amp * cg_NoiseLattice(x, y, periodX, periodY, seed + (uint32_t)i * 1013u);
        total += amp;
        amp *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        // The periods double together with the coordinates, so each octave still repeats over the
        // same stretch of the image. Leaving them fixed would make finer octaves repeat within the
        // tile.
        periodX *= 2;
        periodY *= 2;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

// ---- colour ---------------------------------------------------------------

CgColor cg_Rgb(uint32_t rrggbb, float alpha)
{
    // Red is in bits 16 to 23 and the top byte is ignored: 0xFF8000 gives 1.0, 0.502, 0.0.
    CgColor c;
    c.r = (float)((rrggbb >> 16) & 0xff) / 255.0f;
    c.g = (float)((rrggbb >> 8) & 0xff) / 255.0f;
    c.b = (float)(rrggbb & 0xff) / 255.0f;
    c.a = alpha;
    return c;
}

// Interpolates straight, not premultiplied, colour and alpha together. t is not clamped here.
CgColor cg_Mix(CgColor a, CgColor b, float t)
{
    CgColor c;
    c.r = a.r + (b.r - a.r) * t;
    c.g = a.g + (b.g - a.g) * t;
    c.b = a.b + (b.b - a.b) * t;
    c.a = a.a + (b.a - a.a) * t;
    return c;
}

CgColor cg_WithAlpha(CgColor c, float alpha) { c.a = alpha; return c; }

CgColor cg_Scale(CgColor c, float k) { c.r *= k; c.g *= k; c.b *= k; return c; }

// Stops are evenly spaced over 0..1: with five stops t = 0.6 scales to 2.4, which is 0.4 of the
// way from stop 2 to stop 3.
CgColor cg_Ramp(const CgColor *stops, int count, float t)
{
    if (count <= 0) return CgColor{ 0, 0, 0, 0 };
    if (count == 1) return stops[0];
    t = cg_Clamp(t, 0.0f, 1.0f) * (float)(count - 1);
    int i = (int)t;
    // At t = 1 the index is already the last stop, and mixing would read one past the array.
    if (i >= count - 1) return stops[count - 1];
    return cg_Mix(stops[i], stops[i + 1], t - (float)i);
}

// ---- canvas ---------------------------------------------------------------

bool cg_CanvasInit(CgCanvas *c, int w, int h)
{
    // The fields are set before the checks, so a failed init still leaves a canvas that
    // cg_CanvasFree accepts. A buffer already held is overwritten without being freed, so release
    // it first.
    c->w = 0;
    c->h = 0;
    c->px = nullptr;
    c->blend = CG_BLEND_OVER;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        fprintf(stderr, "contentgen: bad canvas size %d x %d\n", w, h);
        return false;
    }
    // Four floats per pixel, row by row; zeroed memory means the canvas starts as fully
    // transparent black.
    c->px = (float *)calloc((size_t)w * (size_t)h * 4u, sizeof(float));
    if (!c->px) {
        fprintf(stderr, "contentgen: out of memory for a %d x %d canvas\n", w, h);
        return false;
    }
    c->w = w;
    c->h = h;
    return true;
}

// Clearing the pointer and size allows a second call, and cg_Pixel then rejects each coordinate.
void cg_CanvasFree(CgCanvas *c)
{
    free(c->px);
    c->px = nullptr;
    c->w = 0;
    c->h = 0;
}

// Returns null outside the canvas, which is how cg_Plot clips; a caller that writes through the
// pointer must stay in bounds or check it.
float *cg_Pixel(CgCanvas *c, int x, int y)
{
    if (!c->px || x < 0 || y < 0 || x >= c->w || y >= c->h) return nullptr;
    return c->px + ((size_t)y * (size_t)c->w + (size_t)x) * 4u;
}

// Combines one colour with a straight-alpha pixel; k is the shape's coverage and scales the
// colour's own alpha, except in the MAX mode.
static void cg_BlendInto(float *p, CgBlend mode, CgColor col, float k)
{
    if (k <= 0.0f) return;
    if (k > 1.0f) k = 1.0f;
    float sa = col.a * k;
    switch (mode) {
    case CG_BLEND_OVER: {
        float da = p[3];
        float outA = sa + da * (1.0f - sa);
        // Both layers are clear, so there is no colour to compute and the division below would be
        // by zero.
        if (outA <= 0.0f) return;
        // The old pixel's share of the result. Half-opaque over half-opaque gives outA = 0.75 and
        // keep = 0.25, so the new colour weighs two thirds and the old one third.
        float keep = da * (1.0f - sa);
        p[0] = (col.r * sa + p[0] * keep) / outA;
        p[1] = (col.g * sa + p[1] * keep) / outA;
        p[2] = (col.b * sa + p[2] * keep) / outA;
        p[3] = outA;
        break;
    }
    case CG_BLEND_ADD:
        // Sums may pass 1.0 and are kept, so stacked glows hold their full energy until a later
        // pass or writer clamps them.
        p[0] += col.r * sa;
        p[1] += col.g * sa;
        p[2] += col.b * sa;
        p[3] = cg_Clamp(p[3] + sa, 0.0f, 1.0f);
        break;
    case CG_BLEND_MULTIPLY:
        // Fades the factor from 1 towards the colour: red 0.4 at sa = 0.5 multiplies by 0.7. White
        // changes nothing, and the pixel's alpha is left alone.
        p[0] *= 1.0f + (col.r - 1.0f) * sa;
        p[1] *= 1.0f + (col.g - 1.0f) * sa;
        p[2] *= 1.0f + (col.b - 1.0f) * sa;
        break;
    case CG_BLEND_ERASE:
        // Lowers alpha and leaves the colour in place; the source's own colour has no effect.
        p[3] *= 1.0f - sa;
        break;
    case CG_BLEND_MAX: {
        const float src[4] = { col.r, col.g, col.b, col.a };
        for (int i = 0; i < 4; i++) {
            float target = src[i] > p[i] ? src[i] : p[i];
            // Channels can rise but not fall. Alpha is compared like a colour here, so col.a does
            // not weaken the colour channels; coverage k alone sets how far they move.
            p[i] += (target - p[i]) * k;
        }
        break;
    }
    }
}

// Pixels off the canvas are dropped, so shapes may hang over its edges. The canvas's current blend
// mode applies.
void cg_Plot(CgCanvas *c, int x, int y, CgColor col, float coverage)
{
    float *p = cg_Pixel(c, x, y);
    if (p) cg_BlendInto(p, c->blend, col, coverage);
}

// Overwrites the pixels directly, ignoring the blend mode, so it can also reset a canvas to
// transparent.
void cg_Clear(CgCanvas *c, CgColor col)
{
    size_t n = (size_t)c->w * (size_t)c->h;
    for (size_t i = 0; i < n; i++) {
        c->px[i * 4 + 0] = col.r;
        c->px[i * 4 + 1] = col.g;
        c->px[i * 4 + 2] = col.b;
        c->px[i * 4 + 3] = col.a;
    }
}

// Draws through the destination's blend mode, so transparent source pixels leave an OVER
// destination as it was. Negative offsets are allowed and crop the source.
void cg_Blit(CgCanvas *dst, const CgCanvas *src, int dx, int dy)
{
    for (int y = 0; y < src->h; y++) {
        for (int x = 0; x < src->w; x++) {
            const float *s = src->px + ((size_t)y * (size_t)src->w + (size_t)x) * 4u;
            CgColor col = { s[0], s[1], s[2], s[3] };
            cg_Plot(dst, dx + x, dy + y, col, 1.0f);
        }
    }
}

void cg_Unpremultiply(CgCanvas *c)
{
    size_t n = (size_t)c->w * (size_t)c->h;
    for (size_t i = 0; i < n; i++) {
        float *p = c->px + i * 4;
        // A fully clear pixel has no recoverable colour, and dividing by its alpha would give
        // infinities.
        if (p[3] <= 0.0f) continue;
        p[0] /= p[3];
        p[1] /= p[3];
        p[2] /= p[3];
    }
}

// The colour stays as drawn: blended with GL_ONE, GL_ONE the colour is what
// lands on the screen, so a faint edge must stay faint, not be normalised.
void cg_AlphaFromBrightness(CgCanvas *c)
{
    size_t n = (size_t)c->w * (size_t)c->h;
    for (size_t i = 0; i < n; i++) {
        float *p = c->px + i * 4;
        // Additive drawing can leave channels above 1; clamping first keeps the alpha taken from
        // them within range.
        for (int ch = 0; ch < 3; ch++) p[ch] = cg_Clamp(p[ch], 0.0f, 1.0f);
        float m = p[0];
        if (p[1] > m) m = p[1];
        if (p[2] > m) m = p[2];
        p[3] = m;
    }
}

// ---- shapes ---------------------------------------------------------------

// Pixel bounds of a float box, clipped to the canvas; false when empty.
static bool cg_Bounds(const CgCanvas *c, float x0, float y0, float x1, float y1,
                      int *ix0, int *iy0, int *ix1, int *iy1)
{
    // Written as negated comparisons so that a NaN coordinate is refused too.
    if (!(x0 < x1) || !(y0 < y1)) return false;
    // Clamping happens while still in float, because casting a far-off coordinate to int would be
    // undefined. The result is half-open: 2.3..5.1 covers pixels 2 to 5, returned as 2 and 6.
    float fx0 = cg_Clamp(std::floor(x0), 0.0f, (float)c->w);
    float fy0 = cg_Clamp(std::floor(y0), 0.0f, (float)c->h);
    float fx1 = cg_Clamp(std::ceil(x1), 0.0f, (float)c->w);
    float fy1 = cg_Clamp(std::ceil(y1), 0.0f, (float)c->h);
    *ix0 = (int)fx0;
    *iy0 = (int)fy0;
    *ix1 = (int)fx1;
    *iy1 = (int)fy1;
    return *ix0 < *ix1 && *iy0 < *iy1;
}

// Fractional edges are antialiased by the area of each pixel covered, the product of the row's and
// the column's overlap.
void cg_FillRect(CgCanvas *c, float x0, float y0, float x1, float y1, CgColor col)
{
    int ax, ay, bx, by;
    if (!cg_Bounds(c, x0, y0, x1, y1, &ax, &ay, &bx, &by)) return;
    for (int y = ay; y < by; y++) {
        float cy = cg_Clamp((y1 < (float)(y + 1) ? y1 : (float)(y + 1)) - (y0 > (float)y ? y0 : (float)y), 0.0f, 1.0f);
        for (int x = ax; x < bx; x++) {
            // Overlap of the rectangle with this pixel's column: an x0 of 2.25 gives pixel 2 a
            // coverage of 0.75.
            float cx = cg_Clamp((x1 < (float)(x + 1) ? x1 : (float)(x + 1)) - (x0 > (float)x ? x0 : (float)x), 0.0f, 1.0f);
            cg_Plot(c, x, y, col, cx * cy);
        }
    }
}

// Distance from p to segment a-b, and where along it (0..1) the nearest point lies.
static float cg_SegmentDistance(float px, float py, float ax, float ay, float bx, float by, float *along)
{
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = 0.0f;
    // Projects the point on the segment and clamps to its ends, which gives lines round caps. A
    // zero-length segment keeps t = 0 and measures to the point a.
    if (len2 > 0.0f) t = cg_Clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f);
    float qx = ax + dx * t - px, qy = ay + dy * t - py;
    *along = t;
    return std::sqrt(qx * qx + qy * qy);
}

// Each pixel of the padded box is visited once, so a single segment needs no mask to keep
// translucent ink even.
void cg_Line(CgCanvas *c, float x0, float y0, float x1, float y1, float width, CgColor col)
{
    float half = width * 0.5f;
    float pad = half + 1.0f;
    int ax, ay, bx, by;
    float minX = (x0 < x1 ? x0 : x1) - pad, maxX = (x0 > x1 ? x0 : x1) + pad;
    float minY = (y0 < y1 ? y0 : y1) - pad, maxY = (y0 > y1 ? y0 : y1) + pad;
    if (!cg_Bounds(c, minX, minY, maxX, maxY, &ax, &ay, &bx, &by)) return;
    // Lines thinner than a pixel fade instead of vanishing.
    float thin = width < 1.0f ? width : 1.0f;
    // The drawn width stays at least one pixel while thin lowers its opacity: width 0.5 is drawn
    // one pixel wide at half strength.
    float drawHalf = half < 0.5f ? 0.5f : half;
    for (int y = ay; y < by; y++) {
        for (int x = ax; x < bx; x++) {
            float t;
            float d = cg_SegmentDistance((float)x + 0.5f, (float)y + 0.5f, x0, y0, x1, y1, &t);
            // Coverage ramps over one pixel around the edge. At width 3 it is full up to 1 pixel
            // from the centre line and gone at 2.
            float k = cg_Clamp(drawHalf + 0.5f - d, 0.0f, 1.0f) * thin;
            if (k > 0.0f) cg_Plot(c, x, y, col, k);
        }
    }
}

// Coverage mask over a pixel box, so overlapping parts of one shape blend once.
struct CgMask {
    // Position of the mask's top left corner on the canvas, then its size; the box is already
    // clipped, so mask cells map to real pixels.
    int x0, y0, w, h;
    // Row-major coverage owned by the mask; cg_MaskApply frees it, and a path that skips that call
    // must free it itself.
    float *k;
};

// False means either nothing is visible or memory ran out, and the second also prints a message.
// In both cases k is null and nothing needs freeing.
static bool cg_MaskInit(CgMask *m, const CgCanvas *c, float x0, float y0, float x1, float y1)
{
    int ax, ay, bx, by;
    m->k = nullptr;
    if (!cg_Bounds(c, x0, y0, x1, y1, &ax, &ay, &bx, &by)) return false;
    m->x0 = ax;
    m->y0 = ay;
    m->w = bx - ax;
    m->h = by - ay;
    m->k = (float *)calloc((size_t)m->w * (size_t)m->h, sizeof(float));
    if (!m->k) fprintf(stderr, "contentgen: out of memory for a shape mask\n");
    return m->k != nullptr;
}

// Blends the finished shape in one go and releases the mask, so a mask serves one shape and one
// colour.
static void cg_MaskApply(CgCanvas *c, CgMask *m, CgColor col)
{
    for (int y = 0; y < m->h; y++)
        for (int x = 0; x < m->w; x++) {
            float k = m->k[(size_t)y * (size_t)m->w + (size_t)x];
            if (k > 0.0f) cg_Plot(c, m->x0 + x, m->y0 + y, col, k);
        }
    free(m->k);
    m->k = nullptr;
}

// The width runs from width0 to width1 by distance along the path, not by point number, so uneven
// point spacing does not make the taper jump.
void cg_Polyline(CgCanvas *c, const float *xy, int count, float width0, float width1, CgColor col)
{
    if (count < 2) return;
    // First pass: the total length for the taper and the bounds for the mask.
    float total = 0.0f;
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (int i = 1; i < count; i++) {
        float dx = xy[i * 2] - xy[i * 2 - 2], dy = xy[i * 2 + 1] - xy[i * 2 - 1];
        total += std::sqrt(dx * dx + dy * dy);
        if (xy[i * 2] < minX) minX = xy[i * 2];
        if (xy[i * 2] > maxX) maxX = xy[i * 2];
        if (xy[i * 2 + 1] < minY) minY = xy[i * 2 + 1];
        if (xy[i * 2 + 1] > maxY) maxY = xy[i * 2 + 1];
    }
    float widest = width0 > width1 ? width0 : width1;
    float pad = widest * 0.5f + 1.0f;
    CgMask m;
    if (!cg_MaskInit(&m, c, minX - pad, minY - pad, maxX + pad, maxY + pad)) return;
    float start = 0.0f;
    for (int i = 0; i + 1 < count; i++) {
        float ax = xy[i * 2], ay = xy[i * 2 + 1], bx = xy[i * 2 + 2], by = xy[i * 2 + 3];
        float dx = bx - ax, dy = by - ay;
        float len = std::sqrt(dx * dx + dy * dy);
        // With segments of 30 and 10 and widths 8 to 4, the first tapers from 8 to 5 and the
        // second from 5 to 4. Coincident points leave total at 0, where a fixed width avoids the
        // division.
        float wa = total > 0.0f ? cg_Lerp(width0, width1, start / total) : width0;
        float wb = total > 0.0f ? cg_Lerp(width0, width1, (start + len) / total) : width1;
        float segPad = (wa > wb ? wa : wb) * 0.5f + 1.0f;
        int sx0 = (int)std::floor((ax < bx ? ax : bx) - segPad) - m.x0;
        int sx1 = (int)std::ceil((ax > bx ? ax : bx) + segPad) - m.x0;
        int sy0 = (int)std::floor((ay < by ? ay : by) - segPad) - m.y0;
        int sy1 = (int)std::ceil((ay > by ? ay : by) + segPad) - m.y0;
        // Clips the segment's box to the mask; a segment entirely off the canvas ends with an
        // empty loop.
        if (sx0 < 0) sx0 = 0;
        if (sy0 < 0) sy0 = 0;
        if (sx1 > m.w) sx1 = m.w;
        if (sy1 > m.h) sy1 = m.h;
        for (int y = sy0; y < sy1; y++)
            for (int x = sx0; x < sx1; x++) {
                float t;
                float d = cg_SegmentDistance((float)(m.x0 + x) + 0.5f, (float)(m.y0 + y) + 0.5f, ax, ay, bx, by, &t);
                float w = cg_Lerp(wa, wb, t);
                float thin = w < 1.0f ? (w > 0.0f ? w : 0.0f) : 1.0f;
                float half = w * 0.5f < 0.5f ? 0.5f : w * 0.5f;
                float k = cg_Clamp(half + 0.5f - d, 0.0f, 1.0f) * thin;
                float *slot = &m.k[(size_t)y * (size_t)m.w + (size_t)x];
                // Keeps the strongest coverage instead of adding, so the overlap at a joint is no
                // darker than the rest of the stroke.
                if (k > *slot) *slot = k;
            }
        start += len;
    }
    cg_MaskApply(c, &m, col);
}

// Draws a ring centred on radius r, extending half the width inwards and outwards.
void cg_Circle(CgCanvas *c, float cx, float cy, float r, float width, CgColor col)
{
    float half = width * 0.5f;
    float pad = r + half + 1.0f;
    int ax, ay, bx, by;
    if (!cg_Bounds(c, cx - pad, cy - pad, cx + pad, cy + pad, &ax, &ay, &bx, &by)) return;
    float thin = width < 1.0f ? width : 1.0f;
    float drawHalf = half < 0.5f ? 0.5f : half;
    for (int y = ay; y < by; y++)
        for (int x = ax; x < bx; x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            // Distance from the ring's centre line; from here the edge and thin-line rules match
            // cg_Line.
            float d = std::fabs(std::sqrt(dx * dx + dy * dy) - r);
            float k = cg_Clamp(drawHalf + 0.5f - d, 0.0f, 1.0f) * thin;
            if (k > 0.0f) cg_Plot(c, x, y, col, k);
        }
}

void cg_Disc(CgCanvas *c, float cx, float cy, float r, CgColor col)
{
    float pad = r + 1.0f;
    int ax, ay, bx, by;
    if (!cg_Bounds(c, cx - pad, cy - pad, cx + pad, cy + pad, &ax, &ay, &bx, &by)) return;
    for (int y = ay; y < by; y++)
        for (int x = ax; x < bx; x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            float k = cg_Clamp(r + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // A disc narrower than a pixel fades with its radius, so a tiny dot becomes faint
            // instead of staying one pixel strong.
            if (r < 0.5f) k *= r * 2.0f;
            if (k > 0.0f) cg_Plot(c, x, y, col, k);
        }
}

// angle is in radians and turns the rx axis; a zero or negative radius draws nothing.
void cg_Ellipse(CgCanvas *c, float cx, float cy, float rx, float ry, float angle, CgColor col)
{
    if (!(rx > 0.0f) || !(ry > 0.0f)) return;
    float pad = (rx > ry ? rx : ry) + 1.0f;
    int ax, ay, bx, by;
    if (!cg_Bounds(c, cx - pad, cy - pad, cx + pad, cy + pad, &ax, &ay, &bx, &by)) return;
    float cs = cg_Cos(angle), sn = cg_Sin(angle);
    for (int y = ay; y < by; y++)
        for (int x = ax; x < bx; x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            // Turns the offset into the ellipse's own axes and scales by the radii, so the outline
            // lies where u * u + v * v = 1.
            float u = (dx * cs + dy * sn) / rx;
            float v = (-dx * sn + dy * cs) / ry;
            float f = std::sqrt(u * u + v * v);
            float k;
            // The centre is certainly inside, and the gradient below would divide by f.
            if (f <= 0.0f) {
                k = 1.0f;
            } else {
                // Signed distance in pixels from the gradient of f.
                float gx = (u * cs / rx - v * sn / ry) / f;
                float gy = (u * sn / rx + v * cs / ry) / f;
                float g = std::sqrt(gx * gx + gy * gy);
                // Dividing by the gradient's length turns the scaled distance into pixels, keeping
                // the edge one pixel soft on both axes. With rx = 10 and no rotation, a point
                // 10.25 to the right has f = 1.025, g = 0.1 and d = 0.25.
                float d = g > 0.0f ? (f - 1.0f) / g : 0.0f;
                k = cg_Clamp(0.5f - d, 0.0f, 1.0f);
            }
            if (k > 0.0f) cg_Plot(c, x, y, col, k);
        }
}

// Fills by the even-odd rule and closes the outline itself, so the last point need not repeat the
// first. Where an outline overlaps itself twice, a hole appears.
void cg_Polygon(CgCanvas *c, const float *xy, int count, CgColor col)
{
    if (count < 3) return;
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (int i = 1; i < count; i++) {
        if (xy[i * 2] < minX) minX = xy[i * 2];
        if (xy[i * 2] > maxX) maxX = xy[i * 2];
        if (xy[i * 2 + 1] < minY) minY = xy[i * 2 + 1];
        if (xy[i * 2 + 1] > maxY) maxY = xy[i * 2 + 1];
    }
    CgMask m;
    if (!cg_MaskInit(&m, c, minX, minY, maxX + 1.0f, maxY + 1.0f)) return;
    // An edge crosses a scanline at most once, so count entries are enough.
    float *cross = (float *)malloc((size_t)count * sizeof(float));
    if (!cross) {
        fprintf(stderr, "contentgen: out of memory for a polygon\n");
        // cg_MaskApply will not run on this path, so the mask is released here.
        free(m.k);
        return;
    }
    const int SUB = 4;
    for (int y = 0; y < m.h; y++) {
        float *row = m.k + (size_t)y * (size_t)m.w;
        for (int s = 0; s < SUB; s++) {
            // Samples at the middles of four sub-rows, at 1/8, 3/8, 5/8 and 7/8 of the pixel's
            // height.
            float sy = (float)(m.y0 + y) + ((float)s + 0.5f) / (float)SUB;
            int n = 0;
            for (int i = 0; i < count; i++) {
                int j = (i + 1) % count;
                float ay = xy[i * 2 + 1], by = xy[j * 2 + 1];
                // One end is inclusive and the other is not, so a vertex shared by two edges
                // counts once as the outline passes through it. Horizontal edges fail both tests,
                // which keeps by - ay from being zero.
                if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) {
                    float t = (sy - ay) / (by - ay);
                    float x = xy[i * 2] + (xy[j * 2] - xy[i * 2]) * t;
                    int k = n++;
                    // Insertion sort keeps the crossings in rising x, which the pairing below
                    // relies on.
                    while (k > 0 && cross[k - 1] > x) { cross[k] = cross[k - 1]; k--; }
                    cross[k] = x;
                }
            }
            // The inside lies between crossings 0 and 1, 2 and 3, and so on.
            for (int i = 0; i + 1 < n; i += 2) {
                float xa = cross[i] - (float)m.x0, xb = cross[i + 1] - (float)m.x0;
                if (xa < 0.0f) xa = 0.0f;
                if (xb > (float)m.w) xb = (float)m.w;
                if (!(xa < xb)) continue;
                int pa = (int)xa, pb = (int)std::ceil(xb);
                for (int px = pa; px < pb && px < m.w; px++) {
                    float lo = xa > (float)px ? xa : (float)px;
                    float hi = xb < (float)(px + 1) ? xb : (float)(px + 1);
                    // Horizontal coverage is exact and vertical coverage is a quarter per sub-row:
                    // a span 2.25..4 adds 0.1875 to pixel 2 and 0.25 to pixel 3.
                    if (hi > lo) row[px] += (hi - lo) / (float)SUB;
                }
            }
        }
    }
    free(cross);
    cg_MaskApply(c, &m, col);
}

// A soft spot that is strongest at the centre and reaches zero at r, so it needs no separate edge
// smoothing.
void cg_Glow(CgCanvas *c, float cx, float cy, float r, CgColor col)
{
    if (!(r > 0.0f)) return;
    int ax, ay, bx, by;
    if (!cg_Bounds(c, cx - r, cy - r, cx + r, cy + r, &ax, &ay, &bx, &by)) return;
    for (int y = ay; y < by; y++)
        for (int x = ax; x < bx; x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            // The box's corners lie beyond r, where the squared term below would start to grow
            // again.
            if (d >= 1.0f) continue;
            // Squaring makes the light fall quickly: halfway out it is already down to 0.25.
            float k = (1.0f - d) * (1.0f - d);
            cg_Plot(c, x, y, col, k);
        }
}

// Imitates a flat pen held at nibAngle: strokes across the nib are broad and strokes along it
// thin, down to a fifth of the width.
void cg_NibPolyline(CgCanvas *c, const float *xy, int count, float width, float nibAngle, CgColor col)
{
    if (count < 2) return;
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (int i = 1; i < count; i++) {
        if (xy[i * 2] < minX) minX = xy[i * 2];
        if (xy[i * 2] > maxX) maxX = xy[i * 2];
        if (xy[i * 2 + 1] < minY) minY = xy[i * 2 + 1];
        if (xy[i * 2 + 1] > maxY) maxY = xy[i * 2 + 1];
    }
    float pad = width * 0.5f + 1.0f;
    CgMask m;
    if (!cg_MaskInit(&m, c, minX - pad, minY - pad, maxX + pad, maxY + pad)) return;
    float nx = cg_Cos(nibAngle), ny = cg_Sin(nibAngle);
    for (int i = 0; i + 1 < count; i++) {
        float ax = xy[i * 2], ay = xy[i * 2 + 1], bx = xy[i * 2 + 2], by = xy[i * 2 + 3];
        float dx = bx - ax, dy = by - ay;
        float len = std::sqrt(dx * dx + dy * dy);
        // |sin| of the angle between the stroke and the nib: the cross product.
        float across = len > 0.0f ? std::fabs((dx * ny - dy * nx) / len) : 1.0f;
        // With nibAngle 0 and width 10, a vertical stroke has across = 1 and is 10 wide, while a
        // horizontal one has across = 0 and is 2 wide.
        float w = width * (0.2f + 0.8f * across);
        // Hairlines are held at one pixel wide without fading, unlike in cg_Polyline, so thin pen
        // strokes stay fully inked.
        float half = w * 0.5f < 0.5f ? 0.5f : w * 0.5f;
        int sx0 = (int)std::floor((ax < bx ? ax : bx) - half - 1.0f) - m.x0;
        int sx1 = (int)std::ceil((ax > bx ? ax : bx) + half + 1.0f) - m.x0;
        int sy0 = (int)std::floor((ay < by ? ay : by) - half - 1.0f) - m.y0;
        int sy1 = (int)std::ceil((ay > by ? ay : by) + half + 1.0f) - m.y0;
        if (sx0 < 0) sx0 = 0;
        if (sy0 < 0) sy0 = 0;
        if (sx1 > m.w) sx1 = m.w;
        if (sy1 > m.h) sy1 = m.h;
        for (int y = sy0; y < sy1; y++)
            for (int x = sx0; x < sx1; x++) {
                float t;
                float d = cg_SegmentDistance((float)(m.x0 + x) + 0.5f, (float)(m.y0 + y) + 0.5f, ax, ay, bx, by, &t);
                float k = cg_Clamp(half + 0.5f - d, 0.0f, 1.0f);
                float *slot = &m.k[(size_t)y * (size_t)m.w + (size_t)x];
                // The maximum joins segments of different widths without darkening where they
                // overlap.
                if (k > *slot) *slot = k;
            }
    }
    cg_MaskApply(c, &m, col);
}

// Appends to xy from *count onwards, so several arcs can be chained into one outline. max is a
// number of points, so xy needs room for twice as many floats.
void cg_ArcPoints(float *xy, int *count, int max, float cx, float cy, float rx, float ry, float a0, float a1, int steps)
{
    if (steps < 1) steps = 1;
    // Both ends are included: four steps add five points, unless the array fills up first and the
    // arc is cut short.
    for (int i = 0; i <= steps && *count < max; i++) {
        float a = a0 + (a1 - a0) * (float)i / (float)steps;
        xy[*count * 2] = cx + rx * cg_Cos(a);
        xy[*count * 2 + 1] = cy + ry * cg_Sin(a);
        (*count)++;
    }
}

// ---- gradients and passes -------------------------------------------------

void cg_GradientV(CgCanvas *c, float x0, float y0, float x1, float y1, CgColor top, CgColor bottom)
{
    int ax, ay, bx, by;
    if (!cg_Bounds(c, x0, y0, x1, y1, &ax, &ay, &bx, &by)) return;
    for (int y = ay; y < by; y++) {
        // Measured at the row's centre: over a height of 4 from y0 = 0 the rows get 0.125, 0.375,
        // 0.625 and 0.875. cg_Bounds has already refused a zero height.
        float t = cg_Clamp(((float)y + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f);
        CgColor col = cg_Mix(top, bottom, t);
        // The same edge coverage as cg_FillRect, so a gradient and a flat rectangle with equal
        // coordinates share their edges.
        float cy = cg_Clamp((y1 < (float)(y + 1) ? y1 : (float)(y + 1)) - (y0 > (float)y ? y0 : (float)y), 0.0f, 1.0f);
        for (int x = ax; x < bx; x++) {
            float cx = cg_Clamp((x1 < (float)(x + 1) ? x1 : (float)(x + 1)) - (x0 > (float)x ? x0 : (float)x), 0.0f, 1.0f);
            cg_Plot(c, x, y, col, cx * cy);
        }
    }
}

// Covers the whole canvas, not just the circle: beyond r the outer colour continues at full
// coverage, so give it zero alpha to leave the surroundings as they are.
void cg_GradientRadial(CgCanvas *c, float cx, float cy, float r, CgColor inner, CgColor outer)
{
    if (!(r > 0.0f)) return;
    for (int y = 0; y < c->h; y++)
        for (int x = 0; x < c->w; x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            float t = cg_Clamp(std::sqrt(dx * dx + dy * dy) / r, 0.0f, 1.0f);
            cg_Plot(c, x, y, cg_Mix(inner, outer, t), 1.0f);
        }
}

void cg_Vignette(CgCanvas *c, float strength, CgColor edge)
{
    float hw = (float)c->w * 0.5f, hh = (float)c->h * 0.5f;
    for (int y = 0; y < c->h; y++)
        for (int x = 0; x < c->w; x++) {
            float dx = ((float)x + 0.5f - hw) / hw, dy = ((float)y + 0.5f - hh) / hh;
            // Horizontal distance counts for less, so the sides darken less than the top and
            // bottom. v is about 0.8 at the side edges, 1.0 at the top and 1.8 in the corners.
            float v = dx * dx * 0.8f + dy * dy;
            // This gives about 0.26 of strength at the middle of the sides, 0.43 at the top and
            // 0.99 in the corners; the centre is untouched.
            float k = strength * cg_Smooth(0.25f, 1.9f, v);
            float *p = cg_Pixel(c, x, y);
            // Writes the colour directly, so the blend mode and edge.a play no part and the
            // pixel's alpha is kept.
            p[0] += (edge.r - p[0]) * k;
            p[1] += (edge.g - p[1]) * k;
            p[2] += (edge.b - p[2]) * k;
        }
}

// One box pass along rows (step 1) or columns (step w) of premultiplied data.
static void cg_BoxPass(float *data, float *line, int length, int lines, size_t stride, size_t lineStride,
                       int radius, bool wrap)
{
    // The window is the pixel itself plus radius neighbours on each side, so radius 2 averages
    // five samples.
    float inv = 1.0f / (float)(radius * 2 + 1);
    for (int l = 0; l < lines; l++) {
        float *base = data + (size_t)l * lineStride;
        // The line is copied out first because the results overwrite the data while later pixels
        // still need the old values.
        for (int i = 0; i < length; i++)
            for (int ch = 0; ch < 4; ch++) line[i * 4 + ch] = base[(size_t)i * stride + (size_t)ch];
        for (int ch = 0; ch < 4; ch++) {
            float sum = 0.0f;
            // Sums the full window around sample 0; beyond the ends it takes either the opposite
            // side or the repeated edge sample.
            for (int o = -radius; o <= radius; o++) {
                int i = wrap ? cg_Wrap(o, length) : (o < 0 ? 0 : (o >= length ? length - 1 : o));
                sum += line[i * 4 + ch];
            }
            for (int i = 0; i < length; i++) {
                base[(size_t)i * stride + (size_t)ch] = sum * inv;
                // Moving on by one drops the leftmost sample and takes in the next on the right,
                // so the cost per pixel does not depend on the radius.
                int out = i - radius, in = i + radius + 1;
                if (wrap) {
                    out = cg_Wrap(out, length);
                    in = cg_Wrap(in, length);
                } else {
                    out = out < 0 ? 0 : (out >= length ? length - 1 : out);
                    in = in < 0 ? 0 : (in >= length ? length - 1 : in);
                }
                sum += line[in * 4 + ch] - line[out * 4 + ch];
            }
        }
    }
}

// Three box passes approximate a Gaussian and spread colour up to three times the radius. Pass
// wrap for tiling images; otherwise the opposite edge would not bleed across the seam.
void cg_Blur(CgCanvas *c, int radius, bool wrap)
{
    if (radius < 1 || !c->px) return;
    size_t n = (size_t)c->w * (size_t)c->h;
    // One scratch line serves both rows and columns, so it is sized for the longer side.
    int longest = c->w > c->h ? c->w : c->h;
    float *line = (float *)malloc((size_t)longest * 4u * sizeof(float));
    // Returns before the premultiply below, so a failed blur leaves the canvas unchanged.
    if (!line) {
        fprintf(stderr, "contentgen: out of memory for a blur\n");
        return;
    }
    // Blur premultiplied colour so transparent pixels lend no colour.
    for (size_t i = 0; i < n; i++) {
        float *p = c->px + i * 4;
        p[0] *= p[3];
        p[1] *= p[3];
        p[2] *= p[3];
    }
    for (int pass = 0; pass < 3; pass++) {
        cg_BoxPass(c->px, line, c->w, c->h, 4, (size_t)c->w * 4u, radius, wrap);
        // Columns swap the two strides: samples are a row apart and lines a pixel apart.
        cg_BoxPass(c->px, line, c->h, c->w, (size_t)c->w * 4u, 4, radius, wrap);
    }
    // Must follow the last pass: the canvas holds straight colour everywhere else, and skipping
    // this would darken soft edges.
    cg_Unpremultiply(c);
    free(line);
}

// dst must already be initialised, since its size sets the factors. They must be whole numbers but
// may differ per axis: 400 x 200 to 100 x 100 averages blocks of 4 x 2.
bool cg_Downsample(CgCanvas *dst, const CgCanvas *src)
{
    if (dst->w < 1 || dst->h < 1 || src->w % dst->w != 0 || src->h % dst->h != 0) {
        fprintf(stderr, "contentgen: cannot shrink %d x %d to %d x %d\n", src->w, src->h, dst->w, dst->h);
        return false;
    }
    int fx = src->w / dst->w, fy = src->h / dst->h;
    float inv = 1.0f / (float)(fx * fy);
    for (int y = 0; y < dst->h; y++)
        for (int x = 0; x < dst->w; x++) {
            float sum[4] = { 0, 0, 0, 0 };
            for (int j = 0; j < fy; j++)
                for (int i = 0; i < fx; i++) {
                    const float *p = src->px + ((size_t)(y * fy + j) * (size_t)src->w + (size_t)(x * fx + i)) * 4u;
                    // Weighting by alpha keeps clear pixels from tinting the average: one opaque
                    // red and one clear pixel give full red at alpha 0.5, not dark red.
                    sum[0] += p[0] * p[3];
                    sum[1] += p[1] * p[3];
                    sum[2] += p[2] * p[3];
                    sum[3] += p[3];
                }
            float *d = cg_Pixel(dst, x, y);
            d[3] = sum[3] * inv;
            for (int ch = 0; ch < 3; ch++) d[ch] = sum[3] > 0.0f ? sum[ch] / sum[3] : 0.0f;
        }
    return true;
}

// ---- writers --------------------------------------------------------------

static uint8_t cg_ToByte(float v)
{
    // Adding 0.5 makes the cast round to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, which
    // truncates to 255.
    v = cg_Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f;
    return (uint8_t)(int)v;
}

// Writes straight-alpha RGBA, as PNG expects and as the canvas stores it, so no conversion is
// needed beyond the rounding.
bool cg_SavePng(const char *relative, const CgCanvas *c)
{
    size_t n = (size_t)c->w * (size_t)c->h;
    uint8_t *rgba = (uint8_t *)malloc(n * 4u);
    if (!rgba) {
        fprintf(stderr, "contentgen: out of memory writing %s\n", relative);
        return false;
    }
    for (size_t i = 0; i < n * 4u; i++) rgba[i] = cg_ToByte(c->px[i]);
    unsigned char *png = nullptr;
    size_t size = 0;
    unsigned err = lodepng_encode32(&png, &size, rgba, (unsigned)c->w, (unsigned)c->h);
    // The encoder has finished with the pixels, so they go before the error check and both
    // outcomes share this release.
    free(rgba);
    if (err) {
        fprintf(stderr, "contentgen: PNG encoding of %s failed: %s\n", relative, lodepng_error_text(err));
        free(png);
        return false;
    }
    bool ok = cg_WriteFile(relative, png, size);
    free(png);
    return ok;
}

struct CgJpegError {
    // Must stay the first member: the library hands back a pointer to this part, and the handler
    // casts it to the whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg expects its error handler not to return, and the default one ends the program. This
// prints the message and jumps back into cg_SaveJpeg, which reports failure.
static void cg_JpegErrorExit(j_common_ptr cinfo)
{
    CgJpegError *e = (CgJpegError *)cinfo->err;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    fprintf(stderr, "contentgen: JPEG encoder: %s\n", text);
    longjmp(e->jump, 1);
}

// An ordered 4 x 4 dither of half a level: keeps the long dark gradients of
// the pictures from banding after quantisation.
static const float cgBayer[16] = {
    0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5,
};

// Alpha is ignored rather than composited: a half-clear pixel is written with its full stored
// colour, so pictures should be opaque before they get here.
bool cg_SaveJpeg(const char *relative, const CgCanvas *c, int quality)
{
    size_t rowBytes = (size_t)c->w * 3u;
    uint8_t *rgb = (uint8_t *)malloc(rowBytes * (size_t)c->h);
    if (!rgb) {
        fprintf(stderr, "contentgen: out of memory writing %s\n", relative);
        return false;
    }
    for (int y = 0; y < c->h; y++)
        for (int x = 0; x < c->w; x++) {
            const float *p = c->px + ((size_t)y * (size_t)c->w + (size_t)x) * 4u;
            // Spreads the 16 table values evenly from -0.469 to 0.469 of a level.
            float d = (cgBayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.0f - 0.5f;
            for (int ch = 0; ch < 3; ch++) {
                // The average survives the rounding: at level 100.3 the five highest table entries
                // of the sixteen push the value to 101, for a mean of 100.31. Pure black and pure
                // white stay exact.
                float v = cg_Clamp(p[ch], 0.0f, 1.0f) * 255.0f + 0.5f + d;
                rgb[(size_t)y * rowBytes + (size_t)x * 3u + (size_t)ch] = (uint8_t)(int)cg_Clamp(v, 0.0f, 255.0f);
            }
        }

    // The encoder writes into memory; the pointers live outside the frame so
    // they stay valid after the error handler's longjmp.
    static unsigned char *buffer;
    // Being static, these are shared between calls, so two threads must not save JPEGs at once.
    static unsigned long outSize;
    buffer = nullptr;
    outSize = 0;
    jpeg_compress_struct cinfo;
    CgJpegError jerr;
    // This fills in the whole handler table, so the custom exit has to be installed after it.
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = cg_JpegErrorExit;
    // Returns 0 when set up and nonzero when the handler jumps back. It must come before the
    // library calls, since an error in one of them needs a valid place to land.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        // rgb is not reassigned after setjmp, so its value is still defined after the jump.
        free(rgb);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &outSize);
    cinfo.image_width = (JDIMENSION)c->w;
    cinfo.image_height = (JDIMENSION)c->h;
    // The input layout must be known before jpeg_set_defaults, which picks the file's colour space
    // from it.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Defaults give baseline Huffman YCbCr; full-resolution chroma keeps the
    // thin red strokes of the art from smearing.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to 8-bit entries, which baseline decoders require even
    // at very low quality.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The defaults give brightness 2 x 2 samples against 1 x 1 for the colour channels; equal
    // factors turn that halving off. It has to follow jpeg_set_defaults, which would reset it.
    cinfo.comp_info[0].h_samp_factor = 1;
    cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    // The library advances next_scanline as it takes rows, so the loop needs no counter of its
    // own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb + (size_t)cinfo.next_scanline * rowBytes;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last data and sets the final buffer pointer and size, so neither may be read
    // before this.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    free(rgb);
    // The memory destination allocates the buffer, and destroying the compressor does not release
    // it; ownership moves to out, which is freed whether or not the write succeeds.
    unsigned char *out = buffer;
    buffer = nullptr;
    bool ok = cg_WriteFile(relative, out, (size_t)outSize);
    free(out);
    return ok;
}
