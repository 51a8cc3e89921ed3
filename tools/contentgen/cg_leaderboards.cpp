// cg_leaderboards.cpp — the leaderboards screen's art: its page on the
// global sheet, and on the level-select sheet the page's top and bottom
// strips, the row bands, the cursor bar, the marks and arrows, the filter
// captions, the watch hint, the loading and no-connection panels, the
// column headings and a title per level. The screen draws the rows' text
// itself; each piece leaves room where sheets.h and the screen put text and
// glyphs over it.
#include <cstdio>
#include <cstring>

#include "cg_image.h"
#include "cg_text.h"
#include "contentgen.h"
#include "frontend/sheets.h"

static const CgColor boardInk    = { 0.102f, 0.075f, 0.063f, 1.0f };
static const CgColor boardFaded  = { 0.369f, 0.310f, 0.239f, 1.0f };
static const CgColor boardLight  = { 0.890f, 0.827f, 0.682f, 1.0f };
static const CgColor boardDark   = { 0.690f, 0.573f, 0.400f, 1.0f };
static const CgColor boardBurnt  = { 0.231f, 0.137f, 0.078f, 1.0f };

static void cg_BoardFrame(CgCanvas *c, float x0, float y0, float x1, float y1, float w, CgColor col)
{
    cg_Line(c, x0, y0, x1, y0, w, col);
    cg_Line(c, x1, y0, x1, y1, w, col);
    cg_Line(c, x1, y1, x0, y1, w, col);
    cg_Line(c, x0, y1, x0, y0, w, col);
}

// The open book: a dark binding, two parchment pages meeting at the fold,
// and a faint ruled frame around each column.
static void cg_BoardPagePaint(CgCanvas *c)
{
    cg_Clear(c, cgInk);
    const float x0 = 18, y0 = 10, x1 = 1262, y1 = 710;
    for (int y = (int)y0; y < (int)y1; y++) {
        for (int x = (int)x0; x < (int)x1; x++) {
            float *p = cg_Pixel(c, x, y);
            if (!p) continue;
            float stain = cg_Fbm((float)x * 0.005f, (float)y * 0.005f, 3, 611u);
            float grain = cg_HashF(x, y, 612u) * 0.04f - 0.02f;
            CgColor col = cg_Mix(boardLight, boardDark, cg_Clamp(stain * 0.9f - 0.2f, 0.0f, 1.0f));
            float d = (float)x - x0;
            if (x1 - 1 - (float)x < d) d = x1 - 1 - (float)x;
            if ((float)y - y0 < d) d = (float)y - y0;
            if (y1 - 1 - (float)y < d) d = y1 - 1 - (float)y;
            float ragged = d + (cg_Noise((float)x * 0.05f, (float)y * 0.05f, 613u) - 0.5f) * 14.0f;
            col = cg_Mix(col, boardBurnt, cg_Smooth(26.0f, 0.0f, ragged) * 0.85f);
            // The fold darkens the paper towards the middle, below the title.
            float fold = (float)x - 640.0f;
            if (fold < 0.0f) fold = -fold;
            col = cg_Mix(col, boardBurnt, cg_Smooth(40.0f, 0.0f, fold) * 0.35f * cg_Smooth(100.0f, 180.0f, (float)y));
            p[0] = col.r + grain;
            p[1] = col.g + grain;
            p[2] = col.b + grain;
            p[3] = 1.0f;
        }
    }
    cg_Line(c, 640, 180, 640, y1 - 6, 1.5f, cg_WithAlpha(boardInk, 0.6f));
    for (int side = 0; side < 2; side++) {
        float bx = 50.0f + 640.0f * (float)side;
        // Rows run from y 183 to 663: the frame's edges lie under the strips.
        cg_BoardFrame(c, bx, 180, bx + 541, 667, 1.2f, cg_WithAlpha(boardFaded, 0.55f));
        cg_BoardFrame(c, bx + 4, 184, bx + 537, 665, 0.6f, cg_WithAlpha(boardFaded, 0.35f));
    }
}

// A copy of rows y..y + h of the painting.
static bool cg_BoardCut(const CgCanvas *page, CgCanvas *out, int y, int h)
{
    if (!cg_CanvasInit(out, page->w, h)) return false;
    memcpy(out->px, page->px + (size_t)y * (size_t)page->w * 4, (size_t)page->w * (size_t)h * 4 * sizeof(float));
    return true;
}

bool cg_LeaderboardPage(CgCanvas *globalSheet)
{
    CgCanvas page;
    if (!cg_CanvasInit(&page, 1280, 720)) return false;
    cg_BoardPagePaint(&page);
    cg_Blit(globalSheet, &page, (int)GlobalSheet::boardPage.x, (int)GlobalSheet::boardPage.y);
    cg_CanvasFree(&page);
    return true;
}

// A dark rounded panel with a bone border.
static void cg_BoardPanel(CgCanvas *c, float w, float h, float alpha)
{
    const float r = 10.0f;
    CgColor ink = cg_WithAlpha(cgInk, alpha);
    for (int y = 0; y < (int)h; y++) {
        for (int x = 0; x < (int)w; x++) {
            // Distance outside the rectangle inset by r, then the corner's coverage.
            float px = (float)x + 0.5f, py = (float)y + 0.5f;
            float dx = px < r ? r - px : (px > w - r ? px - (w - r) : 0.0f);
            float dy = py < r ? r - py : (py > h - r ? py - (h - r) : 0.0f);
            float d2 = dx * dx + dy * dy;
            float cover = d2 <= (r - 1.0f) * (r - 1.0f) ? 1.0f : (d2 >= r * r ? 0.0f : 0.5f);
            if (cover > 0.0f) cg_Plot(c, x, y, ink, cover);
        }
    }
    cg_BoardFrame(c, 5, 5, w - 5, h - 5, 1.0f, cg_WithAlpha(cgBone, 0.5f));
}

// A size at which text fits a width.
static float cg_BoardFit(const char *text, float px, int face, float width)
{
    float w = cg_TextWidth(text, px, face);
    return w > width ? px * width / w : px;
}

struct BoardPiece {
    CgCanvas c;
    bool ok;
};

static BoardPiece cg_BoardPieceNew(SheetRect r)
{
    BoardPiece p;
    p.ok = cg_CanvasInit(&p.c, (int)r.w, (int)r.h);
    return p;
}

static void cg_BoardPieceTo(CgCanvas *sheet, BoardPiece *p, SheetRect r)
{
    if (p->ok) cg_Blit(sheet, &p->c, (int)r.x, (int)r.y);
    cg_CanvasFree(&p->c);
}

bool cg_LeaderboardPieces(CgCanvas *s, const char *const titles[17])
{
    using namespace SelectSheet;
    CgCanvas page;
    if (!cg_CanvasInit(&page, 1280, 720)) return false;
    cg_BoardPagePaint(&page);
    CgCanvas strip;
    if (cg_BoardCut(&page, &strip, 0, (int)boardTopStrip.h)) {
        cg_Blit(s, &strip, (int)boardTopStrip.x, (int)boardTopStrip.y);
        cg_CanvasFree(&strip);
    }
    if (cg_BoardCut(&page, &strip, 720 - (int)boardBottomStrip.h, (int)boardBottomStrip.h)) {
        cg_Blit(s, &strip, (int)boardBottomStrip.x, (int)boardBottomStrip.y);
        cg_CanvasFree(&strip);
    }
    cg_CanvasFree(&page);

    // Row bands: the player's own in crimson, the others alternating faintly.
    for (int b = 0; b < 3; b++) {
        SheetRect r = { BOARD_BAND_X, BOARD_BAND_Y0 + BOARD_BAND_PITCH * (float)b, BOARD_BAND_W, BOARD_BAND_H };
        BoardPiece p = cg_BoardPieceNew(r);
        if (p.ok) {
            if (b == 0) {
                cg_FillRect(&p.c, 2, 1, r.w - 2, r.h - 1, cg_WithAlpha(cgCrimson, 0.28f));
                cg_FillRect(&p.c, 2, 1, 6, r.h - 1, cg_WithAlpha(cgBlood, 0.9f));
            } else {
                cg_FillRect(&p.c, 2, 1, r.w - 2, r.h - 1, cg_WithAlpha(boardInk, b == 1 ? 0.05f : 0.12f));
            }
            cg_Line(&p.c, 4, r.h - 1, r.w - 4, r.h - 1, 0.6f, cg_WithAlpha(boardFaded, 0.35f));
        }
        cg_BoardPieceTo(s, &p, r);
    }
    // The cursor: a crimson frame around the row, open below it.
    BoardPiece cur = cg_BoardPieceNew(boardCursor);
    if (cur.ok) {
        cg_BoardFrame(&cur.c, 1.5f, 1.5f, boardCursor.w - 1.5f, 27.5f, 2.2f, cgCrimson);
        float tri[] = { 6, 8, 16, 14.5f, 6, 21 };
        cg_Polygon(&cur.c, tri, 3, cgCrimson);
    }
    cg_BoardPieceTo(s, &cur, boardCursor);
    BoardPiece mark = cg_BoardPieceNew(boardReplayMark);
    if (mark.ok) {
        cg_Disc(&mark.c, 8.5f, 8, 7.5f, boardInk);
        float tri[] = { 6, 4, 13, 8, 6, 12 };
        cg_Polygon(&mark.c, tri, 3, cgBone);
    }
    cg_BoardPieceTo(s, &mark, boardReplayMark);
    BoardPiece dot = cg_BoardPieceNew(boardDot);
    if (dot.ok) cg_Disc(&dot.c, 4, 4, 3.5f, cgCrimson);
    cg_BoardPieceTo(s, &dot, boardDot);
    for (int d = 0; d < 2; d++) {
        SheetRect r = d == 0 ? boardArrowUp : boardArrowDown;
        BoardPiece p = cg_BoardPieceNew(r);
        if (p.ok) {
            float up[] = { 53, 4, 80, 27, 26, 27 };
            float down[] = { 53, 27, 80, 4, 26, 4 };
            cg_Polygon(&p.c, d == 0 ? up : down, 3, cgCrimson);
        }
        cg_BoardPieceTo(s, &p, r);
    }
    // The watch hint: the game puts the confirm glyph at its left; the
    // columns cover its outer 15 units on each side.
    BoardPiece hint = cg_BoardPieceNew(boardHint);
    if (hint.ok) {
        cg_BoardPanel(&hint.c, boardHint.w, boardHint.h, 0.88f);
        float px = cg_BoardFit("Watch", 17, CG_BOLD, 46);
        cg_Text(&hint.c, "Watch", 79, 32, px, CG_BOLD, cgBone);
        cg_Text(&hint.c, "the run", 79, 52, cg_BoardFit("the run", 15, CG_REGULAR, 46), CG_REGULAR, cgBone);
    }
    cg_BoardPieceTo(s, &hint, boardHint);

    static const char *const filters[3] = { "All dreamers", "Friends", "Around you" };
    for (int f = 0; f < 3; f++) {
        SheetRect r = { BOARD_FILTER_X, BOARD_FILTER_Y0 + BOARD_FILTER_PITCH * (float)f, BOARD_FILTER_W, BOARD_FILTER_H };
        BoardPiece p = cg_BoardPieceNew(r);
        if (p.ok) {
            cg_BoardPanel(&p.c, r.w, r.h, 0.9f);
            float px = cg_BoardFit(filters[f], 28, CG_BOLD, r.w - 100);
            cg_TextCentred(&p.c, filters[f], 80 + (r.w - 90) * 0.5f, 39, px, CG_BOLD, cgBone);
        }
        cg_BoardPieceTo(s, &p, r);
    }
    // Loading: the game draws up to three dots after the words, at 334..362.
    BoardPiece load = cg_BoardPieceNew(SelectSheet::boardLoading);
    if (load.ok) {
        cg_BoardPanel(&load.c, boardLoading.w, boardLoading.h, 0.94f);
        const char *text = "Reading the boards";
        float px = cg_BoardFit(text, 30, CG_BOLD, 300);
        cg_Text(&load.c, text, 326 - cg_TextWidth(text, px, CG_BOLD), 86, px, CG_BOLD, cgBone);
        cg_TextCentred(&load.c, "Press back to leave", boardLoading.w * 0.5f, 126, 18, CG_REGULAR,
                       cg_Mix(cgBone, cgParchment, 0.5f));
    }
    cg_BoardPieceTo(s, &load, SelectSheet::boardLoading);
    BoardPiece off = cg_BoardPieceNew(boardOffline);
    if (off.ok) {
        cg_BoardPanel(&off.c, boardOffline.w, boardOffline.h, 0.94f);
        cg_TextCentred(&off.c, "No connection", boardOffline.w * 0.5f, 66, 36, CG_BOLD, cgCrimson);
        const char *line = "The online boards cannot be reached.";
        cg_TextCentred(&off.c, line, boardOffline.w * 0.5f, 102, cg_BoardFit(line, 21, CG_REGULAR, 440), CG_REGULAR, cgBone);
        cg_TextCentred(&off.c, "Press back to leave", boardOffline.w * 0.5f, 132, 18, CG_REGULAR,
                       cg_Mix(cgBone, cgParchment, 0.5f));
    }
    cg_BoardPieceTo(s, &off, boardOffline);

    static const char *const headings[2] = { "High Scores", "Best Times" };
    for (int h = 0; h < 2; h++) {
        SheetRect r = boardHeadings[h];
        BoardPiece p = cg_BoardPieceNew(r);
        if (p.ok) {
            float w = cg_TextWidth(headings[h], 32, CG_BOLD);
            float x = h == 0 ? 4.0f : r.w - 4.0f - w;
            cg_Text(&p.c, headings[h], x, 32, 32, CG_BOLD, cgBlood);
            cg_Line(&p.c, x, 40, x + w, 40, 1.2f, boardFaded);
        }
        cg_BoardPieceTo(s, &p, r);
    }
    for (int l = 1; l <= 16; l++) {
        SheetRect r = { BOARD_TITLE_X0 + BOARD_TITLE_PITCH_X * (float)((l - 1) / 8),
                        BOARD_TITLE_Y0 + BOARD_TITLE_PITCH_Y * (float)((l - 1) % 8), BOARD_TITLE_W, BOARD_TITLE_H };
        BoardPiece p = cg_BoardPieceNew(r);
        if (p.ok) {
            const char *title = titles[l] ? titles[l] : "";
            float px = cg_BoardFit(title, 46, CG_BOLD, r.w - 120);
            float w = cg_TextWidth(title, px, CG_BOLD);
            cg_TextCentred(&p.c, title, r.w * 0.5f, 52, px, CG_BOLD, boardInk);
            // A flourish either side of the title.
            cg_Line(&p.c, r.w * 0.5f - w * 0.5f - 50, 38, r.w * 0.5f - w * 0.5f - 12, 38, 1.4f, cgBlood);
            cg_Line(&p.c, r.w * 0.5f + w * 0.5f + 12, 38, r.w * 0.5f + w * 0.5f + 50, 38, 1.4f, cgBlood);
        }
        cg_BoardPieceTo(s, &p, r);
    }
    return true;
}
