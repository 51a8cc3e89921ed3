// font.h — the two bitmap fonts every text on screen is drawn from, and the
// small drawing helpers that the screens and the heads-up display share: a
// quad cut from a sheet, the same compiled into a display list, a list drawn
// at a point, the pulsing highlight of the selected menu item and the button
// glyph of the current input device. All in 1280 x 720 screen units, y down.
//
// The draw and measure calls blank every character the font has no glyph
// for in the caller's buffer, so they take writable text only.
#pragma once
#include <cstddef>
#include <cstdint>

#include <GL/glew.h>

enum {
    FONT_REGULAR = 0,
    FONT_BOLD    = 1,
    FONT_COUNT   = 2,
    FONT_MAX_GLYPHS = 256,     // characters are bytes; a larger count in a file is refused
    FONT_MAX_KERN_ROWS = 256,
    PULSE_MAX = 768,           // the pulse level's bounds; fully lit from 255 up, dark below 0
    PULSE_MIN = -128,
    PULSE_STEP = 32,
};

// One glyph's rectangle in its sheet, pixels; x < 0 marks a missing glyph.
struct GlyphRect { float x, y, w, h; };

struct Font {
    char       name[256];     // file name without extension
    GLuint     texture;       // glyph sheet
    int32_t    width, height; // sheet size in the file
    int32_t    glyphCount;    // N: glyph index = character code 0..N-1
    int32_t    lineHeight;    // sheet pixels
    GlyphRect *glyphRects;    // N
    int32_t   *kernRow;       // N: advance-table row of a glyph on the left of a pair
    int32_t    kernRowCount;  // K
    float     *advances;      // K x N: left edge to the next glyph's left edge, before the spacing
    float      spacing;       // added to each advance: 2 regular, 3 bold
};

// Run state.
extern Font fonts[FONT_COUNT];
// Results of font_MeasureText, read right after the call.
extern float textWidth, textHeight;
// The shared pulse of highlighted menu items.
extern int32_t pulseLevel, pulseStep;

void font_Load();    // both sheets and metrics files; a missing file is fatal
void font_Free();    // textures and tables of both fonts

// Reads "Content/Fonts/<name>.data" into fonts[font]'s tables. A missing
// file is the fatal "FILE Error:" line; a malformed one (a count or kerning
// row out of range, a short file) a fatal line naming it; either way the
// font keeps no tables and draws nothing.
bool font_ReadMetrics(int32_t font, const char *path);
// The tables from a metrics file's bytes (the reader behind font_ReadMetrics).
bool font_ParseMetrics(int32_t font, const uint8_t *data, size_t size, const char *path);
void font_FreeTables(int32_t font);

// Draws text on one line with its first glyph's top-left at (x, y), then
// binds rebind with white colour.
void font_DrawText(char *text, int32_t font, float x, float y, GLuint rebind, float r, float g, float b,
                   float a, float scale);
// Sets textWidth and textHeight for text in the bold font.
void font_MeasureText(char *text, float scale);
// The bold font until the pen has passed maxWidth from x (the first glyph
// at or past it is the last drawn); binds levelSelectTexture afterwards.
void font_DrawTextClipped(char *text, float x, float y, float r, float g, float b, float a, float scale,
                          float maxWidth);
// Blanks, in place, every character at or past the font's glyph count.
void font_BlankUnknown(char *text, int32_t font);
// The unscaled pen step from character a to its right neighbour b.
float font_Step(int32_t font, uint8_t a, uint8_t b);

void   ui_DrawSprite(float sheetWidth, float sheetHeight, float srcX, float srcY, float srcW, float srcH,
                     float x, float y, float w, float h);   // one quad with the bound texture
GLuint ui_BuildSpriteList(float srcX, float srcY, float srcW, float srcH, float sheetWidth,
                          float sheetHeight, GLuint texture, float x, float y);   // the quad at its own size
void   ui_DrawListAt(float x, float y, GLuint list);
void   ui_DrawPulsing(float x, float y, GLuint list);      // the list in the pulse colour
void   ui_DrawButtonGlyph(int32_t n, float x, float y);    // glyph n 0..2 of the current padKind
float  ui_PulseAdvance();    // one pulse step; the alpha it gives, 0..1
