// parallax.h — the background behind every level: elements cut from the
// level's background picture, moved against the camera by their own
// factors, swaying or drifting, repeated across the screen and fading in
// and out, drawn as the first layer of every scene frame.
#pragma once
#include <cstddef>
#include <cstdint>

struct ByteWriter;

enum {
    PARALLAX_LEVELS = 17,          // tables of levels 0 (tutorial) to 16
    PARALLAX_MAX_PIECES = 1024,    // atlas entries
    PARALLAX_MAX_ELEMENTS = 256,   // elements of one level's table
    PARALLAX_MIN_WRAP = 32,        // shortest repeat period kept, in screen pixels
    PARALLAX_MAX_WARMUP = 36000,   // warm-up frames kept (ten minutes of motion)
    PARALLAX_MAX_FADE = 1000000,   // longest fade phase kept, in frames
    PARALLAX_MAX_COPIES = 2048,    // positions one element may draw per frame
    PARALLAX_MAX_SIDE = 4096,      // widest or tallest piece, in picture pixels
};

// One rectangle of the level picture, shared by every level (the atlas).
struct ParallaxPiece {
    int32_t placeX, placeY;        // screen-pixel offset added to every element showing it
    int32_t srcX, srcY, srcW, srcH; // picture pixels; drawn at 3 x the size
};

// One element of a level's table, in the file's field order.
struct ParallaxElement {
    int32_t piece;
    int32_t offsetX, offsetY;      // screen pixels
    int32_t wrapX, wrapY;          // repeat periods; below 1 the screen's size
    float   factorX, factorY;      // share of the camera's movement
    float   swayRateX, swayRateY;  // sway cycles per frame; 0 a steady drift
    uint8_t repeatUp, repeatDown, repeatLeft, repeatRight;
    float   swayX, swayY;          // sway amplitude, or drift per frame (world units)
    int32_t warmUp;                // motion frames run before the first draw
    float   baseAlpha;             // alpha between fades; 1 or more: no fade cycle
    float   peakAlpha;             // top of the fade; negative: additive with its magnitude
    int32_t fadeIn, hold, fadeOut, wait;
};

// Run-time state of one element of the current level.
struct ParallaxMotion {
    float   phaseX, phaseY;        // sway phases 0..1
    float   shiftX, shiftY;        // sway or drift offsets, screen pixels, in (-period, 0]
    int32_t fadeClock;             // frames into the fade cycle
};

// Run state: the tables read at start-up.
extern ParallaxPiece   parallaxPieces[PARALLAX_MAX_PIECES];
extern int32_t         parallaxPieceCount;
extern ParallaxElement parallaxFull[PARALLAX_LEVELS][PARALLAX_MAX_ELEMENTS];   // "parallaxData%d.bin"
extern int32_t         parallaxFullCount[PARALLAX_LEVELS];
extern ParallaxElement parallaxSimple[PARALLAX_LEVELS][PARALLAX_MAX_ELEMENTS]; // "parallaxSimpleData%d.bin" (1..16)
extern int32_t         parallaxSimpleCount[PARALLAX_LEVELS];
extern unsigned int    parallaxTexture;   // the current level's picture

// Level state: the selected elements and their motion.
extern const ParallaxElement *parallaxElements;   // the chosen set's table of the level
extern int32_t         parallaxCount;
extern ParallaxMotion  parallaxMotion[PARALLAX_MAX_ELEMENTS];
extern float           parallaxPieceUV[PARALLAX_MAX_PIECES][4];  // u-left, v-top, u-right, v-bottom

// Test seam: counts the draw calls and copies of the last parallax_Draw.
extern int32_t parallaxDrawCalls, parallaxCopies;

void parallax_LoadData();              // start-up: makes the texture, reads the atlas and every table
void parallax_SetLevel(int32_t level); // level start and a PARALLAX_FLAG change: picture, selection, warm-up
void parallax_Draw(int32_t camX, int32_t camY);  // once per drawn frame, the scene's first layer
void parallax_Free();                  // shutdown

// Parsers, one bounded reader each. False, with a fatal line naming path,
// for a file whose counts or length do not fit; elements with a piece
// outside the atlas or numbers out of range are dropped, and periods and
// lengths out of range clamped, with one line naming path.
bool parallax_ParseAtlas(const uint8_t *data, size_t size, const char *path);
bool parallax_ParseTable(const uint8_t *data, size_t size, const char *path,
                         ParallaxElement *out, int32_t *count);
// Writers of the same layouts (content generator, test fixtures).
void parallax_WriteAtlas(ByteWriter *w, const ParallaxPiece *pieces, int32_t count);
void parallax_WriteTable(ByteWriter *w, const ParallaxElement *elements, int32_t count);

// Pure pieces of the drawing (exposed for tests).
void  parallax_StepSway(const ParallaxElement *e, ParallaxMotion *m);    // motion steps 1 and 2
void  parallax_StepFade(const ParallaxElement *e, ParallaxMotion *m);    // motion step 3
float parallax_Alpha(const ParallaxElement *e, const ParallaxMotion *m); // this frame's alpha (before the step)
// Every position the element is drawn at this frame, in drawing order (the
// element itself first), as x, y pairs; returns their number.
int32_t parallax_Place(const ParallaxElement *e, const ParallaxPiece *p, const ParallaxMotion *m,
                       float anchorX, float anchorY, int32_t camX, int32_t camY, float *xy, int32_t max);
