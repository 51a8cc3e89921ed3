// cg_fonts.cpp — the game's two bitmap fonts, rasterised from the free
// EB Garamond faces through FreeType, and the text helper the other picture
// groups draw their captions with.
//
// A font is a glyph sheet (white glyphs whose alpha is the coverage, so the
// game tints them with its colour) and a metrics file: per character code
// its rectangle in the sheet and its advance-table row, then one row of
// advances per glyph, each the pen's travel to the next glyph in pixels.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>

#include "cg_image.h"
#include "cg_text.h"
#include "contentgen.h"
#include "runtime/bytes.h"

static FT_Library ftLibrary = nullptr;
static FT_Face    ftFaces[2] = { nullptr, nullptr };
static const char *const faceFiles[2] = { QG_FONT_DIR "/EBGaramond12-Regular.otf", QG_FONT_DIR "/EBGaramond12-Bold.otf" };

bool cg_TextInit()
{
    if (ftFaces[0] && ftFaces[1]) return true;
    if (!ftLibrary && FT_Init_FreeType(&ftLibrary) != 0) {
        fprintf(stderr, "contentgen: FreeType did not start\n");
        return false;
    }
    for (int i = 0; i < 2; i++) {
        if (ftFaces[i]) continue;
        if (FT_New_Face(ftLibrary, faceFiles[i], 0, &ftFaces[i]) != 0) {
            fprintf(stderr, "contentgen: cannot open the font %s\n", faceFiles[i]);
            ftFaces[i] = nullptr;
            return false;
        }
    }
    return true;
}

void cg_TextDone()
{
    for (int i = 0; i < 2; i++) {
        if (ftFaces[i]) FT_Done_Face(ftFaces[i]);
        ftFaces[i] = nullptr;
    }
    if (ftLibrary) FT_Done_FreeType(ftLibrary);
    ftLibrary = nullptr;
}

static FT_Face cg_Face(int face, float px)
{
    FT_Face f = ftFaces[face == CG_BOLD ? 1 : 0];
    if (!f) return nullptr;
    FT_Set_Char_Size(f, 0, (FT_F26Dot6)(px * 64.0f + 0.5f), 72, 72);
    return f;
}

static float cg_Kern(FT_Face f, unsigned left, unsigned right)
{
    if (!FT_HAS_KERNING(f)) return 0.0f;
    FT_Vector k;
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT, &k) != 0)
        return 0.0f;
    return (float)k.x / 64.0f;
}

float cg_TextWidth(const char *text, float px, int face)
{
    FT_Face f = cg_Face(face, px);
    if (!f) return 0.0f;
    float w = 0.0f;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (FT_Load_Char(f, *p, FT_LOAD_DEFAULT) != 0) continue;
        w += (float)f->glyph->advance.x / 64.0f;
        if (p[1]) w += cg_Kern(f, p[0], p[1]);
    }
    return w;
}

void cg_Text(CgCanvas *c, const char *text, float x, float y, float px, int face, CgColor col)
{
    FT_Face f = cg_Face(face, px);
    if (!f) return;
    float pen = x;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (FT_Load_Char(f, *p, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = f->glyph;
        int ox = (int)(pen + 0.5f) + g->bitmap_left;
        int oy = (int)(y + 0.5f) - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; row++)
            for (unsigned col2 = 0; col2 < g->bitmap.width; col2++) {
                unsigned char v = g->bitmap.buffer[row * (unsigned)g->bitmap.pitch + col2];
                if (v) cg_Plot(c, ox + (int)col2, oy + (int)row, col, (float)v / 255.0f);
            }
        pen += (float)g->advance.x / 64.0f;
        if (p[1]) pen += cg_Kern(f, p[0], p[1]);
    }
}

void cg_TextCentred(CgCanvas *c, const char *text, float cx, float y, float px, int face, CgColor col)
{
    cg_Text(c, text, cx - cg_TextWidth(text, px, face) * 0.5f, y, px, face, col);
}

void cg_TextInBox(CgCanvas *c, const char *text, float x, float y, float w, float h, float px, int face, CgColor col)
{
    // Capitals of EB Garamond stand about 0.65 of the size above the baseline.
    float base = y + h * 0.5f + px * 0.65f * 0.5f;
    cg_TextCentred(c, text, x + w * 0.5f, base, px, face, col);
}

// ---- the bitmap fonts --------------------------------------------------------

enum { GLYPHS = 128, SHEET_W = 512, PAD = 2 };

// One font: sheet and metrics, rasterised at px. Codes 1..31 and 127 have no
// picture; code 0 is a blank as wide as a space, drawn for missing glyphs.
static bool cg_BitmapFont(const char *name, int face, float px, float spacing)
{
    FT_Face f = cg_Face(face, px);
    if (!f) return false;
    int ascent = (int)(f->size->metrics.ascender >> 6);
    int lineHeight = ascent - (int)(f->size->metrics.descender >> 6);

    int rectX[GLYPHS], rectY[GLYPHS], rectW[GLYPHS];
    float advance[GLYPHS];
    FT_Load_Char(f, ' ', FT_LOAD_DEFAULT);
    float spaceAdvance = (float)f->glyph->advance.x / 64.0f;
    // First pass: cell sizes and the packing.
    int penX = PAD, penY = PAD;
    for (int ch = 0; ch < GLYPHS; ch++) {
        advance[ch] = 0.0f;
        rectX[ch] = -1;
        rectY[ch] = -1;
        rectW[ch] = 0;
        bool blank = ch == 0 || ch == ' ';
        if (!blank && (ch < 32 || ch == 127)) continue;
        int w;
        if (blank) {
            advance[ch] = spaceAdvance;
            w = (int)(spaceAdvance + 0.5f);
        } else {
            if (FT_Load_Char(f, (FT_ULong)ch, FT_LOAD_DEFAULT) != 0) continue;
            advance[ch] = (float)f->glyph->advance.x / 64.0f;
            int right = (int)(f->glyph->metrics.horiBearingX >> 6) + (int)((f->glyph->metrics.width + 63) >> 6);
            w = (int)(advance[ch] + 0.5f);
            if (right + 1 > w) w = right + 1;
        }
        if (w < 1) w = 1;
        if (penX + w + PAD > SHEET_W) {
            penX = PAD;
            penY += lineHeight + PAD;
        }
        rectX[ch] = penX;
        rectY[ch] = penY;
        rectW[ch] = w;
        penX += w + PAD;
    }
    int sheetH = penY + lineHeight + PAD;

    CgCanvas sheet;
    if (!cg_CanvasInit(&sheet, SHEET_W, sheetH)) return false;
    const CgColor white = { 1.0f, 1.0f, 1.0f, 1.0f };
    for (int ch = 33; ch < 127; ch++) {
        if (rectX[ch] < 0 || FT_Load_Char(f, (FT_ULong)ch, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = f->glyph;
        int left = g->bitmap_left < 0 ? 0 : g->bitmap_left;
        int ox = rectX[ch] + left, oy = rectY[ch] + ascent - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; row++)
            for (unsigned col = 0; col < g->bitmap.width; col++) {
                int x = ox + (int)col, y = oy + (int)row;
                // Keep each glyph inside its own cell.
                if (x >= rectX[ch] + rectW[ch] || y < rectY[ch] || y >= rectY[ch] + lineHeight) continue;
                unsigned char v = g->bitmap.buffer[row * (unsigned)g->bitmap.pitch + col];
                float *p = cg_Pixel(&sheet, x, y);
                if (p && v) {
                    p[0] = p[1] = p[2] = 1.0f;
                    p[3] = (float)v / 255.0f;
                }
            }
    }
    // Transparent cells keep a white colour so linear filtering fades to white.
    for (int i = 0; i < sheet.w * sheet.h; i++)
        if (sheet.px[i * 4 + 3] == 0.0f) sheet.px[i * 4] = sheet.px[i * 4 + 1] = sheet.px[i * 4 + 2] = white.r;

    char path[128];
    snprintf(path, sizeof path, "Content/Fonts/%s.png", name);
    bool ok = cg_SavePng(path, &sheet);
    cg_CanvasFree(&sheet);

    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, GLYPHS);
    bytes_WriteI32(&w, lineHeight);
    for (int ch = 0; ch < GLYPHS; ch++) {
        bool has = rectX[ch] >= 0;
        bytes_WriteI32(&w, rectX[ch]);
        bytes_WriteI32(&w, rectY[ch]);
        bytes_WriteI32(&w, has ? rectW[ch] : 0);
        bytes_WriteI32(&w, has ? lineHeight : 0);
        bytes_WriteI32(&w, ch);   // every glyph has its own row of pair advances
    }
    bytes_WriteI32(&w, GLYPHS);
    for (int a = 0; a < GLYPHS; a++)
        for (int b = 0; b < GLYPHS; b++) {
            float kern = rectX[a] >= 0 && a >= 33 && b >= 33 && b < 127 ? cg_Kern(f, (unsigned)a, (unsigned)b) : 0.0f;
            // The game adds its spacing to every pair; the table leaves room
            // for it, so words keep the face's own rhythm.
            bytes_WriteF32(&w, advance[a] + kern - spacing);
        }
    snprintf(path, sizeof path, "Content/Fonts/%s.data", name);
    ok = ok && !w.failed && cg_WriteFile(path, w.data, w.size);
    bytes_WriterFree(&w);
    return ok;
}

bool cg_Fonts()
{
    if (!cg_TextInit()) return false;
    return cg_BitmapFont("Rediziroz24", CG_REGULAR, 30.0f, 2.0f) && cg_BitmapFont("Rediziroz24B", CG_BOLD, 30.0f, 3.0f);
}
