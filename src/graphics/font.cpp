// font.cpp — the two bitmap fonts and the drawing helpers every screen uses.
#include "graphics/font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/assets.h"
#include "graphics/image.h"
#include "runtime/bytes.h"
#include "runtime/input.h"
#include "runtime/log.h"

// Run state.
Font fonts[FONT_COUNT] = {
    { "Rediziroz24", 0, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, 2.0f },
    { "Rediziroz24B", 0, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, 3.0f },
};
float textWidth = 0.0f, textHeight = 0.0f;
int32_t pulseLevel = 0, pulseStep = PULSE_STEP;

// The largest file the limits allow: an 8-byte header, 256 glyph records of 20 bytes, a 4-byte row
// count and 256 x 256 floats, which comes to 267276 bytes. Raising either limit raises this cap
// with it.
enum { METRICS_MAX_BYTES = 8 + 20 * FONT_MAX_GLYPHS + 4 + 4 * FONT_MAX_KERN_ROWS * FONT_MAX_GLYPHS };

// ---------------------------------------------------------------------------
// Loading

void font_FreeTables(int32_t font)
{
    // The null pointers and zero counts mark the font as having no tables: font_Step,
    // font_MeasureText and font_Draw test glyphRects before indexing. They also make a second call
    // harmless. The texture, name and spacing stay as they are.
    Font *f = &fonts[font];
    free(f->glyphRects);
    free(f->kernRow);
    free(f->advances);
    f->glyphRects = nullptr;
    f->kernRow = nullptr;
    f->advances = nullptr;
    f->glyphCount = 0;
    f->kernRowCount = 0;
    f->lineHeight = 0;
}

static bool font_Malformed(const char *path, const char *why)
{
    char detail[512];
    snprintf(detail, sizeof detail, "Bad font metrics '%s': %s", path, why);
    log_Fatal("FILE Error:", detail);
    // The constant false lets a caller report and fail in one return statement.
    return false;
}

bool font_ParseMetrics(int32_t font, const uint8_t *data, size_t size, const char *path)
{
    // The old tables go first, and the new ones stay in locals until everything has been checked,
    // so a failure at any point leaves the font empty and never half filled.
    font_FreeTables(font);
    ByteReader r = bytes_Reader(data, size);
    int32_t n = 0, lineHeight = 0;
    bytes_ReadI32(&r, &n);
    bytes_ReadI32(&r, &lineHeight);
    if (r.failed) return font_Malformed(path, "short file");
    if (n < 1 || n > FONT_MAX_GLYPHS) return font_Malformed(path, "glyph count out of range");
    // Each glyph record is 20 bytes; refuse before allocating when they cannot all be there.
    if (bytes_Remaining(&r) < (size_t)n * 20 + 4) return font_Malformed(path, "short file");

    GlyphRect *rects = (GlyphRect *)calloc((size_t)n, sizeof(GlyphRect));
    int32_t *rows = (int32_t *)calloc((size_t)n, sizeof(int32_t));
    if (!rects || !rows) {
        free(rects);
        free(rows);
        return font_Malformed(path, "out of memory");
    }
    // A record is four rectangle integers followed by the glyph's kerning row. The rows can't be
    // checked yet, because the row count comes after the last record.
    for (int32_t i = 0; i < n; i++) {
        int32_t v[4];
        for (int k = 0; k < 4; k++) bytes_ReadI32(&r, &v[k]);
        bytes_ReadI32(&r, &rows[i]);
        rects[i] = { (float)v[0], (float)v[1], (float)v[2], (float)v[3] };
    }
    int32_t k = 0;
    bytes_ReadI32(&r, &k);
    const char *fault = nullptr;
    if (r.failed) fault = "short file";
    else if (k < 1 || k > FONT_MAX_KERN_ROWS) fault = "kerning row count out of range";
    else if (bytes_Remaining(&r) < (size_t)k * (size_t)n * 4) fault = "short file";
    // font_Step indexes advances with these rows and makes no check of its own, so one bad row
    // refuses the whole file.
    for (int32_t i = 0; !fault && i < n; i++)
        if (rows[i] < 0 || rows[i] >= k) fault = "kerning row out of range";
    float *adv = fault ? nullptr : (float *)calloc((size_t)k * (size_t)n, sizeof(float));
    if (!fault && !adv) fault = "out of memory";
    if (fault) {
        free(rects);
        free(rows);
        return font_Malformed(path, fault);
    }
    // The size was checked above, so all k x n floats are there. They are stored row by row: the
    // pair (row, b) sits at row * n + b.
    for (size_t i = 0; i < (size_t)k * (size_t)n; i++) bytes_ReadF32(&r, &adv[i]);

    Font *f = &fonts[font];
    f->glyphCount = n;
    f->lineHeight = lineHeight;
    f->glyphRects = rects;
    f->kernRow = rows;
    f->kernRowCount = k;
    f->advances = adv;
    return true;
}

bool font_ReadMetrics(int32_t font, const char *path)
{
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(path, &data, &size, METRICS_MAX_BYTES)) {
        // font_ParseMetrics isn't reached on this path, so tables from an earlier load have to be
        // dropped here.
        font_FreeTables(font);
        char detail[512];
        const char *why = bytes_LoadFailure();
        if (why[0] && strcmp(why, "missing") != 0) snprintf(detail, sizeof detail, "Can't open '%s' (%s)", path, why);
        else snprintf(detail, sizeof detail, "Can't open '%s'", path);
        log_Fatal("FILE Error:", detail);
        return false;
    }
    bool ok = font_ParseMetrics(font, data, size, path);
    bytes_FreeFile(data);
    return ok;
}

void font_Load()
{
    static const char *names[FONT_COUNT] = { "Rediziroz24", "Rediziroz24B" };
    static const float spacings[FONT_COUNT] = { 2.0f, 3.0f };
    for (int32_t i = 0; i < FONT_COUNT; i++) {
        Font *f = &fonts[i];
        snprintf(f->name, sizeof f->name, "%s", names[i]);
        f->spacing = spacings[i];

        char path[64];
        snprintf(path, sizeof path, "Content/Fonts/%s.png", names[i]);
        uint8_t *pixels = nullptr;
        int32_t w = 0, h = 0, uw = 0, uh = 0;
        // A sheet that fails to load ends the whole loop, so the fonts after it aren't loaded
        // either. A metrics failure further down only costs that font its tables.
        if (image_Load(path, &pixels, &w, &h, &uw, &uh) != 0) return;
        // Rows are read tightly packed; OpenGL's default alignment of 4 would skew a sheet whose
        // row length in bytes isn't a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A repeated load would otherwise leak the earlier sheet.
        if (f->texture) glDeleteTextures(1, &f->texture);
        image_Upload(&f->texture, pixels, uw, uh, GL_CLAMP, GL_LINEAR);
        f->width = w;
        f->height = h;
        free(pixels);

        snprintf(path, sizeof path, "Content/Fonts/%s.data", names[i]);
        font_ReadMetrics(i, path);
    }
}

void font_Free()
{
    for (int32_t i = 0; i < FONT_COUNT; i++) {
        if (fonts[i].texture) glDeleteTextures(1, &fonts[i].texture);
        fonts[i].texture = 0;
        font_FreeTables(i);
    }
}

// ---------------------------------------------------------------------------
// Measuring and drawing

void font_BlankUnknown(char *text, int32_t font)
{
    // A font without tables has a count of 0, so the entire string turns into spaces. The cast to
    // uint8_t matters: where char is signed, codes from 128 up would be negative and pass the
    // test.
    int32_t n = fonts[font].glyphCount;
    for (char *p = text; *p; p++)
        if ((int32_t)(uint8_t)*p >= n) *p = ' ';
}

float font_Step(int32_t font, uint8_t a, uint8_t b)
{
    const Font *f = &fonts[font];
    if (!f->glyphRects) return 0.0f;
    // A font of 32 glyphs or fewer has no blank either: what lies past its
    // table steps like a missing glyph.
    if (a >= f->glyphCount || f->glyphRects[a].x < 0.0f) return f->glyphRects[0].w + f->spacing;
    // Before a space the step is the bare glyph width, with neither kerning nor spacing. A bold
    // glyph 20 wide steps 20 here, but 23 before a character past the table.
    if (b == ' ') return f->glyphRects[a].w;
    if (b >= f->glyphCount) return f->glyphRects[a].w + f->spacing;
    // The left glyph picks the row and the right one the column: with 100 glyphs, row 2 and b = 65
    // read advances[265].
    return f->advances[f->kernRow[a] * f->glyphCount + b] + f->spacing;
}

void font_MeasureText(char *text, float scale)
{
    const Font *f = &fonts[FONT_BOLD];
    font_BlankUnknown(text, FONT_BOLD);
    if (!f->glyphRects) {
        textWidth = 0.0f;
        textHeight = scale * (float)f->lineHeight;
        return;
    }
    float w = 0.0f;
    size_t len = strlen(text);
    // Writing i + 1 < len keeps an empty string out of the loop, where len - 1 would wrap round to
    // a huge unsigned value.
    for (size_t i = 0; i + 1 < len; i++) w += font_Step(FONT_BOLD, (uint8_t)text[i], (uint8_t)text[i + 1]);
    // The last glyph has no right neighbour, so it adds its own width without spacing. An empty
    // string measures as wide as glyph 0.
    uint8_t last = len ? (uint8_t)text[len - 1] : 0;
    if (last >= f->glyphCount) last = 0;
    w += f->glyphRects[last].w;
    textWidth = w * scale;
    textHeight = scale * (float)f->lineHeight;
}

// The shared body of the two draws; a negative maxWidth draws the whole string.
static void font_Draw(char *text, int32_t font, float x, float y, GLuint rebind, float r, float g, float b,
                      float a, float scale, float maxWidth)
{
    const Font *f = &fonts[font];
    font_BlankUnknown(text, font);
    // Returning here leaves the OpenGL state untouched, so rebind isn't bound either.
    if (!text[0] || !f->glyphRects) return;

    GLint magFilter = GL_NEAREST, minFilter = GL_NEAREST;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glPushMatrix();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glColor4f(r, g, b, a);
    glBindTexture(GL_TEXTURE_2D, f->texture);

    float pen = x;
    float sw = (float)f->width, sh = (float)f->height;
    for (size_t i = 0; text[i]; i++) {
        uint8_t c = (uint8_t)text[i];
        // A missing glyph is drawn as glyph 0, matching the width font_Step gives it.
        const GlyphRect *gr = c >= f->glyphCount || f->glyphRects[c].x < 0.0f ? &f->glyphRects[0] : &f->glyphRects[c];
        ui_DrawSprite(sw, sh, gr->x, gr->y, gr->w, gr->h, pen, y, gr->w * scale, gr->h * scale);
        if (!text[i + 1]) break;
        // The clipped draw stops once a glyph has been drawn at or past the
        // limit, so a name never ends short of it.
        if (maxWidth >= 0.0f && pen - x >= maxWidth) break;
        // With maxWidth 100 and steps of 30, glyphs land at 0, 30, 60, 90 and 120, and the test
        // above stops after the fifth.
        pen += font_Step(font, c, (uint8_t)text[i + 1]) * scale;
    }

    glBindTexture(GL_TEXTURE_2D, rebind);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glPopMatrix();
}

void font_DrawText(char *text, int32_t font, float x, float y, GLuint rebind, float r, float g, float b,
                   float a, float scale)
{
    if (font < 0 || font >= FONT_COUNT) return;
    font_Draw(text, font, x, y, rebind, r, g, b, a, scale, -1.0f);
}

void font_DrawTextClipped(char *text, float x, float y, float r, float g, float b, float a, float scale,
                          float maxWidth)
{
    // font_Draw takes a negative width as no limit, so it is raised to 0, which draws just the
    // first glyph.
    font_Draw(text, FONT_BOLD, x, y, levelSelectTexture, r, g, b, a, scale, maxWidth < 0.0f ? 0.0f : maxWidth);
}

// ---------------------------------------------------------------------------
// Drawing helpers

void ui_DrawSprite(float sheetWidth, float sheetHeight, float srcX, float srcY, float srcW, float srcH,
                   float x, float y, float w, float h)
{
    // Pixels become texture fractions: a 32-wide cut at x 64 of a 256-wide sheet spans 0.25 to
    // 0.375. The sheet size must not be zero.
    float u0 = srcX / sheetWidth, u1 = (srcX + srcW) / sheetWidth;
    float v0 = srcY / sheetHeight, v1 = (srcY + srcH) / sheetHeight;
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0); glVertex2f(x, y);
    glTexCoord2f(u1, v0); glVertex2f(x + w, y);
    glTexCoord2f(u1, v1); glVertex2f(x + w, y + h);
    glTexCoord2f(u0, v1); glVertex2f(x, y + h);
    glEnd();
}

GLuint ui_BuildSpriteList(float srcX, float srcY, float srcW, float srcH, float sheetWidth, float sheetHeight,
                          GLuint texture, float x, float y)
{
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    // The bind is recorded in the list, so calling the list leaves this texture bound.
    glBindTexture(GL_TEXTURE_2D, texture);
    ui_DrawSprite(sheetWidth, sheetHeight, srcX, srcY, srcW, srcH, x, y, srcW, srcH);
    glEndList();
    return list;
}

void ui_DrawListAt(float x, float y, GLuint list)
{
    glPushMatrix();
    // The offset adds to the position compiled into the list: one built at (10, 20) and drawn at
    // (100, 50) appears at (110, 70).
    glTranslatef(x, y, 0.0f);
    glCallList(list);
    glPopMatrix();
}

float ui_PulseAdvance()
{
    // A full cycle takes 58 calls: 28 steps each way, plus one at each end that only clamps and
    // turns round.
    pulseLevel += pulseStep;
    if (pulseLevel > PULSE_MAX) {
        pulseLevel = PULSE_MAX;
        pulseStep = -PULSE_STEP;
    } else if (pulseLevel < PULSE_MIN) {
        pulseLevel = PULSE_MIN;
        pulseStep = PULSE_STEP;
    }
    float alpha = (float)pulseLevel / 255.0f;
    // The level deliberately runs beyond 0..255, so clamping holds the highlight fully lit for 34
    // calls of a cycle and dark for 10.
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    return alpha;
}

void ui_DrawPulsing(float x, float y, GLuint list)
{
    // Each call advances the shared pulse, so drawing two pulsing items per frame doubles its
    // speed.
    float alpha = ui_PulseAdvance();
    glColor4f(alpha, alpha, alpha, alpha);
    ui_DrawListAt(x, y, list);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void ui_DrawButtonGlyph(int32_t n, float x, float y)
{
    if (n < 0 || n > 2 || padKind < 0 || padKind >= PAD_KINDS) return;
    // The lists are grouped by device, three to each: glyph 2 of kind 1 is entry 5.
    ui_DrawListAt(x, y, buttonGlyphLists[3 * padKind + n]);
}
