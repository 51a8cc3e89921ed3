// cg_image.h — the content generator's art toolkit: an RGBA canvas, shapes
// with soft edges and alpha blending, gradients, seeded noise, the dark
// storybook palette, blur and the PNG / JPEG writers.
//
// Everything here is deterministic: no clock, no rand(), no libm
// transcendental functions (glibc versions differ in their last bits), so a
// given call sequence yields the same pixels on every run and machine.
// Coordinates are floats in pixels with y downward; the centre of pixel
// (i, j) is (i + 0.5, j + 0.5). Colours are straight (not premultiplied)
// floats 0..1.
#pragma once
#include <cstddef>
#include <cstdint>

struct CgColor { float r, g, b, a; };

// How shapes combine with what is already on the canvas.
enum CgBlend {
    CG_BLEND_OVER,       // ordinary alpha compositing (the default)
    CG_BLEND_ADD,        // adds colour x alpha x coverage; for glows (alpha of the canvas grows too)
    CG_BLEND_MULTIPLY,   // multiplies colour, mixed by alpha x coverage; alpha of the canvas unchanged
    CG_BLEND_ERASE,      // lowers the canvas alpha by alpha x coverage; colour unchanged
    CG_BLEND_MAX         // per channel maximum of canvas and colour (alpha too), by coverage
};

// Heap-backed canvas: w x h pixels, 4 floats each, rows top-down.
struct CgCanvas {
    int w, h;
    float *px;           // w * h * 4 floats: r, g, b, a
    CgBlend blend;       // mode every drawing call uses; cg_CanvasInit sets CG_BLEND_OVER
};

// ---- canvas -------------------------------------------------------------
bool cg_CanvasInit(CgCanvas *c, int w, int h);    // transparent black; false (reported) on bad size / no memory
void cg_CanvasFree(CgCanvas *c);                  // safe on a zeroed or freed canvas
float *cg_Pixel(CgCanvas *c, int x, int y);       // pointer to the 4 floats of a pixel; null outside
void cg_Plot(CgCanvas *c, int x, int y, CgColor col, float coverage);   // blends one pixel by c->blend
void cg_Clear(CgCanvas *c, CgColor col);          // sets every pixel (no blending)
void cg_Blit(CgCanvas *dst, const CgCanvas *src, int dx, int dy);       // src over dst by dst->blend, clipped
void cg_Unpremultiply(CgCanvas *c);               // after additive drawing on black: rgb /= a where a > 0
void cg_AlphaFromBrightness(CgCanvas *c);         // a = max(r, g, b), colour kept (clamped): glow art added with GL_ONE, GL_ONE

// ---- colour -------------------------------------------------------------
CgColor cg_Rgb(uint32_t rrggbb, float alpha);     // from 0xRRGGBB
CgColor cg_Mix(CgColor a, CgColor b, float t);    // a at t = 0, b at t = 1 (all four channels)
CgColor cg_WithAlpha(CgColor c, float alpha);
CgColor cg_Scale(CgColor c, float k);             // rgb x k, alpha kept
CgColor cg_Ramp(const CgColor *stops, int count, float t);   // evenly spaced stops, t clamped to 0..1

// The dark storybook palette.
extern const CgColor cgInk;        // near black with a violet cast
extern const CgColor cgInkBlue;    // night blue-black
extern const CgColor cgSoot;       // warm dark grey
extern const CgColor cgBone;       // bone white
extern const CgColor cgPaper;      // paper white
extern const CgColor cgParchment;  // yellowed paper
extern const CgColor cgBlood;      // deep red
extern const CgColor cgCrimson;    // brighter red
extern const CgColor cgRust;       // dried blood brown-red
extern const CgColor cgViolet;     // muted violet
extern const CgColor cgDusk;       // dark dusky violet
extern const CgColor cgTeal;       // muted teal
extern const CgColor cgDeepTeal;   // dark teal
extern const CgColor cgEmber;      // orange glow
extern const CgColor cgGold;       // candle yellow

// ---- numbers ------------------------------------------------------------
float cg_Clamp(float v, float lo, float hi);
float cg_Lerp(float a, float b, float t);
float cg_Smooth(float e0, float e1, float v);     // smoothstep: 0 below e0, 1 above e1
float cg_Sin(float radians);                      // deterministic polynomial sine (error < 1e-6)
float cg_Cos(float radians);
float cg_Atan2(float y, float x);                 // deterministic, -pi..pi like atan2 (error < 1e-6)
float cg_Floor(float v);
float cg_Fract(float v);                          // v - floor(v)
static const float CG_PI = 3.14159265f;

// ---- seeded randomness --------------------------------------------------
struct CgRng { uint32_t s; };
CgRng cg_RngSeed(uint32_t seed);
uint32_t cg_RngNext(CgRng *r);                    // 32 random bits
float cg_RngFloat(CgRng *r, float lo, float hi);  // uniform in [lo, hi)
int cg_RngInt(CgRng *r, int lo, int hi);          // uniform in [lo, hi]
uint32_t cg_Hash(int32_t x, int32_t y, uint32_t seed);   // well mixed hash of a lattice point
float cg_HashF(int32_t x, int32_t y, uint32_t seed);     // the hash as [0, 1)

// Smooth value noise in 0..1 with features one unit apart. The tiled forms
// repeat every periodX / periodY units (whole numbers >= 1), for seamless
// textures and looping animation.
float cg_Noise(float x, float y, uint32_t seed);
float cg_NoiseTiled(float x, float y, int periodX, int periodY, uint32_t seed);
float cg_Fbm(float x, float y, int octaves, uint32_t seed);            // octaves summed, 0..1
float cg_FbmTiled(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);

// ---- shapes (soft one-pixel edges, blended by c->blend) -----------------
void cg_FillRect(CgCanvas *c, float x0, float y0, float x1, float y1, CgColor col);
void cg_Line(CgCanvas *c, float x0, float y0, float x1, float y1, float width, CgColor col);   // round caps
void cg_Polyline(CgCanvas *c, const float *xy, int count, float width0, float width1, CgColor col);   // width tapers along it, drawn as one coverage mask
void cg_Circle(CgCanvas *c, float cx, float cy, float r, float width, CgColor col);   // outline
void cg_Disc(CgCanvas *c, float cx, float cy, float r, CgColor col);
void cg_Ellipse(CgCanvas *c, float cx, float cy, float rx, float ry, float angle, CgColor col);   // filled, rotated by angle
void cg_Polygon(CgCanvas *c, const float *xy, int count, CgColor col);   // filled, even-odd, 4x4 samples per pixel
void cg_Glow(CgCanvas *c, float cx, float cy, float r, CgColor col);     // soft disc: alpha falls as (1 - d/r)^2
// A broad-nib pen stroke: each segment is `width` wide across the nib held at
// nibAngle and a fifth of that along it, like a quill's thick and thin lines.
void cg_NibPolyline(CgCanvas *c, const float *xy, int count, float width, float nibAngle, CgColor col);
// Appends steps + 1 points of an elliptic arc from angle a0 to a1 (radians,
// 0 = +x, growing clockwise on screen) to xy at index *count; stops at max points.
void cg_ArcPoints(float *xy, int *count, int max, float cx, float cy, float rx, float ry, float a0, float a1, int steps);

// ---- gradients and whole-canvas passes ----------------------------------
void cg_GradientV(CgCanvas *c, float x0, float y0, float x1, float y1, CgColor top, CgColor bottom);
void cg_GradientRadial(CgCanvas *c, float cx, float cy, float r, CgColor inner, CgColor outer);   // the whole canvas; outer beyond r
void cg_Vignette(CgCanvas *c, float strength, CgColor edge);   // darkens towards the corners (strength 0..1)
void cg_Blur(CgCanvas *c, int radius, bool wrap);              // three box passes, ~Gaussian; wrap for tiling textures
// Box-filters src into dst (src a whole multiple of dst in both sizes): draw
// small art large, then shrink it for clean edges. False when the sizes don't divide.
bool cg_Downsample(CgCanvas *dst, const CgCanvas *src);

// ---- writers (paths relative to the output root, through cg_WriteFile) --
bool cg_SavePng(const char *relative, const CgCanvas *c);                // RGBA8
bool cg_SaveJpeg(const char *relative, const CgCanvas *c, int quality);  // baseline YCbCr, alpha dropped
