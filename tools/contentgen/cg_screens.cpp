// cg_screens.cpp — the front end's art: the global sheet (button glyphs,
// markers, pause panels, prompts), the main menu, level select, options and
// extras sheets, the help pages, the results banners and rank pictures, the
// credits and novice-end pictures and the intro card of every level.
//
// The look is a dark storybook: aged parchment pages in a black binding,
// ink drawings of moonlit graveyards, captions in the game's own faces, and
// crimson for whatever is selected. Every piece is painted on its own small
// canvas and blitted to the rectangle sheets.h gives it, so nothing bleeds
// into a neighbour.
#include <cstdio>
#include <cstring>

#include "cg_gallery.h"
#include "cg_image.h"
#include "cg_text.h"
#include "contentgen.h"
#include "frontend/sheets.h"

// ---- palette of the pages ----------------------------------------------------

static const CgColor inkText   = { 0.180f, 0.169f, 0.137f, 1.0f };   // the game's record colour
// The strongest of the three page inks, used for titles, borders and frames. inkText is for
// captions and labels, and inkFaded for secondary lines and for main menu items that are not
// selected.
static const CgColor inkDeep   = { 0.102f, 0.075f, 0.063f, 1.0f };
static const CgColor inkFaded  = { 0.369f, 0.310f, 0.239f, 1.0f };
// pageLight and pageDark are the two ends that cg_Parchment mixes between for its stains. They
// also colour the painted books and envelopes, so a change here shows well beyond the page
// backgrounds.
static const CgColor pageLight = { 0.890f, 0.827f, 0.682f, 1.0f };
static const CgColor pageDark  = { 0.690f, 0.573f, 0.400f, 1.0f };
// Mixed in at up to 85 percent along the edges by cg_Parchment and cg_SelectBackground, so some of
// the paper still shows through the burn.
static const CgColor burnt     = { 0.231f, 0.137f, 0.078f, 1.0f };

// ---- pieces -----------------------------------------------------------------

// A canvas of one piece, blitted into its sheet when done.
struct Piece {
    // Owned by the piece from cg_PieceNew until cg_PieceTo frees it. Piece has no destructor, and
    // copies share the same canvas, so each piece must be handed to cg_PieceTo exactly once.
    CgCanvas c;
    // False when the canvas could not be set up. Drawing code tests it before touching c, while
    // cg_PieceTo is called either way.
    bool ok;
};

// The size comes as floats from the sheet rectangles and is cut to whole pixels. Coordinates drawn
// on the piece start at its own top left corner, not at its place on the sheet.
static Piece cg_PieceNew(float w, float h)
{
    Piece p;
    p.ok = cg_CanvasInit(&p.c, (int)w, (int)h);
    return p;
}

// Ends the life of a piece: it is copied to the sheet if it is valid, and its canvas is freed in
// either case. The piece must not be drawn on after this call. A piece that failed leaves its
// rectangle on the sheet as it was.
static void cg_PieceTo(CgCanvas *sheet, Piece *p, float x, float y)
{
    if (p->ok) cg_Blit(sheet, &p->c, (int)x, (int)y);
    cg_CanvasFree(&p->c);
}

// Replaces the pixel, alpha included, without blending. The ground painters use it, so whatever
// lay under a parchment or night rectangle is gone and they have to come before the details.
static void cg_Set(float *px, CgColor col)
{
    px[0] = col.r;
    px[1] = col.g;
    px[2] = col.b;
    px[3] = col.a;
}

// Aged parchment over the rectangle: stains, grain and edges burnt dark.
static void cg_Parchment(CgCanvas *c, float x0, float y0, float x1, float y1, uint32_t seed, float burn)
{
    // The right and bottom limits are not painted themselves: a rectangle from 18 to 620 fills
    // columns 18 to 619.
    for (int y = (int)y0; y < (int)y1; y++) {
        for (int x = (int)x0; x < (int)x1; x++) {
            float *p = cg_Pixel(c, x, y);
            if (!p) continue;
            // Noise is read at canvas coordinates, not relative to the rectangle. Two canvases
            // with the same seed and rectangle therefore get identical paper, which
            // cg_ControlsPage relies on for its two variants.
            float stain = cg_Fbm((float)x * 0.006f, (float)y * 0.006f, 3, seed);
            // The same small amount is later added to red, green and blue, so the grain changes
            // brightness but not hue. It is added after the burn and so shows on the burnt edge
            // too.
            float grain = cg_HashF(x, y, seed + 7u) * 0.05f - 0.025f;
            // A stain value of 0.5 gives a mix of 0.3. Values below about 0.17 clamp to plain
            // pageLight, and a value of 1 stops at 0.75, short of full pageDark.
            CgColor col = cg_Mix(pageLight, pageDark, cg_Clamp(stain * 0.9f - 0.15f, 0.0f, 1.0f));
            // d becomes the distance in pixels to the nearest of the four sides, counted so that
            // the outermost row or column has 0 on every side. In a rectangle 100 wide, column 97
            // is 97 from the left but 2 from the right, and the smaller number is kept.
            float d = (float)(x - (int)x0);
            if ((float)((int)x1 - 1 - x) < d) d = (float)((int)x1 - 1 - x);
            if ((float)(y - (int)y0) < d) d = (float)(y - (int)y0);
            if ((float)((int)y1 - 1 - y) < d) d = (float)((int)y1 - 1 - y);
            // Noise between 0 and 1 moves the distance by up to 9 pixels either way, so the burnt
            // rim wanders instead of running parallel to the edge.
            float ragged = d + (cg_Noise((float)x * 0.05f, (float)y * 0.05f, seed + 3u) - 0.5f) * 18.0f;
            // The limits are given in falling order, so the burn is strongest at the edge and
            // fades out at burn pixels inside. A burn of zero would make both limits equal, hence
            // the separate case that leaves the edge clean.
            float edge = burn > 0.0f ? cg_Smooth(burn, 0.0f, ragged) : 0.0f;
            col = cg_Mix(col, burnt, edge * 0.85f);
            col.r += grain;
            col.g += grain;
            col.b += grain;
            col.a = 1.0f;
            cg_Set(p, col);
        }
    }
}

// Dark ink ground: the binding around the pages and the night of the drawings.
static void cg_Night(CgCanvas *c, float x0, float y0, float x1, float y1, uint32_t seed)
{
    for (int y = (int)y0; y < (int)y1; y++) {
        // t is 0 in the top row and stays just under 1 in the bottom one. The division is reached
        // only when the loop has a row to paint, so a rectangle of zero height does not divide by
        // zero.
        float t = (float)(y - (int)y0) / (y1 - y0);
        for (int x = (int)x0; x < (int)x1; x++) {
            float *p = cg_Pixel(c, x, y);
            if (!p) continue;
            float n = cg_Fbm((float)x * 0.01f, (float)y * 0.01f, 3, seed);
            // The noise brings out cgDusk and the way down suppresses it: with n at 0.5 the mix is
            // 0.55 at the top and about 0.2 at the bottom. The next line then blends in up to 60
            // percent ink, so the ground of a scene is darker than its sky.
            CgColor col = cg_Mix(cgInkBlue, cgDusk, cg_Clamp(0.25f + 0.6f * n - 0.35f * t, 0.0f, 1.0f));
            col = cg_Mix(col, cgInk, t * 0.6f);
            col.a = 1.0f;
            cg_Set(p, col);
        }
    }
}

// Draws four separate lines on the given coordinates and makes no allowance for their width.
// Callers inset the rectangle themselves, as a stroke on the very border of a piece would be
// partly cut off.
static void cg_Frame(CgCanvas *c, float x0, float y0, float x1, float y1, float w, CgColor col)
{
    cg_Line(c, x0, y0, x1, y0, w, col);
    cg_Line(c, x1, y0, x1, y1, w, col);
    cg_Line(c, x1, y1, x0, y1, w, col);
    cg_Line(c, x0, y1, x0, y0, w, col);
}

static void cg_RoundRect(CgCanvas *c, float x0, float y0, float x1, float y1, float r, CgColor col)
{
    // Room for four corners of nine points with two floats each. The 36 handed to cg_ArcPoints is
    // the same limit counted in points, so more steps per corner need both numbers raised.
    float xy[4 * 9 * 2];
    int n = 0;
    // The corners go top right, bottom right, bottom left, top left, and each arc starts on the
    // side where the last one ended. The polygon joins them with the straight sides, so the order
    // and the angles belong together. Angles grow clockwise here because y points down.
    cg_ArcPoints(xy, &n, 36, x1 - r, y0 + r, r, r, -CG_PI * 0.5f, 0.0f, 8);
    cg_ArcPoints(xy, &n, 36, x1 - r, y1 - r, r, r, 0.0f, CG_PI * 0.5f, 8);
    cg_ArcPoints(xy, &n, 36, x0 + r, y1 - r, r, r, CG_PI * 0.5f, CG_PI, 8);
    cg_ArcPoints(xy, &n, 36, x0 + r, y0 + r, r, r, CG_PI, CG_PI * 1.5f, 8);
    cg_Polygon(c, xy, n, col);
}

// A gravestone with a rounded head, standing on (x, y).
static void cg_Stone(CgCanvas *c, float x, float y, float w, float h, float lean, CgColor col)
{
    // Holds up to 20 points. The outline needs two feet plus an arc of 12 steps, 15 points in all.
    float xy[40];
    int n = 0;
    float r = w * 0.5f;
    xy[n * 2] = x - r;
    xy[n * 2 + 1] = y;
    n++;
    // The head is a half circle whose centre lies r below the top, so the whole stone is exactly h
    // tall: with w = 36 and h = 50 the centre is 32 above the ground and the top 50. Going from
    // CG_PI to twice that passes over the top from left to right, continuing from the left foot
    // just added.
    cg_ArcPoints(xy, &n, 20, x, y - h + r, r, r, CG_PI, CG_PI * 2.0f, 12);
    xy[n * 2] = x + r;
    xy[n * 2 + 1] = y;
    n++;
    // Leaning is a shear: each point moves sideways in proportion to its height above y. The feet
    // stay put, and a lean of 0.1 moves the top of a 50 pixel stone by 5.
    for (int i = 0; i < n; i++) xy[i * 2] += (y - xy[i * 2 + 1]) * lean;
    cg_Polygon(c, xy, n, col);
}

static void cg_CrossMark(CgCanvas *c, float x, float y, float h, float lean, CgColor col)
{
    // lean is the sideways shift per unit of height, as in cg_Stone. The arm crosses the post at
    // 70 percent of its height and stays level even when the post leans. For h = 50 the post is 6
    // wide, and the arm is 30 long and sits 35 above the ground.
    cg_Line(c, x, y, x + h * lean, y - h, h * 0.12f, col);
    float ax = x + h * lean * 0.7f, ay = y - h * 0.7f;
    cg_Line(c, ax - h * 0.3f, ay, ax + h * 0.3f, ay, h * 0.1f, col);
}

// A bare tree: a trunk forking into thinner boughs.
static void cg_Bough(CgCanvas *c, float x, float y, float angle, float len, float w, int depth, CgRng *rng, CgColor col)
{
    float x1 = x + cg_Cos(angle) * len, y1 = y + cg_Sin(angle) * len;
    cg_Line(c, x, y, x1, y1, w, col);
    // The bough itself is already drawn when this test ends the recursion, so depth 0 still gives
    // a twig. Starting from 5, a tree has between 63 and 364 segments, depending on how often
    // three forks come up; a higher depth multiplies that quickly.
    if (depth <= 0) return;
    int forks = 2 + (cg_RngInt(rng, 0, 2) == 0 ? 1 : 0);
    // The forks share one generator and each finishes its whole subtree before the next begins. An
    // added or removed random draw therefore changes the shape of everything drawn after it in the
    // same tree.
    for (int i = 0; i < forks; i++) {
        // A fork turns by up to 0.75 radians, about 43 degrees, to either side of its parent.
        // Length shrinks at random but width by a fixed 0.62, so a trunk 7 wide ends in twigs of
        // about 0.64.
        float a = angle + cg_RngFloat(rng, -0.75f, 0.75f);
        cg_Bough(c, x1, y1, a, len * cg_RngFloat(rng, 0.55f, 0.8f), w * 0.62f, depth - 1, rng, col);
    }
}

static void cg_Tree(CgCanvas *c, float x, float y, float h, uint32_t seed, CgColor col)
{
    // The tree seeds its own generator, so its many draws leave the sequence of the calling scene
    // alone. h is a scale and not a limit: the trunk takes 0.42 of it, and a run of long boughs
    // pointing straight up can pass it. The angle starts at minus a quarter turn, which is upward
    // with y pointing down.
    CgRng rng = cg_RngSeed(seed);
    cg_Bough(c, x, y, -CG_PI * 0.5f + cg_RngFloat(&rng, -0.12f, 0.12f), h * 0.42f, h * 0.07f, 5, &rng, col);
}

// A rolling ridge line filled down to the bottom.
static void cg_Ridge(CgCanvas *c, float w, float h, float base, float amp, uint32_t seed, CgColor col)
{
    // Space for 132 points: 129 along the ridge and the two bottom corners that close the shape.
    float xy[132 * 2];
    int n = 0;
    for (int i = 0; i <= 128; i++) {
        float x = w * (float)i / 128.0f;
        xy[n * 2] = x;
        // The noise lifts the line above base by up to amp. It is read at x in pixels, so a wider
        // picture shows more hills rather than the same hills stretched.
        xy[n * 2 + 1] = base - amp * cg_Fbm(x * 0.004f, 0.5f, 3, seed);
        n++;
    }
    // Closes the outline through the bottom right and then the bottom left corner, carrying on in
    // the direction the ridge was drawn. Reversing the two would make the outline cross itself.
    xy[n * 2] = w;
    xy[n * 2 + 1] = h;
    n++;
    xy[n * 2] = 0;
    xy[n * 2 + 1] = h;
    n++;
    cg_Polygon(c, xy, n, col);
}

static void cg_Moon(CgCanvas *c, float x, float y, float r)
{
    // The halo goes down first so that the disc covers its bright middle. All offsets and sizes
    // are shares of r, so the moon keeps its look at any size.
    cg_Glow(c, x, y, r * 3.2f, cg_WithAlpha(cgBone, 0.22f));
    cg_Disc(c, x, y, r, cgBone);
    cg_Disc(c, x + r * 0.35f, y - r * 0.2f, r * 0.22f, cg_WithAlpha(pageDark, 0.35f));
    cg_Disc(c, x - r * 0.3f, y + r * 0.3f, r * 0.15f, cg_WithAlpha(pageDark, 0.3f));
}

// The heroine in silhouette: a hooded cloak and the long quill-blade she fights with.
static void cg_Heroine(CgCanvas *c, float x, float y, float h, CgColor col, CgColor blade)
{
    // The figure is laid out on a grid 100 units high, with (x, y) on the ground between the feet.
    // It reaches 22 units to the left but 64 to the right because of the blade, so it needs more
    // room on that side. At a height of 245 pixels the blade's tip lies about 157 to the right of
    // x.
    float s = h / 100.0f;
    float cloak[] = { x - 22 * s, y, x - 8 * s, y - 70 * s, x + 6 * s, y - 72 * s, x + 26 * s, y,
                      x + 8 * s, y - 6 * s, x - 4 * s, y - 2 * s };
    cg_Polygon(c, cloak, 6, col);
    cg_Disc(c, x, y - 78 * s, 11 * s, col);
    float hood[] = { x - 12 * s, y - 76 * s, x + 2 * s, y - 98 * s, x + 13 * s, y - 74 * s };
    cg_Polygon(c, hood, 3, col);
    // The arm ends at (30, -40) on the figure's grid, and both blade strokes start there: a long
    // thin one and a short thick one at the hand. Moving the hand means changing all three lines.
    cg_Line(c, x + 8 * s, y - 50 * s, x + 30 * s, y - 40 * s, 5 * s, col);
    cg_Line(c, x + 30 * s, y - 40 * s, x + 64 * s, y - 82 * s, 3 * s, blade);
    cg_Line(c, x + 30 * s, y - 40 * s, x + 36 * s, y - 48 * s, 6 * s, blade);
}

// A small night scene filling a canvas: sky, moon, ridges, stones and trees.
static void cg_Scene(CgCanvas *c, uint32_t seed, bool heroine)
{
    float w = (float)c->w, h = (float)c->h;
    cg_Night(c, 0, 0, w, h, seed);
    // Positions come from a generator derived from the seed, while ridges and trees get seeds just
    // above it. Callers that step their seed by more than 5 avoid giving two scenes the same ridge
    // or tree.
    CgRng rng = cg_RngSeed(seed * 31u + 5u);
    cg_Moon(c, w * cg_RngFloat(&rng, 0.2f, 0.8f), h * cg_RngFloat(&rng, 0.16f, 0.3f), h * 0.07f + 6.0f);
    const CgColor far = { 0.20f, 0.16f, 0.25f, 1.0f }, mid = { 0.11f, 0.085f, 0.14f, 1.0f };
    const CgColor near = { 0.035f, 0.027f, 0.045f, 1.0f };
    // The layers are painted from far to near, each darker than the last. The trees come before
    // the nearest ridge, whose surface lies between about 0.83 and 0.88 of the height, so it
    // covers the foot of a trunk that starts at 0.86 or 0.88.
    cg_Ridge(c, w, h, h * 0.62f, h * 0.18f, seed + 1u, far);
    cg_Ridge(c, w, h, h * 0.75f, h * 0.12f, seed + 2u, mid);
    cg_Tree(c, w * cg_RngFloat(&rng, 0.05f, 0.3f), h * 0.86f, h * 0.62f, seed + 3u, near);
    cg_Tree(c, w * cg_RngFloat(&rng, 0.7f, 0.95f), h * 0.88f, h * 0.5f, seed + 4u, near);
    cg_Ridge(c, w, h, h * 0.88f, h * 0.05f, seed + 5u, near);
    // Gives three to six marks depending on the seed: seed 210 leaves a remainder of 2 and so gets
    // five.
    int stones = 3 + (int)(seed % 4u);
    for (int i = 0; i < stones; i++) {
        float x = w * cg_RngFloat(&rng, 0.1f, 0.9f), sh = h * cg_RngFloat(&rng, 0.06f, 0.12f);
        // The third and sixth marks are crosses and the rest stones. They stand at 0.9 of the
        // height, below the surface of the nearest ridge and in its colour, so they seem to grow
        // out of the ground.
        if (i % 3 == 2) cg_CrossMark(c, x, h * 0.9f, sh * 1.4f, cg_RngFloat(&rng, -0.15f, 0.15f), near);
        else cg_Stone(c, x, h * 0.9f, sh * 0.7f, sh, cg_RngFloat(&rng, -0.12f, 0.12f), near);
    }
    // On a full-screen picture she stands aside, clear of the captions.
    if (heroine) cg_Heroine(c, w * (w > 800.0f ? 0.74f : 0.5f), h * 0.9f, h * 0.34f, near, cgCrimson);
    // Comes last so that the darkened rim falls on the stones and the heroine too, not just on the
    // sky.
    cg_Vignette(c, 0.7f, cgInk);
}

// ---- glyphs and small marks ------------------------------------------------

// A key cap with its name.
static void cg_KeyCap(CgCanvas *c, float x, float y, float w, float h, const char *label, float px)
{
    // Shadow, rim, face and label are painted in that order, each over the last. The face stops 3
    // pixels above the lower rim but starts only 2 below the upper one, which reads as the
    // thickness of the key. The label box is exactly the face, so a change to one inset has to be
    // made in both lines.
    cg_RoundRect(c, x + 2, y + 4, x + w - 1, y + h - 1, 7, cg_WithAlpha(cgInk, 0.6f));
    cg_RoundRect(c, x + 1, y + 1, x + w - 3, y + h - 5, 7, inkDeep);
    cg_RoundRect(c, x + 3, y + 3, x + w - 5, y + h - 8, 5, cgBone);
    cg_TextInBox(c, label, x + 3, y + 3, w - 8, h - 11, px, CG_BOLD, inkDeep);
}

static void cg_RoundButton(CgCanvas *c, float cx, float cy, float r, const char *label, float px, CgColor face)
{
    // The shadow reaches 3 pixels below the button's radius, so a caller must leave that much
    // space under it. The face is 3 smaller than the dark disc, which leaves the rim.
    cg_Disc(c, cx + 1, cy + 3, r, cg_WithAlpha(cgInk, 0.6f));
    cg_Disc(c, cx, cy, r, inkDeep);
    cg_Disc(c, cx, cy, r - 3, face);
    cg_TextInBox(c, label, cx - r, cy - r, r * 2, r * 2, px, CG_BOLD, cgBone);
}

static void cg_SquareButton(CgCanvas *c, float x, float y, float s, const char *label, float px)
{
    // Built like the key cap, but s includes the shadow: the button itself is 2 narrower and 4
    // lower than the square it is given.
    cg_RoundRect(c, x + 2, y + 4, x + s, y + s, 4, cg_WithAlpha(cgInk, 0.6f));
    cg_RoundRect(c, x, y, x + s - 2, y + s - 4, 4, inkDeep);
    cg_RoundRect(c, x + 3, y + 3, x + s - 5, y + s - 7, 3, cgRust);
    cg_TextInBox(c, label, x + 3, y + 3, s - 8, s - 10, px, CG_BOLD, cgBone);
}

// Button glyph of a device: padKind order of the sheet's blocks is
// controller, joystick, keyboard; role 0 confirm, 1 back, 2 alt.
static void cg_DeviceGlyph(CgCanvas *c, int block, int role, float w, float h)
{
    // The three tables are indexed by role, so their entries must stay in the order confirm, back,
    // alt. A role outside 0 to 2 would read past their ends.
    static const char *const keys[3] = { "Enter", "Esc", "Shift" };
    static const char *const pad[3] = { "A", "B", "Y" };
    static const char *const joy[3] = { "1", "2", "3" };
    static const CgColor padFace[3] = { { 0.20f, 0.36f, 0.22f, 1 }, { 0.55f, 0.07f, 0.09f, 1 }, { 0.62f, 0.48f, 0.12f, 1 } };
    // Sized by the shorter side, so round and square glyphs keep their shape in a piece that is
    // not square. The key cap is the exception and takes the full width, since its names are
    // longer. Among those, Esc is the shortest and is written larger, at 0.3 of s instead of 0.24.
    float s = w < h ? w : h;
    if (block == 0) cg_RoundButton(c, w * 0.5f, h * 0.5f - 1, s * 0.42f, pad[role], s * 0.5f, padFace[role]);
    else if (block == 1) cg_SquareButton(c, (w - s * 0.84f) * 0.5f, (h - s * 0.84f) * 0.5f, s * 0.84f, joy[role], s * 0.45f);
    else cg_KeyCap(c, 1, (h - s * 0.7f) * 0.5f, w - 2, s * 0.7f, keys[role], s * (role == 1 ? 0.3f : 0.24f));
}

static void cg_NewMarker(CgCanvas *c)
{
    // The darker plate lies slightly lower and shows as an edge under the bright one. The numbers
    // are fixed, so both the global and the select sheet need a marker rectangle of at least 45 by
    // 23.
    cg_RoundRect(c, 1, 2, 45, 23, 6, cgBlood);
    cg_RoundRect(c, 2, 1, 44, 21, 6, cgCrimson);
    cg_TextInBox(c, "new", 2, 1, 42, 20, 15, CG_BOLD, cgBone);
}

static void cg_Seal(CgCanvas *c, float cx, float cy, float r)
{
    // A fixed seed gives every seal the same outline, whatever its size or sheet.
    CgRng rng = cg_RngSeed(77u);
    // Nine blobs, 40 degrees apart, form the uneven rim. They sit at 0.75 r and are up to 0.4 r in
    // radius, so the seal reaches 1.15 r from its centre: with r = 16 that is 18.4, which just
    // fits a centre 19 from the edge.
    for (int i = 0; i < 9; i++) {
        float a = (float)i / 9.0f * 2.0f * CG_PI;
        cg_Disc(c, cx + cg_Cos(a) * r * 0.75f, cy + cg_Sin(a) * r * 0.75f, r * cg_RngFloat(&rng, 0.3f, 0.4f), cgBlood);
    }
    cg_Disc(c, cx, cy, r * 0.85f, cgCrimson);
    cg_Circle(c, cx, cy, r * 0.55f, 1.5f, cgBlood);
    cg_Line(c, cx - r * 0.25f, cy + r * 0.25f, cx + r * 0.3f, cy - r * 0.3f, 2.0f, cgBlood);
}

// A panel of dark ink with a bone rule inside its edge, for prompts.
static void cg_DarkPanel(CgCanvas *c, float w, float h, uint32_t seed)
{
    cg_RoundRect(c, 0, 0, w, h, 14, cg_WithAlpha(cgInk, 0.96f));
    // The night needs a canvas of its own: cg_Vignette takes a whole canvas rather than a
    // rectangle, and the 8 pixel inset keeps the rounded ink rim visible around it. If this canvas
    // cannot be made, the panel is still complete with a plain ink ground.
    CgCanvas night;
    if (cg_CanvasInit(&night, (int)w - 16, (int)h - 16)) {
        cg_Night(&night, 0, 0, w - 16, h - 16, seed);
        cg_Vignette(&night, 0.5f, cgInk);
        cg_Blit(c, &night, 8, 8);
        cg_CanvasFree(&night);
    }
    cg_Frame(c, 14, 14, w - 14, h - 14, 1.5f, cg_WithAlpha(cgBone, 0.55f));
    cg_Frame(c, 19, 19, w - 19, h - 19, 0.8f, cg_WithAlpha(cgCrimson, 0.6f));
}

// A parchment card with an ink border.
static void cg_Card(CgCanvas *c, float w, float h, uint32_t seed, float burn)
{
    // The parchment covers the piece to its corners and is opaque, so a card must be laid down
    // before anything else is drawn on the piece.
    cg_Parchment(c, 0, 0, w, h, seed, burn);
    cg_Frame(c, 6, 6, w - 6, h - 6, 1.6f, inkDeep);
    cg_Frame(c, 10, 10, w - 10, h - 10, 0.7f, inkFaded);
}

// ---- the global sheet -------------------------------------------------------

// A prompt: a title and one or two lines, then a label beside each glyph.
struct PromptText {
    const char *title;
    const char *line;
    // A null entry means that the prompt has no glyph in that place; cg_Prompt then ignores the
    // position with the same index as well.
    const char *labels[3];
    float glyphX[3], glyphY[3];   // glyph positions relative to the panel
};

static void cg_Prompt(CgCanvas *sheet, SheetRect r, const PromptText &t, uint32_t seed)
{
    // The panel is painted in coordinates relative to itself, and r places it on the sheet at the
    // end. Title and line have fixed baselines at 72 and 112, so the glyph rows must start below
    // them.
    Piece p = cg_PieceNew(r.w, r.h);
    if (p.ok) {
        cg_DarkPanel(&p.c, r.w, r.h, seed);
        cg_TextCentred(&p.c, t.title, r.w * 0.5f, 72, 38, CG_BOLD, cgBone);
        if (t.line) cg_TextCentred(&p.c, t.line, r.w * 0.5f, 112, 24, CG_REGULAR, cg_Mix(cgBone, cgParchment, 0.5f));
        for (int i = 0; i < 3; i++) {
            if (!t.labels[i]) continue;
            // A dim socket where the game draws the glyph, the caption beside it.
            cg_RoundRect(&p.c, t.glyphX[i] - 3, t.glyphY[i] - 3, t.glyphX[i] + 69, t.glyphY[i] + 70, 10,
                         cg_WithAlpha(cgInk, 0.8f));
            // The caption starts 80 to the right of the glyph, clear of the socket that ends at
            // 69, and its baseline is 44 below the glyph's top, roughly level with the middle.
            cg_Text(&p.c, t.labels[i], t.glyphX[i] + 80, t.glyphY[i] + 44, 30, CG_BOLD, cgBone);
        }
    }
    cg_PieceTo(sheet, &p, r.x, r.y);
}

static void cg_PauseLabel(CgCanvas *sheet, float x, float y, const char *text, bool lit)
{
    using namespace GlobalSheet;
    // The plain and the lit label have the same size, text position and font, and differ in colour
    // and glow. That lets one replace the other on screen without the words shifting.
    Piece p = cg_PieceNew(PAUSE_LABEL_W, PAUSE_LABEL_H);
    if (p.ok) {
        if (lit) {
            cg_Glow(&p.c, 60, PAUSE_LABEL_H * 0.5f, 80, cg_WithAlpha(cgCrimson, 0.35f));
            cg_Text(&p.c, text, 0, 23, 28, CG_BOLD, cgCrimson);
        } else {
            cg_Text(&p.c, text, 0, 23, 28, CG_BOLD, inkText);
        }
    }
    cg_PieceTo(sheet, &p, x, y);
}

static bool cg_GlobalSheet()
{
    using namespace GlobalSheet;
    CgCanvas s;
    if (!cg_CanvasInit(&s, (int)W, (int)H)) return false;

    // Nine glyphs in one column, with row = block * 3 + role: the joystick's back button is block
    // 1, role 1 and lands in row 4. Code that reads the sheet must use the same sum.
    for (int block = 0; block < 3; block++)
        for (int role = 0; role < 3; role++) {
            Piece p = cg_PieceNew(GLYPH_W, GLYPH_H);
            if (p.ok) cg_DeviceGlyph(&p.c, block, role, GLYPH_W, GLYPH_H);
            cg_PieceTo(&s, &p, GLYPH_X, GLYPH_Y0 + GLYPH_PITCH * (float)(block * 3 + role));
        }
    Piece nm = cg_PieceNew(newMarker.w, newMarker.h);
    if (nm.ok) cg_NewMarker(&nm.c);
    cg_PieceTo(&s, &nm, newMarker.x, newMarker.y);
    Piece stamp = cg_PieceNew(bonusStamp.w, bonusStamp.h);
    if (stamp.ok) {
        // White, so the results' stamp colour tints it: a ruled frame and its words.
        const CgColor white = { 1.0f, 1.0f, 1.0f, 1.0f };
        float w = bonusStamp.w, h = bonusStamp.h;
        cg_Line(&stamp.c, 2, 2, w - 2, 2, 1.5f, white);
        cg_Line(&stamp.c, 2, h - 2, w - 2, h - 2, 1.5f, white);
        cg_Line(&stamp.c, 2, 2, 2, h - 2, 1.5f, white);
        cg_Line(&stamp.c, w - 2, 2, w - 2, h - 2, 1.5f, white);
        cg_TextInBox(&stamp.c, "BONUS +500!", 0, 0, w, h, 17, CG_BOLD, white);
    }
    cg_PieceTo(&s, &stamp, bonusStamp.x, bonusStamp.y);

    // The pause panel: a parchment card over the frozen level.
    Piece frame = cg_PieceNew(pauseFrame.w, pauseFrame.h);
    if (frame.ok) {
        cg_Card(&frame.c, pauseFrame.w, pauseFrame.h, 91u, 22.0f);
        cg_TextCentred(&frame.c, "Paused", pauseFrame.w * 0.5f, 70, 44, CG_BOLD, inkDeep);
        cg_Line(&frame.c, 70, 86, pauseFrame.w - 70, 86, 1.5f, cgCrimson);
    }
    cg_PieceTo(&s, &frame, pauseFrame.x, pauseFrame.y);
    static const char *const rows[6] = { "Resume", "Options", "Help", "Quit", "Restart", "Quit, keep save spot" };
    // Each text goes into two columns at the same height, plain on one side and lit on the other.
    // The place of a text in rows decides its row on the sheet, so reordering the list moves the
    // labels.
    for (int i = 0; i < 6; i++) {
        cg_PauseLabel(&s, PAUSE_LABEL_X, PAUSE_LABEL_PITCH * (float)i, rows[i], false);
        cg_PauseLabel(&s, PAUSE_HIGHLIGHT_X, PAUSE_LABEL_PITCH * (float)i, rows[i], true);
    }

    // Prompts: the glyphs are drawn by the game at (409, 368) and (693, 368),
    // the continue prompt's at (374, 235), (409, 318) and (409, 406).
    const float gx0 = 409 - PROMPT_X, gx1 = 693 - PROMPT_X, gy = 368 - PROMPT_Y;
    // The glyph places are screen positions minus the panel's own screen position, so the painted
    // sockets end up under the glyphs. The third place is 0 because these prompts have no third
    // label.
    cg_Prompt(&s, mainQuitPrompt, { "Close the book?", "The night will wait for you.", { "Yes", "No", nullptr },
                                    { gx0, gx1, 0 }, { gy, gy, 0 } }, 101u);
    cg_Prompt(&s, pauseQuitPrompt, { "Quit this level?", "What you did here is lost.", { "Yes", "No", nullptr },
                                     { gx0, gx1, 0 }, { gy, gy, 0 } }, 102u);
    cg_Prompt(&s, pauseQuitKeepPrompt, { "Quit this level?", "Your save spot is kept.", { "Yes", "No", nullptr },
                                         { gx0, gx1, 0 }, { gy, gy, 0 } }, 103u);
    cg_Prompt(&s, restartWarning, { "Restart the level?", "Your save spot will be lost.", { "Yes", "No", nullptr },
                                    { gx0, gx1, 0 }, { gy, gy, 0 } }, 104u);
    cg_Prompt(&s, resetPrompt, { "Reset all progress?", "Every record and badge is lost.", { "Yes", "No", nullptr },
                                 { gx0, gx1, 0 }, { gy, gy, 0 } }, 105u);
    // This prompt stacks its three choices, so it takes its offsets from its own panel origin
    // instead of gx0, gx1 and gy. The missing line leaves the space under the title free.
    cg_Prompt(&s, continuePrompt,
              { "A save spot waits", nullptr, { "Continue", "Start afresh", "Cancel" },
                { 374 - CONTINUE_PROMPT_X, 409 - CONTINUE_PROMPT_X, 409 - CONTINUE_PROMPT_X },
                { 235 - CONTINUE_PROMPT_Y, 318 - CONTINUE_PROMPT_Y, 406 - CONTINUE_PROMPT_Y } }, 106u);

    // The Quit page's picture: a candle just put out.
    Piece q = cg_PieceNew(quitPicture.w, quitPicture.h);
    if (q.ok) {
        CgCanvas &c = q.c;
        cg_Night(&c, 0, 0, quitPicture.w, quitPicture.h, 110u);
        float cx = quitPicture.w * 0.5f;
        cg_Glow(&c, cx, 150, 160, cg_WithAlpha(cgDusk, 0.5f));
        cg_Ellipse(&c, cx, 330, 120, 22, 0, cg_Mix(cgSoot, cgInk, 0.5f));
        cg_FillRect(&c, cx - 26, 200, cx + 26, 330, cgBone);
        cg_Ellipse(&c, cx, 200, 26, 7, 0, cg_Mix(cgBone, pageDark, 0.4f));
        cg_Line(&c, cx, 200, cx + 2, 184, 2.0f, cgInk);
        // Eight points as x and y pairs. The first sways by sin(0) = 0 and so sits exactly on the
        // tip of the wick at height 184; each further one is 18 higher, ending at 58, and swings
        // by up to 14 to either side.
        float smoke[16];
        for (int i = 0; i < 8; i++) {
            smoke[i * 2] = cx + 2 + cg_Sin((float)i * 0.9f) * 14.0f;
            smoke[i * 2 + 1] = 184 - (float)i * 18.0f;
        }
        cg_Polyline(&c, smoke, 8, 4.0f, 1.0f, cg_WithAlpha(cgBone, 0.45f));
        cg_TextCentred(&c, "Until the next night...", cx, 380, 30, CG_REGULAR, cgBone);
        cg_Frame(&c, 3, 3, quitPicture.w - 3, quitPicture.h - 3, 3.0f, inkDeep);
    }
    cg_PieceTo(&s, &q, quitPicture.x, quitPicture.y);

    cg_CreditLogos(&s);
    // The leaderboard page is drawn onto the same sheet, so it has to come before the save. If it
    // fails the sheet is not written, but the canvas is still freed below.
    bool ok = cg_LeaderboardPage(&s) && cg_SavePng("Content/Screens/scr_01_global.png", &s);
    cg_CanvasFree(&s);
    return ok;
}

// ---- the main menu sheet ----------------------------------------------------

static const char *const mainItems[4] = { "Play", "Extras", "Options", "Quit" };

// The book page behind every main-menu variant, with its picture.
static void cg_MainPage(CgCanvas *c, int variant)
{
    // The page is always 1280 by 720, and all positions on it are screen positions. Background,
    // title and captions are the same for every variant, so switching between the pages changes
    // nothing but the picture.
    float W = 1280, H = 720;
    cg_Night(c, 0, 0, W, H, 200u);
    cg_Parchment(c, 40, 22, W - 40, H - 22, 201u, 34.0f);
    cg_Frame(c, 70, 48, W - 70, H - 48, 1.4f, inkFaded);
    cg_TextCentred(c, "QUILLGRAVE", W * 0.5f, 108, 74, CG_BOLD, inkDeep);
    cg_Line(c, 470, 120, 810, 120, 2.0f, cgCrimson);

    CgCanvas pic;
    // The picture gets its own canvas so that trees and glows are cut at its border. Variant 0
    // shows the heroine, 1 the open book, and any other value the desk.
    if (cg_CanvasInit(&pic, 600, 400)) {
        if (variant == 0) {
            cg_Scene(&pic, 210u, true);
        } else if (variant == 1) {
            // An open book of pictures under the moon.
            cg_Scene(&pic, 211u, false);
            float bx = 300, by = 250;
            float left[] = { bx - 170, by - 60, bx, by - 40, bx, by + 90, bx - 170, by + 70 };
            float right[] = { bx + 170, by - 60, bx, by - 40, bx, by + 90, bx + 170, by + 70 };
            cg_Polygon(&pic, left, 4, pageLight);
            cg_Polygon(&pic, right, 4, cg_Mix(pageLight, pageDark, 0.3f));
            cg_Line(&pic, bx, by - 40, bx, by + 90, 2.0f, inkDeep);
            for (int i = 0; i < 4; i++) {
                // The lines slope 16 pixels toward the spine, in the same sense as the page's
                // upper edge, which makes them look drawn on the tilted page. The second line
                // mirrors the first about bx.
                cg_Line(&pic, bx - 150, by - 30 + (float)i * 22, bx - 20, by - 14 + (float)i * 22, 1.5f, inkFaded);
                cg_Line(&pic, bx + 20, by - 14 + (float)i * 22, bx + 150, by - 30 + (float)i * 22, 1.5f, inkFaded);
            }
            cg_Seal(&pic, bx + 110, by + 40, 16);
        } else {
            // Quill, inkwell and candle on the desk.
            cg_Night(&pic, 0, 0, 600, 400, 212u);
            cg_Glow(&pic, 420, 150, 220, cg_WithAlpha(cgEmber, 0.35f));
            cg_FillRect(&pic, 0, 300, 600, 400, cg_Mix(cgSoot, cgRust, 0.3f));
            cg_FillRect(&pic, 400, 170, 440, 300, cgBone);
            cg_Ellipse(&pic, 420, 150, 10, 22, 0, cgGold);
            cg_Ellipse(&pic, 420, 156, 5, 10, 0, cgPaper);
            cg_Ellipse(&pic, 220, 290, 60, 16, 0, cgInk);
            cg_RoundRect(&pic, 170, 220, 270, 292, 12, cgInk);
            cg_Ellipse(&pic, 220, 222, 30, 8, 0, cgSoot);
            float vane[] = { 230, 222, 330, 60, 350, 50, 250, 220 };
            cg_Polygon(&pic, vane, 4, cgBone);
            cg_Line(&pic, 228, 226, 352, 46, 2.0f, pageDark);
            cg_Vignette(&pic, 0.7f, cgInk);
        }
        cg_Blit(c, &pic, 340, 130);
        cg_CanvasFree(&pic);
    }
    // The picture covers 340 to 940 across and 130 to 530 down, and this frame runs 3 pixels
    // outside it. A change to the picture's size or place has to be carried over to both frames.
    cg_Frame(c, 337, 127, 943, 533, 3.0f, inkDeep);
    cg_Frame(c, 331, 121, 949, 539, 1.0f, inkFaded);

    for (int i = 0; i < 4; i++) {
        // Only the size of the highlight is used here; the position on the page comes from
        // MAIN_ITEM_X and MAIN_ITEM_Y. With the same box and the same 44 pixel font as in
        // cg_Highlight, the lit word falls exactly over the faded one.
        SheetRect r = MainSheet::itemHighlights[i];
        cg_TextInBox(c, mainItems[i], MAIN_ITEM_X[i], MAIN_ITEM_Y, r.w, r.h, 44, CG_BOLD, inkFaded);
    }
    cg_TextCentred(c, "Arrow keys choose, Enter opens, Esc goes back", W * 0.5f, 660, 20, CG_REGULAR, inkFaded);
    // A torn corner of paper behind the version line, which the game prints there in dark ink.
    cg_Parchment(c, 1150, 700, W, H, 202u, 0.0f);
    float corner[] = { 1150, 700, 1168, 690, 1280, 690, 1280, 700 };
    cg_Polygon(c, corner, 4, pageLight);
}

static void cg_Highlight(CgCanvas *c, const char *text, float w, float h, float px)
{
    // The glow is painted first and lies behind the word. The underline is as long as the measured
    // text and centred like it: a word 120 wide in a box of 200 is underlined from 40 to 160.
    cg_Glow(c, w * 0.5f, h * 0.5f, w * 0.55f, cg_WithAlpha(cgCrimson, 0.28f));
    cg_TextInBox(c, text, 0, 0, w, h, px, CG_BOLD, cgCrimson);
    float tw = cg_TextWidth(text, px, CG_BOLD);
    cg_Line(c, (w - tw) * 0.5f, h - 10, (w + tw) * 0.5f, h - 10, 2.0f, cgBlood);
}

static void cg_DifficultyPanel(CgCanvas *c, int chosen)
{
    float w = MainSheet::difficultyPanels[0].w, h = MainSheet::difficultyPanels[0].h;
    cg_Card(c, w, h, 220u + (uint32_t)chosen, 26.0f);
    static const char *const names[2] = { "Normal", "Novice" };
    static const char *const lines[2][3] = {
        { "The tale as it was written:", "eleven dreams, records kept,", "leaderboards open." },
        { "A gentler telling:", "ten dreams, more mercy,", "no records kept." },
    };
    for (int side = 0; side < 2; side++) {
        // The highlight's screen position minus the panel's gives the corner of one half inside
        // the panel. Text and emblem hang from that corner, so they follow if the layout constants
        // move.
        float x = DIFFICULTY_HIGHLIGHT_X[side] - DIFFICULTY_PANEL_X;
        float y = DIFFICULTY_HIGHLIGHT_Y - DIFFICULTY_PANEL_Y;
        // Each of the two panels shows both halves and differs in which side has the dark ink.
        // cg_MainSheet paints one panel for each choice, so moving the choice is a swap of whole
        // panels.
        CgColor title = side == chosen ? inkDeep : inkFaded;
        cg_TextCentred(c, names[side], x + 225, y + 80, 54, CG_BOLD, title);
        for (int i = 0; i < 3; i++) cg_TextCentred(c, lines[side][i], x + 225, y + 140 + 34 * (float)i, 26, CG_REGULAR, title);
        if (side == 0) cg_CrossMark(c, x + 225, y + 280, 50, 0.0f, title);
        else cg_Stone(c, x + 225, y + 280, 36, 50, 0.0f, title);
    }
    cg_Line(c, w * 0.5f, 40, w * 0.5f, h - 40, 1.5f, inkFaded);
    cg_TextCentred(c, "Choose how the tale is told", w * 0.5f, h - 24, 20, CG_REGULAR, inkFaded);
}

static bool cg_MainSheet()
{
    using namespace MainSheet;
    CgCanvas s;
    if (!cg_CanvasInit(&s, (int)W, (int)H)) return false;
    // The three pages are painted one after another on pieces of their own, since each is a full
    // screen and cg_MainPage works in coordinates that start at zero.
    for (int v = 0; v < 3; v++) {
        Piece p = cg_PieceNew(1280, 720);
        if (p.ok) cg_MainPage(&p.c, v);
        cg_PieceTo(&s, &p, pages[v].x, pages[v].y);
    }
    for (int i = 0; i < 4; i++) {
        Piece p = cg_PieceNew(itemHighlights[i].w, itemHighlights[i].h);
        if (p.ok) cg_Highlight(&p.c, mainItems[i], itemHighlights[i].w, itemHighlights[i].h, 44);
        cg_PieceTo(&s, &p, itemHighlights[i].x, itemHighlights[i].y);
    }
    for (int i = 0; i < 2; i++) {
        Piece p = cg_PieceNew(difficultyPanels[i].w, difficultyPanels[i].h);
        if (p.ok) cg_DifficultyPanel(&p.c, i);
        cg_PieceTo(&s, &p, difficultyPanels[i].x, difficultyPanels[i].y);
        Piece hl = cg_PieceNew(difficultyHighlights[i].w, difficultyHighlights[i].h);
        // The highlight is a separate piece with little more than a frame and a faint glow, so the
        // panel's text can be seen through it.
        if (hl.ok) {
            float w = difficultyHighlights[i].w, h = difficultyHighlights[i].h;
            cg_Glow(&hl.c, w * 0.5f, h * 0.5f, w * 0.6f, cg_WithAlpha(cgCrimson, 0.12f));
            cg_Frame(&hl.c, 6, 6, w - 6, h - 6, 4.0f, cgCrimson);
            cg_Frame(&hl.c, 13, 13, w - 13, h - 13, 1.2f, cgBlood);
        }
        cg_PieceTo(&s, &hl, difficultyHighlights[i].x, difficultyHighlights[i].y);
    }
    Piece cur = cg_PieceNew(optionsMarker.w, optionsMarker.h);
    if (cur.ok) {
        cg_Glow(&cur.c, 28, 28, 30, cg_WithAlpha(cgCrimson, 0.5f));
        cg_Circle(&cur.c, 28, 28, 25, 2.5f, cgCrimson);
    }
    cg_PieceTo(&s, &cur, optionsMarker.x, optionsMarker.y);

    bool ok = cg_SavePng("Content/Screens/scr_02_main.png", &s);
    cg_CanvasFree(&s);
    return ok;
}

// ---- the level select sheet -------------------------------------------------

static const char *const levelTitles[17] = {
    "Lessons of the Blade", "The Quiet Grave", "Ashen Lanes", "The Drowned Bell", "Moth Orchard", "Hollow Choir",
    "The Ink Mill", "Saints of Rust", "Lantern Moor", "The Bone Loom", "Widow's Stair", "The Last Page",
    "Dream Well", "Shimmer Vale", "The Paper Moon", "Candy Crypt", "Bloodflake Peak",
};
// Used both as the headings on the select sheet and by cg_ChapterOf for the intro cards and entry
// pictures. The first four levels' worth of index checks there depend on this order.
static const char *const chapterNames[4] = { "Chapter One", "Chapter Two", "Chapter Three", "The Ending" };
// Shares its index with STRIP_CARD_WIDTH in cg_SelectSheet, where each name is fitted into the
// card of that width. A longer name needs a wider card.
static const char *const lessonNames[11] = { "First Blood", "Standing Cut", "Lunge", "Launcher", "Running Slash", "Guard",
                                             "Save Spot", "Up Strike", "Drop Strike", "Slide Kick", "Bomb Juggle" };

// The chapter line of a level on its intro card.
static const char *cg_ChapterOf(int level)
{
    // The tests run upward, so each needs only its upper limit: 0 and 1 are the prologue, 2 to 4
    // the first chapter, 5 to 7 the second, 8 to 10 the third and 11 the ending. Anything higher
    // counts as a guest level.
    if (level <= 1) return "Prologue";
    if (level <= 4) return chapterNames[0];
    if (level <= 7) return chapterNames[1];
    if (level <= 10) return chapterNames[2];
    if (level == 11) return chapterNames[3];
    return "A Guest Dream";
}

static void cg_SelectBackground(CgCanvas *c, int novice)
{
    using namespace SelectSheet;
    float w = backgrounds[0].w, h = backgrounds[0].h;
    // A burn of zero asks cg_Parchment for clean edges; the loop below then burns the left side
    // alone.
    cg_Parchment(c, 0, 0, w, h, 300u + (uint32_t)novice, 0.0f);
    // Burnt only along the outer edges; the right edge meets the picture.
    for (int y = 0; y < (int)h; y++)
        for (int x = 0; x < 60; x++) {
            // The noise depends on y but not on x, so a whole row is shifted by up to 10 pixels
            // either way. That keeps the fade smooth across while the edge is ragged going down.
            // The amount falls to nothing at about 60 pixels, the width of the loop.
            float k = cg_Smooth(60.0f, 0.0f, (float)x + (cg_Noise(0.3f, (float)y * 0.05f, 303u) - 0.5f) * 20.0f);
            cg_Plot(c, x, y, burnt, k * 0.85f);
        }
    cg_Line(c, w - 3, 0, w - 3, h, 4.0f, inkDeep);
    // The row's "new" marker stands at a fixed place a long title would run under.
    cg_Text(c, "Lessons", SELECT_TUT_ROW_X, 226.0f, 34, CG_BOLD, inkDeep);
    cg_Text(c, "Prologue", SELECT_HEADING_X, 284, 30, CG_BOLD, cgBlood);
    if (novice) {
        cg_Text(c, "the gentler telling", 340, 98 + 32, 22, CG_REGULAR, inkFaded);
        cg_Stone(c, 560, 1420, 60, 80, 0.05f, cg_WithAlpha(inkFaded, 0.5f));
    } else {
        cg_Text(c, "as it was written", 340, 98 + 32, 22, CG_REGULAR, inkFaded);
        cg_CrossMark(c, 560, 1420, 90, 0.04f, cg_WithAlpha(inkFaded, 0.5f));
    }
    cg_TextCentred(c, "~ the end of the tale ~", w * 0.5f, 1400, 24, CG_REGULAR, inkFaded);
}

static void cg_EntryPicture(CgCanvas *c, int entry)
{
    using namespace SelectSheet;
    // Seeds lie 17 apart, more than the five extra seeds that cg_Scene uses, so no two entries
    // share a ridge or tree. The heroine appears on the tutorial and on entries 1, 4, 7 and 10.
    cg_Scene(c, 400u + (uint32_t)entry * 17u, entry == 0 || entry % 3 == 1);
    if (entry == 0) {
        // A shambler waiting on the practice ground.
        float x = 420, y = (float)c->h * 0.9f;
        const CgColor near = { 0.035f, 0.027f, 0.045f, 1.0f };
        cg_Ellipse(c, x, y - 60, 34, 56, 0.25f, near);
        cg_Disc(c, x - 18, y - 120, 18, near);
        cg_Line(c, x - 20, y - 80, x - 60, y - 40, 9, near);
        cg_Line(c, x + 10, y - 10, x + 20, y, 10, near);
    }
    // A translucent band over the top 118 pixels keeps the two pale captions readable whatever the
    // sky behind them looks like. It must be drawn after the scene and before the text.
    cg_FillRect(c, 0, 0, ENTRY_W, 118, cg_WithAlpha(cgInk, 0.55f));
    char line[48];
    // Entry 0 gets a fixed line, because the number printed for the others is the entry index
    // itself and would read as level 0.
    if (entry == 0) snprintf(line, sizeof line, "The Tutorial");
    else snprintf(line, sizeof line, "%s  -  Level %d", cg_ChapterOf(entry), entry);
    cg_TextCentred(c, line, ENTRY_W * 0.5f, 44, 24, CG_REGULAR, cg_Mix(cgBone, cgParchment, 0.4f));
    cg_TextCentred(c, levelTitles[entry], ENTRY_W * 0.5f, 94, 42, CG_BOLD, cgBone);
    cg_Line(c, 0, 1, 0, ENTRY_H, 3.0f, inkDeep);
}

static void cg_SelectLabel(CgCanvas *sheet, float x, float y, const char *text, bool lit, float w, float h, float px)
{
    Piece p = cg_PieceNew(w, h);
    if (p.ok) {
        if (lit) cg_Glow(&p.c, 40, h * 0.5f, 90, cg_WithAlpha(cgCrimson, 0.3f));
        // The baseline lies a third of the font size below the middle, which centres capital
        // letters by eye: about 9 pixels for a size of 27. Text position does not depend on lit,
        // so the two versions cover each other.
        cg_Text(&p.c, text, 2, h * 0.5f + px * 0.33f, px, CG_BOLD, lit ? cgCrimson : inkText);
    }
    cg_PieceTo(sheet, &p, x, y);
}

static void cg_BackGlyph(CgCanvas *c, int pad)
{
    float h = SelectSheet::BACK_GLYPH_H;
    // Here 0 is the keyboard, 1 the controller and 2 the joystick. cg_DeviceGlyph counts its
    // blocks differently, with the controller first and the keyboard last, so the two numbers
    // cannot be exchanged.
    if (pad == 0) cg_KeyCap(c, 0, 3, 40, 36, "Esc", 14);
    else if (pad == 1) cg_RoundButton(c, 19, 20, 17, "B", 18, cgBlood);
    else cg_SquareButton(c, 2, 3, 35, "2", 17);
    cg_Text(c, "Back", 44, h * 0.5f + 7, 21, CG_BOLD, inkText);
}

static bool cg_SelectSheet()
{
    using namespace SelectSheet;
    CgCanvas s;
    if (!cg_CanvasInit(&s, (int)W, (int)H)) return false;

    // Twelve pictures in rows of four: entry 6 goes to column 2 of row 1, counting from zero.
    // Entry 0 is the tutorial, and the rest match the level numbers.
    for (int e = 0; e < 12; e++) {
        Piece p = cg_PieceNew(ENTRY_W, ENTRY_H);
        if (p.ok) cg_EntryPicture(&p.c, e);
        cg_PieceTo(&s, &p, ENTRY_W * (float)(e % 4), ENTRY_H * (float)(e / 4));
    }
    for (int v = 0; v < 2; v++) {
        Piece p = cg_PieceNew(backgrounds[v].w, backgrounds[v].h);
        if (p.ok) cg_SelectBackground(&p.c, v);
        cg_PieceTo(&s, &p, backgrounds[v].x, backgrounds[v].y);
    }
    // Levels start at 1 but rows at 0, hence the i - 1. The tutorial gets no label here, since
    // cg_SelectBackground writes its own row into the page.
    for (int i = 1; i <= 11; i++) {
        float y = LABEL_Y0 + LABEL_PITCH * (float)(i - 1);
        cg_SelectLabel(&s, LABEL_X, y, levelTitles[i], false, LABEL_W, LABEL_H, 27);
        cg_SelectLabel(&s, LABEL_HIGHLIGHT_X, y, levelTitles[i], true, LABEL_W, LABEL_H, 27);
    }
    for (int c = 0; c < 4; c++) {
        Piece p = cg_PieceNew(HEADING_W, HEADING_H);
        if (p.ok) {
            cg_Text(&p.c, chapterNames[c], 2, 30, 30, CG_BOLD, cgBlood);
            // The rule is measured from the text, so it ends with the heading whatever its length.
            cg_Line(&p.c, 2, 38, 2 + cg_TextWidth(chapterNames[c], 30, CG_BOLD), 38, 1.2f, inkFaded);
        }
        cg_PieceTo(&s, &p, HEADING_X, HEADING_Y0 + HEADING_PITCH * (float)c);
    }
    static const char *const tales[2] = { "The Tale", "The Novice Tale" };
    for (int v = 0; v < 2; v++) {
        Piece p = cg_PieceNew(difficultyHeadings[v].w, difficultyHeadings[v].h);
        if (p.ok) cg_Text(&p.c, tales[v], 2, 34, 40, CG_BOLD, inkDeep);
        cg_PieceTo(&s, &p, difficultyHeadings[v].x, difficultyHeadings[v].y);
    }
    Piece big = cg_PieceNew(markerLarge.w, markerLarge.h);
    if (big.ok) {
        cg_Seal(&big.c, 19, 19.5f, 16);
        cg_Text(&big.c, "Saved", 40, 27, 21, CG_BOLD, cgBlood);
    }
    cg_PieceTo(&s, &big, markerLarge.x, markerLarge.y);
    Piece small = cg_PieceNew(markerSmall.w, markerSmall.h);
    if (small.ok) cg_Seal(&small.c, 19, 19.5f, 16);
    cg_PieceTo(&s, &small, markerSmall.x, markerSmall.y);
    Piece nm = cg_PieceNew(newMarker.w, newMarker.h);
    if (nm.ok) cg_NewMarker(&nm.c);
    cg_PieceTo(&s, &nm, newMarker.x, newMarker.y);
    for (int pad = 0; pad < 3; pad++) {
        Piece p = cg_PieceNew(BACK_GLYPH_W, BACK_GLYPH_H);
        if (p.ok) cg_BackGlyph(&p.c, pad);
        cg_PieceTo(&s, &p, BACK_GLYPH_X, BACK_GLYPH_Y0 + BACK_GLYPH_PITCH * (float)pad);
    }
    // The block is larger than a single pixel on purpose of colour: when the rule is stretched on
    // screen, sampling that blends neighbouring pixels still meets the same ink.
    cg_FillRect(&s, rulePixel.x - 2, rulePixel.y - 2, rulePixel.x + 4, rulePixel.y + 4, inkDeep);

    Piece rec = cg_PieceNew(recordPanel.w, recordPanel.h);
    if (rec.ok) {
        cg_Card(&rec.c, recordPanel.w, recordPanel.h, 320u, 14.0f);
        static const char *const rows[4] = { "Best rank", "High score", "Best time", "Pages found" };
        // Rows are 38 apart with baselines at 39, 77, 115 and 153. The vertical rule at 245 ends
        // the caption column, so a longer caption must still fit between 30 and there.
        for (int i = 0; i < 4; i++) cg_Text(&rec.c, rows[i], 30, 12 + 38 * (float)i + 27, 26, CG_REGULAR, inkFaded);
        cg_Line(&rec.c, 245, 18, 245, recordPanel.h - 18, 1.0f, inkFaded);
        cg_TextCentred(&rec.c, "Boards", 472, 154, 18, CG_REGULAR, inkFaded);
    }
    cg_PieceTo(&s, &rec, recordPanel.x, recordPanel.y);
    Piece nov = cg_PieceNew(novicePanel.w, novicePanel.h);
    if (nov.ok) {
        cg_Card(&nov.c, novicePanel.w, novicePanel.h, 321u, 14.0f);
        cg_TextCentred(&nov.c, "The novice telling", novicePanel.w * 0.5f, 70, 34, CG_BOLD, inkDeep);
        cg_TextCentred(&nov.c, "No records are kept on this path.", novicePanel.w * 0.5f, 118, 24, CG_REGULAR, inkFaded);
    }
    cg_PieceTo(&s, &nov, novicePanel.x, novicePanel.y);

    for (int i = 0; i < 11; i++) {
        // Cards have individual widths but one height and one column, so each starts at CARD_X and
        // they differ at the right side only.
        float w = STRIP_CARD_WIDTH[i];
        Piece p = cg_PieceNew(w, CARD_H);
        if (p.ok) {
            cg_Parchment(&p.c, 0, 0, w, CARD_H, 330u + (uint32_t)i, 0.0f);
            cg_Frame(&p.c, 1, 1, w - 1, CARD_H - 1, 1.2f, inkDeep);
            cg_TextInBox(&p.c, lessonNames[i], 0, 0, w, CARD_H, 19, CG_BOLD, inkDeep);
        }
        cg_PieceTo(&s, &p, CARD_X, CARD_Y0 + CARD_PITCH * (float)i);
    }
    Piece back = cg_PieceNew(stripBackdrop.w, stripBackdrop.h);
    if (back.ok) {
        cg_RoundRect(&back.c, 0, 0, stripBackdrop.w, stripBackdrop.h, 8, cg_WithAlpha(cgInk, 0.85f));
        cg_Line(&back.c, 10, 6, stripBackdrop.w - 10, 6, 1.0f, cg_WithAlpha(cgBone, 0.4f));
        cg_Line(&back.c, 10, stripBackdrop.h - 6, stripBackdrop.w - 10, stripBackdrop.h - 6, 1.0f, cg_WithAlpha(cgBone, 0.4f));
    }
    cg_PieceTo(&s, &back, stripBackdrop.x, stripBackdrop.y);
    Piece fr = cg_PieceNew(stripFrame.w, stripFrame.h);
    if (fr.ok) {
        // Solid ends hide the cards that run past the strip; the middle stays open.
        float left = STRIP_BACKDROP_X - STRIP_FRAME_X, right = STRIP_BACKDROP_X + stripBackdrop.w - STRIP_FRAME_X;
        cg_FillRect(&fr.c, 0, 0, left, stripFrame.h, cgInk);
        cg_FillRect(&fr.c, right, 0, stripFrame.w, stripFrame.h, cgInk);
        cg_Line(&fr.c, left, 12, right, 12, 2.0f, cgCrimson);
        cg_Line(&fr.c, left, stripFrame.h - 12, right, stripFrame.h - 12, 2.0f, cgCrimson);
        cg_Text(&fr.c, "Lessons", right + 12, 50, 22, CG_BOLD, cgBone);
    }
    cg_PieceTo(&s, &fr, stripFrame.x, stripFrame.y);
    for (int side = 0; side < 2; side++) {
        SheetRect r = side == 0 ? arrowLeft : arrowRight;
        Piece p = cg_PieceNew(r.w, r.h);
        if (p.ok) {
            // The tip lies at x = 4 for the left arrow and at x = 20 for the right one, with the
            // base on the opposite side. The heights are the same, so the two are mirror images.
            float tri[] = { side == 0 ? 20.0f : 4.0f, 6.0f, side == 0 ? 4.0f : 20.0f, 24.0f, side == 0 ? 20.0f : 4.0f, 42.0f };
            cg_Polygon(&p.c, tri, 3, cgCrimson);
        }
        cg_PieceTo(&s, &p, r.x, r.y);
    }

    // The leaderboard pieces are added to this sheet before it is saved, and they take the level
    // titles from the same table as the labels. A failure there skips the save.
    bool ok = cg_LeaderboardPieces(&s, levelTitles) && cg_SavePng("Content/Screens/scr_03_selection.png", &s);
    cg_CanvasFree(&s);
    return ok;
}

// ---- the options sheet and background ---------------------------------------

// The key pictures, in the order the key table numbers them.
static const char *const keyNames[61] = {
    "A", "+", "B", "C", "D", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "Del", "/", "v", "E", "End",
    "Enter", "Esc", "F", "G", "H", "Home", "I", "Ins", "J", "K", "L", "<", "Alt", "Ctrl", "Shift", "M", "*", "N",
    "O", "P", "PgDn", "PgUp", "Q", "R", ">", "RAlt", "RCtl", "RShf", "S", "Space", "-", "T", "Tab", "U", "^", "V",
    "W", "X", "Y", "Z",
};

static void cg_ArrowKey(CgCanvas *c, float x, float y, int dir)
{
    // An empty label gives a blank cap, and the triangle takes its place. The centre (23, 20) is
    // that of the cap's face rather than of the 48 pixel square, which includes the rim and
    // shadow.
    cg_KeyCap(c, x, y, 48, 48, "", 10);
    float cx = x + 23, cy = y + 20;
    float tri[6];
    const float dx[4] = { 0, 0, -1, 1 }, dy[4] = { -1, 1, 0, 0 };   // up, down, left, right
    // The tip lies 11 along the direction; the base lies 7 behind the centre and spreads 10 to
    // each side. Swapping dx and dy gives the sideways direction. For right, dx = 1 and dy = 0, so
    // the points are (11, 0), (-7, 10) and (-7, -10) from the centre.
    tri[0] = cx + dx[dir] * 11;
    tri[1] = cy + dy[dir] * 11;
    tri[2] = cx - dx[dir] * 7 + dy[dir] * 10;
    tri[3] = cy - dy[dir] * 7 + dx[dir] * 10;
    tri[4] = cx - dx[dir] * 7 - dy[dir] * 10;
    tri[5] = cy - dy[dir] * 7 - dx[dir] * 10;
    cg_Polygon(c, tri, 3, inkDeep);
}

static void cg_Icon(CgCanvas *sheet, int n)
{
    using namespace OptionsSheet;
    Piece p = cg_PieceNew(ICON, ICON);
    if (p.ok) {
        if (n < 61) {
            // These four numbers are the places of ^, v, < and > in keyNames, which stand for the
            // arrow keys and are drawn as triangles. Inserting a name into the table shifts them,
            // and the sheet positions of all later keys with them.
            int arrow = n == 55 ? 0 : n == 18 ? 1 : n == 32 ? 2 : n == 45 ? 3 : -1;
            if (arrow >= 0) {
                cg_ArrowKey(&p.c, 0, 0, arrow);
            } else {
                size_t len = strlen(keyNames[n]);
                // Long names get a smaller font to stay on the cap: one character at 22, two or
                // three at 15, and longer ones such as Enter or Space at 11.
                cg_KeyCap(&p.c, 0, 0, ICON, ICON, keyNames[n], len <= 1 ? 22.0f : len <= 3 ? 15.0f : 11.0f);
            }
        } else if (n >= 61 && n <= 66) {
            static const char *const padNames[6] = { "A", "B", "X", "Y", "Back", "Home" };
            const char *name = padNames[n - 61];
            cg_RoundButton(&p.c, 24, 23, 21, name, strlen(name) > 1 ? 11.0f : 22.0f, cgBlood);
        } else if (n >= 70 && n <= 87) {
            char num[8];
            // Numbers 70 to 87 are the buttons 1 to 18, so 70 prints 1. The numbers 67 to 69 match
            // no case and leave their cells empty.
            snprintf(num, sizeof num, "%d", n - 69);
            cg_SquareButton(&p.c, 2, 2, 44, num, 20);
        }
    }
    // The cell follows from n with 26 icons to a row: number 70 goes to column 18 of row 2, and
    // the last, 87, to column 9 of row 3.
    cg_PieceTo(sheet, &p, (float)(n % 26) * ICON, (float)(n / 26) * ICON);
}

static void cg_ControlsPanel(CgCanvas *c, int pad)
{
    float w = OptionsSheet::controlsPanels[0].w, h = OptionsSheet::controlsPanels[0].h;
    // The panel number counts keyboard, controller, joystick, as in cg_BackGlyph. Only the left
    // column is written here, which leaves the rest of each row empty.
    cg_Card(c, w, h, 500u + (uint32_t)pad, 18.0f);
    static const char *const titles[3] = { "Keyboard", "Game Controller", "Joystick" };
    cg_TextCentred(c, titles[pad], w * 0.5f, 58, 40, CG_BOLD, inkDeep);
    cg_Line(c, 60, 74, w - 60, 74, 1.5f, cgCrimson);
    static const char *const rows[6] = { "Move", "Camera", "Jump", "Attack", "Pause", "Back" };
    for (int i = 0; i < 6; i++) cg_Text(c, rows[i], 50, 130 + 52 * (float)i, 28, CG_REGULAR, inkText);
}

// ---- the controls screen ------------------------------------------------------

// The controls screen's small pieces on the options sheet: the three pad
// source names, the picture that asks for a key or a button, and the two
// row markers (a crimson wash the row's caption shows through).
static void cg_ControlsPieces(CgCanvas *sheet)
{
    using namespace OptionsSheet;
    static const char *const sources[3] = { "Left Stick", "D-Pad", "Right Stick" };
    for (int i = 0; i < 3; i++) {
        Piece p = cg_PieceNew(sourceLabels[i].w, sourceLabels[i].h);
        if (p.ok) cg_TextInBox(&p.c, sources[i], 0, 0, sourceLabels[i].w, sourceLabels[i].h, 22, CG_BOLD, inkText);
        cg_PieceTo(sheet, &p, sourceLabels[i].x, sourceLabels[i].y);
    }
    Piece ask = cg_PieceNew(capturePrompt.w, capturePrompt.h);
    if (ask.ok) {
        // The question mark stands on a light wash inside a frame of 44 by 40. The wash reaches 2
        // pixels past the frame, so the rectangle must be at least 58 by 46.
        cg_RoundRect(&ask.c, 10, 2, 58, 46, 7, cg_WithAlpha(cgCrimson, 0.25f));
        cg_Frame(&ask.c, 12, 4, 56, 44, 2.0f, cgCrimson);
        cg_TextInBox(&ask.c, "?", 12, 4, 44, 40, 28, CG_BOLD, cgBlood);
    }
    cg_PieceTo(sheet, &ask, capturePrompt.x, capturePrompt.y);
    const SheetRect markers[2] = { padRowMarker, keyRowMarker };
    for (const SheetRect &r : markers) {
        Piece p = cg_PieceNew(r.w, r.h);
        if (p.ok) {
            // The low alpha is what makes this usable over a caption; a solid fill would hide it.
            // The stronger line along the bottom starts at 58, leaving the left end of the row
            // clear.
            cg_RoundRect(&p.c, 1, 1, r.w - 1, r.h - 1, 10, cg_WithAlpha(cgCrimson, 0.16f));
            cg_Line(&p.c, 58, r.h - 4, r.w - 12, r.h - 4, 2.0f, cg_WithAlpha(cgCrimson, 0.8f));
        }
        cg_PieceTo(sheet, &p, r.x, r.y);
    }
}

// One controls page: the same paper for both variants, so that a patch of
// the keyboard page can cover the pad page's rumble row seamlessly. The
// game draws the values, icons, markers and arrows over the captions.
static void cg_ControlsPage(CgCanvas *c, bool pad)
{
    // Neither seed depends on pad, and the rectangles are fixed. That is what keeps the paper
    // identical between the two variants; a seed that varied would make a patched area visible.
    cg_Night(c, 0, 0, 1280, 720, 610u);
    cg_Parchment(c, 18, 16, 1262, 704, 611u, 30.0f);
    cg_Text(c, "Keys & Controls", 100, 86, 50, CG_BOLD, inkDeep);
    cg_Line(c, 100, 98, 470, 98, 2.0f, cgCrimson);
    cg_Line(c, 499, 230, 499, 700, 1.0f, inkFaded);
    cg_Line(c, 884, 230, 884, 628, 1.0f, inkFaded);
    cg_Text(c, "Keyboard", 573, 200, 34, CG_BOLD, inkDeep);
    cg_Text(c, "Movement", 573, 372, 22, CG_BOLD, inkFaded);
    cg_Text(c, "Actions and camera", 954, 250, 22, CG_BOLD, inkFaded);
    static const char *const moveKeys[4] = { "Up", "Down", "Left", "Right" };
    for (int i = 0; i < 4; i++) cg_Text(c, moveKeys[i], 573, 426 + 61 * (float)i, 26, CG_BOLD, inkText);
    static const char *const actionKeys[6] = { "Attack", "Jump", "Look Up", "Look Down", "Look Left", "Look Right" };
    for (int i = 0; i < 6; i++) cg_Text(c, actionKeys[i], 954, 304 + 61 * (float)i, 26, CG_BOLD, inkText);
    cg_Text(c, "Keyboard Defaults", 731, 670, 26, CG_BOLD, inkText);
    // Everything above is common to both pages. Without a pad the left column gets just this note,
    // and the early return skips the pad captions and the dead zone slider.
    if (!pad) {
        cg_Text(c, "No game pad was found", 95, 304, 22, CG_REGULAR, inkFaded);
        cg_Text(c, "when the game started.", 95, 334, 22, CG_REGULAR, inkFaded);
        return;
    }
    cg_Text(c, "Game Pad", 95, 235, 34, CG_BOLD, inkDeep);
    static const char *const padRows[5] = { "Move", "Camera", "Attack", "Jump", "Rumble" };
    for (int i = 0; i < 5; i++) cg_Text(c, padRows[i], 95, 304 + 61 * (float)i, 26, CG_BOLD, inkText);
    cg_Text(c, "Stick Dead Zone", 134, 592, 20, CG_BOLD, inkText);
    // The empty track of the slider, 283 pixels long from 124 to 407. Code that draws the value
    // over it has to use the same limits.
    cg_FillRect(c, 124, 600, 407, 613, cg_WithAlpha(inkFaded, 0.35f));
    cg_Frame(c, 124, 600, 407, 613, 1.0f, inkFaded);
    cg_Text(c, "Pad Defaults", 95, 670, 26, CG_BOLD, inkText);
}

static void cg_ControlsPages(CgCanvas *back)
{
    using namespace OptionsBack;
    for (int pad = 0; pad < 2; pad++) {
        CgCanvas page;
        // A page whose canvas cannot be made is skipped and the other one is still tried; the
        // function reports nothing to its caller.
        if (!cg_CanvasInit(&page, 1280, 720)) continue;
        cg_ControlsPage(&page, pad == 1);
        SheetRect r = pad == 1 ? controlsPadPage : controlsKeyboardPage;
        cg_Blit(back, &page, (int)r.x, (int)r.y);
        cg_CanvasFree(&page);
    }
}

static bool cg_OptionsSheet()
{
    using namespace OptionsSheet;
    CgCanvas s;
    if (!cg_CanvasInit(&s, (int)W, (int)H)) return false;
    // The 88 numbers fill three full rows of 26 and ten cells of a fourth. Other pieces on the
    // sheet have to keep clear of that block.
    for (int n = 0; n < 88; n++) cg_Icon(&s, n);
    // Device glyphs, three per padKind in PAD_NONE, PAD_CONTROLLER, PAD_JOYSTICK order.
    static const int blockOfPad[3] = { 2, 0, 1 };
    // The row of nine is read as pad kind i / 3 and role i % 3. Column 4 is kind 1 and role 1,
    // which blockOfPad turns into block 0, so it shows the controller's B.
    for (int i = 0; i < 9; i++) {
        Piece p = cg_PieceNew(ICON, ICON);
        if (p.ok) cg_DeviceGlyph(&p.c, blockOfPad[i / 3], i % 3, ICON, ICON);
        cg_PieceTo(&s, &p, (float)i * ICON, DEVICE_GLYPH_Y);
    }
    for (int side = 0; side < 2; side++) {
        SheetRect r = side == 0 ? arrowLeft : arrowRight;
        Piece p = cg_PieceNew(r.w, r.h);
        if (p.ok) {
            float tri[] = { side == 0 ? 20.0f : 4.0f, 5.0f, side == 0 ? 4.0f : 20.0f, 20.0f, side == 0 ? 20.0f : 4.0f, 35.0f };
            cg_Polygon(&p.c, tri, 3, cgCrimson);
        }
        cg_PieceTo(&s, &p, r.x, r.y);
    }
    Piece entry = cg_PieceNew(entryArrow.w, entryArrow.h);
    if (entry.ok) {
        cg_Line(&entry.c, 4, 20, 30, 20, 3.0f, cgCrimson);
        float tri[] = { 26, 10, 38, 20, 26, 30 };
        cg_Polygon(&entry.c, tri, 3, cgCrimson);
    }
    cg_PieceTo(&s, &entry, entryArrow.x, entryArrow.y);
    Piece on = cg_PieceNew(onLabel.w, onLabel.h);
    if (on.ok) cg_Text(&on.c, "On", 1, 23, 26, CG_BOLD, cgBlood);
    cg_PieceTo(&s, &on, onLabel.x, onLabel.y);
    Piece off = cg_PieceNew(offLabel.w, offLabel.h);
    if (off.ok) cg_Text(&off.c, "Off", 1, 23, 26, CG_BOLD, inkText);
    cg_PieceTo(&s, &off, offLabel.x, offLabel.y);
    // A block of 8 by 8 around the sample point, so that a bar stretched from it keeps an even
    // colour up to its ends.
    cg_FillRect(&s, barPixel.x - 4, barPixel.y - 4, barPixel.x + 4, barPixel.y + 4, cgCrimson);
    for (int pad = 0; pad < 3; pad++) {
        Piece p = cg_PieceNew(controlsPanels[pad].w, controlsPanels[pad].h);
        if (p.ok) cg_ControlsPanel(&p.c, pad);
        cg_PieceTo(&s, &p, controlsPanels[pad].x, controlsPanels[pad].y);
    }
    cg_ControlsPieces(&s);
    bool ok = cg_SavePng("Content/Screens/scr_05_options.png", &s);
    cg_CanvasFree(&s);
    return ok;
}

static bool cg_OptionsBack()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, (int)OptionsBack::W, (int)OptionsBack::H)) return false;
    // The options page takes the first 1280 by 720 pixels. The canvas itself has the OptionsBack
    // size, because cg_ControlsPages adds two more pages to the same picture.
    cg_Night(&c, 0, 0, 1280, 720, 600u);
    cg_Parchment(&c, 18, 16, 620, 704, 601u, 30.0f);
    cg_Parchment(&c, 628, 16, 1262, 704, 602u, 30.0f);
    cg_Line(&c, 624, 16, 624, 704, 6.0f, inkDeep);
    cg_Text(&c, "Options", 100, 86, 50, CG_BOLD, inkDeep);
    cg_Line(&c, 100, 98, 330, 98, 2.0f, cgCrimson);
    // Row captions; the game draws the values, arrows and cursor over them.
    struct Row { const char *text; float y; };
    // Rows are 61 apart, from 114 to 358, and go on with the same spacing from 447 to 569. The
    // larger gap of 89 between the groups holds the dividing rule at 425. Values drawn over this
    // picture have to use the same row tops; the caption's baseline is 26 below.
    const Row rows[8] = { { "Video", 114 }, { "Keys & Controls", 175 }, { "Music Volume", 236 },
                          { "Effects Volume", 297 }, { "Restart Warning", 358 }, { "Name", 447 },
                          { "Language", 508 }, { "Reset Progress", 569 } };
    for (const Row &r : rows) cg_Text(&c, r.text, 100, r.y + 26, 28, CG_BOLD, inkText);
    for (int i = 0; i < 2; i++) {
        // Each volume bar starts 31 below the top of its row, at 236 and 297, and is 13 high with
        // its offset of 2. It fits in the space before the next row.
        float y = i == 0 ? 267.0f : 328.0f;
        cg_FillRect(&c, 127, y - 2, 503, y + 11, cg_WithAlpha(inkFaded, 0.35f));
        cg_Frame(&c, 127, y - 2, 503, y + 11, 1.0f, inkFaded);
    }
    // The language name is part of the picture, on the baseline of the row that starts at 508.
    cg_Text(&c, "English", 300, 508 + 26, 26, CG_REGULAR, inkText);
    cg_Line(&c, 100, 425, 520, 425, 1.0f, inkFaded);
    // The right page: a drawing of the writer's desk.
    CgCanvas pic;
    if (cg_CanvasInit(&pic, 520, 560)) {
        cg_Scene(&pic, 603u, false);
        cg_Blit(&c, &pic, 686, 80);
        cg_CanvasFree(&pic);
    }
    // Runs 3 pixels outside the picture, which covers 686 to 1206 across and 80 to 640 down.
    cg_Frame(&c, 683, 77, 1209, 643, 3.0f, inkDeep);
    cg_TextCentred(&c, "Set the lamp, the ink and the quill.", 946, 676, 22, CG_REGULAR, inkFaded);
    // Adds the two controls pages to the same canvas, so it must stay ahead of the save.
    cg_ControlsPages(&c);
    bool ok = cg_SaveJpeg("Content/Screens/scr_06_optionsback.jpg", &c, 90);
    cg_CanvasFree(&c);
    return ok;
}

// ---- the video options sheet ------------------------------------------------

static const char *const videoCaptions[8] = { "Window Size", "Scaling", "Fullscreen", "Effects",
                                              "Parallax", "Paper Overlay", "Vertical Sync", "Restore Defaults" };

// The largest size up to px at which text fits in width.
static float cg_FitSize(const char *text, float px, int face, float width)
{
    while (px > 12.0f && cg_TextWidth(text, px, face) > width) px -= 1.0f;
    // The size falls in steps of one and stops at 12 even if the text is still too wide, so very
    // long texts are kept readable rather than made to fit. Text that fits from the start keeps px
    // unchanged.
    return px;
}

// Row captions end before their row's left arrow, pushed out by a press.
static float cg_VideoCaptionSize(int row)
{
    static const float arrowX[8] = { 258, 208, 389, 340, 340, 389, 389, 600 };
    // Works out the space between the caption's start and the left arrow of its row, less 9 for
    // the arrow's movement and 8 as a gap. For the second row that is 35 + 208 - 9 - 8 = 226,
    // minus VIDEO_CAPTION_X. Page and highlight both call this, so their captions agree in size.
    return cg_FitSize(videoCaptions[row], 26.0f, CG_BOLD, 35.0f + arrowX[row] - 9.0f - VIDEO_CAPTION_X - 8.0f);
}

static bool cg_VideoSheet()
{
    using namespace VideoSheet;
    CgCanvas s;
    if (!cg_CanvasInit(&s, (int)W, (int)H)) return false;

    Piece pg = cg_PieceNew(page.w, page.h);
    if (pg.ok) {
        CgCanvas *c = &pg.c;
        cg_Night(c, 0, 0, 1280, 720, 610u);
        cg_Parchment(c, 18, 16, 620, 704, 611u, 30.0f);
        cg_Parchment(c, 628, 16, 1262, 704, 612u, 30.0f);
        cg_Line(c, 624, 16, 624, 704, 6.0f, inkDeep);
        cg_Text(c, "Video", 100, 86, 50, CG_BOLD, inkDeep);
        cg_Line(c, 100, 98, 330, 98, 2.0f, cgCrimson);
        for (int row = 0; row < 8; row++) {
            // The baseline is built from the row constants, and the highlights below use the same
            // VIDEO_CAPTION_BASELINE_DY. Changing it moves both together.
            float y = OPTIONS_ROW_Y0 + OPTIONS_ROW_PITCH * (float)row + VIDEO_CAPTION_BASELINE_DY;
            cg_Text(c, videoCaptions[row], VIDEO_CAPTION_X, y, cg_VideoCaptionSize(row), CG_BOLD, inkText);
        }
        // The right page: the lamp-lit window the settings look through.
        CgCanvas pic;
        if (cg_CanvasInit(&pic, 520, 560)) {
            cg_Scene(&pic, 613u, true);
            cg_Blit(c, &pic, 686, 80);
            cg_CanvasFree(&pic);
        }
        cg_Frame(c, 683, 77, 1209, 643, 3.0f, inkDeep);
        cg_TextCentred(c, "Trim the lamp, and the page follows.", 946, 676, 22, CG_REGULAR, inkFaded);
    }
    cg_PieceTo(&s, &pg, page.x, page.y);

    for (int row = 0; row < 8; row++) {
        Piece p = cg_PieceNew(HIGHLIGHT_W, HIGHLIGHT_H);
        if (p.ok) {
            // dx and base are the caption's place on the page seen from the corner of the
            // highlight piece. With these offsets the crimson words cover the inked ones exactly
            // when the highlight is drawn at its screen position.
            float dx = VIDEO_CAPTION_X - VIDEO_HIGHLIGHT_SCREEN_X;
            float base = VIDEO_CAPTION_BASELINE_DY - VIDEO_HIGHLIGHT_DY;
            cg_Glow(&p.c, dx + 60, base - 9, 90, cg_WithAlpha(cgCrimson, 0.3f));
            cg_Text(&p.c, videoCaptions[row], dx, base, cg_VideoCaptionSize(row), CG_BOLD, cgCrimson);
        }
        cg_PieceTo(&s, &p, HIGHLIGHT_X, HIGHLIGHT_Y0 + HIGHLIGHT_PITCH * (float)row);
    }

    static const char *const labels[VIDEO_LABELS] = { "Pixel Exact", "Widescreen", "Stretch", "Off", "Simple",
                                                      "Full", "Low", "High", "Off", "On" };
    for (int k = 0; k < VIDEO_LABELS; k++) {
        Piece p = cg_PieceNew(LABEL_W, LABEL_H);
        if (p.ok) {
            // Three of the labels are inked in cgBlood to mark the fullest setting of their row;
            // the rest are plain. The tests use the label constants, whose order has to match the
            // labels table above.
            bool lit = k == VIDEO_LABEL_ON || k == VIDEO_LABEL_PARALLAX_HIGH || k == VIDEO_LABEL_SHADER0 + 2;
            float cx = VIDEO_LABEL_CENTRE_X[k] - VIDEO_LABEL_SCREEN_X[k];
            // The text is centred on cx, so it would be cut at the left edge of the piece once it
            // is wider than twice cx. With cx = 60 it has to fit in 120 and is made smaller until
            // it does.
            float px = cg_FitSize(labels[k], 24.0f, CG_BOLD, 2.0f * cx);
            cg_TextCentred(&p.c, labels[k], cx, 26, px, CG_BOLD, lit ? cgBlood : inkText);
        }
        cg_PieceTo(&s, &p, LABEL_X, LABEL_Y0 + LABEL_PITCH * (float)k);
    }

    // The keep-or-revert panel: the game draws the seconds into its gap and
    // the two glyphs into their sockets.
    Piece kp = cg_PieceNew(keepPanel.w, keepPanel.h);
    if (kp.ok) {
        CgCanvas *c = &kp.c;
        float w = keepPanel.w;
        cg_Card(c, w, keepPanel.h, 614u, 16.0f);
        cg_TextCentred(c, "Keep this display?", w * 0.5f, 84, 36, CG_BOLD, inkDeep);
        cg_Line(c, 150, 100, w - 150, 100, 1.5f, cgCrimson);
        // The centre of the number on the panel. The words keep 28 pixels away on both sides,
        // which leaves a gap of 56; the words in front are placed by their measured width so that
        // their end, not their start, is fixed.
        float secondsX = 776 - VIDEO_KEEP_PANEL_X;
        const char *before = "It goes back in";
        float line = 326 - VIDEO_KEEP_PANEL_Y + 22;   // beside the seconds the game draws
        cg_Text(c, before, secondsX - 28 - cg_TextWidth(before, 26, CG_REGULAR), line, 26, CG_REGULAR, inkText);
        cg_Text(c, "seconds.", secondsX + 28, line, 26, CG_REGULAR, inkText);
        // Screen positions of the glyphs turned into panel positions, as with the prompts on the
        // global sheet. Socket and caption offsets are the same as in cg_Prompt.
        const float gx[2] = { 409 - VIDEO_KEEP_PANEL_X, 693 - VIDEO_KEEP_PANEL_X }, gy = 368 - VIDEO_KEEP_PANEL_Y;
        const char *const words[2] = { "Keep", "Revert" };
        for (int i = 0; i < 2; i++) {
            cg_RoundRect(c, gx[i] - 3, gy - 3, gx[i] + 69, gy + 70, 10, cg_WithAlpha(inkDeep, 0.25f));
            cg_Text(c, words[i], gx[i] + 80, gy + 44, 30, CG_BOLD, inkDeep);
        }
    }
    cg_PieceTo(&s, &kp, keepPanel.x, keepPanel.y);

    bool ok = cg_SavePng("Content/Screens/scr_09_video.png", &s);
    cg_CanvasFree(&s);
    return ok;
}

// ---- the extras sheet ---------------------------------------------------------

// The five tab names, and the level a guest page's key hint names.
static const char *const extrasTabs[5] = { "Guest Levels", "Badges", "Gallery", "Cut Scenes", "Credits" };

// A right-hand panel: a picture at the top, its caption, and below it the
// ground the game writes on (parchment for the guest pages' records, ink
// for the hint pages' white lines). A key or credit plate is drawn over
// its lower right corner by the game.
static void cg_ExtrasPanel(CgCanvas *c, int k)
{
    using namespace ExtrasSheet;
    cg_Card(c, PANEL_W, PANEL_H, 710u + (uint32_t)k, 16.0f);
    CgCanvas pic;
    if (cg_CanvasInit(&pic, 500, 280)) {
        // Panels 0 to 4 belong to the guest levels and show the heroine; 5 to 7 are the hint
        // pages, whose empty scene gets the envelope painted over it.
        cg_Scene(&pic, 720u + (uint32_t)k * 5u, k < 5);
        if (k >= 5) {
            // An envelope sealed with blood: the guest key's riddle.
            float ex = 250, ey = 150;
            cg_FillRect(&pic, ex - 110, ey - 70, ex + 110, ey + 70, pageLight);
            float flap[] = { ex - 110, ey - 70, ex, ey + 10, ex + 110, ey - 70 };
            cg_Polygon(&pic, flap, 3, cg_Mix(pageLight, pageDark, 0.4f));
            cg_Seal(&pic, ex, ey + 10, 18);
        }
        cg_Blit(c, &pic, 30, 40);
        cg_CanvasFree(&pic);
    }
    // The picture covers 30 to 530 and 40 to 320, so this frame sits 2 pixels outside it.
    cg_Frame(c, 28, 38, 532, 322, 2.0f, inkDeep);
    if (k < 5) {
        // Guest levels follow the eleven numbered ones in levelTitles, starting at index 12: panel
        // 0 is Dream Well and panel 4 Bloodflake Peak.
        cg_TextCentred(c, levelTitles[12 + k], PANEL_W * 0.5f, 368, 34, CG_BOLD, inkDeep);
        cg_Line(c, 40, 382, PANEL_W - 40, 382, 1.2f, inkFaded);
        cg_Text(c, "Boards", 318, 478, 18, CG_BOLD, inkFaded);
    } else {
        // The hint pages' lines are white: they sit on ink.
        cg_RoundRect(c, 24, 392, PANEL_W - 24, PANEL_H - 18, 12, cg_WithAlpha(cgInk, 0.92f));
        cg_Frame(c, 32, 400, PANEL_W - 32, PANEL_H - 26, 1.0f, cg_WithAlpha(cgCrimson, 0.6f));
    }
}

static void cg_Plate(CgCanvas *c, float w, float h, bool key)
{
    float cx = w * 0.5f, cy = h * 0.5f;
    cg_Disc(c, cx + 2, cy + 4, w * 0.46f, cg_WithAlpha(cgInk, 0.6f));
    cg_Disc(c, cx, cy, w * 0.46f, key ? cgRust : cgBlood);
    cg_Circle(c, cx, cy, w * 0.42f, 2.5f, cg_WithAlpha(cgGold, 0.8f));
    // The dark disc in the middle is the ground for the count, so nothing else is drawn within 0.3
    // of the width from the centre. Both kinds of plate share it and can take the same number in
    // the same place.
    cg_Disc(c, cx, cy, w * 0.3f, cg_Mix(cgInk, cgSoot, 0.4f));
    if (key) {
        // A key's bow and bit around the count.
        cg_Circle(c, cx - w * 0.38f, cy - h * 0.38f, w * 0.08f, 3.0f, cgGold);
        cg_Line(c, cx - w * 0.32f, cy - h * 0.32f, cx - w * 0.22f, cy - h * 0.22f, 4.0f, cgGold);
    } else {
        // A frame's corner: an artwork to hang.
        cg_Frame(c, w * 0.06f, h * 0.06f, w * 0.26f, h * 0.22f, 2.5f, cgGold);
    }
}

static bool cg_ExtrasSheet()
{
    using namespace ExtrasSheet;
    CgCanvas s;
    if (!cg_CanvasInit(&s, (int)W, (int)H)) return false;

    // One spread over the whole view; each page draws its fold where its list meets its panel.
    Piece pg = cg_PieceNew(page.w, page.h);
    if (pg.ok) {
        cg_Night(&pg.c, 0, 0, page.w, page.h, 700u);
        cg_Parchment(&pg.c, 18, 120, 1262, 704, 701u, 28.0f);
    }
    cg_PieceTo(&s, &pg, page.x, page.y);
    Piece bar = cg_PieceNew(tabBar.w, tabBar.h);
    if (bar.ok) {
        cg_Night(&bar.c, 0, 0, tabBar.w, tabBar.h, 703u);
        cg_Text(&bar.c, "The Extras Book", 40, 50, 34, CG_BOLD, cgBone);
        cg_Line(&bar.c, 40, 60, 330, 60, 1.5f, cg_WithAlpha(cgCrimson, 0.8f));
        // The names are baked into the bar in a dimmed tone. The lit tabs made below use the same
        // width, height and font size, so each covers its dimmed name when drawn at TAB_SCREEN_X
        // and TAB_SCREEN_Y.
        for (int t = 0; t < 5; t++)
            cg_TextInBox(&bar.c, extrasTabs[t], TAB_SCREEN_X[t], TAB_SCREEN_Y, TAB_W[t], TAB_H, 30, CG_BOLD,
                         cg_WithAlpha(cgParchment, 0.55f));
        cg_Line(&bar.c, 0, tabBar.h - 3, tabBar.w, tabBar.h - 3, 2.0f, cgCrimson);
    }
    cg_PieceTo(&s, &bar, tabBar.x, tabBar.y);
    for (int t = 0; t < 5; t++) {
        Piece p = cg_PieceNew(TAB_W[t], TAB_H);
        if (p.ok) {
            cg_RoundRect(&p.c, 0, 2, TAB_W[t], TAB_H, 10, cg_WithAlpha(cgBlood, 0.9f));
            cg_TextInBox(&p.c, extrasTabs[t], 0, 0, TAB_W[t], TAB_H, 30, CG_BOLD, cgBone);
        }
        cg_PieceTo(&s, &p, TAB_X[t], TAB_Y);
    }
    // Three panels to a row: panel 7 goes to column 1 of row 2. One pitch serves both directions.
    for (int k = 0; k < 8; k++) {
        Piece p = cg_PieceNew(PANEL_W, PANEL_H);
        if (p.ok) cg_ExtrasPanel(&p.c, k);
        cg_PieceTo(&s, &p, PANEL_X0 + PANEL_PITCH * (float)(k % 3), PANEL_PITCH * (float)(k / 3));
    }
    for (int k = 0; k < 5; k++) {
        Piece p = cg_PieceNew(PORTRAIT_W, PORTRAIT_H);
        if (p.ok) {
            CgCanvas pic;
            // The picture leaves 8 pixels on the left, right and top, and the 42 pixel caption
            // strip at the bottom: 8 + 42 is the 50 taken off the height.
            if (cg_CanvasInit(&pic, (int)PORTRAIT_W - 16, (int)PORTRAIT_H - 50)) {
                cg_Scene(&pic, 740u + (uint32_t)k * 3u, true);
                cg_Blit(&p.c, &pic, 8, 8);
                cg_CanvasFree(&pic);
            }
            cg_FillRect(&p.c, 0, PORTRAIT_H - 42, PORTRAIT_W, PORTRAIT_H, pageLight);
            cg_Frame(&p.c, 2, 2, PORTRAIT_W - 2, PORTRAIT_H - 2, 3.0f, inkDeep);
            cg_TextInBox(&p.c, levelTitles[12 + k], 0, PORTRAIT_H - 42, PORTRAIT_W, 42, 24, CG_BOLD, inkDeep);
        }
        cg_PieceTo(&s, &p, PORTRAIT_X0 + PORTRAIT_PITCH * (float)k, PORTRAIT_Y);
    }
    Piece env = cg_PieceNew(envelope.w, envelope.h);
    if (env.ok) {
        cg_FillRect(&env.c, 10, 40, envelope.w - 10, envelope.h - 20, pageLight);
        float flap[] = { 10, 40, envelope.w * 0.5f, 140, envelope.w - 10, 40 };
        cg_Polygon(&env.c, flap, 3, cg_Mix(pageLight, pageDark, 0.45f));
        cg_Frame(&env.c, 10, 40, envelope.w - 10, envelope.h - 20, 2.0f, inkDeep);
        cg_Seal(&env.c, envelope.w * 0.5f, 140, 22);
        cg_TextCentred(&env.c, "Sealed", envelope.w * 0.5f, 205, 26, CG_BOLD, inkDeep);
    }
    cg_PieceTo(&s, &env, envelope.x, envelope.y);
    for (int v = 0; v < 2; v++) {
        SheetRect r = v == 0 ? lockPiece : lockCreditPiece;
        Piece p = cg_PieceNew(r.w, r.h);
        if (p.ok) {
            CgColor body = v == 0 ? cgSoot : cgBlood;
            // The shackle is a full ring around y = 50, and the body drawn next starts at that
            // height and hides its lower half. The order of these two calls makes the lock.
            cg_Circle(&p.c, r.w * 0.5f, 50, 30, 10, inkDeep);
            cg_RoundRect(&p.c, 20, 50, r.w - 20, r.h - 10, 10, body);
            cg_Disc(&p.c, r.w * 0.5f, 85, 10, inkDeep);
            cg_Line(&p.c, r.w * 0.5f, 85, r.w * 0.5f, 105, 6, inkDeep);
        }
        cg_PieceTo(&s, &p, r.x, r.y);
    }
    Piece blank = cg_PieceNew(badgeBlank.w, badgeBlank.h);
    if (blank.ok) {
        cg_Disc(&blank.c, 48, 48, 43, cg_WithAlpha(inkFaded, 0.6f));
        cg_Circle(&blank.c, 48, 48, 43, 3, inkDeep);
        cg_TextInBox(&blank.c, "?", 0, 0, 96, 96, 44, CG_BOLD, pageLight);
    }
    cg_PieceTo(&s, &blank, badgeBlank.x, badgeBlank.y);
    Piece hl = cg_PieceNew(highlight.w, highlight.h);
    if (hl.ok) {
        cg_Glow(&hl.c, highlight.w * 0.5f, highlight.h * 0.5f, highlight.w * 0.6f, cg_WithAlpha(cgCrimson, 0.15f));
        cg_Frame(&hl.c, 4, 4, highlight.w - 4, highlight.h - 4, 5, cgCrimson);
    }
    cg_PieceTo(&s, &hl, highlight.x, highlight.y);
    for (int v = 0; v < 2; v++) {
        SheetRect r = v == 0 ? arrowUp : arrowDown;
        Piece p = cg_PieceNew(r.w, r.h);
        if (p.ok) {
            // The arrow points up for v = 0, with its tip at y = 4 and its base at 26; for v = 1
            // the two heights change places.
            float tri[] = { 8, v == 0 ? 26.0f : 4.0f, 30, v == 0 ? 4.0f : 26.0f, 52, v == 0 ? 26.0f : 4.0f };
            cg_Polygon(&p.c, tri, 3, cgCrimson);
        }
        cg_PieceTo(&s, &p, r.x, r.y);
    }
    cg_FillRect(&s, rulePixel.x - 2, rulePixel.y - 2, rulePixel.x + 6, rulePixel.y + 6, inkDeep);
    for (int v = 0; v < 2; v++) {
        SheetRect r = v == 0 ? keyPlate : creditPlate;
        Piece p = cg_PieceNew(r.w, r.h);
        if (p.ok) cg_Plate(&p.c, r.w, r.h, v == 0);
        cg_PieceTo(&s, &p, r.x, r.y);
    }
    // Eight pictures in two rows of four. Seeds 7 apart keep their ridges and trees different, and
    // the heroine stands in every second one, starting with the first.
    for (int k = 0; k < 8; k++) {
        Piece p = cg_PieceNew(CUT_W, CUT_H);
        if (p.ok) {
            cg_Scene(&p.c, 760u + (uint32_t)k * 7u, k % 2 == 0);
            cg_Frame(&p.c, 2, 2, CUT_W - 2, CUT_H - 2, 3.0f, inkDeep);
        }
        cg_PieceTo(&s, &p, CUT_X0 + CUT_PITCH_X * (float)(k % 4), CUT_Y0 + CUT_PITCH_Y * (float)(k / 4));
    }
    // Hint strips: a shade over the page's edge where more lies beyond.
    for (int v = 0; v < 2; v++) {
        SheetRect r = v == 0 ? hintStripTop : hintStripBottom;
        Piece p = cg_PieceNew(r.w, r.h);
        if (p.ok) {
            // Both ends are the same ink and differ in alpha alone, so the strip fades without
            // changing hue. The top strip is dark at its upper edge and the bottom one at its
            // lower edge, each toward the side where the list continues.
            CgColor dark = cg_WithAlpha(cgInk, 0.55f), clear = cg_WithAlpha(cgInk, 0.0f);
            cg_GradientV(&p.c, 0, 0, r.w, r.h, v == 0 ? dark : clear, v == 0 ? clear : dark);
        }
        cg_PieceTo(&s, &p, r.x, r.y);
    }
    Piece cap = cg_PieceNew(captionPanel.w, captionPanel.h);
    if (cap.ok) {
        cg_Card(&cap.c, captionPanel.w, captionPanel.h, 790u, 6.0f);
        // Key captions beside the glyphs the game draws at half size.
        cg_Text(&cap.c, "Zoom", 56, 80, 22, CG_BOLD, inkDeep);
        cg_Text(&cap.c, "Caption", 211, 80, 22, CG_BOLD, inkDeep);
        cg_Text(&cap.c, "Back", 386, 80, 22, CG_BOLD, inkDeep);
    }
    cg_PieceTo(&s, &cap, captionPanel.x, captionPanel.y);
    for (int k = 0; k < CG_GALLERY_ARTWORKS; k++) {
        // One canvas variable serves both sizes of an artwork in turn. It starts out zeroed and is
        // freed after each use, also when the drawing failed, so the second call does not begin
        // with the first one's pixels still held.
        CgCanvas m = {};
        if (cg_GalleryMiniature(&m, k, (int)THUMB_W, (int)THUMB_H, true)) {
            cg_Frame(&m, 1, 1, THUMB_W - 1, THUMB_H - 1, 2.0f, inkDeep);
            cg_Blit(&s, &m, (int)(THUMB_X0 + THUMB_PITCH * (float)k), (int)THUMB_Y);
        }
        cg_CanvasFree(&m);
        // Previews lie ten to a row, unlike the thumbnails, which form a single row: artwork 13
        // would go to column 3 of row 1. A picture that cannot be made leaves its place empty and
        // the loop goes on.
        if (cg_GalleryMiniature(&m, k, (int)PREVIEW_W, (int)PREVIEW_H, false)) {
            cg_Frame(&m, 1, 1, PREVIEW_W - 1, PREVIEW_H - 1, 2.0f, inkDeep);
            cg_Blit(&s, &m, (int)(PREVIEW_X0 + PREVIEW_PITCH_X * (float)(k % 10)),
                    (int)(PREVIEW_Y0 + PREVIEW_PITCH_Y * (float)(k / 10)));
        }
        cg_CanvasFree(&m);
    }
    bool ok = cg_SavePng("Content/Screens/scr_04_extra.png", &s);
    cg_CanvasFree(&s);
    return ok;
}

// ---- full pictures ----------------------------------------------------------

static bool cg_HelpPages()
{
    struct Page { const char *title; const char *lines[5]; };
    static const Page pages[3] = {
        { "Moving", { "Run with the move keys or the stick.", "Jump, and jump again in the air.",
                      "Push against a wall to slide; jump to leap off.", "Dash with attack while running.", "" } },
        { "Fighting", { "Attack to cut; hold a direction to aim the swing.", "Strike up to throw a foe into the air,",
                        "then follow it and strike again.", "Drop on foes from above; slide into them low.",
                        "Hold down to guard against a blow." } },
        { "Blood and Save Spots", { "Every kill fills your blood meter.", "With a full meter, stand still to draw",
                                    "a save spot: you rise there when you fall.", "Pages hidden in each level add to your score.",
                                    "Finish quickly and unharmed for a better rank." } },
    };
    bool ok = true;
    // Ends at the first page that cannot be saved. The canvas is created and freed inside the
    // loop, so one full page at a time is held in memory.
    for (int i = 0; i < 3 && ok; i++) {
        CgCanvas c;
        if (!cg_CanvasInit(&c, (int)HELP_W, (int)HELP_H)) return false;
        cg_Night(&c, 0, 0, HELP_W, HELP_H, 800u + (uint32_t)i);
        cg_Parchment(&c, 90, 40, 1190, 680, 803u + (uint32_t)i, 30.0f);
        char head[64];
        snprintf(head, sizeof head, "How to Play  -  %d of 3", i + 1);
        cg_TextCentred(&c, head, 640, 100, 26, CG_REGULAR, inkFaded);
        cg_TextCentred(&c, pages[i].title, 640, 170, 60, CG_BOLD, inkDeep);
        cg_Line(&c, 440, 190, 840, 190, 2.0f, cgCrimson);
        // Every page has five line slots, 52 apart; a page with less to say fills the rest with an
        // empty string instead of leaving a null pointer for the text call.
        for (int l = 0; l < 5; l++) cg_TextCentred(&c, pages[i].lines[l], 640, 270 + 52 * (float)l, 32, CG_REGULAR, inkText);
        CgCanvas pic;
        if (cg_CanvasInit(&pic, 420, 120)) {
            cg_Scene(&pic, 810u + (uint32_t)i, true);
            cg_Blit(&c, &pic, 430, 540);
            cg_CanvasFree(&pic);
        }
        cg_TextCentred(&c, "left and right turn the page", 640, 700, 18, CG_REGULAR, cgParchment);
        // The arrows under the page, cut out by the game.
        for (int side = 0; side < 2; side++) {
            SheetRect r = side == 0 ? helpArrowLeft : helpArrowRight;
            // The arrows get a solid ink ground because the page is saved as a JPEG, which has no
            // transparency: whatever is cut out brings its background along.
            cg_FillRect(&c, r.x, r.y, r.x + r.w, r.y + r.h, cgInk);
            // The tip is 6 pixels from the outer side of the rectangle and the base 6 from the
            // other; side swaps the two, so one point list draws both arrows.
            float tip = side == 0 ? r.x + 6 : r.x + r.w - 6, back = side == 0 ? r.x + r.w - 6 : r.x + 6;
            float tri[] = { back, r.y + 30, tip, r.y + r.h * 0.5f, back, r.y + r.h - 30 };
            cg_Polygon(&c, tri, 3, cgCrimson);
        }
        char path[64];
        // i is the second digit of the number in the name, giving scr_10_inst, scr_11_inst and
        // scr_12_inst. A tenth page would break this pattern.
        snprintf(path, sizeof path, "Content/Screens/scr_1%d_inst.jpg", i);
        ok = cg_SaveJpeg(path, &c, 90);
        cg_CanvasFree(&c);
    }
    return ok;
}

static bool cg_Banners()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, (int)BANNER_W, (int)BANNER_H)) return false;
    static const char *const texts[3][2] = {
        { "A new lesson is open", "Find it on the strip of the level select." },
        { "An artwork can be unlocked", "Open the gallery in the extras book." },
        { "A guest key is yours", "Open a sealed guest level in the extras book." },
    };
    for (int k = 0; k < 3; k++) {
        // Each banner fills a row but leaves 10 pixels free above and below, so 20 unpainted
        // pixels separate two stripes on the sheet. It is saved as PNG to keep those gaps and the
        // translucent stripe.
        float y = BANNER_ROW * (float)k;
        cg_FillRect(&c, 0, y + 10, BANNER_W, y + BANNER_ROW - 10, cg_WithAlpha(cgBlood, 0.92f));
        cg_Line(&c, 0, y + 14, BANNER_W, y + 14, 2.0f, cgBone);
        cg_Line(&c, 0, y + BANNER_ROW - 14, BANNER_W, y + BANNER_ROW - 14, 2.0f, cgBone);
        cg_TextCentred(&c, texts[k][0], 640, y + 78, 50, CG_BOLD, cgBone);
        cg_TextCentred(&c, texts[k][1], 640, y + 116, 26, CG_REGULAR, cgParchment);
    }
    bool ok = cg_SavePng("Content/Screens/scr_98_rip.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

static bool cg_Ranks()
{
    CgCanvas c;
    if (!cg_CanvasInit(&c, (int)RANKS_W, (int)RANKS_H)) return false;
    static const char *const letters[5] = { "S", "A", "B", "C", "D" };
    static const char *const words[5] = { "Sanguine", "Ardent", "Bold", "Cautious", "Dawdling" };
    for (int k = 0; k < 5; k++) {
        // Rows start at 1, 130, 259, 388 and 517. The badge is centred 64 below that with a radius
        // of 56, so it spans 8 to 120 within its row, the same box as the letter gets.
        float y = 1.0f + 129.0f * (float)k;
        // The two best ranks stand out in red tones and the other three share the dark ink. The
        // same colour is used for the ring and the letter.
        CgColor col = k == 0 ? cgCrimson : k == 1 ? cgBlood : inkDeep;
        cg_Disc(&c, 64, y + 64, 56, cg_WithAlpha(pageLight, 0.9f));
        cg_Circle(&c, 64, y + 64, 56, 4, col);
        cg_TextInBox(&c, letters[k], 8, y + 8, 112, 112, 86, CG_BOLD, col);
        cg_Text(&c, "Rank", 140, y + 52, 30, CG_REGULAR, cgBone);
        cg_Text(&c, words[k], 140, y + 100, 44, CG_BOLD, cgBone);
    }
    bool ok = cg_SavePng("Content/LevelSpecific/ranks0.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

// The card shown over a level while it waits to begin.
static bool cg_IntroCards()
{
    bool ok = true;
    // Covers levels 1 to 11 and the guest levels 12 to 16; the tutorial at index 0 has no card.
    // Odd levels show the heroine, and seeds 13 apart give each card its own ridges and trees.
    for (int level = 1; level <= 16 && ok; level++) {
        CgCanvas c;
        if (!cg_CanvasInit(&c, 1280, 720)) return false;
        cg_Scene(&c, 1000u + (uint32_t)level * 13u, level % 2 == 1);
        // Darkens the lower 250 pixels, where all three lines of text stand, so the pale letters
        // do not depend on the scene behind them.
        cg_FillRect(&c, 0, 470, 1280, 720, cg_WithAlpha(cgInk, 0.55f));
        cg_Line(&c, 340, 598, 940, 598, 2.0f, cgCrimson);
        char line[64];
        // Guest levels show their chapter text without a number, since 12 to 16 are positions in
        // the title table and not part of the tale's count.
        if (level <= 11) snprintf(line, sizeof line, "%s  -  Level %d", cg_ChapterOf(level), level);
        else snprintf(line, sizeof line, "%s", cg_ChapterOf(level));
        cg_TextCentred(&c, line, 640, 520, 30, CG_REGULAR, cgParchment);
        cg_TextCentred(&c, levelTitles[level], 640, 584, 76, CG_BOLD, cgBone);
        cg_TextCentred(&c, "Press confirm to begin", 640, 650, 24, CG_REGULAR, cg_Mix(cgBone, cgParchment, 0.5f));
        char path[64];
        snprintf(path, sizeof path, "Content/Screens/scr_start_lv%d.jpg", level);
        ok = cg_SaveJpeg(path, &c, 90);
        cg_CanvasFree(&c);
    }
    return ok;
}

bool cg_Screens()
{
    // Has to succeed before any sheet is started, because they all write or measure text.
    if (!cg_TextInit()) return false;
    // The sheets are made one after another and the first failure ends the run with false. Files
    // saved up to then stay in place, and the later ones are not touched. No sheet uses the canvas
    // of another, so a new one can go anywhere in the chain.
    return cg_GlobalSheet() && cg_MainSheet() && cg_SelectSheet() && cg_OptionsSheet() && cg_OptionsBack() && cg_VideoSheet() &&
           cg_ExtrasSheet() && cg_HelpPages() && cg_Banners() && cg_Ranks() && cg_IntroCards();
}
