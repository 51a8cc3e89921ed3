// parallax.cpp — the level backgrounds: the atlas and element tables read
// at start-up, the level's picture and motion selected at every level
// start, and the elements drawn behind everything once per drawn frame.
//
// Every copy of an element goes into one vertex array, and the elements
// that share a blending one after another into the same draw, so a level's
// background costs a few draw calls however often its elements repeat.
#include "graphics/parallax.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <GL/glew.h>

#include "gameplay/level.h"
#include "graphics/image.h"
#include "graphics/render.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"

// Three kinds of data meet here: pieces (rectangles of a picture), elements (how a piece is
// placed, repeated, swayed and faded) and motion (the running state of one element).
// parallax_LoadData fills the first two and must read the atlas before the tables, because a
// table's elements are checked against the piece count. parallax_SetLevel then uploads a picture,
// points parallaxElements at one stored table and runs the warm-up. From there parallax_Draw takes
// each element in table order through sway, alpha, fade and placement and turns the resulting
// positions into quads. Motion advances inside the draw, so a second call in one frame would run
// the background at double speed.
static const char *const ATLAS_PATH = "Content/Parallax/ParallaxData.bin";
// 65536 bytes hold the leading count and up to 862 table elements of 76 bytes, or 2730 atlas
// pieces of 24 bytes.
enum { PARALLAX_FILE_MAX_BYTES = 1 << 16 };
static const float PARALLAX_MAX_NUMBER = 1.0e6f;   // largest magnitude of a factor, rate, sway or alpha kept

// Run state.
ParallaxPiece   parallaxPieces[PARALLAX_MAX_PIECES];
int32_t         parallaxPieceCount = 0;
ParallaxElement parallaxFull[PARALLAX_LEVELS][PARALLAX_MAX_ELEMENTS];
int32_t         parallaxFullCount[PARALLAX_LEVELS];
// Row 0 stays empty: parallax_LoadData reads no simple table for level 0, and parallax_SetLevel
// never picks the simple set there.
ParallaxElement parallaxSimple[PARALLAX_LEVELS][PARALLAX_MAX_ELEMENTS];
int32_t         parallaxSimpleCount[PARALLAX_LEVELS];
// Doubles as the sign that parallax_LoadData has run: while it is 0, parallax_SetLevel and
// parallax_Draw return at once. The one texture object is refilled with each level's picture.
unsigned int    parallaxTexture = 0;

// Level state.
const ParallaxElement *parallaxElements = nullptr;
int32_t         parallaxCount = 0;
// Runs parallel to parallaxElements: entry i is the state of element i of the selected table, so
// the two must change together.
ParallaxMotion  parallaxMotion[PARALLAX_MAX_ELEMENTS];
// Left, top, right and bottom texture coordinates, indexed by piece and not by element. They
// depend on the size of the level's picture and are worked out anew in parallax_SetLevel.
float           parallaxPieceUV[PARALLAX_MAX_PIECES][4];

int32_t parallaxDrawCalls = 0, parallaxCopies = 0;

// Frame scratch: the copies of one element as quads.
static float copyXY[PARALLAX_MAX_COPIES * 2];
// Eight floats a copy: four corners of two coordinates each.
static float quadXY[PARALLAX_MAX_COPIES * 8];
static float quadUV[PARALLAX_MAX_COPIES * 8];

// Frame scratch: the copies of a run of elements with one blending, each
// vertex with its element's colour, sent as one draw (a software renderer
// pays per draw call, and allocates in it).
enum { PARALLAX_RUN_QUADS = PARALLAX_MAX_COPIES * 2 };
// Room for twice the copies one element can have, so any element fits into an empty run. Colours
// take 16 floats a quad, four components for each of four corners.
static float runXY[PARALLAX_RUN_QUADS * 8];
static float runUV[PARALLAX_RUN_QUADS * 8];
static float runRGBA[PARALLAX_RUN_QUADS * 16];
static int32_t runQuads = 0;

// ---------------------------------------------------------------------------
// Files

bool parallax_ParseAtlas(const uint8_t *data, size_t size, const char *path)
{
    // The count stays 0 until every rectangle has passed, so a refused atlas leaves no usable
    // pieces even though the array may already be overwritten.
    parallaxPieceCount = 0;
    ByteReader r = bytes_Reader(data, size);
    int32_t n = 0;
    // A piece is six 32-bit integers, 24 bytes, and the size must match exactly: 10 pieces need
    // 244 bytes. The range test on n comes first, so a negative count never reaches the conversion
    // to size_t.
    if (!bytes_ReadI32(&r, &n) || n < 0 || n > PARALLAX_MAX_PIECES || size != 4 + 24 * (size_t)n) {
        char detail[320];
        snprintf(detail, sizeof detail, "count %d does not fit %zu bytes: %s", (int)n, size, path);
        log_Fatal("Parallax atlas ERROR", detail);
        return false;
    }
    for (int32_t i = 0; i < n; i++) parallaxPieces[i] = ParallaxPiece{};
    // The file is stored by column: all placeX values, then all placeY values, and so on. The
    // order of these loops is the file format and must stay the same as in parallax_WriteAtlas.
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &parallaxPieces[i].placeX);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &parallaxPieces[i].placeY);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &parallaxPieces[i].srcX);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &parallaxPieces[i].srcY);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &parallaxPieces[i].srcW);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &parallaxPieces[i].srcH);
    for (int32_t i = 0; i < n && !r.failed; i++) {
        const ParallaxPiece &p = parallaxPieces[i];
        if (p.srcW < 0 || p.srcH < 0 || p.srcW > PARALLAX_MAX_SIDE || p.srcH > PARALLAX_MAX_SIDE ||
            p.srcX < 0 || p.srcY < 0 || p.srcX > IMAGE_MAX_SIDE || p.srcY > IMAGE_MAX_SIDE) {
            char detail[320];
            snprintf(detail, sizeof detail, "piece %d rectangle %d,%d %dx%d: %s", (int)i, (int)p.srcX,
                     (int)p.srcY, (int)p.srcW, (int)p.srcH, path);
            log_Fatal("Parallax atlas ERROR", detail);
            return false;
        }
    }
    if (r.failed) {
        log_Fatal("Parallax atlas ERROR", path);
        return false;
    }
    parallaxPieceCount = n;
    return true;
}

// Refuses NaN and infinities as well as huge values. One such number would spread through the
// shift and the position of every copy, so parallax_Sanitise drops the element instead of clamping
// it.
static bool parallax_NumberFits(float v)
{
    return std::isfinite(v) && fabsf(v) <= PARALLAX_MAX_NUMBER;
}

// Adds one to *clamped for each value it has to change, so that parallax_ParseTable can report a
// single total for the file.
static int32_t parallax_Clamp(int32_t v, int32_t lo, int32_t hi, int32_t *clamped)
{
    if (v < lo) { (*clamped)++; return lo; }
    if (v > hi) { (*clamped)++; return hi; }
    return v;
}

// Checks one element against the atlas and the limits the drawing relies
// on; false when it cannot be drawn at all.
static bool parallax_Sanitise(ParallaxElement *e, int32_t *clamped)
{
    // Drawing indexes parallaxPieces and parallaxPieceUV with this value without another check.
    // With no atlas loaded the piece count is 0 and every element is dropped here.
    if (e->piece < 0 || e->piece >= parallaxPieceCount) return false;
    const float numbers[] = { e->factorX, e->factorY, e->swayRateX, e->swayRateY, e->swayX, e->swayY,
                              e->baseAlpha, e->peakAlpha };
    for (float v : numbers)
        if (!parallax_NumberFits(v)) return false;
    // A period of a few pixels would put a thousand copies in every row.
    if (e->wrapX >= 1 && e->wrapX < PARALLAX_MIN_WRAP) { e->wrapX = PARALLAX_MIN_WRAP; (*clamped)++; }
    // Values below 1 are left alone on both axes: they select the default period, 1280 across and
    // 720 down, when the element is moved or placed.
    if (e->wrapY >= 1 && e->wrapY < PARALLAX_MIN_WRAP) { e->wrapY = PARALLAX_MIN_WRAP; (*clamped)++; }
    // warmUp is the number of steps parallax_SetLevel runs in one go, so its limit bounds the work
    // at level start. The four lengths after it add up to the fade cycle; a negative one would
    // shorten the cycle and upset the phase tests in parallax_Alpha.
    e->warmUp = parallax_Clamp(e->warmUp, 0, PARALLAX_MAX_WARMUP, clamped);
    e->fadeIn = parallax_Clamp(e->fadeIn, 0, PARALLAX_MAX_FADE, clamped);
    e->hold = parallax_Clamp(e->hold, 0, PARALLAX_MAX_FADE, clamped);
    e->fadeOut = parallax_Clamp(e->fadeOut, 0, PARALLAX_MAX_FADE, clamped);
    e->wait = parallax_Clamp(e->wait, 0, PARALLAX_MAX_FADE, clamped);
    // A cycle of no frames would never finish its wrap; one frame at the
    // base alpha shows the same picture.
    if (e->baseAlpha < 1.0f && e->fadeIn + e->hold + e->fadeOut + e->wait == 0) {
        e->wait = 1;
        (*clamped)++;
    }
    return true;
}

// Fills out with the elements that can be drawn, closed up and in file order, which is also the
// drawing order from back to front. out needs room for PARALLAX_MAX_ELEMENTS, since the whole file
// is read into it before anything is dropped. On failure *count stays 0.
bool parallax_ParseTable(const uint8_t *data, size_t size, const char *path, ParallaxElement *out,
                         int32_t *count)
{
    *count = 0;
    ByteReader r = bytes_Reader(data, size);
    int32_t n = 0;
    // Each element takes 18 four-byte values and four single-byte repeat flags, 76 bytes together;
    // three elements make a file of 232 bytes.
    if (!bytes_ReadI32(&r, &n) || n < 0 || n > PARALLAX_MAX_ELEMENTS || size != 4 + 76 * (size_t)n) {
        char detail[320];
        snprintf(detail, sizeof detail, "count %d does not fit %zu bytes: %s", (int)n, size, path);
        log_Fatal("Parallax table ERROR", detail);
        return false;
    }
    for (int32_t i = 0; i < n; i++) out[i] = ParallaxElement{};
    // Column order again, as in the atlas; parallax_WriteTable has to write the fields in this
    // same order.
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].piece);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].offsetX);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].offsetY);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].wrapX);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].wrapY);
    for (int32_t i = 0; i < n; i++) bytes_ReadF32(&r, &out[i].factorX);
    for (int32_t i = 0; i < n; i++) bytes_ReadF32(&r, &out[i].factorY);
    for (int32_t i = 0; i < n; i++) bytes_ReadF32(&r, &out[i].swayRateX);
    for (int32_t i = 0; i < n; i++) bytes_ReadF32(&r, &out[i].swayRateY);
    for (int32_t i = 0; i < n; i++) bytes_ReadU8(&r, &out[i].repeatUp);
    for (int32_t i = 0; i < n; i++) bytes_ReadU8(&r, &out[i].repeatDown);
    for (int32_t i = 0; i < n; i++) bytes_ReadU8(&r, &out[i].repeatLeft);
    for (int32_t i = 0; i < n; i++) bytes_ReadU8(&r, &out[i].repeatRight);
    for (int32_t i = 0; i < n; i++) bytes_ReadF32(&r, &out[i].swayX);
    for (int32_t i = 0; i < n; i++) bytes_ReadF32(&r, &out[i].swayY);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].warmUp);
    for (int32_t i = 0; i < n; i++) bytes_ReadF32(&r, &out[i].baseAlpha);
    for (int32_t i = 0; i < n; i++) bytes_ReadF32(&r, &out[i].peakAlpha);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].fadeIn);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].hold);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].fadeOut);
    for (int32_t i = 0; i < n; i++) bytes_ReadI32(&r, &out[i].wait);
    if (r.failed) {
        log_Fatal("Parallax table ERROR", path);
        return false;
    }

    // Compacts in place. kept never runs ahead of i, so a write cannot hit an element that is
    // still to be read. The tests that drop an element come before the first clamp, so a dropped
    // one adds nothing to clamped.
    int32_t kept = 0, dropped = 0, clamped = 0;
    for (int32_t i = 0; i < n; i++) {
        ParallaxElement e = out[i];
        if (!parallax_Sanitise(&e, &clamped)) {
            dropped++;
            continue;
        }
        out[kept++] = e;
    }
    if (dropped || clamped) {
        char detail[320];
        snprintf(detail, sizeof detail, "%d elements dropped, %d values clamped: %s", (int)dropped,
                 (int)clamped, path);
        log_Write("Parallax table WARNING", detail);
    }
    *count = kept;
    return true;
}

// Writes the layout that parallax_ParseAtlas reads, column by column. Nothing is checked here: a
// count or rectangle outside the limits is written as it is and refused on reading.
void parallax_WriteAtlas(ByteWriter *w, const ParallaxPiece *p, int32_t n)
{
    bytes_WriteI32(w, n);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, p[i].placeX);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, p[i].placeY);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, p[i].srcX);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, p[i].srcY);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, p[i].srcW);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, p[i].srcH);
}

// The counterpart of parallax_ParseTable. A field added to one of them has to be added at the same
// place in the other, and the 76 bytes in the reader's size test have to change with it.
void parallax_WriteTable(ByteWriter *w, const ParallaxElement *e, int32_t n)
{
    bytes_WriteI32(w, n);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].piece);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].offsetX);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].offsetY);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].wrapX);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].wrapY);
    for (int32_t i = 0; i < n; i++) bytes_WriteF32(w, e[i].factorX);
    for (int32_t i = 0; i < n; i++) bytes_WriteF32(w, e[i].factorY);
    for (int32_t i = 0; i < n; i++) bytes_WriteF32(w, e[i].swayRateX);
    for (int32_t i = 0; i < n; i++) bytes_WriteF32(w, e[i].swayRateY);
    for (int32_t i = 0; i < n; i++) bytes_WriteU8(w, e[i].repeatUp);
    for (int32_t i = 0; i < n; i++) bytes_WriteU8(w, e[i].repeatDown);
    for (int32_t i = 0; i < n; i++) bytes_WriteU8(w, e[i].repeatLeft);
    for (int32_t i = 0; i < n; i++) bytes_WriteU8(w, e[i].repeatRight);
    for (int32_t i = 0; i < n; i++) bytes_WriteF32(w, e[i].swayX);
    for (int32_t i = 0; i < n; i++) bytes_WriteF32(w, e[i].swayY);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].warmUp);
    for (int32_t i = 0; i < n; i++) bytes_WriteF32(w, e[i].baseAlpha);
    for (int32_t i = 0; i < n; i++) bytes_WriteF32(w, e[i].peakAlpha);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].fadeIn);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].hold);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].fadeOut);
    for (int32_t i = 0; i < n; i++) bytes_WriteI32(w, e[i].wait);
}

// A missing or refused file leaves the count at 0, and the level then simply draws no elements.
// The file's bytes can be freed straight after parsing because the values have been copied into
// out.
static void parallax_LoadTable(const char *path, ParallaxElement *out, int32_t *count)
{
    *count = 0;
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(path, &data, &size, PARALLAX_FILE_MAX_BYTES)) {
        log_Fatal("Could not open file: ", path);
        return;
    }
    parallax_ParseTable(data, size, path, out, count);
    bytes_FreeFile(data);
}

// Needs a current GL context, since it creates the texture object; the pictures themselves come
// later, one per level. The atlas is parsed before the tables because parallax_Sanitise compares
// piece indices with parallaxPieceCount.
void parallax_LoadData()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!parallaxTexture) glGenTextures(1, &parallaxTexture);

    uint8_t *data = nullptr;
    size_t size = 0;
    parallaxPieceCount = 0;
    if (!bytes_LoadFile(ATLAS_PATH, &data, &size, PARALLAX_FILE_MAX_BYTES)) {
        log_Fatal("Could not open file 'Content/Parallax/ParallaxData.bin'", "");
    } else {
        parallax_ParseAtlas(data, size, ATLAS_PATH);
        bytes_FreeFile(data);
    }

    char path[128];
    for (int32_t level = 0; level < PARALLAX_LEVELS; level++) {
        snprintf(path, sizeof path, "Content/Parallax/parallaxData%d.bin", (int)level);
        parallax_LoadTable(path, parallaxFull[level], &parallaxFullCount[level]);
    }
    parallaxSimpleCount[0] = 0;
    for (int32_t level = 1; level < PARALLAX_LEVELS; level++) {
        snprintf(path, sizeof path, "Content/Parallax/parallaxSimpleData%d.bin", (int)level);
        parallax_LoadTable(path, parallaxSimple[level], &parallaxSimpleCount[level]);
    }
}

// ---------------------------------------------------------------------------
// Motion

// Moves v into (-P, 0]. The plain loop keeps the exact float sums of the
// usual small steps; a value many periods away is first brought near.
static float parallax_WrapShift(float v, float P)
{
    // With P = 1280, a v of -6000 lies beyond -5120, and fmodf brings it to -880, already in
    // range. A v of 1300 skips this line, and the loops take it to 20 and then to -1260. A v of
    // exactly -P becomes 0.
    if (v <= -4.0f * P || v > 4.0f * P) v = fmodf(v, P);
    while (v <= -P) v += P;
    while (v > 0.0f) v -= P;
    return v;
}

// Advances the sway by one frame. With a rate of 0 the element drifts steadily by 0.75 times its
// sway; otherwise the phase advances by the rate and the shift is computed afresh from it, so
// rounding does not pile up in the shift. An axis with a sway of 0 keeps its shift.
void parallax_StepSway(const ParallaxElement *e, ParallaxMotion *m)
{
    if (e->swayX != 0.0f) {
        if (e->swayRateX == 0.0f) {
            m->shiftX += 0.75f * e->swayX;
        } else {
            m->phaseX += e->swayRateX;
            if (m->phaseX >= 1.0f) m->phaseX -= 1.0f;
            else if (m->phaseX < 0.0f) m->phaseX += 1.0f;
            m->shiftX = sinf(2.0f * (float)M_PI * m->phaseX) * e->swayX * 0.75f;
        }
        // The shift is kept at or below zero: with a period of 1280, a swing of +30 is stored as
        // -1250, the same place in a pattern that repeats at that period.
        m->shiftX = parallax_WrapShift(m->shiftX, e->wrapX < 1 ? 1280.0f : (float)e->wrapX);
    }
    if (e->swayY != 0.0f) {
        if (e->swayRateY == 0.0f) {
            m->shiftY += 0.75f * e->swayY;
        } else {
            m->phaseY += e->swayRateY;
            if (m->phaseY >= 1.0f) m->phaseY -= 1.0f;
            else if (m->phaseY < 0.0f) m->phaseY += 1.0f;
            // Cosine here against sine across: with equal rates and phases the two axes are a
            // quarter turn apart, and the element moves round an ellipse instead of along a line.
            m->shiftY = cosf(2.0f * (float)M_PI * m->phaseY) * e->swayY * 0.75f;
        }
        m->shiftY = parallax_WrapShift(m->shiftY, e->wrapY < 1 ? 720.0f : (float)e->wrapY);
    }
}

// Moves the fade clock on by one frame and keeps it in 0..cycle - 1. Elements with a base alpha of
// 1 or more do not fade, and their clock stands still.
void parallax_StepFade(const ParallaxElement *e, ParallaxMotion *m)
{
    if (!(e->baseAlpha < 1.0f)) return;
    int32_t cycle = e->fadeIn + e->hold + e->fadeOut + e->wait;
    if (cycle < 1) return;   // refused at load; never loop on it
    m->fadeClock += 1;
    while (m->fadeClock >= cycle) m->fadeClock -= cycle;
}

// The cycle is rise, hold, fall, wait. With base 0.2, peak 1.0 and lengths 10, 5, 10 and 20, clock
// 5 gives 0.6, clock 12 gives 1.0, clock 20 gives 0.6 again, and clocks 25 to 44 give 0.2.
float parallax_Alpha(const ParallaxElement *e, const ParallaxMotion *m)
{
    // The sign of peakAlpha is not part of the opacity: a negative value selects additive blending
    // in the drawing code, and its magnitude is the peak.
    float a = e->peakAlpha < 0.0f ? -e->peakAlpha : e->peakAlpha;
    if (!(e->baseAlpha < 1.0f)) return 1.0f;
    int32_t t = m->fadeClock;
    float base = e->baseAlpha;
    // A length of 0 cannot lead to a division by zero, because t < 0 is never true for the clock;
    // the fall below is guarded in the same way.
    if (t < e->fadeIn) return base + (a - base) * (float)t / (float)e->fadeIn;
    if (t - e->fadeIn < e->hold) return a;
    int32_t u = t - e->hold - e->fadeIn;
    if (u < e->fadeOut) return a + (base - a) * (float)u / (float)e->fadeOut;
    return base;
}

// ---------------------------------------------------------------------------
// Placement

// x after "while x >= limit: x -= P", without walking a far value one
// period at a time.
static float parallax_DownBelow(float x, float limit, float P)
{
    // The jump stops one period short of the estimate and leaves the last steps to the loop, so
    // rounding in k does not overshoot. For x = 10000, limit 1280 and P = 100, k is 87, the jump
    // reaches 1400, and the loop ends at 1200.
    if (x >= limit) {
        float k = floorf((x - limit) / P);
        if (k > 1.0f) x -= (k - 1.0f) * P;
        while (x >= limit) x -= P;
    }
    return x;
}

// x after "while x <= limit: x += P".
static float parallax_UpAbove(float x, float limit, float P)
{
    // The mirror image, with the limit itself excluded: x = -1000, limit -100 and P = 100 jump to
    // -200, pass -100, and end at 0.
    if (x <= limit) {
        float k = floorf((limit - x) / P);
        if (k > 1.0f) x += (k - 1.0f) * P;
        while (x <= limit) x += P;
    }
    return x;
}

// The caller's output array and how full it is. xy holds max pairs of floats, and n counts the
// pairs written so far.
struct PlaceOut {
    float *xy;
    int32_t n, max;
};

static void parallax_Emit(PlaceOut *o, float x, float y)
{
    // Copies beyond the array's capacity are dropped silently. The loops that call this also test
    // n against max, so they stop instead of running on without effect.
    if (o->n >= o->max) return;
    o->xy[o->n * 2] = x;
    o->xy[o->n * 2 + 1] = y;
    o->n++;
}

// A copy at (x, sy), then its vertical copies: first upward, then downward.
static void parallax_EmitColumn(PlaceOut *o, const ParallaxElement *e, float x, float sy, bool self)
{
    // self marks the element's own column, whose first copy parallax_Place has already emitted; a
    // second one would show through on translucent or additive pieces.
    if (!self) parallax_Emit(o, x, sy);
    float Q = e->wrapY < 1 ? 720.0f : (float)e->wrapY;
    if (e->repeatUp) {
        // Starts one period above sy, or at the first copy above the lower screen edge if sy is
        // far below it. With sy = 2000 and Q = 200 this emits 600, 400, 200 and 0, and stops at
        // -200.
        float y = parallax_DownBelow(sy - Q, 720.0f, Q);
        for (; y > -Q && o->n < o->max; y -= Q) parallax_Emit(o, x, y);
    }
    if (e->repeatDown) {
        float y = parallax_UpAbove(sy + Q, -Q, Q);
        for (; y < 720.0f && o->n < o->max; y += Q) parallax_Emit(o, x, y);
    }
}

// A screen position far outside any screen still converts to an int.
static float parallax_Trunc(float v)
{
    // Written as a negated test so that NaN also ends up at -1.0e7. The conversion then cuts
    // toward zero: 3.9 becomes 3 and -3.9 becomes -3.
    if (!(v > -1.0e7f)) v = -1.0e7f;
    if (v > 1.0e7f) v = 1.0e7f;
    return (float)(int32_t)v;
}

// Writes the screen positions of an element's copies to xy and returns their number, at most max.
// The element's own position comes first, then the columns to the left, those to the right, and
// last the rest of its own column. Copies are drawn in this order, so it decides which one covers
// another where they overlap.
int32_t parallax_Place(const ParallaxElement *e, const ParallaxPiece *p, const ParallaxMotion *m,
                       float anchorX, float anchorY, int32_t camX, int32_t camY, float *xy, int32_t max)
{
    PlaceOut o = { xy, 0, max };
    // The 480 world units, scaled by 0.75, are the 360 added to sy below. With factorY = 1 the two
    // cancel and leave 0.75 * (anchorY - camY); with factorY = 0 the element ignores the camera
    // and sits relative to the middle of the 720-high screen.
    float Y = (float)camY + 480.0f;
    float sx = parallax_Trunc(0.75f * e->factorX * (anchorX - (float)camX) + (float)p->placeX +
                              (float)e->offsetX + m->shiftX);
    float sy = parallax_Trunc(0.75f * e->factorY * (anchorY - Y) + (float)p->placeY + (float)e->offsetY +
                              360.0f + m->shiftY);
    parallax_Emit(&o, sx, sy);
    if (e->repeatLeft) {
        float P = e->wrapX < 1 ? 1280.0f : (float)e->wrapX;
        float x = parallax_DownBelow(sx - P, 1280.0f, P);
        for (; x > -P && o.n < o.max; x -= P) parallax_EmitColumn(&o, e, x, sy, false);
    }
    if (e->repeatRight) {
        // Copies to the right stand half a pixel closer than the period: with wrapX = 256 and sx =
        // 0 they lie at 255.5, 511 and 766.5. A wrapX below 1 gives a negative P here and falls
        // back to 1280.
        float P = (float)e->wrapX - 0.5f;
        if (P < 1.0f) P = 1280.0f;
        float x = parallax_UpAbove(sx + P, -P, P);
        for (; x < 1280.0f && o.n < o.max; x += P) parallax_EmitColumn(&o, e, x, sy, false);
    }
    parallax_EmitColumn(&o, e, sx, sy, true);
    return o.n;
}

// ---------------------------------------------------------------------------
// Level selection and drawing

void parallax_SetLevel(int32_t level)
{
    // Without the start-up loader (no window: the simulation alone) there
    // is nothing to select.
    if (!parallaxTexture) return;
    // Slot 0 of the full tables belongs to the tutorial, whatever lesson number was passed in.
    if (tutorialMode) level = 0;
    if (level < 0 || level >= PARALLAX_LEVELS) {
        // No table exists for it: draw nothing rather than a stranger's sky.
        parallaxElements = nullptr;
        parallaxCount = 0;
        return;
    }
    // Level 0 is excluded because it has no simple table; it takes the full set even when
    // PARALLAX_FLAG is 0.
    bool simple = PARALLAX_FLAG == 0 && level != 0;
    char path[128];
    snprintf(path, sizeof path, simple ? "Content/Parallax/parallaxSimpleLevel_%d.png"
                                       : "Content/Parallax/parallaxLevel_%d.png", (int)level);
    uint8_t *pixels = nullptr;
    int32_t W = 0, H = 0, uw = 0, uh = 0;
    // Returns before anything is replaced, so the texture, the table and the motion still belong
    // to one and the same level.
    if (image_Load(path, &pixels, &W, &H, &uw, &uh) != 0 || !pixels) {
        free(pixels);
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, parallaxTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Pieces are drawn at three times their size; nearest filtering keeps their pixels sharp, with
    // no blending in from neighbouring pieces of the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, uw, uh, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);

    parallaxElements = simple ? parallaxSimple[level] : parallaxFull[level];
    parallaxCount = simple ? parallaxSimpleCount[level] : parallaxFullCount[level];
    // The fallback to 1 guards the divisions below. In a picture 512 wide, a piece at srcX 64 with
    // srcW 32 runs from 0.125 to 0.1875.
    float fw = (float)(W > 0 ? W : 1), fh = (float)(H > 0 ? H : 1);
    for (int32_t i = 0; i < parallaxPieceCount; i++) {
        const ParallaxPiece &p = parallaxPieces[i];
        parallaxPieceUV[i][0] = (float)p.srcX / fw;
        parallaxPieceUV[i][1] = (float)p.srcY / fh;
        parallaxPieceUV[i][2] = (float)(p.srcX + p.srcW) / fw;
        parallaxPieceUV[i][3] = (float)(p.srcY + p.srcH) / fh;
    }
    for (int32_t i = 0; i < parallaxCount; i++) {
        ParallaxMotion &m = parallaxMotion[i];
        m = ParallaxMotion{};
        const ParallaxElement *e = &parallaxElements[i];
        // Runs the same two steps a drawn frame takes, so an element with warmUp = 300 enters the
        // level as if it had been on show for 300 frames.
        for (int32_t k = 0; k < e->warmUp; k++) {
            parallax_StepSway(e, &m);
            parallax_StepFade(e, &m);
        }
    }
}

// One copy's quad: its corners and their texture coordinates, clockwise
// from the top left.
static void parallax_Corners(float *q, float *t, float x, float y, float w, float h, const float *uv)
{
    q[0] = x;     q[1] = y;     t[0] = uv[0]; t[1] = uv[1];
    q[2] = x + w; q[3] = y;     t[2] = uv[2]; t[3] = uv[1];
    q[4] = x + w; q[5] = y + h; t[4] = uv[2]; t[5] = uv[3];
    q[6] = x;     q[7] = y + h; t[6] = uv[0]; t[7] = uv[3];
}

// Draws with whatever blending is set at the time, so it has to be called before glBlendFunc
// changes, not after.
static void parallax_FlushRun()
{
    if (runQuads == 0) return;
    render_DrawQuadArrays(runXY, runUV, runRGBA, runQuads);
    parallaxDrawCalls++;
    runQuads = 0;
}

// The same quads as parallax_Draw's, in the same order, with the colour
// given per vertex instead of per element: one draw for each run of
// elements that share a blending.
static void parallax_DrawRuns(int32_t camX, int32_t camY)
{
    glBindTexture(GL_TEXTURE_2D, parallaxTexture);
    runQuads = 0;
    bool additive = false;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int32_t i = 0; i < parallaxCount && parallaxElements; i++) {
        const ParallaxElement *e = &parallaxElements[i];
        ParallaxMotion *m = &parallaxMotion[i];
        parallax_StepSway(e, m);
        // Table order is kept and elements are not sorted by blending, because their order decides
        // what covers what. Each change between normal and additive therefore ends a run.
        if ((e->peakAlpha < 0.0f) != additive) {
            parallax_FlushRun();
            additive = e->peakAlpha < 0.0f;
            if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        float alpha = 1.0f;
        if (e->baseAlpha < 1.0f) {
            // Alpha is taken before the clock moves, so the first frame shows the state that the
            // warm-up left. The sway, by contrast, has already been stepped for this frame.
            alpha = parallax_Alpha(e, m);
            parallax_StepFade(e, m);
        }

        const ParallaxPiece *p = &parallaxPieces[e->piece];
        int32_t n = parallax_Place(e, p, m, parallaxAnchor[0], parallaxAnchor[1], camX, camY, copyXY,
                                   PARALLAX_MAX_COPIES);
        // n is at most PARALLAX_MAX_COPIES, half the run's capacity, so the element fits once the
        // run has been emptied.
        if (runQuads + n > PARALLAX_RUN_QUADS) parallax_FlushRun();
        float w = 3.0f * (float)p->srcW, h = 3.0f * (float)p->srcH;
        const float *uv = parallaxPieceUV[e->piece];
        for (int32_t c = 0; c < n; c++) {
            float x = copyXY[c * 2], y = copyXY[c * 2 + 1];
            parallax_Corners(&runXY[runQuads * 8], &runUV[runQuads * 8], x, y, w, h, uv);
            float *k = &runRGBA[runQuads * 16];
            for (int v = 0; v < 4; v++) {
                k[v * 4] = k[v * 4 + 1] = k[v * 4 + 2] = 1.0f;
                k[v * 4 + 3] = alpha;
            }
            runQuads++;
        }
        parallaxCopies += n;
    }
    // Sends the last run, which no change of blending has ended.
    parallax_FlushRun();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void parallax_Draw(int32_t camX, int32_t camY)
{
    parallaxDrawCalls = 0;
    parallaxCopies = 0;
    if (!parallaxTexture) return;
    // Both paths step the motion once per element, so switching sceneTrim between frames does not
    // make the background jump.
    if (sceneTrim) {
        parallax_DrawRuns(camX, camY);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, parallaxTexture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The pointers are set once although the arrays are refilled for each element: glDrawArrays
    // reads client memory during the call, so the next element may overwrite it afterwards.
    glVertexPointer(2, GL_FLOAT, 0, quadXY);
    glTexCoordPointer(2, GL_FLOAT, 0, quadUV);
    for (int32_t i = 0; i < parallaxCount && parallaxElements; i++) {
        const ParallaxElement *e = &parallaxElements[i];
        ParallaxMotion *m = &parallaxMotion[i];
        parallax_StepSway(e, m);
        if (e->peakAlpha < 0.0f) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        float alpha = 1.0f;
        if (e->baseAlpha < 1.0f) {
            alpha = parallax_Alpha(e, m);
            parallax_StepFade(e, m);
        }
        glColor4f(1.0f, 1.0f, 1.0f, alpha);

        const ParallaxPiece *p = &parallaxPieces[e->piece];
        int32_t n = parallax_Place(e, p, m, parallaxAnchor[0], parallaxAnchor[1], camX, camY, copyXY,
                                   PARALLAX_MAX_COPIES);
        float w = 3.0f * (float)p->srcW, h = 3.0f * (float)p->srcH;
        const float *uv = parallaxPieceUV[e->piece];
        for (int32_t c = 0; c < n; c++) {
            float x = copyXY[c * 2], y = copyXY[c * 2 + 1];
            parallax_Corners(&quadXY[c * 8], &quadUV[c * 8], x, y, w, h, uv);
        }
        glDrawArrays(GL_QUADS, 0, 4 * n);
        parallaxDrawCalls++;
        parallaxCopies += n;
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Leaves normal blending and opaque white behind, so the last element's alpha or additive mode
    // does not carry over into what is drawn next.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Needs the GL context while the texture still exists; a second call does no harm. The tables are
// static arrays, so clearing their counts is enough, and with the texture name at 0 selection and
// drawing do nothing until parallax_LoadData runs again.
void parallax_Free()
{
    if (parallaxTexture) glDeleteTextures(1, &parallaxTexture);
    parallaxTexture = 0;
    parallaxElements = nullptr;
    parallaxCount = 0;
    parallaxPieceCount = 0;
    for (int32_t level = 0; level < PARALLAX_LEVELS; level++) {
        parallaxFullCount[level] = 0;
        parallaxSimpleCount[level] = 0;
    }
}
