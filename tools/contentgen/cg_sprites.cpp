// cg_sprites.cpp — the sprite sheet "Content/frames.png" and its frame data
// "Content/frameData.bin": every object kind's animations, drawn as ink
// figures in the storybook palette, with their collision boxes.
//
// Every picture faces left (facing 0); the game mirrors it for facing 1.
// Poses are drawn on a canvas four times the art size and averaged down,
// so the one-pixel art keeps soft, even edges. One art pixel is 4 world
// units; a box is given in world units relative to the object's position
// (y down) and its mirrored edges follow the picture's mirroring.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cg_image.h"
#include "contentgen.h"
#include "runtime/bytes.h"

namespace {

// Draws the sprites in code, packs them into one sheet and records where each lies, how long it
// shows and which boxes it carries. cg_Sprites resets the shared sheet, shelf and record state,
// then runs the drawing functions by object kind. A frame normally goes from pose_Begin through
// the d_ helpers or fig_Draw to pose_End, whose sheet rectangle rec_Add stores with timing and
// boxes. Figures come from pose functions that turn a phase into joint angles, which fig_Joints
// turns into points. Running out of sheet or records only sets a flag; cg_Sprites tests both
// before writing either file.
const int SHEET_W = 2048, SHEET_H = 1024;
// Each art pixel is averaged from SS * SS = 16 samples. The d_ helpers multiply positions and
// sizes by SS, so drawing code keeps to art pixels and this value can change without touching a
// pose.
const int SS = 4;                   // supersampling factor of the work canvas
// These size the table that frames_Write emits. A record whose type is not below TYPES, or whose
// action is not below ACTIONS, would match no cell and drop out of the file without an error. The
// highest action used here is 72, the last that fits.
const int TYPES = 82, ACTIONS = 73;
const int MAX_RECORDS = 4096;

// ---- sheet packing --------------------------------------------------------

struct Rect { int x, y, w, h; };

CgCanvas sheet;
// The next free position on the current shelf, and the tallest picture placed on that shelf so
// far. Starting at 1 leaves an empty pixel along the sheet's left and top edges.
int shelfX = 1, shelfY = 1, shelfH = 0;
bool sheetFull = false;

// Places pictures left to right on shelves and never goes back to fill gaps. Heroine frames are 44
// wide and advance 45 each, so 45 of them fit on a shelf (the last at x = 1981) before the next
// one starts. With a shelf height of 32, a shelf at y = 1 is followed by one at y = 34.
bool sheet_Alloc(int w, int h, Rect *r)
{
    // The extra 1 keeps an empty column after the picture, so neighbours on the sheet never touch.
    if (shelfX + w + 1 > SHEET_W) {
        shelfX = 1;
        shelfY += shelfH + 1;
        shelfH = 0;
    }
    if (shelfY + h + 1 > SHEET_H) {
        // The flag stays set until cg_Sprites starts again, because a smaller picture may still
        // fit later and return true. One failure is enough to reject the whole sheet.
        sheetFull = true;
        return false;
    }
    *r = { shelfX, shelfY, w, h };
    shelfX += w + 1;
    if (h > shelfH) shelfH = h;
    return true;
}

// ---- the work canvas --------------------------------------------------------

CgCanvas work;
int workW = 0, workH = 0;   // art size of the picture being drawn

// Opens a picture of w by h art pixels. The size is kept in workW and workH because pose_End takes
// no arguments and reads it from there, so the two calls must come in pairs, with the drawing
// between them.
void pose_Begin(int w, int h)
{
    cg_CanvasFree(&work);
    cg_CanvasInit(&work, w * SS, h * SS);
    workW = w;
    workH = h;
}

// Averages the work canvas down into a new sheet rectangle.
Rect pose_End()
{
    Rect r = { 0, 0, workW, workH };
    // When the sheet is full, the rectangle at 0, 0 goes back to the caller and nothing is copied.
    // The caller still records it, which does no harm since sheetFull keeps cg_Sprites from
    // writing the files.
    if (!sheet_Alloc(workW, workH, &r)) return r;
    for (int y = 0; y < workH; y++) {
        for (int x = 0; x < workW; x++) {
            float sr = 0, sg = 0, sb = 0, sa = 0;
            for (int j = 0; j < SS; j++) {
                for (int i = 0; i < SS; i++) {
                    const float *p = cg_Pixel(&work, x * SS + i, y * SS + j);
                    // Colours are weighted by their alpha, so empty samples do not darken an edge.
                    // If 8 of the 16 samples are opaque red and 8 are empty, the sums give alpha
                    // 0.5 and, after dividing by sa, full red rather than half red.
                    sr += p[0] * p[3];
                    sg += p[1] * p[3];
                    sb += p[2] * p[3];
                    sa += p[3];
                }
            }
            float *d = cg_Pixel(&sheet, r.x + x, r.y + y);
            if (!d) continue;
            float a = sa / (float)(SS * SS);
            // Nearly empty pixels become fully empty. This also guards the divisions below, which
            // would divide by zero where nothing was drawn.
            if (a < 0.02f) { d[0] = d[1] = d[2] = d[3] = 0.0f; continue; }
            d[0] = sr / sa;
            d[1] = sg / sa;
            d[2] = sb / sa;
            // Pixels that are almost covered become fully opaque, so rounding in the sum cannot
            // leave the inside of a shape slightly transparent.
            d[3] = a > 0.97f ? 1.0f : a;
        }
    }
    return r;
}

// Drawing in art pixels on the supersampled canvas.
void d_Line(float x0, float y0, float x1, float y1, float w, CgColor c)
{
    // The width is scaled together with the end points; otherwise a line would come out four times
    // too thin after averaging.
    cg_Line(&work, x0 * SS, y0 * SS, x1 * SS, y1 * SS, w * SS, c);
}
void d_Disc(float x, float y, float r, CgColor c) { cg_Disc(&work, x * SS, y * SS, r * SS, c); }
void d_Ellipse(float x, float y, float rx, float ry, float a, CgColor c)
{
    // Only lengths are scaled. The angle a is the same on both canvases.
    cg_Ellipse(&work, x * SS, y * SS, rx * SS, ry * SS, a, c);
}
void d_Circle(float x, float y, float r, float w, CgColor c) { cg_Circle(&work, x * SS, y * SS, r * SS, w * SS, c); }
void d_Rect(float x0, float y0, float x1, float y1, CgColor c) { cg_FillRect(&work, x0 * SS, y0 * SS, x1 * SS, y1 * SS, c); }
void d_Glow(float x, float y, float r, CgColor c) { cg_Glow(&work, x * SS, y * SS, r * SS, c); }
// Takes n points as x, y pairs. The buffer holds 32 points, and n is passed on unchanged, so
// callers must stay at 32 or below. The 32-point outline in saw_Draw uses it fully.
void d_Poly(const float *xy, int n, CgColor c)
{
    float p[64];
    for (int i = 0; i < 2 * n && i < 64; i++) p[i] = xy[i] * SS;
    cg_Polygon(&work, p, n, c);
}
void d_Polyline(const float *xy, int n, float w0, float w1, CgColor c)
{
    float p[64];
    for (int i = 0; i < 2 * n && i < 64; i++) p[i] = xy[i] * SS;
    cg_Polyline(&work, p, n, w0 * SS, w1 * SS, c);
}

// ---- frame records --------------------------------------------------------

struct Box { int32_t present, x1, x2, x1m, x2m, y1, y2; };

// One frame as it goes into the data file. The type and action choose the table cell, and records
// of the same cell keep the order in which they were added, which is their frame order.
struct Rec {
    int type, action;
    Rect src;
    // ax and ay are the picture's top left corner relative to the object's position, in art
    // pixels. The heroine's -22, -32 puts the position in the middle of her 44 columns and at the
    // bottom edge of her 32 rows.
    int duration, ax, ay;
    // The third box is often the same as the body, but not by rule: standing enemies pass a
    // slightly smaller one, guard frames the guarded area, and the platform only its standing
    // strip.
    Box body, attack, plat;
};

Rec recs[MAX_RECORDS];
int recCount = 0;
bool recsFull = false;

// No box: edges inverted far outside the world, so no overlap test can hit.
const Box NO_BOX = { 0, 1000000, -1000000, 1000000, -1000000, 1000000, -1000000 };

// A box in world units for facing 0 (left edge x1 .. right edge x2, both
// inclusive); the mirrored edges reflect it as the mirrored picture does.
Box box(int x1, int x2, int y1, int y2) { return { 1, x1, x2, 3 - x2, 3 - x1, y1, y2 }; }

void rec_Add(int type, int action, Rect src, int duration, int ax, int ay, Box body, Box attack, Box plat)
{
    // A full table drops the frame and sets the flag. Drawing continues, and cg_Sprites reports
    // the problem at the end.
    if (recCount >= MAX_RECORDS) { recsFull = true; return; }
    recs[recCount++] = { type, action, src, duration, ax, ay, body, attack, plat };
}

// ---- figures ----------------------------------------------------------------

const float PI = CG_PI;

// The look of one kind of figure, shared by its poses: colours, line widths, and bone lengths in
// art pixels. A Figure holds only angles and position, so the same pose function can serve bodies
// of different proportions.
struct Style {
    CgColor ink, fill, back, accent;
    float legW, armW, torsoW, headR, outline;
    float thigh, shin, upper, fore, torso;
    int kind;                       // FIG_*
};

enum { FIG_GIRL, FIG_SHAMBLER, FIG_STABBY, FIG_BOMBER, FIG_UPSTRIKER };

// One pose. Angles are in radians; for limbs 0 hangs straight down and about 1.57 is level. Start
// from fig_Base rather than an empty struct, because a zero alpha would draw nothing and a zero
// reach would remove the front forearm.
struct Figure {
    float x, y;                     // hip, art pixels in the frame
    float lean;                     // torso tilt, + forward (toward -x)
    float thighF, kneeF, thighB, kneeB;   // + forward; knee bend folds the shin back
    float armF, elbowF, armB, elbowB;     // + forward; elbow bend folds the forearm forward
    float headTilt;
    float reach;                    // forearm length factor (stretch strikes)
    float scarf;                    // scarf lift 0 hangs .. 1 streams back
    float wave;                     // scarf and hair phase
    float alpha;                    // whole figure
    int eyes;                       // 1 open, 0 closed (dead)
    int lit;                        // bomber: fuse burning
};

Figure fig_Base(float x, float y)
{
    Figure f;
    memset(&f, 0, sizeof f);
    f.x = x;
    f.y = y;
    f.armF = 0.2f;
    f.armB = -0.2f;
    f.elbowF = 0.3f;
    f.elbowB = 0.3f;
    f.reach = 1.0f;
    f.alpha = 1.0f;
    f.eyes = 1;
    return f;
}

// A limb direction at angle a from straight down, + toward -x.
void dir(float a, float len, float *dx, float *dy)
{
    *dx = -cg_Sin(a) * len;
    *dy = cg_Cos(a) * len;
}

// Joint positions in art pixels; the arrays hold x, then y. F marks the limb drawn in front of the
// torso and B the one drawn behind it.
struct Joints {
    float hipX, hipY, neckX, neckY, headX, headY;
    float kneeF[2], footF[2], kneeB[2], footB[2];
    float elbF[2], handF[2], elbB[2], handB[2];
};

// Walks the skeleton outward from the hip, each joint starting at the one before it. The torso and
// head use PI plus their angle because dir measures from straight down and these parts point up.
Joints fig_Joints(const Figure &f, const Style &s)
{
    Joints j;
    j.hipX = f.x;
    j.hipY = f.y;
    float dx, dy;
    dir(PI + f.lean, s.torso, &dx, &dy);   // up the torso
    j.neckX = f.x + dx;
    j.neckY = f.y + dy;
    dir(PI + f.lean + f.headTilt, s.headR * 1.1f, &dx, &dy);
    j.headX = j.neckX + dx;
    j.headY = j.neckY + dy;
    dir(f.thighF, s.thigh, &dx, &dy);
    j.kneeF[0] = f.x + dx; j.kneeF[1] = f.y + dy;
    // The knee bend is subtracted, so a positive bend always folds the shin back. A thigh at 0.9
    // with a knee of 0.6 leaves the shin only 0.3 from vertical.
    dir(f.thighF - f.kneeF, s.shin, &dx, &dy);
    j.footF[0] = j.kneeF[0] + dx; j.footF[1] = j.kneeF[1] + dy;
    dir(f.thighB, s.thigh, &dx, &dy);
    j.kneeB[0] = f.x + dx; j.kneeB[1] = f.y + dy;
    dir(f.thighB - f.kneeB, s.shin, &dx, &dy);
    j.footB[0] = j.kneeB[0] + dx; j.footB[1] = j.kneeB[1] + dy;
    // The shoulders sit 12 percent of the way from neck to hip. fig_Draw works out the same point
    // for drawing the upper arms; change both together or the arms come off the body.
    float shX = j.neckX + (j.hipX - j.neckX) * 0.12f, shY = j.neckY + (j.hipY - j.neckY) * 0.12f;
    // Arm angles are relative to the torso: adding the lean turns the arms with it. A pose that
    // needs a fixed direction must subtract the lean first, as enemy_Strike does.
    dir(f.armF + f.lean, s.upper, &dx, &dy);
    j.elbF[0] = shX + dx; j.elbF[1] = shY + dy;
    // Only the front forearm is stretched by reach; the back arm keeps its length.
    dir(f.armF + f.lean + f.elbowF, s.fore * f.reach, &dx, &dy);
    j.handF[0] = j.elbF[0] + dx; j.handF[1] = j.elbF[1] + dy;
    dir(f.armB + f.lean, s.upper, &dx, &dy);
    j.elbB[0] = shX + dx; j.elbB[1] = shY + dy;
    dir(f.armB + f.lean + f.elbowB, s.fore, &dx, &dy);
    j.handB[0] = j.elbB[0] + dx; j.handB[1] = j.elbB[1] + dy;
    return j;
}

// Multiplies the colour's own alpha by the figure's, so colours that are already translucent stay
// in proportion while a figure fades.
CgColor fa(CgColor c, const Figure &f) { return cg_WithAlpha(c, c.a * f.alpha); }

void fig_Limb(const float *a, const float *b, const float *c, float w, CgColor col)
{
    // The lower part of the limb is drawn at 85 percent of the width, which tapers it toward the
    // hand or foot.
    d_Line(a[0], a[1], b[0], b[1], w, col);
    d_Line(b[0], b[1], c[0], c[1], w * 0.85f, col);
}

void fig_Scarf(const Figure &f, const Joints &j)
{
    // A red scarf knotted at the neck, its tail streaming back (+x).
    float pts[14];
    // At lift 0 the tail's end lies about 3 pixels out and 7.7 pixels down (8.5 * 0.35 and 8.5 *
    // 0.9), before the ripple. At lift 1 it lies 8.5 pixels out with no droop.
    float lift = f.scarf;
    for (int i = 0; i < 7; i++) {
        float t = (float)i / 6.0f;
        float len = t * 8.5f;
        float droop = (1.0f - lift) * len * 0.9f;
        // The ripple grows toward the tip and with the lift. A whole step of f.wave is a full turn
        // of the sine, so an animation whose wave advances by a whole number loops without a jump.
        float wav = cg_Sin(f.wave * 2.0f * PI + t * 5.0f) * (0.3f + 1.1f * t) * (0.4f + 0.6f * lift);
        pts[2 * i] = j.neckX + 0.6f + len * (0.35f + 0.65f * lift);
        pts[2 * i + 1] = j.neckY + 0.6f + droop + wav;
    }
    // The ink pass is wider than the crimson pass over it, and the uncovered rim becomes the
    // outline. The order of the two passes must stay.
    d_Polyline(pts, 7, 2.4f, 3.0f, fa(cgInk, f));
    d_Polyline(pts, 7, 1.5f, 1.9f, fa(cgCrimson, f));
    d_Disc(j.neckX + 0.2f, j.neckY + 0.7f, 1.5f, fa(cgInk, f));
    d_Disc(j.neckX + 0.2f, j.neckY + 0.7f, 1.05f, fa(cgCrimson, f));
}

// Paints from back to front: back limbs, scarf, front leg, torso, head, front arm and then the
// weapon. Later parts cover earlier ones, so moving a block changes which limb appears in front.
// Outlines are made by drawing a shape in ink, wider by the outline width, and then the fill on
// top.
void fig_Draw(const Figure &f, const Style &s)
{
    Joints j = fig_Joints(f, s);
    CgColor ink = fa(s.ink, f), fill = fa(s.fill, f), back = fa(s.back, f), acc = fa(s.accent, f);
    float o = s.outline;
    float hip[2] = { j.hipX, j.hipY };
    float sh[2] = { j.neckX + (j.hipX - j.neckX) * 0.12f, j.neckY + (j.hipY - j.neckY) * 0.12f };

    // Back limbs first, a shade darker.
    fig_Limb(hip, j.kneeB, j.footB, s.legW + o, ink);
    fig_Limb(sh, j.elbB, j.handB, s.armW + o, ink);
    fig_Limb(hip, j.kneeB, j.footB, s.legW, s.kind == FIG_GIRL ? fa(cg_Rgb(0x1d1924, 1.0f), f) : back);
    fig_Limb(sh, j.elbB, j.handB, s.armW, back);

    // A negative scarf value leaves the scarf out. p_WallSlideDown gets there with 0.1 - 0.3 =
    // -0.2.
    if (s.kind == FIG_GIRL && f.scarf >= 0.0f) fig_Scarf(f, j);

    // The front leg; the heroine wears dark stockings under the pale dress.
    CgColor legFill = s.kind == FIG_GIRL ? fa(cg_Rgb(0x2a2433, 1.0f), f) : fill;
    fig_Limb(hip, j.kneeF, j.footF, s.legW + o, ink);
    fig_Limb(hip, j.kneeF, j.footF, s.legW, legFill);

    // Torso and head outline.
    d_Line(j.hipX, j.hipY, j.neckX, j.neckY, s.torsoW + o, ink);
    // Half the outline is added here because this is a radius, while the limbs add the whole
    // outline to a width. Both leave the same rim on each side.
    d_Disc(j.headX, j.headY, s.headR + o * 0.5f, ink);
    if (s.kind == FIG_GIRL) {
        // A short pale dress flaring from the waist.
        float lx, ly;
        // The unit vector up the torso and its perpendicular carry the dress, so it turns with the
        // lean. The waist lies 1.5 pixels above the hip and the hem 2.4 below it, widening from
        // 1.4 to 3.0 on each side.
        dir(PI + f.lean, 1.0f, &lx, &ly);
        float px = -ly, py = lx;   // across the body
        float wx = j.hipX + lx * 1.5f, wy = j.hipY + ly * 1.5f;
        float hx = j.hipX - lx * 2.4f, hy = j.hipY - ly * 2.4f;
        float sway = cg_Sin(f.wave * 2.0f * PI) * 0.4f;
        float dress[8] = { wx + px * 1.4f, wy + py * 1.4f, wx - px * 1.4f, wy - py * 1.4f,
                           hx - px * 3.0f + sway, hy - py * 3.0f, hx + px * 3.0f + sway, hy + py * 3.0f };
        float dressO[8];
        for (int i = 0; i < 8; i += 2) {
            // The outline is the dress scaled about the mean of its four corners, by 1.25 across
            // and 1.2 down. It is painted before the torso fill, since otherwise the ink would
            // cover the body.
            float cx = (dress[0] + dress[2] + dress[4] + dress[6]) * 0.25f;
            float cy = (dress[1] + dress[3] + dress[5] + dress[7]) * 0.25f;
            dressO[i] = cx + (dress[i] - cx) * 1.25f;
            dressO[i + 1] = cy + (dress[i + 1] - cy) * 1.2f;
        }
        d_Poly(dressO, 4, ink);
        d_Line(j.hipX, j.hipY, j.neckX, j.neckY, s.torsoW, fill);
        d_Poly(dress, 4, fill);
    } else {
        d_Line(j.hipX, j.hipY, j.neckX, j.neckY, s.torsoW, fill);
    }


    // Head.
    d_Disc(j.headX, j.headY, s.headR, fill);
    float fx, fy;
    dir(PI * 0.5f + f.lean + f.headTilt, 1.0f, &fx, &fy);   // forward, toward -x
    if (s.kind == FIG_GIRL) {
        // Dark hair: a cap over the back of the head and strands behind.
        d_Ellipse(j.headX + 1.0f, j.headY - 1.0f, s.headR * 0.85f, s.headR * 0.7f, 0.3f, ink);
        d_Line(j.headX - 1.8f, j.headY - 2.2f, j.headX + 1.0f, j.headY - 2.6f, 1.0f, ink);   // fringe
        float hair[8] = { j.headX + 1.0f, j.headY - 1.2f, j.headX + 3.2f, j.headY + 0.3f + cg_Sin(f.wave * 2 * PI) * 0.4f,
                          j.headX + 4.2f, j.headY + 2.0f + cg_Sin(f.wave * 2 * PI + 1.0f) * 0.6f,
                          j.headX + 4.6f, j.headY + 3.6f };
        d_Polyline(hair, 4, 2.0f, 0.6f, ink);
        // Open eyes are a dot placed along the facing direction; closed eyes are a short level
        // stroke. Poses for the hurt and the dead set eyes to 0.
        if (f.eyes) d_Disc(j.headX + fx * 1.3f, j.headY + fy * 1.3f - 0.2f, 0.45f, ink);
        else d_Line(j.headX + fx * 1.7f, j.headY - 0.1f, j.headX + fx * 0.7f, j.headY - 0.1f, 0.35f, ink);
    } else if (s.kind == FIG_SHAMBLER) {
        if (f.eyes) {
            d_Glow(j.headX + fx * 1.4f, j.headY + fy * 1.4f - 0.3f, 1.6f, fa(cg_WithAlpha(cgGold, 0.6f), f));
            d_Disc(j.headX + fx * 1.4f, j.headY + fy * 1.4f - 0.3f, 0.55f, acc);
        }
        d_Line(j.headX + fx * 2.0f, j.headY + 1.2f, j.headX + fx * 0.6f, j.headY + 1.4f, 0.4f, ink);
    } else if (s.kind == FIG_STABBY) {
        // A bone mask with a slit.
        d_Ellipse(j.headX + fx * 0.8f, j.headY, s.headR * 0.75f, s.headR * 0.95f, 0.0f, acc);
        if (f.eyes) d_Line(j.headX + fx * 1.8f, j.headY - 0.3f, j.headX + fx * 0.2f, j.headY - 0.3f, 0.4f, ink);
    } else if (s.kind == FIG_BOMBER) {
        if (f.eyes) {
            d_Disc(j.headX + fx * 1.2f, j.headY - 0.4f, 0.6f, cgBone);
            d_Disc(j.headX + fx * 1.5f, j.headY - 0.4f, 0.3f, ink);
        }
        d_Line(j.headX + fx * 2.0f, j.headY + 1.0f, j.headX + fx * 0.2f, j.headY + 1.3f, 0.35f, ink);
    } else if (s.kind == FIG_UPSTRIKER) {
        if (f.eyes) d_Disc(j.headX + fx * 1.5f, j.headY, 0.5f, acc);
    }

    fig_Limb(sh, j.elbF, j.handF, s.armW + o, ink);
    fig_Limb(sh, j.elbF, j.handF, s.armW, fill);
    if (s.kind == FIG_GIRL || s.kind == FIG_SHAMBLER) {
        // Claws.
        float cx, cy;
        // The three claws continue the forearm's direction for 1.4 pixels. Adding k times 0.4 of
        // the perpendicular fans the outer two by about 22 degrees to either side.
        dir(f.armF + f.lean + f.elbowF, 1.4f, &cx, &cy);
        for (int k = -1; k <= 1; k++)
            d_Line(j.handF[0], j.handF[1], j.handF[0] + cx + cy * 0.4f * k, j.handF[1] + cy - cx * 0.4f * k, 0.35f, ink);
    }
    if (s.kind == FIG_STABBY) {
        float bx, by;
        // The blade uses the forearm's angle too, so a pose aims it through armF, elbowF and lean
        // alone.
        dir(f.armF + f.lean + f.elbowF, 5.5f, &bx, &by);
        d_Line(j.handF[0], j.handF[1], j.handF[0] + bx, j.handF[1] + by, 1.3f, ink);
        d_Line(j.handF[0], j.handF[1], j.handF[0] + bx, j.handF[1] + by, 0.7f, cgBone);
    }
    if (s.kind == FIG_BOMBER) {
        float bx = j.handF[0], by = j.handF[1] - 1.0f;
        d_Disc(bx, by, 2.6f, ink);
        d_Disc(bx - 0.7f, by - 0.8f, 0.7f, cg_WithAlpha(cgSoot, 0.9f));
        d_Line(bx + 0.8f, by - 2.2f, bx + 1.8f, by - 3.6f, 0.45f, cgRust);
        if (f.lit) {
            d_Glow(bx + 1.9f, by - 3.8f, 2.4f, cg_WithAlpha(cgEmber, 0.9f));
            d_Disc(bx + 1.9f, by - 3.8f, 0.6f, cgGold);
        }
    }
    if (s.kind == FIG_UPSTRIKER) {
        // A bone horn on the back, the weapon of its upward strike.
        float hx, hy;
        // The reach that stretches the front forearm also sets the horn's length: 7 pixels at
        // rest, and 7 * 2.4 = 16.8 at the height of the strike in cg_Upstriker.
        dir(PI + f.lean - 0.35f, 1.0f, &hx, &hy);
        float horn[6] = { j.neckX + 1.5f, j.neckY + 1.0f, j.neckX - 0.5f, j.neckY + 0.5f,
                          j.neckX + 0.5f + hx * 7.0f * f.reach, j.neckY + hy * 7.0f * f.reach };
        d_Poly(horn, 3, ink);
        float hornI[6] = { j.neckX + 1.1f, j.neckY + 0.8f, j.neckX - 0.1f, j.neckY + 0.5f,
                           j.neckX + 0.5f + hx * 6.2f * f.reach, j.neckY + hy * 6.2f * f.reach };
        d_Poly(hornI, 3, acc);
    }
}

// A claw slash: a pale crescent along an arc (angles in radians, y down).
void fx_Slash(float cx, float cy, float r, float a0, float a1, float width, float alpha)
{
    // Twelve points from a0 to a1, both ends included. With y pointing down, angles run clockwise
    // on screen: PI is to the left and 1.5 * PI is straight up. A wide faint crimson stroke lies
    // under a narrow pale one.
    float pts[24];
    for (int i = 0; i < 12; i++) {
        float t = (float)i / 11.0f;
        float a = a0 + (a1 - a0) * t;
        pts[2 * i] = cx + cg_Cos(a) * r;
        pts[2 * i + 1] = cy + cg_Sin(a) * r;
    }
    d_Polyline(pts, 12, width * 0.2f, width * 1.3f, cg_WithAlpha(cgCrimson, 0.55f * alpha));
    d_Polyline(pts, 12, width * 0.1f, width * 0.7f, cg_WithAlpha(cgPaper, 0.9f * alpha));
}

Style girlStyle()
{
    Style s;
    s.ink = cgInk;
    s.fill = cgPaper;
    s.back = cg_Mix(cgBone, cgSoot, 0.25f);
    s.accent = cgCrimson;
    s.legW = 1.7f; s.armW = 1.4f; s.torsoW = 3.0f; s.headR = 3.1f; s.outline = 0.9f;
    s.thigh = 3.8f; s.shin = 3.8f; s.upper = 2.9f; s.fore = 2.7f; s.torso = 5.4f;
    s.kind = FIG_GIRL;
    return s;
}

// ---- the heroine ------------------------------------------------------------

const int G_W = 44, G_H = 32, G_HIPX = 22;
// The thigh and shin add 3.8 pixels each, so nearly straight legs end at about 31.6 of the 32
// rows. Poses that bend the legs must lower the hip to match, or the feet leave the ground.
const float G_HIPY = 24.0f;         // standing: feet on the bottom row

struct Anim { int action, frames, duration; };

// Expects t from 0 to 1; outside that range the result goes negative. Over the five frames of a
// swing it gives 0, 0.5, 1, 0.5, 0.
float tri(float t) { return 1.0f - 2.0f * (t < 0.5f ? 0.5f - t : t - 0.5f); }  // 0 at 0 and 1, 1 at 0.5
// One full sine turn as t goes from 0 to 1, so values at both ends agree and loops join up.
float wave(float t) { return cg_Sin(t * 2.0f * PI); }

Figure girl_Stand(float t)
{
    Figure f = fig_Base((float)G_HIPX, G_HIPY + 0.15f * wave(t));
    f.thighF = 0.12f; f.thighB = -0.12f; f.kneeF = 0.1f; f.kneeB = 0.1f;
    f.armF = 0.15f + 0.05f * wave(t); f.armB = -0.15f; f.elbowF = 0.4f; f.elbowB = 0.3f;
    f.scarf = 0.2f + 0.1f * wave(t);
    f.wave = t;
    return f;
}

Figure girl_Run(float t)
{
    // The body bobs twice per cycle, once for each step, while the legs swing once.
    Figure f = fig_Base((float)G_HIPX, G_HIPY - 0.6f - 0.5f * cg_Sin(t * 4.0f * PI));
    float s = wave(t);
    f.lean = 0.35f;
    // The legs swing in opposition and each arm moves against the leg on its own side.
    f.thighF = 0.75f * s; f.thighB = -0.75f * s;
    // The knee bends most while its thigh is swung back: at s = -1 the front knee reaches 1.2, and
    // with the thigh forward it stays at 0.56. This lifts the returning foot.
    f.kneeF = 0.4f + 0.8f * (s < 0 ? -s : 0.2f); f.kneeB = 0.4f + 0.8f * (s > 0 ? s : 0.2f);
    f.armF = -0.9f * s; f.armB = 0.9f * s; f.elbowF = 0.9f; f.elbowB = 0.9f;
    f.scarf = 0.9f;
    f.wave = t * 2.0f;
    return f;
}

Figure girl_Crouch(float depth, float t)
{
    // The drop of the hip and the folding of the legs belong together. At depth 1 the hip goes
    // down 4.5 pixels to 28.5, while the front leg's vertical extent shrinks from about 7.4 to
    // 3.7, so the feet stay near the bottom row.
    Figure f = fig_Base((float)G_HIPX, G_HIPY + depth * 4.5f);
    f.lean = 0.25f + depth * 0.35f;
    f.thighF = 0.3f + depth * 1.0f; f.kneeF = 0.2f + depth * 1.9f;
    f.thighB = -0.1f + depth * 0.8f; f.kneeB = 0.2f + depth * 1.8f;
    f.armF = 0.6f; f.elbowF = 0.6f; f.armB = 0.2f;
    f.scarf = 0.15f;
    f.wave = t;
    return f;
}

// Thighs, knees and lean change smoothly with rise, but the arms switch at 0. In p_Apex rise runs
// 0.3, 0.1, -0.1 over its three frames, so the arms change sides on the last one.
Figure girl_Air(float rise, float t)
{
    // rise 1: springing up, 0: apex, -1: falling
    Figure f = fig_Base((float)G_HIPX, G_HIPY - 2.0f);
    f.lean = 0.15f - 0.1f * rise;
    f.thighF = 0.9f - 0.2f * rise; f.kneeF = 1.4f - 0.4f * rise;
    f.thighB = 0.1f - 0.3f * rise; f.kneeB = 0.6f + 0.4f * rise;
    f.armF = rise > 0 ? -2.4f : 1.6f + 0.4f * rise; f.elbowF = 0.4f;
    f.armB = rise > 0 ? -2.0f : -1.3f; f.elbowB = 0.3f;
    f.scarf = 0.6f + 0.3f * (rise < 0 ? -rise : rise);
    f.wave = t;
    return f;
}

Figure girl_Tuck(float t)
{
    Figure f = girl_Crouch(0.8f, t);
    // Replaces the lowered hip of the crouch with one 4 pixels above standing height, since this
    // pose is used in the air.
    f.y = G_HIPY - 4.0f;
    f.lean = 0.6f;
    f.thighF = 1.7f; f.kneeF = 2.4f; f.thighB = 1.4f; f.kneeB = 2.3f;
    f.armF = 1.2f; f.elbowF = 1.0f; f.armB = 1.0f;
    f.scarf = 0.9f;
    f.wave = t;
    return f;
}

Figure girl_WallSlide(float t, float speed)
{
    // Back against a wall on her left (the forward side), one hand clawing it.
    Figure f = fig_Base((float)G_HIPX - 1.0f, G_HIPY - 1.5f);
    f.lean = -0.15f;
    f.thighF = 0.9f; f.kneeF = 1.3f; f.thighB = 0.3f; f.kneeB = 0.5f;
    // An arm angle of 2.6 is close to PI, so the front hand reaches high; the small wave moves it
    // on the wall.
    f.armF = 2.6f + 0.1f * wave(t); f.elbowF = 0.2f; f.armB = -0.6f; f.elbowB = 0.6f;
    f.scarf = 0.1f - 0.3f * speed;
    f.wave = t;
    return f;
}

Figure girl_Slide(float t)
{
    Figure f = fig_Base((float)G_HIPX + 2.0f, G_HIPY + 5.5f);
    f.lean = -1.15f;
    f.thighF = 1.45f; f.kneeF = 0.1f; f.thighB = 1.0f; f.kneeB = 1.2f;
    f.armF = 0.4f; f.elbowF = 0.2f; f.armB = 1.2f; f.elbowB = 0.4f;
    f.headTilt = 0.8f;
    f.scarf = 1.0f;
    f.wave = t;
    return f;
}

Figure girl_Lunge(float t, float reach)
{
    Figure f = fig_Base((float)G_HIPX, G_HIPY - 0.3f);
    f.lean = 0.55f;
    f.thighF = 0.9f; f.kneeF = 0.6f; f.thighB = -0.9f; f.kneeB = 0.3f;
    // Here reach only raises the front arm, from 1.3 to 1.9 before the lean is added. The forearm
    // keeps its length, because f.reach stays at 1.
    f.armF = 1.3f + 0.6f * reach; f.elbowF = 0.1f; f.armB = -1.1f; f.elbowB = 0.6f;
    f.scarf = 1.0f;
    f.wave = t;
    return f;
}

Figure girl_Dead(float t, float slump)
{
    // Lying on her back, head forward.
    Figure f = fig_Base((float)G_HIPX + 3.0f, (float)G_H - 2.2f);
    f.lean = 1.45f + 0.05f * slump;
    f.thighF = -1.35f; f.kneeF = 0.2f * slump; f.thighB = -1.5f; f.kneeB = 0.5f;
    f.armF = -0.4f; f.elbowF = 0.4f; f.armB = -2.2f; f.elbowB = 0.2f;
    f.headTilt = -0.3f;
    f.scarf = 0.0f;
    f.wave = t;
    f.eyes = 0;
    return f;
}

Figure girl_Kneel(float depth, float t)
{
    // Takes the lowered hip from a crouch of 0.7 times the depth and then sets the legs itself,
    // the back knee folded far more than the front one.
    Figure f = girl_Crouch(depth * 0.7f, t);
    f.lean = 0.05f;
    f.thighF = 1.5f * depth; f.kneeF = 1.5f * depth;
    f.thighB = 0.1f; f.kneeB = 2.6f * depth;
    f.armF = 0.3f + 0.6f * depth; f.elbowF = 0.8f;
    return f;
}

// Draws a pose of the heroine into a new frame of the given action.
struct GirlFrameSpec {
    // Ignored when overlay is set; girl_Render then returns before it draws the figure.
    Figure f;
    int slash;          // 0 none, 1 dash, 2 low, 3 up, 4 air, 5 plunge, 6 down kick, 7 side kick
    // Progress through the hit frames, 0 on the first and below 1 on the last. Slashes 1 to 3
    // widen with it, slash 4 turns with it, and the swings fade as it grows.
    float slashT;
    bool silhouette;    // the dash trail's ink shape
    bool overlay;       // only the spike through her (the impaled front layer)
    // Height of the spike's point in art pixels from the top of the picture; used only with
    // overlay.
    float overlayY;
};

Rect girl_Render(const GirlFrameSpec &g)
{
    pose_Begin(G_W, G_H);
    Style s = girlStyle();
    // The back limbs take the same colour as the fill, which flattens the figure into one shape
    // for the trail.
    if (g.silhouette) {
        s.fill = cg_Mix(cgDusk, cgCrimson, 0.35f);
        s.back = s.fill;
        s.ink = cg_WithAlpha(cgInk, 0.9f);
    }
    if (g.overlay) {
        // The spike's tip through her body, in front of her.
        float y = g.overlayY;
        float tip[6] = { (float)G_HIPX - 1.3f, (float)G_H, (float)G_HIPX + 1.3f, (float)G_H,
                         (float)G_HIPX + 0.2f, y };
        d_Poly(tip, 3, cgInk);
        float tipI[6] = { (float)G_HIPX - 0.5f, (float)G_H, (float)G_HIPX + 0.7f, (float)G_H,
                          (float)G_HIPX + 0.2f, y + 1.0f };
        d_Poly(tipI, 3, cg_Mix(cgSoot, cgBone, 0.3f));
        d_Line((float)G_HIPX + 0.2f, y + 1.5f, (float)G_HIPX + 0.4f, y + 4.5f, 0.5f, cgBlood);
        // The overlay closes its picture here. Each path out of this function must call pose_End
        // exactly once, since a second call would take another sheet rectangle.
        return pose_End();
    }
    fig_Draw(g.f, s);
    // The effects hang from the pose's hip, raised 5 pixels to about the middle of the torso, so
    // they follow poses that move the body.
    float cx = g.f.x, cy = g.f.y - 5.0f;
    float a = 1.0f - g.slashT * 0.5f;
    switch (g.slash) {
    case 1: fx_Slash(cx - 2.0f, cy, 9.0f + 3.0f * g.slashT, PI * 0.6f, PI * 1.45f, 2.2f, a); break;
    case 2: fx_Slash(cx - 3.0f, cy + 5.0f, 8.0f + 2.0f * g.slashT, PI * 0.55f, PI * 1.15f, 2.0f, a); break;
    case 3: fx_Slash(cx, cy - 4.0f, 8.0f + 2.0f * g.slashT, PI * 1.05f, PI * 1.95f, 2.2f, a); break;
    // The whole arc turns back by 2.6 radians times the progress. With three hit frames the
    // progress is 0, 1/3 and 2/3, so the crescent sweeps 0, 0.87 and 1.73 radians.
    case 4: fx_Slash(cx, cy + 1.0f, 9.5f, PI * 0.5f - 2.6f * g.slashT, PI * 1.6f - 2.6f * g.slashT, 2.0f, a); break;
    case 5:
        d_Line(cx - 2.0f, cy - 4.0f, cx - 2.0f, (float)G_H - 0.5f, 1.0f, cg_WithAlpha(cgPaper, 0.7f));
        d_Line(cx + 2.0f, cy - 6.0f, cx + 2.0f, (float)G_H - 0.5f, 0.7f, cg_WithAlpha(cgCrimson, 0.6f));
        break;
    case 6: d_Glow(cx - 5.0f, (float)G_H - 2.0f, 3.0f, cg_WithAlpha(cgPaper, 0.6f * a)); break;
    case 7: d_Glow(cx - 9.0f, cy + 1.0f, 3.0f, cg_WithAlpha(cgPaper, 0.6f * a)); break;
    default: break;
    }
    return pose_End();
}

// Body boxes of the heroine, world units, facing left; position at her feet.
const Box G_BODY = box(-14, 13, -80, -1);
const Box G_BODY_LOW = box(-14, 13, -52, -1);
const Box G_BODY_SLIDE = box(-28, 19, -36, -1);
const Box G_BODY_DEAD = box(-36, 27, -24, -1);

// Stores frames under type 0 and uses the body again as the third box. Frames are numbered by the
// order of these calls, so an animation must add its frames from first to last.
void girl_AddFrame(int action, const GirlFrameSpec &g, int duration, Box body, Box attack)
{
    Rect r = girl_Render(g);
    rec_Add(0, action, r, duration, -G_HIPX, -G_H, body, attack, body);
}

// One animation of the heroine from a pose function of the phase.
typedef Figure (*PoseFn)(float t);

void girl_Anim(int action, int frames, int duration, PoseFn pose, Box body)
{
    for (int i = 0; i < frames; i++) {
        // The phase is i / frames and never reaches 1: eight frames end at 0.875. A loop therefore
        // does not show its first pose twice, while a one-way pose stops short of its end; p_Land
        // finishes at depth 0.175, not 0.
        GirlFrameSpec g = { pose((float)i / (float)frames), 0, 0.0f, false, false, 0.0f };
        girl_AddFrame(action, g, duration, body, NO_BOX);
    }
}

Figure p_Idle(float t) { return girl_Stand(t); }
Figure p_Run(float t) { return girl_Run(t); }
Figure p_TakeOff(float t) { Figure f = girl_Crouch(0.5f * (1.0f - t), t); f.armF = -1.0f * t; return f; }
Figure p_DoubleJump(float t) { Figure f = girl_Tuck(t); f.lean = 0.4f + 0.5f * wave(t); return f; }
Figure p_Rise(float t) { return girl_Air(1.0f, t); }
Figure p_Apex(float t) { return girl_Air(0.3f - 0.6f * t, t); }
Figure p_Fall(float t) { return girl_Air(-1.0f, t); }
Figure p_Land(float t) { return girl_Crouch(0.7f * (1.0f - t), t); }
Figure p_Skid(float t) { Figure f = girl_Stand(t); f.lean = -0.35f * (1.0f - t); f.thighF = 0.7f * (1.0f - t); f.kneeF = 0.1f; f.thighB = -0.3f; f.kneeB = 0.7f * (1.0f - t); f.scarf = 0.8f - 0.6f * t; return f; }
Figure p_WallSlide(float t) { return girl_WallSlide(t, 0.0f); }
Figure p_WallSlideDown(float t) { Figure f = girl_WallSlide(t, 1.0f); f.thighF = 0.4f; f.kneeF = 0.6f; return f; }
Figure p_WallLeap(float t) { Figure f = girl_Air(0.8f, t); f.lean = -0.3f + 0.3f * t; f.armF = -2.0f; return f; }
Figure p_WallJump(float t) { Figure f = girl_WallSlide(t, 0.0f); f.thighF = 1.3f; f.kneeF = 2.0f; f.y += 1.0f; return f; }
Figure p_WallGrab(float t) { Figure f = girl_WallSlide(t, 0.0f); f.armF = 2.9f; f.armB = 2.5f; return f; }
Figure p_Crouch(float t) { return girl_Crouch(0.5f + 0.5f * t, t); }
Figure p_Crouched(float t) { Figure f = girl_Crouch(1.0f, t); f.y += 0.2f * wave(t); f.scarf = 0.15f + 0.1f * wave(t); return f; }
Figure p_StandUp(float t) { return girl_Crouch(1.0f - 0.6f * t, t); }
// Only the lean and the hip height are blended toward the slide; the limbs stay those of the
// crouch, apart from the front thigh. With two frames, the hip goes from 27.6 to 28.55 on its way
// to the slide's 29.5.
Figure p_SlideStart(float t) { Figure a = girl_Crouch(0.8f, t); Figure b = girl_Slide(t); a.lean = a.lean + (b.lean - a.lean) * t; a.y = a.y + (b.y - a.y) * t; a.thighF = 1.3f; return a; }
Figure p_Sliding(float t) { Figure f = girl_Slide(t); f.scarf = 1.0f; f.wave = t * 2.0f; return f; }
Figure p_SlideToCrouch(float t) { return girl_Crouch(1.0f, t); }
Figure p_Recover(float t) { Figure f = girl_Lunge(t, 0.6f * (1.0f - t)); f.lean = 0.55f * (1.0f - t) + 0.1f; return f; }
Figure p_LowRecover(float t) { Figure f = girl_Crouch(1.0f, t); f.armF = 1.8f - 0.8f * t; return f; }
Figure p_SlideToStand(float t) { return girl_Crouch(0.9f - 0.8f * t, t); }
Figure p_LookUp(float t) { Figure f = girl_Stand(t); f.headTilt = -0.5f; f.lean = -0.12f; return f; }
Figure p_StandSlip(float t) { Figure f = girl_Crouch(0.6f * (1.0f - t), t); f.armF = -0.8f; f.armB = 1.0f; return f; }
Figure p_Hurt(float t) { Figure f = girl_Stand(t); f.lean = -0.5f + 0.3f * t; f.headTilt = -0.6f; f.armF = -1.2f; f.armB = -1.8f; f.thighF = 0.5f; f.scarf = 0.9f; f.eyes = 0; return f; }
Figure p_HurtAir(float t) { Figure f = girl_Air(0.5f, t); f.lean = -0.7f; f.headTilt = -0.6f; f.armF = -1.6f; f.armB = -2.3f; f.eyes = 0; return f; }
Figure p_IdleSlip(float t) { Figure f = girl_Stand(t); f.armF = -0.7f + 0.3f * wave(t); f.armB = 0.8f - 0.3f * wave(t); f.lean = 0.15f * wave(t); f.thighF = 0.3f; f.thighB = -0.3f; return f; }
Figure p_SavePlace(float t) { Figure f = girl_Kneel(1.0f, t); f.armF = 1.1f + 0.1f * wave(t); f.elbowF = 0.2f; f.headTilt = 0.4f; return f; }
Figure p_SaveDone(float t) { return girl_Kneel(1.0f - t, t); }
Figure p_DeadSpikesAbove(float t) { Figure f = girl_Air(-0.2f, t); f.lean = -0.3f; f.headTilt = -0.9f; f.armF = -2.6f; f.armB = -2.9f; f.eyes = 0; f.thighF = 0.2f + 0.1f * t; f.kneeF = 0.3f; f.y = G_HIPY - 5.0f; return f; }
Figure p_DeadFloor(float t) { return girl_Dead(t, t); }
Figure p_DeadBehind(float t) { Figure f = girl_Stand(t); f.lean = -0.45f - 0.1f * t; f.headTilt = -0.7f; f.armF = -0.5f; f.armB = -1.4f; f.kneeF = 0.8f * t; f.eyes = 0; f.scarf = 0.0f; return f; }
Figure p_DeadFront(float t) { Figure f = girl_Stand(t); f.lean = 0.7f + 0.15f * t; f.headTilt = 0.6f; f.armF = 1.7f; f.armB = 1.2f; f.kneeF = 0.6f * t; f.eyes = 0; f.scarf = 0.0f; return f; }
// Fades in while rising from the kneel. The last of ten frames has depth 0.64, close to the 0.6 at
// which p_AppearEnd takes over, so the two animations join.
Figure p_Appear(float t) { Figure f = girl_Kneel(1.0f - t * 0.4f, t); f.alpha = 0.15f + 0.85f * t; f.scarf = 0.9f * t; return f; }
Figure p_AppearEnd(float t) { return girl_Kneel(0.6f * (1.0f - t), t); }
Figure p_DeathHit(float t) { Figure f = p_HurtAir(t); f.lean = -0.9f - 0.3f * t; return f; }
Figure p_DeathAir(float t) { Figure f = girl_Air(-0.6f, t); f.lean = -1.0f - 0.2f * t; f.headTilt = -0.8f; f.armF = -2.5f; f.armB = -2.9f; f.eyes = 0; return f; }
Figure p_DeathLanded(float t) { return girl_Dead(t, 1.0f - 0.5f * t); }
Figure p_Impaled(float t)
{
    Figure f = girl_Dead(t, 0.3f);
    // Slides down 2.5 pixels during the first 60 percent of the animation and then rests. cg_Girl
    // moves the overlay's spike by the same formula; the two must agree.
    f.y = G_HIPY - 4.0f + 2.5f * (t > 0.6f ? 1.0f : t / 0.6f);
    f.lean = 1.2f; f.headTilt = 0.8f; f.thighF = -0.4f; f.thighB = -0.2f; f.kneeF = 0.9f; f.kneeB = 1.1f;
    f.armF = 0.3f; f.armB = -0.3f;
    return f;
}

// The heroine's swings, kicks and the other animations that carry boxes.
void girl_Swing(int action, int frames, int kind, int hitFrom, int hitTo, Box attack, bool air, bool low)
{
    for (int i = 0; i < frames; i++) {
        // Divides by frames - 1 so that the last frame reaches 1 and tri brings the arm back to
        // where it began. It needs at least two frames.
        float t = (float)i / (float)(frames - 1);
        Figure f;
        if (air) { f = girl_Air(0.2f, t); f.armF = 2.8f - 3.2f * t; f.elbowF = 0.2f; f.lean = 0.3f; }
        else if (low) { f = girl_Crouch(1.0f, t); f.armF = 0.8f + 1.2f * tri(t); f.elbowF = 0.1f; }
        else { f = girl_Lunge(t, tri(t)); }
        // One test decides both the drawn slash and the attack box, so the player sees a slash
        // exactly on the frames that can hit. hitFrom and hitTo are both included.
        bool hit = i >= hitFrom && i <= hitTo;
        // For hits from frame 1 to 3 the progress is 0, 1/3, 2/3; the extra 1 in the divisor keeps
        // it below 1. On other frames the value is unused, because the slash kind is 0.
        GirlFrameSpec g = { f, hit ? kind : 0, (float)(i - hitFrom) / (float)(hitTo - hitFrom + 1), false, false, 0.0f };
        // Frame 1 is held a step longer, which makes a five-frame swing last 2 + 3 + 2 + 2 + 2 =
        // 11 steps.
        girl_AddFrame(action, g, i == 1 ? 3 : 2, low ? G_BODY_LOW : G_BODY, hit ? attack : NO_BOX);
    }
}

void girl_Kicks()
{
    // 28: the wind-up; releasing attack early gives the down kick, holding it the side kick.
    // Seven frames: the last one hands over to the side kick, so a release on
    // it can never leave her frozen in the wind-up.
    for (int i = 0; i < 7; i++) {
        float t = (float)i / 6.0f;
        Figure f = girl_Stand(t);
        f.lean = -0.15f * t;
        f.thighF = 0.2f + 1.2f * t; f.kneeF = 0.5f + 1.2f * t;
        f.armF = -0.6f * t; f.armB = 0.6f * t;
        GirlFrameSpec g = { f, 0, 0.0f, false, false, 0.0f };
        girl_AddFrame(28, g, 2, G_BODY, NO_BOX);
    }
    // 30: down kick, a stamp in front of her feet (the hit test runs at frame 1, tick 1).
    for (int i = 0; i < 10; i++) {
        float t = (float)i / 9.0f;
        Figure f = girl_Stand(t);
        // Half out on frame 0, fully out on the two hit frames, then withdrawn evenly: 0.83 on
        // frame 3 and down to 0 on frame 9. The clamp below absorbs rounding.
        float k = i == 1 || i == 2 ? 1.0f : (i < 1 ? 0.5f : 1.0f - (t - 0.2f) * 1.25f);
        if (k < 0.0f) k = 0.0f;
        f.lean = -0.2f * k;
        f.thighF = 0.9f * k; f.kneeF = 0.2f;
        f.armF = -0.5f * k; f.armB = 0.5f * k;
        bool hit = i >= 1 && i <= 2;
        GirlFrameSpec g = { f, hit ? 6 : 0, 0.0f, false, false, 0.0f };
        girl_AddFrame(30, g, i == 1 ? 3 : 2, G_BODY, hit ? box(-48, -8, -28, 8) : NO_BOX);
    }
    // 31: side kick, straight out at hip height (hit test at frame 0, tick 1).
    for (int i = 0; i < 9; i++) {
        float t = (float)i / 8.0f;
        Figure f = girl_Stand(t);
        // Fully out on the first three frames, then drawn back to almost nothing (0.025) on the
        // last one.
        float k = i <= 2 ? 1.0f : 1.0f - (t - 0.25f) * 1.3f;
        if (k < 0.0f) k = 0.0f;
        f.lean = -0.45f * k;
        f.thighF = 1.55f * k; f.kneeF = 0.1f;
        f.armF = -0.7f * k; f.armB = 0.9f * k;
        bool hit = i <= 1;
        GirlFrameSpec g = { f, hit ? 7 : 0, 0.0f, false, false, 0.0f };
        girl_AddFrame(31, g, i == 0 ? 3 : 2, G_BODY, hit ? box(-60, -8, -60, -24) : NO_BOX);
    }
}

void girl_Trail(int trailAction, int frames, PoseFn pose)
{
    for (int i = 0; i < frames; i++) {
        // Trail frames carry no attack box, so the afterimages of a swing cannot hit by
        // themselves.
        GirlFrameSpec g = { pose((float)i / (float)frames), 0, 0.0f, true, false, 0.0f };
        girl_AddFrame(trailAction, g, 2, G_BODY, NO_BOX);
    }
}

Figure p_Dash(float t) { return girl_Lunge(t, tri(t)); }

// Fills type 0. The numbers are the action slots in the written table, so they must not be
// renumbered here alone. The order of the actions does not matter, as 48 before 47 shows, but the
// frames within one action must stay in sequence.
void cg_Girl()
{
    girl_Anim(1, 8, 7, p_Idle, G_BODY);
    girl_Anim(2, 1, 6, p_Idle, G_BODY);
    girl_Anim(3, 8, 3, p_Run, G_BODY);
    girl_Anim(4, 3, 2, p_TakeOff, G_BODY);
    girl_Anim(5, 4, 3, p_DoubleJump, G_BODY_LOW);
    girl_Anim(6, 2, 4, p_Rise, G_BODY);
    girl_Anim(7, 3, 3, p_Apex, G_BODY);
    girl_Anim(8, 2, 4, p_Fall, G_BODY);
    girl_Anim(9, 4, 2, p_Land, G_BODY_LOW);
    girl_Anim(10, 10, 2, p_Skid, G_BODY);
    girl_Anim(11, 2, 6, p_WallSlide, G_BODY);
    girl_Anim(12, 2, 4, p_WallSlideDown, G_BODY);
    girl_Anim(13, 4, 2, p_WallLeap, G_BODY);
    girl_Anim(14, 2, 2, p_WallJump, G_BODY);
    girl_Anim(15, 2, 2, p_WallGrab, G_BODY);
    girl_Anim(16, 2, 2, p_Crouch, G_BODY_LOW);
    girl_Anim(17, 4, 8, p_Crouched, G_BODY_LOW);
    girl_Anim(18, 2, 2, p_StandUp, G_BODY_LOW);
    girl_Anim(19, 2, 2, p_SlideStart, G_BODY_SLIDE);
    girl_Anim(20, 2, 3, p_Sliding, G_BODY_SLIDE);
    girl_Anim(21, 2, 2, p_SlideToCrouch, G_BODY_LOW);
    // Dash swings: the dash pose is frame 1; the claws reach ahead in frames 1 to 3.
    girl_Swing(22, 5, 1, 1, 3, box(-76, -4, -76, -12), false, false);
    girl_Swing(23, 5, 1, 1, 3, box(-80, -4, -84, -16), false, false);
    girl_Swing(24, 5, 1, 1, 3, box(-84, -4, -72, -8), false, false);
    girl_Anim(25, 4, 2, p_Recover, G_BODY);
    girl_Anim(26, 4, 2, p_Recover, G_BODY);
    girl_Anim(27, 3, 2, p_SlideToStand, G_BODY_LOW);
    girl_Kicks();
    girl_Anim(29, 1, 4, p_Idle, G_BODY);
    girl_Swing(32, 5, 2, 1, 3, box(-72, -4, -40, -1), false, true);
    girl_Swing(33, 5, 2, 1, 3, box(-76, -4, -44, -1), false, true);
    girl_Swing(34, 5, 2, 1, 3, box(-80, -4, -36, -1), false, true);
    girl_Anim(35, 4, 2, p_LowRecover, G_BODY_LOW);
    girl_Anim(36, 4, 2, p_LowRecover, G_BODY_LOW);
    girl_Anim(37, 4, 6, p_LookUp, G_BODY);
    // Up attack: the claws sweep overhead in frames 2 to 6.
    for (int i = 0; i < 12; i++) {
        float t = (float)i / 11.0f;
        Figure f = girl_Stand(t);
        // The arm rises during the first half and then holds at 3.2. The lean of -0.2 brings that
        // to 3.0, nearly straight up, which it reaches on frame 6, the last one that hits.
        f.armF = 1.0f + 2.2f * (t < 0.5f ? t * 2.0f : 1.0f); f.elbowF = 0.2f; f.lean = -0.2f;
        f.headTilt = -0.5f;
        f.thighF = 0.3f; f.kneeF = 0.4f;
        bool hit = i >= 2 && i <= 6;
        GirlFrameSpec g = { f, hit ? 3 : 0, (float)(i - 2) / 5.0f, false, false, 0.0f };
        girl_AddFrame(38, g, 2, G_BODY, hit ? box(-48, 44, -132, -60) : NO_BOX);
    }
    // Charged plunge: a straight drop, claws first.
    for (int i = 0; i < 4; i++) {
        Figure f = girl_Tuck((float)i / 4.0f);
        f.lean = -0.1f; f.armF = 0.1f; f.armB = -0.1f; f.elbowF = 0.0f; f.thighF = 0.5f; f.kneeF = 1.2f;
        GirlFrameSpec g = { f, 5, 0.0f, false, false, 0.0f };
        // All four frames carry the attack box, so the plunge can hit for as long as this
        // animation plays. The box extends 12 units below her feet.
        girl_AddFrame(39, g, 2, G_BODY, box(-24, 23, -24, 12));
    }
    girl_Anim(40, 3, 2, p_StandSlip, G_BODY);
    girl_Anim(41, 4, 3, p_Hurt, G_BODY);
    girl_Anim(42, 4, 3, p_HurtAir, G_BODY);
    // Gives each of these action numbers one idle frame, so its table cell is not empty.
    for (int a = 43; a <= 46; a++) girl_Anim(a, 1, 4, p_Idle, G_BODY);
    // Impaled: she slides down the spike over 16 frames; 47 is the spike in front of her.
    for (int i = 0; i < 16; i++) {
        float t = (float)i / 15.0f;
        GirlFrameSpec g = { p_Impaled(t), 0, 0.0f, false, false, 0.0f };
        girl_AddFrame(48, g, 3, G_BODY_LOW, NO_BOX);
    }
    for (int i = 0; i < 16; i++) {
        float t = (float)i / 15.0f;
        // Has the frame count, durations and slide of action 48, so that the two can be drawn as
        // layers. The point starts at row 14 and her hip at 20, and both move by the same amount,
        // so it stays 6 pixels above the hip.
        GirlFrameSpec g = { p_Impaled(t), 0, 0.0f, false, true, 14.0f + 2.5f * (t > 0.6f ? 1.0f : t / 0.6f) };
        girl_AddFrame(47, g, 3, G_BODY_LOW, NO_BOX);
    }
    girl_Swing(49, 5, 4, 1, 3, box(-68, 40, -96, 8), true, false);
    girl_Swing(50, 5, 4, 1, 3, box(-72, 36, -100, 4), true, false);
    girl_Swing(51, 5, 4, 1, 3, box(-72, 44, -92, 12), true, false);
    girl_Anim(52, 3, 2, p_Fall, G_BODY);
    girl_Anim(53, 3, 2, p_Fall, G_BODY);
    girl_Anim(54, 4, 6, p_IdleSlip, G_BODY);
    // The dash trail's ink shapes: 55 stands for every other action.
    girl_Trail(55, 12, p_Dash);
    girl_Trail(56, 5, p_Dash);
    girl_Trail(57, 5, p_Dash);
    girl_Trail(58, 4, p_DoubleJump);
    girl_Trail(59, 2, p_Fall);
    for (int i = 0; i < 6; i++) {
        float t = (float)i / 5.0f;
        // Runs to a phase of exactly 1, a full kneel, which is the depth p_SavePlace holds in
        // action 61 and from which p_SaveDone rises.
        GirlFrameSpec g = { girl_Kneel(t, t), 0, 0.0f, false, false, 0.0f };
        girl_AddFrame(60, g, 3, G_BODY, NO_BOX);
    }
    girl_Anim(61, 4, 4, p_SavePlace, G_BODY_LOW);
    girl_Anim(62, 14, 2, p_SaveDone, G_BODY);
    girl_Anim(63, 6, 4, p_DeadSpikesAbove, G_BODY);
    girl_Anim(64, 8, 4, p_DeadFloor, G_BODY_DEAD);
    girl_Anim(65, 6, 4, p_DeadBehind, G_BODY);
    girl_Anim(66, 6, 4, p_DeadFront, G_BODY);
    girl_Anim(67, 10, 3, p_Appear, G_BODY);
    girl_Anim(68, 4, 3, p_AppearEnd, G_BODY);
    girl_Anim(69, 4, 3, p_DeathHit, G_BODY);
    girl_Anim(70, 5, 4, p_DeathAir, G_BODY);
    girl_Anim(71, 6, 4, p_DeathLanded, G_BODY_DEAD);
}

// ---- walking enemies ----------------------------------------------------------

struct Kind {
    // hipX is both the hip's column in the picture and the horizontal anchor, so moving it shifts
    // the drawing and its placement together. The structs are filled by position; a new field here
    // means changing each initializer.
    int type, w, h, hipX;
    float hipY;
    Style style;
    // The upright body, the lower one for crouching or lying, and a slightly smaller box used as
    // the third box while standing in strikes and similar frames.
    Box body, low, hurt;
};

Style enemyStyle(int kind)
{
    Style s;
    // Clears the struct first, so a field left out of a case below is 0 and not garbage.
    memset(&s, 0, sizeof s);
    s.kind = kind;
    s.outline = 1.0f;
    switch (kind) {
    case FIG_SHAMBLER:
        s.ink = cgInk; s.fill = cg_Rgb(0x5d5468, 1.0f); s.back = cg_Rgb(0x3f3849, 1.0f); s.accent = cgGold;
        s.legW = 2.0f; s.armW = 1.7f; s.torsoW = 4.2f; s.headR = 2.8f;
        s.thigh = 4.0f; s.shin = 4.0f; s.upper = 4.6f; s.fore = 4.4f; s.torso = 8.0f;
        break;
    case FIG_STABBY:
        s.ink = cgInk; s.fill = cg_Rgb(0x34303f, 1.0f); s.back = cg_Rgb(0x24212c, 1.0f); s.accent = cgBone;
        s.legW = 1.3f; s.armW = 1.1f; s.torsoW = 2.2f; s.headR = 2.3f;
        s.thigh = 4.0f; s.shin = 4.0f; s.upper = 3.2f; s.fore = 3.0f; s.torso = 6.5f;
        break;
    case FIG_BOMBER:
        s.ink = cgInk; s.fill = cg_Rgb(0x7a4a3a, 1.0f); s.back = cg_Rgb(0x553329, 1.0f); s.accent = cgEmber;
        s.legW = 2.0f; s.armW = 1.6f; s.torsoW = 5.0f; s.headR = 2.9f;
        s.thigh = 2.6f; s.shin = 2.6f; s.upper = 2.6f; s.fore = 2.4f; s.torso = 4.5f;
        break;
    default:   // upstriker
        s.ink = cgInk; s.fill = cg_Rgb(0x2f5a55, 1.0f); s.back = cg_Rgb(0x1f3d3a, 1.0f); s.accent = cgBone;
        s.legW = 2.4f; s.armW = 2.0f; s.torsoW = 5.5f; s.headR = 2.7f;
        s.thigh = 2.8f; s.shin = 2.8f; s.upper = 3.0f; s.fore = 2.8f; s.torso = 5.0f;
        break;
    }
    return s;
}

// Draws one figure and records it with the position at the hip column and the bottom edge of the
// picture. All three boxes are passed in, because enemies differ from the heroine in what the
// third one holds.
void enemy_Add(const Kind &k, int action, Figure f, int duration, Box body, Box attack, Box hurt)
{
    pose_Begin(k.w, k.h);
    fig_Draw(f, k.style);
    Rect r = pose_End();
    rec_Add(k.type, action, r, duration, -k.hipX, -k.h, body, attack, hurt);
}

typedef Figure (*EnemyPose)(const Kind &k, float t);

void enemy_Anim(const Kind &k, int action, int frames, int duration, EnemyPose pose, Box body)
{
    for (int i = 0; i < frames; i++)
        enemy_Add(k, action, pose(k, (float)i / (float)frames), duration, body, NO_BOX, body);
}

Figure e_Stand(const Kind &k, float t)
{
    Figure f = fig_Base((float)k.hipX, k.hipY + 0.3f * wave(t));
    // The shambler's lean of 0.55 is nearly undone by its head tilt of -0.5, so the torso is bent
    // while the head stays almost upright.
    f.lean = k.style.kind == FIG_SHAMBLER ? 0.55f : 0.1f;
    f.thighF = 0.15f; f.thighB = -0.15f; f.kneeF = 0.2f; f.kneeB = 0.2f;
    f.armF = 0.3f + 0.1f * wave(t); f.armB = -0.1f; f.elbowF = 0.3f; f.elbowB = 0.2f;
    f.headTilt = k.style.kind == FIG_SHAMBLER ? -0.5f : 0.0f;
    f.lit = 0;
    return f;
}

Figure e_Walk(const Kind &k, float t)
{
    Figure f = e_Stand(k, t);
    float s = wave(t);
    // As in the heroine's run, two bobs of the body go with one swing of the legs.
    f.y = k.hipY - 0.4f * cg_Sin(t * 4.0f * PI);
    f.thighF = 0.5f * s; f.thighB = -0.5f * s;
    f.kneeF = 0.3f + 0.5f * (s < 0 ? -s : 0.1f); f.kneeB = 0.3f + 0.5f * (s > 0 ? s : 0.1f);
    f.armF = 0.4f - 0.4f * s; f.armB = 0.4f * s;
    return f;
}

Figure e_Run(const Kind &k, float t)
{
    // Takes bob and knees from e_Walk and replaces the swing of legs and arms with a wider one. A
    // change to the walk's knees therefore shows in the run too.
    Figure f = e_Walk(k, t);
    float s = wave(t);
    f.lean += 0.25f;
    f.thighF = 0.8f * s; f.thighB = -0.8f * s;
    f.armF = 0.9f - 0.8f * s; f.armB = 0.8f * s;
    return f;
}

Figure e_Fall(const Kind &k, float t)
{
    Figure f = e_Stand(k, t);
    f.y -= 1.5f;
    f.thighF = 0.7f; f.kneeF = 1.0f; f.thighB = -0.2f; f.kneeB = 0.8f;
    f.armF = -2.2f + 0.2f * wave(t); f.armB = -2.6f;
    return f;
}

Figure e_Crouch(const Kind &k, float t)
{
    Figure f = e_Stand(k, t);
    // Adds to the standing pose instead of replacing it, so the kind's own lean and the small
    // breathing motion are kept.
    f.y += 3.0f;
    f.lean += 0.4f;
    f.thighF = 1.2f; f.kneeF = 2.0f; f.thighB = 0.9f; f.kneeB = 2.0f;
    f.armF = 0.8f; f.elbowF = 0.8f;
    return f;
}

Figure e_Knocked(const Kind &k, float t)
{
    Figure f = e_Stand(k, t);
    f.lean = -0.6f + 0.2f * t;
    f.headTilt = -0.4f;
    f.armF = -1.6f; f.armB = -2.0f;
    f.thighF = 0.5f; f.kneeF = 0.3f;
    return f;
}

Figure e_Tumble(const Kind &k, float t)
{
    Figure f = e_Fall(k, t);
    f.lean = -1.0f - 1.2f * t;
    f.armF = -2.6f; f.armB = -1.2f;
    f.y = k.hipY - 3.0f;
    return f;
}

Figure e_Downed(const Kind &k, float t)
{
    // The hip is set from the picture's bottom edge, 2.5 pixels up, so the lying pose works for
    // kinds of any height.
    Figure f = fig_Base((float)k.hipX + 3.0f, (float)k.h - 2.5f);
    f.lean = -1.45f;
    f.thighF = 1.45f; f.kneeF = 0.2f + 0.1f * wave(t); f.thighB = 1.3f; f.kneeB = 0.6f;
    f.armF = 0.6f; f.armB = 2.0f; f.elbowF = 0.3f;
    f.headTilt = 0.2f + 0.1f * wave(t);
    return f;
}

Figure e_Block(const Kind &k, float t)
{
    Figure f = e_Stand(k, t);
    f.armF = 2.0f; f.elbowF = 1.3f; f.armB = 1.7f; f.elbowB = 1.4f;
    f.lean -= 0.15f;
    return f;
}

Figure e_LowBlock(const Kind &k, float t)
{
    Figure f = e_Crouch(k, t);
    f.armF = 1.2f; f.elbowF = 1.8f; f.armB = 1.0f; f.elbowB = 1.9f;
    return f;
}

Figure e_Die(const Kind &k, float t)
{
    // Blends from the knocked pose to the lying one. Callers divide by frames - 1, so the last
    // frame is fully down.
    Figure f = e_Knocked(k, t);
    Figure d = e_Downed(k, t);
    float u = t > 1.0f ? 1.0f : t;
    f.x = f.x + (d.x - f.x) * u;
    f.y = f.y + (d.y - f.y) * u;
    f.lean = f.lean + (d.lean - f.lean) * u;
    // These start from 0 rather than from the knocked pose's thighs, so the legs begin straight
    // and fold as the body falls.
    f.thighF = d.thighF * u; f.thighB = d.thighB * u;
    // Fully opaque until 60 percent of the animation, then fading to half by the end.
    f.alpha = 1.0f - 0.5f * (t > 0.6f ? (t - 0.6f) / 0.4f : 0.0f);
    f.eyes = 0;
    return f;
}

Figure e_Speared(const Kind &k, float t)
{
    Figure f = e_Downed(k, t);
    f.lean = 1.3f;
    // Sinks by 2 pixels over the animation. The spike drawn in cg_Shambler for action 47 moves
    // down by the same 2 pixels and must keep doing so.
    f.y = k.hipY - 2.0f + 2.0f * t;
    f.armF = 0.2f; f.armB = -0.2f; f.thighF = -0.5f; f.thighB = -0.3f; f.kneeF = 1.0f; f.kneeB = 1.2f;
    f.headTilt = 0.9f;
    f.eyes = 0;
    return f;
}

Figure e_SpikedAbove(const Kind &k, float t)
{
    Figure f = e_Fall(k, t);
    f.headTilt = -1.0f; f.armF = -2.8f; f.armB = -3.0f; f.eyes = 0;
    return f;
}

Figure e_SpikedSide(const Kind &k, float t)
{
    Figure f = e_Knocked(k, t);
    f.lean = -0.5f; f.eyes = 0;
    f.kneeF = 0.9f; f.kneeB = 0.7f;
    return f;
}

Figure e_DeadFloor(const Kind &k, float t) { Figure f = e_Downed(k, t); f.eyes = 0; return f; }

// A stretch strike: wind-up, the arm thrown far forward, then drawn back.
void enemy_Strike(const Kind &k, int action, int frames, int reachFrom, int reachTo, bool low, Box reach)
{
    for (int i = 0; i < frames; i++) {
        float t = (float)i / (float)(frames - 1);
        Figure f = low ? e_Crouch(k, t) : e_Stand(k, t);
        float ext;
        // Negative values stand for drawing back. Six frames into a twelve-frame wind-up ext is
        // -0.2, which swings the arm to -0.6 and shifts the lean by 0.06.
        if (i < reachFrom) ext = -0.4f * (float)i / (float)reachFrom;   // wind-up
        else if (i <= reachTo) ext = 1.0f;
        else ext = 1.0f - (float)(i - reachTo) / (float)(frames - 1 - reachTo);
        if (ext >= 0.0f) {
            // Subtracting the lean cancels the one fig_Joints adds, so the arm comes out near
            // level whatever the kind's posture. At full extension the forearm is 2.9 times its
            // length, 12.8 pixels for the shambler.
            f.armF = (low ? 1.45f : 1.55f) - f.lean; f.elbowF = 0.0f; f.reach = 1.0f + 1.9f * ext;
            // Must come after the arm angle is set; computed earlier, this extra lean would be
            // cancelled out as well and the arm would not rise with the body.
            f.lean += 0.15f * ext;
        } else {
            f.armF = -1.2f * -ext * 2.5f; f.elbowF = 1.0f;
            f.lean -= 0.3f * -ext;
        }
        bool hit = i >= reachFrom && i <= reachTo;
        // A swing ends within the think's 29-step rhythm: two held wind-up
        // frames, then one step per frame (26 frames last 28 steps).
        int duration = i < 2 ? 2 : 1;
        // The low strike uses the low box as body and third box, so the enemy stays a low target
        // for the whole swing and not just while the arm is out.
        enemy_Add(k, action, f, duration, low ? k.low : k.body, hit ? reach : NO_BOX, low ? k.low : k.hurt);
    }
}

void cg_Shambler()
{
    // The hip sits at column 34 of 64 to leave room on the left for the stretched arm. The longest
    // strike box reaches 124 units, 31 art pixels, which still lies within the picture.
    Kind k = { 1, 64, 36, 34, 27.0f, enemyStyle(FIG_SHAMBLER), box(-18, 17, -96, -1), box(-18, 17, -64, -1),
               box(-16, 15, -92, -4) };
    enemy_Anim(k, 1, 6, 8, e_Stand, k.body);
    enemy_Anim(k, 2, 8, 6, e_Walk, k.body);
    enemy_Anim(k, 3, 8, 3, e_Run, k.body);
    enemy_Anim(k, 8, 2, 4, e_Fall, k.body);
    enemy_Anim(k, 17, 4, 4, e_Crouch, k.low);
    // The lunge while alerted: a short strike with reach.
    enemy_Strike(k, 22, 10, 3, 6, false, box(-120, -16, -88, -40));
    // Strikes: the reach box of frame 13 (14 for the low one) is what the
    // think tests; the swing is dangerous from frame 12 to 16.
    enemy_Strike(k, 38, 26, 12, 16, false, box(-124, -16, -92, -56));
    enemy_Strike(k, 39, 26, 12, 16, true, box(-124, -16, -52, -12));
    enemy_Anim(k, 41, 4, 4, e_Knocked, k.body);
    enemy_Anim(k, 42, 4, 4, e_Tumble, k.body);
    enemy_Anim(k, 44, 4, 10, e_Downed, k.low);
    // Guards: the third box is the guarded area in front.
    for (int i = 0; i < 4; i++) enemy_Add(k, 45, e_Block(k, (float)i / 4.0f), 5, k.body, NO_BOX, box(-28, -4, -96, -28));
    for (int i = 0; i < 12; i++) {
        // The uneven durations still add up to 36 steps (2 + 4 + 10 * 3), the same as the twelve
        // frames of the speared death below.
        int d = i == 0 ? 2 : (i == 8 ? 4 : 3);
        enemy_Add(k, 46, e_Die(k, (float)i / 11.0f), d, k.low, NO_BOX, k.low);
    }
    for (int i = 0; i < 12; i++) enemy_Add(k, 48, e_Speared(k, (float)i / 11.0f), 3, k.low, NO_BOX, k.low);
    // 47: the front layer drawn over a speared body: the spike's tip.
    for (int i = 0; i < 12; i++) {
        pose_Begin(k.w, k.h);
        // Starts at row 14 while the speared hip starts at 25, so the point stays 11 pixels above
        // the hip as both sink. Frame count and duration match action 48 for the same reason.
        float y = 14.0f + 2.0f * (float)i / 11.0f;
        float tip[6] = { (float)k.hipX - 1.6f, (float)k.h, (float)k.hipX + 1.6f, (float)k.h, (float)k.hipX, y };
        d_Poly(tip, 3, cgInk);
        d_Line((float)k.hipX, y + 1.5f, (float)k.hipX + 0.3f, y + 5.0f, 0.6f, cgBlood);
        Rect r = pose_End();
        rec_Add(1, 47, r, 3, -k.hipX, -k.h, k.low, NO_BOX, k.low);
    }
    enemy_Anim(k, 63, 4, 6, e_SpikedAbove, k.body);
    enemy_Anim(k, 64, 4, 6, e_DeadFloor, k.low);
    enemy_Anim(k, 65, 4, 6, e_SpikedSide, k.body);
    // The low guard covers -60 to -4 where the high one in action 45 covers -96 to -28, so they
    // overlap only between -60 and -28.
    for (int i = 0; i < 4; i++) enemy_Add(k, 72, e_LowBlock(k, (float)i / 4.0f), 5, k.low, NO_BOX, box(-28, -4, -60, -4));
}

void cg_Upstriker()
{
    Kind k = { 2, 40, 30, 20, 24.0f, enemyStyle(FIG_UPSTRIKER), box(-20, 19, -64, -1), box(-20, 19, -48, -1),
               box(-18, 17, -60, -4) };
    enemy_Anim(k, 1, 6, 8, e_Stand, k.body);
    enemy_Anim(k, 2, 8, 6, e_Walk, k.body);
    enemy_Anim(k, 8, 2, 4, e_Fall, k.body);
    // The upward strike: the horn thrusts up in frames 2 to 5 and stays up at frame 4.
    for (int i = 0; i < 8; i++) {
        Figure f = e_Stand(k, 0.0f);
        // Drops back after the hit frames through 0.67 and 0.33. It drives three things at once:
        // the horn's length, a 2 pixel lift of the hip and the change of lean.
        float ext = i < 2 ? 0.0f : (i <= 5 ? 1.0f : 1.0f - (float)(i - 5) / 3.0f);
        f.reach = 1.0f + 1.4f * ext;
        f.y = k.hipY - 2.0f * ext;
        f.lean = 0.1f - 0.2f * ext;
        bool hit = i >= 2 && i <= 5;
        enemy_Add(k, 38, f, 3, k.body, hit ? box(-28, 27, -124, -56) : NO_BOX, k.hurt);
    }
    enemy_Anim(k, 41, 4, 4, e_Knocked, k.body);
    enemy_Anim(k, 42, 4, 4, e_Tumble, k.body);
    for (int i = 0; i < 10; i++) enemy_Add(k, 46, e_Die(k, (float)i / 9.0f), 3, k.low, NO_BOX, k.low);
}


void cg_Bomber()
{
    Kind k = { 19, 36, 28, 18, 22.0f, enemyStyle(FIG_BOMBER), box(-18, 17, -60, -1), box(-18, 17, -40, -1),
               box(-16, 15, -56, -4) };
    // a is the action number, lit selects the burning fuse, and dur is the length of each frame in
    // steps. Carried states come as an unlit and a lit action built from the same pose, frame
    // count and duration.
    struct Pair { int a, lit, frames, dur; EnemyPose pose; };
    static const Pair anims[] = {
        { 1, 0, 6, 8, e_Stand }, { 2, 1, 6, 6, e_Stand }, { 3, 0, 8, 4, e_Walk }, { 4, 1, 8, 4, e_Walk },
        { 8, 0, 2, 4, e_Fall }, { 9, 1, 2, 4, e_Fall }, { 10, 0, 4, 3, e_Knocked }, { 11, 1, 4, 3, e_Knocked },
        { 41, 0, 4, 4, e_Tumble }, { 42, 0, 4, 4, e_Tumble }, { 43, 1, 4, 4, e_Tumble },
        { 44, 0, 4, 8, e_Downed }, { 45, 1, 4, 8, e_Downed },
    };
    for (const Pair &p : anims) {
        for (int i = 0; i < p.frames; i++) {
            Figure f = p.pose(k, (float)i / (float)p.frames);
            if (p.lit) f.lit = 1;
            // The two lying actions get the low box; the tumbling ones keep the upright boxes.
            bool down = p.a == 44 || p.a == 45;
            enemy_Add(k, p.a, f, p.dur, down ? k.low : k.body, NO_BOX, down ? k.low : k.hurt);
        }
    }
    // The explosion: swelling, the blast at frame 3, smoke.
    for (int i = 0; i < 8; i++) {
        pose_Begin(k.w, k.h);
        float cx = (float)k.hipX, cy = (float)k.h - 9.0f;
        // For three frames the figure stands in a growing glow; from frame 3 on it is no longer
        // drawn and only the blast remains.
        if (i < 3) {
            Figure f = e_Stand(k, 0.0f);
            f.lit = 1;
            f.armF = -1.5f;
            fig_Draw(f, k.style);
            d_Glow(cx, cy, 4.0f + 2.0f * (float)i, cg_WithAlpha(cgEmber, 0.4f + 0.2f * (float)i));
        } else {
            // From frame 3 to 7 the radius grows from 6 to 14 while the opacity falls from 1 to
            // 0.2. Seven puffs of soot sit on that radius, flattened to 70 percent in height and
            // turning a little each frame.
            float r = 6.0f + 2.0f * (float)(i - 3);
            float a = 1.0f - (float)(i - 3) / 5.0f;
            d_Glow(cx, cy, r + 4.0f, cg_WithAlpha(cgEmber, 0.9f * a));
            d_Disc(cx, cy, r * 0.6f, cg_WithAlpha(cgGold, a));
            for (int s = 0; s < 7; s++) {
                float ang = (float)s * 0.9f + (float)i * 0.3f;
                d_Disc(cx + cg_Cos(ang) * r, cy + cg_Sin(ang) * r * 0.7f, 2.0f, cg_WithAlpha(cgSoot, 0.8f * a));
            }
        }
        Rect rr = pose_End();
        // The explosion carries no attack box, so the frame data alone does not say whom the blast
        // hits.
        rec_Add(19, 46, rr, 3, -k.hipX, -k.h, k.body, NO_BOX, k.hurt);
    }
}

void cg_Stabby()
{
    Kind k = { 20, 44, 30, 22, 22.0f, enemyStyle(FIG_STABBY), box(-14, 13, -80, -1), box(-14, 13, -52, -1),
               box(-12, 11, -76, -4) };
    enemy_Anim(k, 1, 6, 7, e_Stand, k.body);
    enemy_Anim(k, 3, 8, 3, e_Run, k.body);
    // The take-off: its first frame lasts 3 steps, two of which give the
    // jump its upward push (a rise of about three tiles).
    for (int i = 0; i < 2; i++) enemy_Add(k, 5, e_Crouch(k, (float)i / 2.0f), i == 0 ? 3 : 2, k.low, NO_BOX, k.low);
    enemy_Anim(k, 6, 2, 4, e_Fall, k.body);
    enemy_Anim(k, 7, 2, 4, e_Fall, k.body);
    enemy_Anim(k, 8, 2, 4, e_Fall, k.body);
    enemy_Anim(k, 9, 2, 3, e_Crouch, k.low);
    for (int i = 0; i < 7; i++) {
        Figure f = e_Stand(k, 0.0f);
        // Two frames drawn back, three frames of thrust that carry the attack box, then two frames
        // partly withdrawn.
        float ext = i < 2 ? -0.5f : (i <= 4 ? 1.0f : 0.3f);
        f.armF = ext > 0 ? 1.6f - f.lean : -1.0f; f.elbowF = ext > 0 ? 0.0f : 1.2f;
        f.lean = 0.2f + 0.3f * (ext > 0 ? ext : 0.0f);
        bool hit = i >= 2 && i <= 4;
        enemy_Add(k, 38, f, 2, k.body, hit ? box(-72, -8, -64, -36) : NO_BOX, k.hurt);
    }
    // Blade down: falling onto her.
    for (int i = 0; i < 2; i++) {
        Figure f = e_Fall(k, (float)i / 2.0f);
        f.armF = 0.0f; f.elbowF = 0.0f; f.armB = 0.3f;
        // The attack box reaches from 16 units above the feet to 12 below them, so a landing on
        // something hits slightly before the bodies meet.
        enemy_Add(k, 39, f, 3, k.body, box(-12, 11, -16, 12), k.hurt);
    }
    enemy_Anim(k, 41, 4, 4, e_Knocked, k.body);
    enemy_Anim(k, 42, 4, 4, e_Tumble, k.body);
    for (int i = 0; i < 4; i++) enemy_Add(k, 45, e_Block(k, (float)i / 4.0f), 4, k.body, NO_BOX, box(-24, -4, -80, -8));
    for (int i = 0; i < 8; i++) enemy_Add(k, 46, e_Die(k, (float)i / 7.0f), 3, k.low, NO_BOX, k.low);
    for (int i = 0; i < 3; i++) {
        Figure f = e_Fall(k, (float)i / 3.0f);
        f.armF = -2.8f; f.elbowF = 0.2f;
        enemy_Add(k, 49, f, 3, k.body, NO_BOX, k.hurt);
    }
    enemy_Anim(k, 52, 4, 3, e_Crouch, k.low);
}

// ---- flyers -------------------------------------------------------------------

void ghost_Draw(float t, float stretch, float alpha, int eyes, float w, float h)
{
    float cx = w * 0.5f, cy = h * 0.42f;
    float sway = wave(t) * 0.8f;
    float body[20];
    for (int i = 0; i < 10; i++) {
        // From PI to 2 * PI with y down runs from the left side over the top to the right. The
        // tail below runs from right to left, so joining the two lists gives one closed outline
        // that does not cross itself.
        float a = PI + PI * (float)i / 9.0f;   // the dome
        body[2 * i] = cx + cg_Cos(a) * 6.0f * stretch;
        body[2 * i + 1] = cy + cg_Sin(a) * 6.0f;
    }
    float tail[20];
    for (int i = 0; i < 10; i++) {
        float u = (float)i / 9.0f;
        tail[2 * i] = cx + 6.0f * stretch - 12.0f * stretch * u;
        // Three half waves along the hem, shifted by one full turn per loop. The sway grows toward
        // the left end and is 0 at the right one.
        tail[2 * i + 1] = cy + 7.0f + cg_Sin(u * 3.0f * PI + t * 2.0f * PI) * 1.3f + sway * u;
    }
    float shape[40];
    int n = 0;
    for (int i = 0; i < 10; i++) { shape[2 * n] = body[2 * i]; shape[2 * n + 1] = body[2 * i + 1]; n++; }
    for (int i = 0; i < 10; i++) { shape[2 * n] = tail[2 * i]; shape[2 * n + 1] = tail[2 * i + 1]; n++; }
    float outline[40];
    for (int i = 0; i < n; i++) {
        outline[2 * i] = cx + (shape[2 * i] - cx) * 1.12f;
        outline[2 * i + 1] = cy + (shape[2 * i + 1] - cy) * 1.1f;
    }
    // All colours are multiplied by alpha, since the ghost fades as a whole while its layers keep
    // their own translucency.
    d_Glow(cx, cy + 2.0f, 10.0f, cg_WithAlpha(cgTeal, 0.25f * alpha));
    d_Poly(outline, n, cg_WithAlpha(cgInk, 0.7f * alpha));
    d_Poly(shape, n, cg_WithAlpha(cgBone, 0.78f * alpha));
    if (eyes) {
        d_Ellipse(cx - 2.6f * stretch, cy - 1.0f, 1.2f, 1.7f, 0.0f, cg_WithAlpha(cgInk, alpha));
        d_Ellipse(cx + 0.4f * stretch, cy - 1.0f, 1.1f, 1.6f, 0.0f, cg_WithAlpha(cgInk, alpha));
        d_Ellipse(cx - 1.2f * stretch, cy + 2.6f, 1.0f, 1.4f + 0.4f * wave(t), 0.0f, cg_WithAlpha(cgInk, alpha));
    }
}

void cg_Ghost()
{
    const int W = 28, H = 28;
    Box body = box(-24, 23, -60, -8);
    struct A { int action, frames, dur; float stretch, alpha; };
    static const A anims[] = {
        { 1, 8, 5, 1.0f, 1.0f }, { 2, 4, 3, 1.15f, 1.0f }, { 3, 6, 3, 1.25f, 1.0f }, { 4, 4, 3, 0.95f, 1.0f },
        { 42, 4, 3, 0.8f, 0.9f }, { 45, 8, 2, 1.0f, 0.5f }, { 46, 10, 3, 1.0f, 0.6f },
    };
    for (const A &a : anims) {
        for (int i = 0; i < a.frames; i++) {
            float t = (float)i / (float)a.frames;
            float alpha = a.alpha;
            // These two actions ignore the alpha in the table. Action 45 goes from 0.2 up to 1.0
            // halfway and back, and action 46 fades from 1.0 to 0.1 over its ten frames and is
            // drawn without a face.
            if (a.action == 45) alpha = 0.2f + 0.8f * tri(t);
            if (a.action == 46) alpha = 1.0f - t;
            pose_Begin(W, H);
            ghost_Draw(t, a.stretch, alpha, a.action != 46, (float)W, (float)H);
            Rect r = pose_End();
            rec_Add(21, a.action, r, a.dur, -W / 2, -H, body, NO_BOX, body);
        }
    }
    for (int i = 0; i < 6; i++) {
        float t = (float)i / 5.0f;
        pose_Begin(W, H);
        ghost_Draw(t, 1.3f - 0.3f * t, 1.0f, 1, (float)W, (float)H);
        d_Glow(6.0f, 12.0f, 4.0f + 3.0f * tri(t), cg_WithAlpha(cgTeal, 0.7f));
        Rect r = pose_End();
        // The box opens one frame after the start and is gone for the last two, while the glow on
        // the left swells and shrinks around the same middle.
        bool hit = i >= 1 && i <= 3;
        rec_Add(21, 38, r, 3, -W / 2, -H, body, hit ? box(-60, -4, -72, -4) : NO_BOX, body);
    }
}

void dasher_Draw(float t, float wing, float squash, CgColor iris)
{
    float cx = 12.0f, cy = 9.0f;
    float flap = wing;
    for (int s = -1; s <= 1; s += 2) {
        float wx = cx + (float)s * 1.5f;
        // A wing value of 1 puts the tips 4 pixels above the body's centre and -1 puts them 8
        // below it, which still fits the 18 rows of the picture.
        float tipY = cy - 6.0f * flap + 2.0f;
        float w[8] = { wx, cy - 1.0f, wx + (float)s * 9.0f, tipY, wx + (float)s * 7.0f, cy + 2.0f, wx + (float)s * 3.0f, cy + 3.0f };
        d_Poly(w, 4, cgInk);
        d_Line(wx + (float)s * 2.0f, cy, wx + (float)s * 8.5f, tipY + 0.5f, 0.5f, cg_Rgb(0x3a3345, 1.0f));
    }
    // Width is multiplied and height divided by the same factor, so the body keeps its area. At
    // 1.35 it measures 6.75 by 3.7 pixels in radius.
    d_Ellipse(cx, cy, 5.0f * squash, 5.0f / squash, 0.0f, cgInk);
    d_Ellipse(cx - 1.2f, cy, 3.2f, 3.0f, 0.0f, cgBone);
    d_Disc(cx - 2.0f + 0.4f * wave(t), cy, 1.6f, iris);
    d_Disc(cx - 2.2f + 0.4f * wave(t), cy, 0.7f, cgInk);
}

void cg_Dasher()
{
    const int W = 24, H = 18;
    Box body = box(-20, 19, -24, 19);
    for (int i = 0; i < 6; i++) {
        float t = (float)i / 6.0f;
        pose_Begin(W, H);
        dasher_Draw(t, wave(t), 1.0f, cgCrimson);
        Rect r = pose_End();
        // Anchored at the middle of the picture rather than at the bottom, as this kind flies; its
        // body box lies around the position.
        rec_Add(11, 3, r, 3, -W / 2, -H / 2, body, NO_BOX, body);
    }
    for (int i = 0; i < 6; i++) {
        float t = (float)i / 5.0f;
        pose_Begin(W, H);
        // Stretches the body and turns the iris from crimson to gold, reaching pure gold on the
        // last frame, which is the colour action 38 continues with.
        dasher_Draw(t, 0.8f, 1.0f + 0.25f * t, cg_Mix(cgCrimson, cgGold, t));
        Rect r = pose_End();
        rec_Add(11, 22, r, i == 0 ? 3 : 2, -W / 2, -H / 2, body, NO_BOX, body);
    }
    for (int i = 0; i < 4; i++) {
        float t = (float)i / 4.0f;
        pose_Begin(W, H);
        dasher_Draw(t, -0.4f, 1.35f, cgGold);
        d_Line(16.0f, 9.0f, 23.0f, 9.0f, 1.0f, cg_WithAlpha(cgPaper, 0.5f));
        Rect r = pose_End();
        // The dash is the only action of this kind with an attack box. It is 8 units wider than
        // the body to each side and 4 units taller above and below.
        rec_Add(11, 38, r, 2, -W / 2, -H / 2, body, box(-28, 27, -28, 23), body);
    }
    for (int i = 0; i < 4; i++) {
        float t = (float)i / 4.0f;
        pose_Begin(W, H);
        dasher_Draw(t, 0.3f * wave(t), 1.0f, cgCrimson);
        Rect r = pose_End();
        rec_Add(11, 25, r, 3, -W / 2, -H / 2, body, NO_BOX, body);
    }
    for (int i = 0; i < 4; i++) {
        float t = (float)i / 4.0f;
        pose_Begin(W, H);
        dasher_Draw(t, -0.8f, 0.8f, cgBlood);
        Rect r = pose_End();
        rec_Add(11, 41, r, 3, -W / 2, -H / 2, body, NO_BOX, body);
    }
}

// ---- devices and pickups -----------------------------------------------------

void saw_Draw(float angle, float blood)
{
    float cx = 13.0f, cy = 13.0f, r = 11.5f;
    float teeth[64];
    for (int i = 0; i < 32; i++) {
        // The 32 points alternate between valley and tip, which makes 16 teeth spaced PI / 8
        // apart.
        float a = angle + (float)i * PI / 16.0f;
        float rr = (i & 1) ? r : r - 2.2f;
        teeth[2 * i] = cx + cg_Cos(a) * rr;
        teeth[2 * i + 1] = cy + cg_Sin(a) * rr;
    }
    float outline[64];
    for (int i = 0; i < 32; i++) {
        outline[2 * i] = cx + (teeth[2 * i] - cx) * 1.08f;
        outline[2 * i + 1] = cy + (teeth[2 * i + 1] - cy) * 1.08f;
    }
    d_Poly(outline, 32, cgInk);
    d_Poly(teeth, 32, cg_Mix(cg_Rgb(0x8f8a94, 1.0f), cgBlood, blood * 0.8f));
    d_Disc(cx, cy, 7.0f, cg_Rgb(0x55505c, 1.0f));
    for (int i = 0; i < 3; i++) {
        float a = angle * 1.0f + (float)i * 2.0f * PI / 3.0f;
        d_Disc(cx + cg_Cos(a) * 4.0f, cy + cg_Sin(a) * 4.0f, 1.3f, cgInk);
    }
    d_Disc(cx, cy, 2.0f, cgInk);
    if (blood > 0.0f) {
        for (int i = 0; i < 5; i++) {
            float a = angle * 0.5f + (float)i * 1.3f;
            d_Disc(cx + cg_Cos(a) * 9.0f, cy + cg_Sin(a) * 9.0f, 1.4f * blood, cg_WithAlpha(cgBlood, 0.9f));
        }
    }
}

void cg_Saw()
{
    Box body = box(-44, 43, -44, 43);
    for (int i = 0; i < 4; i++) {
        pose_Begin(26, 26);
        // Four steps of PI / 32 make PI / 8, exactly one tooth, so the toothed rim runs on
        // smoothly when the animation repeats.
        saw_Draw((float)i * PI / 32.0f, 0.0f);
        Rect r = pose_End();
        rec_Add(4, 1, r, 1, -13, -13, body, NO_BOX, body);
    }
    // Cuts: blood flies for the first 40 frames, the wound at frame 12.
    for (int a = 41; a <= 42; a++) {
        for (int i = 0; i < 48; i++) {
            // Blood thins out from 1.0 to about 0.19 by frame 39 and then stays at a faint 0.15.
            float blood = i < 40 ? 1.0f - (float)i / 48.0f : 0.15f;
            pose_Begin(26, 26);
            // Only the low two bits of the frame number turn the blade, so it keeps the four-frame
            // spin of action 1 while the blood changes.
            saw_Draw((float)(i & 3) * PI / 32.0f, blood);
            Rect r = pose_End();
            rec_Add(4, a, r, 1, -13, -13, body, NO_BOX, body);
        }
    }
}

void spikes_Draw(bool front)
{
    for (int i = 0; i < 4; i++) {
        float x = 2.0f + (float)i * 4.0f;
        // The back layer is the full spike with its base. The front layer is just the upper 3
        // pixels of each, for drawing over whatever is stuck on them.
        if (!front) {
            float s[6] = { x - 2.2f, 8.0f, x + 2.2f, 8.0f, x, 0.3f };
            d_Poly(s, 3, cgInk);
            float si[6] = { x - 1.2f, 8.0f, x + 0.6f, 8.0f, x, 1.6f };
            d_Poly(si, 3, cg_Rgb(0x6b6672, 1.0f));
        } else {
            float s[6] = { x - 0.9f, 3.4f, x + 0.9f, 3.4f, x, 0.3f };
            d_Poly(s, 3, cgInk);
            d_Line(x, 0.8f, x, 2.6f, 0.35f, cg_Rgb(0xa8a2ad, 1.0f));
        }
    }
    if (!front) d_Rect(0.0f, 6.5f, 16.0f, 8.0f, cgSoot);
}

void cg_Spikes()
{
    Box body = box(-32, 31, -12, -1);
    // Only the top 12 units of the 32-unit picture hurt; the body box covers the bottom 12. Both
    // layers carry the same boxes.
    Box tips = box(-28, 27, -32, -20);
    pose_Begin(16, 8);
    spikes_Draw(false);
    rec_Add(5, 48, pose_End(), 1, -8, -8, body, tips, body);
    pose_Begin(16, 8);
    spikes_Draw(true);
    rec_Add(5, 47, pose_End(), 1, -8, -8, body, tips, body);
}

void cg_Platform()
{
    pose_Begin(24, 7);
    d_Rect(0.0f, 0.0f, 24.0f, 5.0f, cgInk);
    d_Rect(0.6f, 0.6f, 23.4f, 4.2f, cg_Rgb(0x5a4636, 1.0f));
    for (int i = 0; i < 4; i++) d_Line(3.0f + 6.0f * (float)i, 1.2f, 3.0f + 6.0f * (float)i + 4.0f, 1.4f, 0.4f, cg_Rgb(0x3a2c22, 1.0f));
    d_Line(4.0f, 5.0f, 6.0f, 7.0f, 0.8f, cgInk);
    d_Line(20.0f, 5.0f, 18.0f, 7.0f, 0.8f, cgInk);
    // The standing surface is the position plus platformBox y2 (3); a rider's feet sit on the plank's top.
    rec_Add(6, 1, pose_End(), 1, -12, 0, box(-48, 47, 0, 19), NO_BOX, box(-48, 47, 0, 3));
}

void page_Draw(float t, CgColor ink, int variant)
{
    float flutter = wave(t);
    float cx = 6.0f, cy = 7.0f + 0.8f * flutter;
    d_Glow(cx, cy, 7.0f, cg_WithAlpha(cgGold, 0.25f));
    float p[8] = { cx - 3.6f, cy - 4.2f + 0.5f * flutter, cx + 3.6f, cy - 4.5f - 0.5f * flutter,
                   cx + 3.2f, cy + 4.4f, cx - 3.9f, cy + 4.2f };
    float o[8];
    for (int i = 0; i < 8; i += 2) { o[i] = cx + (p[i] - cx) * 1.2f; o[i + 1] = cy + (p[i + 1] - cy) * 1.15f; }
    d_Poly(o, 4, cgInk);
    // Only variant 0 has its own paper colour; the other three look the same and differ just in
    // action number.
    d_Poly(p, 4, variant == 0 ? cgParchment : cg_Mix(cgParchment, cgBone, 0.5f));
    for (int l = 0; l < 4; l++) d_Line(cx - 2.4f, cy - 2.5f + 1.6f * (float)l, cx + 2.2f - (l == 3 ? 1.6f : 0.0f), cy - 2.5f + 1.6f * (float)l, 0.4f, ink);
}

void cg_Page()
{
    Box body = box(-24, 23, -64, -8);
    for (int a = 1; a <= 4; a++) {
        for (int i = 0; i < 8; i++) {
            pose_Begin(12, 15);
            page_Draw((float)i / 8.0f, a == 1 ? cgInk : cg_Mix(cgInk, cgBlood, 0.5f), a - 1);
            // With 15 rows and an anchor of -16, the picture ends one pixel above the position, so
            // the page floats just clear of the ground.
            rec_Add(7, a, pose_End(), 5, -6, -16, body, NO_BOX, body);
        }
    }
}

// The save spot: a ring of candle-lit sigils on the ground where she knelt.
void sigil_Draw(float glow, float alpha)
{
    float cx = 10.0f, cy = 5.5f;
    d_Glow(cx, cy, 9.0f * glow + 2.0f, cg_WithAlpha(cgEmber, 0.35f * alpha));
    d_Ellipse(cx, cy, 8.5f, 2.2f, 0.0f, cg_WithAlpha(cgInk, 0.8f * alpha));
    d_Ellipse(cx, cy, 7.5f, 1.6f, 0.0f, cg_WithAlpha(cg_Mix(cgBlood, cgEmber, 0.5f * glow), alpha));
    d_Ellipse(cx, cy, 6.0f, 1.0f, 0.0f, cg_WithAlpha(cgInk, 0.9f * alpha));
    for (int i = 0; i < 3; i++) {
        float x = 4.0f + 6.0f * (float)i;
        d_Rect(x - 0.5f, 2.0f, x + 0.5f, 5.0f, cg_WithAlpha(cgBone, alpha));
        // The glow sets the height of the candle flames too; the added 0.3 keeps a small flame
        // when glow is low.
        d_Ellipse(x, 1.4f, 0.5f, 0.9f * glow + 0.3f, 0.0f, cg_WithAlpha(cgGold, alpha));
    }
}

void cg_SaveSpot()
{
    // The marker stands 80 units above the spot; its picture lies at the feet.
    Box body = box(-40, 39, 48, 79);
    for (int i = 0; i < 6; i++) {
        pose_Begin(20, 8);
        sigil_Draw(0.75f + 0.25f * wave((float)i / 6.0f), 1.0f);
        // Twelve pixels below the position plus eight rows ends at 20 pixels, the 80 units down to
        // the ground. The body box covers the same rows, 48 to 79.
        rec_Add(8, 1, pose_End(), 5, -10, 12, body, NO_BOX, body);
    }
    for (int i = 0; i < 8; i++) {
        float t = (float)i / 7.0f;
        pose_Begin(20, 8);
        // The light flares in the middle and dies down again while the sigil itself keeps growing
        // more solid, from 0.3 to 1.
        sigil_Draw(0.3f + 1.2f * tri(t), 0.3f + 0.7f * t);
        rec_Add(8, 68, pose_End(), 3, -10, 12, body, NO_BOX, body);
    }
}

void cg_Decor()
{
    // A leaning gravestone with a candle.
    for (int i = 0; i < 4; i++) {
        float t = (float)i / 4.0f;
        pose_Begin(16, 20);
        float st[10] = { 3.0f, 20.0f, 3.0f, 7.0f, 8.0f, 2.5f, 13.0f, 7.0f, 13.0f, 20.0f };
        d_Poly(st, 5, cgInk);
        float si[10] = { 4.2f, 20.0f, 4.2f, 7.5f, 8.0f, 3.8f, 11.8f, 7.5f, 11.8f, 20.0f };
        d_Poly(si, 5, cg_Rgb(0x3b3744, 1.0f));
        d_Line(8.0f, 8.0f, 8.0f, 14.0f, 0.7f, cgInk);
        d_Line(6.0f, 10.0f, 10.0f, 10.0f, 0.7f, cgInk);
        d_Glow(14.5f, 15.0f, 3.0f + 0.6f * wave(t), cg_WithAlpha(cgEmber, 0.6f));
        d_Rect(14.0f, 16.0f, 15.0f, 20.0f, cgBone);
        d_Ellipse(14.5f, 15.2f, 0.5f, 1.0f + 0.2f * wave(t), 0.0f, cgGold);
        rec_Add(9, 1, pose_End(), 8, -8, -20, box(-20, 19, -72, -1), NO_BOX, box(-20, 19, -72, -1));
    }
}

void gate_Draw(float t, int variant)
{
    // A tall arched gate of light in an ink frame; variant 1 burns paler.
    CgColor light = variant == 0 ? cgGold : cgTeal;
    d_Glow(12.0f, 18.0f, 14.0f, cg_WithAlpha(light, 0.35f + 0.1f * wave(t)));
    float arch[20];
    for (int i = 0; i < 10; i++) {
        float a = PI + PI * (float)i / 9.0f;
        arch[2 * i] = 12.0f + cg_Cos(a) * 9.0f;
        arch[2 * i + 1] = 11.0f + cg_Sin(a) * 9.0f;
    }
    float outer[24];
    outer[0] = 2.0f; outer[1] = 32.0f;
    // The arch points run from left to right over the top, so with a bottom corner at each end the
    // twelve points go once around the gate.
    for (int i = 0; i < 10; i++) { outer[2 + 2 * i] = arch[2 * i] + (arch[2 * i] - 12.0f) * 0.12f; outer[3 + 2 * i] = arch[2 * i + 1] - 1.0f; }
    outer[22] = 22.0f; outer[23] = 32.0f;
    d_Poly(outer, 12, cgInk);
    float inner[24];
    inner[0] = 4.0f; inner[1] = 32.0f;
    for (int i = 0; i < 10; i++) { inner[2 + 2 * i] = 12.0f + (arch[2 * i] - 12.0f) * 0.85f; inner[3 + 2 * i] = 11.0f + (arch[2 * i + 1] - 11.0f) * 0.85f + 0.5f; }
    inner[22] = 20.0f; inner[23] = 32.0f;
    d_Poly(inner, 12, cg_Mix(light, cgPaper, 0.35f + 0.15f * wave(t)));
    for (int i = 0; i < 5; i++) {
        // Each spark climbs 20 pixels per loop and fades as it rises. cg_Fract starts it again at
        // the bottom when its opacity has reached 0, so the restart is not seen.
        float u = cg_Fract((float)i * 0.21f + t);
        d_Disc(6.0f + 12.0f * cg_Fract((float)i * 0.37f), 30.0f - 20.0f * u, 0.6f, cg_WithAlpha(cgPaper, 1.0f - u));
    }
}

void heart_Draw(float beat)
{
    float s = 1.0f + 0.18f * beat;
    float cx = 12.0f, cy = 18.0f;
    d_Glow(cx, cy, 12.0f * s, cg_WithAlpha(cgCrimson, 0.35f));
    d_Disc(cx - 3.6f * s, cy - 2.5f * s, 5.0f * s, cgInk);
    d_Disc(cx + 3.6f * s, cy - 2.5f * s, 5.0f * s, cgInk);
    float tip[6] = { cx - 8.4f * s, cy - 1.0f * s, cx + 8.4f * s, cy - 1.0f * s, cx, cy + 9.5f * s };
    d_Poly(tip, 3, cgInk);
    d_Disc(cx - 3.6f * s, cy - 2.5f * s, 4.0f * s, cgBlood);
    d_Disc(cx + 3.6f * s, cy - 2.5f * s, 4.0f * s, cgBlood);
    float tipI[6] = { cx - 7.2f * s, cy - 1.2f * s, cx + 7.2f * s, cy - 1.2f * s, cx, cy + 8.0f * s };
    d_Poly(tipI, 3, cgBlood);
    d_Disc(cx - 4.5f * s, cy - 4.0f * s, 1.2f * s, cg_WithAlpha(cgCrimson, 0.9f));
    d_Line(cx + 1.0f, cy - 7.0f * s, cx + 2.5f, cy - 11.0f, 1.4f, cgInk);
}

void cg_Goal()
{
    Box body = box(-40, 39, -128, -1);
    for (int v = 0; v < 2; v++) {
        for (int i = 0; i < 6; i++) {
            pose_Begin(24, 32);
            gate_Draw((float)i / 6.0f, v);
            // Action 1 for param 1, action 2 for param 0.
            rec_Add(10, v == 0 ? 2 : 1, pose_End(), 5, -12, -32, body, NO_BOX, body);
        }
    }
    for (int i = 0; i < 8; i++) {
        float t = (float)i / 8.0f;
        // With phases in eighths only frame 1 swells: tri(0.25) is 0.5, which enlarges the heart
        // by 9 percent. The other frames rest.
        float beat = t < 0.25f ? tri(t * 4.0f * 0.5f) : 0.0f;
        pose_Begin(24, 32);
        heart_Draw(beat);
        rec_Add(10, 3, pose_End(), 4, -12, -32, box(-36, 35, -104, -16), NO_BOX, box(-36, 35, -104, -16));
    }
}

void door_Draw(float shake, float broken)
{
    float off = shake;
    for (int p = 0; p < 3; p++) {
        // The planks drop by different amounts, 3, 6 and 9 pixels when fully broken, so the door
        // falls apart instead of sinking as one piece.
        float x0 = 0.5f + (float)p * 3.0f + off, drop = broken * (float)(p + 1) * 3.0f;
        float tilt = broken * (p == 1 ? -0.6f : 0.5f);
        float plank[8] = { x0, 1.0f + drop, x0 + 3.0f, 1.0f + drop + tilt * 4.0f,
                           x0 + 3.0f + tilt * 2.0f, 31.5f, x0 + tilt * 2.0f, 31.5f };
        float alpha = 1.0f - broken * 0.6f;
        d_Poly(plank, 4, cg_WithAlpha(cgInk, alpha));
        float in[8] = { x0 + 0.5f, 1.6f + drop, x0 + 2.5f, 1.6f + drop + tilt * 4.0f,
                        x0 + 2.5f + tilt * 2.0f, 31.0f, x0 + 0.5f + tilt * 2.0f, 31.0f };
        d_Poly(in, 4, cg_WithAlpha(cg_Rgb(0x5b4330, 1.0f), alpha));
    }
    // The two cross bands vanish halfway through, at frame 5 of the ten breaking frames, where
    // broken is 0.56.
    if (broken < 0.5f) {
        d_Line(0.0f + off, 8.0f, 10.0f + off, 10.0f, 1.2f, cgInk);
        d_Line(0.0f + off, 22.0f, 10.0f + off, 24.0f, 1.2f, cgInk);
    }
}

void cg_BreakableDoor()
{
    Box body = box(-20, 19, -128, -1);
    pose_Begin(10, 32);
    door_Draw(0.0f, 0.0f);
    rec_Add(12, 1, pose_End(), 8, -5, -32, body, NO_BOX, body);
    for (int i = 0; i < 4; i++) {
        pose_Begin(10, 32);
        door_Draw((i & 1) ? 0.5f : -0.5f, 0.0f);
        rec_Add(12, 41, pose_End(), 2, -5, -32, body, NO_BOX, body);
    }
    for (int i = 0; i < 10; i++) {
        pose_Begin(10, 32);
        door_Draw(0.0f, (float)i / 9.0f);
        rec_Add(12, 46, pose_End(), 3, -5, -32, body, NO_BOX, body);
    }
}

void lever_Draw(float angle, bool wall)
{
    float bx = 6.0f, by = wall ? 6.0f : 7.0f;
    if (wall) {
        d_Rect(1.0f, 1.0f, 7.0f, 11.0f, cgInk);
        d_Rect(2.0f, 2.0f, 6.0f, 10.0f, cg_Rgb(0x4a4550, 1.0f));
        bx = 4.0f;
    } else {
        float base[8] = { 1.0f, 8.0f, 11.0f, 8.0f, 10.0f, 5.5f, 2.0f, 5.5f };
        d_Poly(base, 4, cgInk);
    }
    // Angle 0 points straight up and positive angles tip the lever to the left.
    float lx = bx - cg_Sin(angle) * 5.0f, ly = by - cg_Cos(angle) * 5.0f;
    d_Line(bx, by, lx, ly, 1.3f, cgInk);
    d_Line(bx, by, lx, ly, 0.6f, cg_Rgb(0x8a8490, 1.0f));
    d_Disc(lx, ly, 1.3f, cgInk);
    d_Disc(lx, ly, 0.8f, cgCrimson);
}

void cg_Switches()
{
    Box fbody = box(-20, 19, -28, -1);
    for (int a = 23; a <= 24; a++) {
        for (int i = 0; i < 7; i++) {
            float t = (float)i / 6.0f;
            // Action 24 is the reverse of 23. Because t runs to exactly 1, each ends at the angle
            // where the other begins, and the lever does not jump between them.
            float ang = (a == 23 ? -0.9f + 1.8f * t : 0.9f - 1.8f * t);
            pose_Begin(12, 8);
            lever_Draw(ang, false);
            rec_Add(13, a, pose_End(), 2, -6, -8, fbody, NO_BOX, fbody);
        }
    }
    Box wbody = box(-12, 11, -24, 23);
    for (int i = 0; i < 12; i++) {
        float t = (float)i / 11.0f;
        pose_Begin(8, 12);
        // The wall lever goes down and comes back within a single action: it starts and ends at
        // 1.87 and passes close to 0.3 in the middle. It therefore needs no second action.
        lever_Draw(PI * 0.5f * (1.0f - tri(t)) + 0.3f, true);
        rec_Add(14, 23, pose_End(), 2, -4, -6, wbody, NO_BOX, wbody);
    }
}

void cg_Doors()
{
    // The vertical portcullis: its bottom bars crush.
    pose_Begin(8, 32);
    d_Rect(0.0f, 0.0f, 8.0f, 32.0f, cgInk);
    for (int i = 0; i < 3; i++) d_Rect(1.0f + 2.3f * (float)i, 0.5f, 2.2f + 2.3f * (float)i, 30.0f, cg_Rgb(0x5c5763, 1.0f));
    for (int j = 0; j < 4; j++) d_Rect(0.5f, 3.0f + 7.5f * (float)j, 7.5f, 4.0f + 7.5f * (float)j, cg_Rgb(0x3d3944, 1.0f));
    for (int i = 0; i < 3; i++) {
        float x = 1.6f + 2.3f * (float)i;
        float tip[6] = { x - 0.9f, 30.0f, x + 0.9f, 30.0f, x, 32.0f };
        d_Poly(tip, 3, cgBone);
    }
    Box vbody = box(-16, 15, -128, -1);
    // The attack box covers only the lowest 12 units, so touching the side of the gate higher up
    // does not hurt.
    rec_Add(15, 1, pose_End(), 8, -4, -32, vbody, box(-16, 15, -12, -1), vbody);
    // Horizontal slabs with a solid top, sliding aside.
    for (int t = 16; t <= 17; t++) {
        pose_Begin(24, 6);
        d_Rect(0.0f, 0.0f, 24.0f, 6.0f, cgInk);
        d_Rect(0.7f, 0.7f, 23.3f, 5.3f, cg_Rgb(0x4f4a57, 1.0f));
        for (int i = 0; i < 5; i++) d_Disc(2.5f + 4.7f * (float)i, 3.0f, 0.6f, cgInk);
        Box hbody = box(-48, 47, 0, 23);
        // A slab uses one box for all three purposes. It hangs below its position, with the top
        // edge at 0.
        rec_Add(t, 1, pose_End(), 8, -12, 0, hbody, hbody, hbody);
    }
}

void cg_Bubble()
{
    Box body = box(-20, 19, -20, 19);
    for (int i = 0; i < 6; i++) {
        float t = (float)i / 6.0f;
        pose_Begin(12, 12);
        // One radius grows by what the other loses, so the bubble wobbles without seeming to
        // change size.
        float rx = 4.6f + 0.4f * wave(t), ry = 4.6f - 0.4f * wave(t);
        d_Glow(6.0f, 6.0f, 6.0f, cg_WithAlpha(cgCrimson, 0.3f));
        d_Ellipse(6.0f, 6.0f, rx + 0.8f, ry + 0.8f, 0.0f, cg_WithAlpha(cgInk, 0.8f));
        d_Ellipse(6.0f, 6.0f, rx, ry, 0.0f, cg_WithAlpha(cgBlood, 0.85f));
        d_Disc(4.4f, 4.3f, 1.1f, cg_WithAlpha(cgPaper, 0.7f));
        rec_Add(18, 1, pose_End(), 5, -6, -6, body, NO_BOX, body);
    }
}

void cg_Inert()
{
    pose_Begin(16, 16);
    d_Rect(0.0f, 0.0f, 16.0f, 16.0f, cgInk);
    d_Rect(1.0f, 1.0f, 15.0f, 15.0f, cg_Rgb(0x4e3c2d, 1.0f));
    d_Line(1.5f, 1.5f, 14.5f, 14.5f, 1.0f, cgInk);
    d_Line(14.5f, 1.5f, 1.5f, 14.5f, 1.0f, cgInk);
    Box body = box(-32, 31, -64, -1);
    rec_Add(3, 0, pose_End(), 8, -8, -16, body, NO_BOX, body);
    // Reuses the sheet rectangle of the record just added, which gives action 1 the same picture
    // without drawing or packing it twice. The line must directly follow the call for action 0.
    rec_Add(3, 1, recs[recCount - 1].src, 8, -8, -16, body, NO_BOX, body);
}

void cg_Markers()
{
    // Timers, sensors, parallax points and relays are never drawn in play;
    // each has a small glyph for editors and debugging.
    for (int t = 22; t <= 25; t++) {
        pose_Begin(8, 8);
        d_Circle(4.0f, 4.0f, 3.0f, 0.8f, cg_WithAlpha(cgTeal, 0.8f));
        if (t == 22) d_Line(4.0f, 4.0f, 4.0f, 2.0f, 0.6f, cgTeal);
        if (t == 23) d_Disc(4.0f, 4.0f, 1.0f, cgTeal);
        if (t == 24) { d_Line(1.0f, 4.0f, 7.0f, 4.0f, 0.5f, cgTeal); d_Line(4.0f, 1.0f, 4.0f, 7.0f, 0.5f, cgTeal); }
        if (t == 25) d_Line(2.0f, 6.0f, 6.0f, 2.0f, 0.6f, cgTeal);
        Box body = box(-16, 15, -16, 15);
        rec_Add(t, 1, pose_End(), 8, -4, -4, body, NO_BOX, body);
    }
}

void cg_Gibs()
{
    Box body = box(-8, 7, -8, 7);
    for (int i = 0; i < 6; i++) {
        pose_Begin(8, 8);
        // Seeded from the frame number, so each run produces the same six shapes.
        CgRng rng = cg_RngSeed(0x61b5u + (uint32_t)i * 977u);
        float pts[12];
        for (int k = 0; k < 6; k++) {
            // Corners are 1.05 radians apart and move by 0.3 at most, so they stay in order around
            // the centre and the outline cannot cross itself.
            float a = (float)k * PI / 3.0f + cg_RngFloat(&rng, -0.3f, 0.3f);
            float r = cg_RngFloat(&rng, 1.8f, 3.4f);
            pts[2 * k] = 4.0f + cg_Cos(a) * r;
            pts[2 * k + 1] = 4.0f + cg_Sin(a) * r;
        }
        d_Poly(pts, 6, cgInk);
        // Shrinks the same corners toward the centre for the fill, which leaves the first drawing
        // visible as an ink rim. It overwrites pts, so the ink must be drawn first.
        for (int k = 0; k < 12; k++) pts[k] = 4.0f + (pts[k] - 4.0f) * 0.7f;
        d_Poly(pts, 6, i & 1 ? cgBlood : cg_Rgb(0x5d5468, 1.0f));
        d_Disc(3.5f, 3.5f, 0.8f, cgCrimson);
        rec_Add(26, 1, pose_End(), 4, -4, -4, body, NO_BOX, body);
    }
    pose_Begin(8, 8);
    d_Disc(4.0f, 4.0f, 3.4f, cgInk);
    d_Disc(4.0f, 4.0f, 2.6f, cg_Rgb(0x5d5468, 1.0f));
    d_Disc(2.8f, 3.6f, 0.6f, cgGold);
    d_Line(2.0f, 5.4f, 4.0f, 5.6f, 0.4f, cgInk);
    rec_Add(26, 2, pose_End(), 4, -4, -4, body, NO_BOX, body);
}

// ---- the file -----------------------------------------------------------------

void box_Write(ByteWriter *w, const Box &b)
{
    // Seven 32-bit values per box, written field by field so that the file does not depend on how
    // the struct is laid out. The order is part of the file format.
    bytes_WriteI32(w, b.present);
    bytes_WriteI32(w, b.x1);
    bytes_WriteI32(w, b.x2);
    bytes_WriteI32(w, b.x1m);
    bytes_WriteI32(w, b.x2m);
    bytes_WriteI32(w, b.y1);
    bytes_WriteI32(w, b.y2);
}

// Writes the two table sizes and then, for each type and action, a frame count followed by that
// many records. A record is 30 values: type and action, three boxes of seven, the rectangle, the
// duration and the anchor. Empty cells still write a count of 0, because a reader finds its place
// only by going through the cells in order.
bool frames_Write()
{
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, TYPES);
    bytes_WriteI32(&w, ACTIONS);
    for (int t = 0; t < TYPES; t++) {
        for (int a = 0; a < ACTIONS; a++) {
            int n = 0;
            for (int i = 0; i < recCount; i++) if (recs[i].type == t && recs[i].action == a) n++;
            bytes_WriteI32(&w, n);
            // Goes through the records in the order they were added, which is what turns the call
            // order in the drawing functions into frame order. The test must match the count
            // above, or the number written would not fit the records after it.
            for (int i = 0; i < recCount; i++) {
                const Rec &r = recs[i];
                if (r.type != t || r.action != a) continue;
                bytes_WriteI32(&w, t);
                bytes_WriteI32(&w, a);
                box_Write(&w, r.body);
                box_Write(&w, r.attack);
                box_Write(&w, r.plat);
                bytes_WriteI32(&w, r.src.x);
                bytes_WriteI32(&w, r.src.y);
                bytes_WriteI32(&w, r.src.w);
                bytes_WriteI32(&w, r.src.h);
                bytes_WriteI32(&w, r.duration);
                bytes_WriteI32(&w, r.ax);
                bytes_WriteI32(&w, r.ay);
            }
        }
    }
    // Write errors are collected in the writer and tested once here, so a buffer that failed to
    // grow is never saved as a shortened file.
    bool ok = !w.failed && cg_WriteFile("Content/frameData.bin", w.data, w.size);
    bytes_WriterFree(&w);
    return ok;
}

} // namespace

bool cg_Sprites()
{
    // The state lives in globals, so it is reset here for the case of a second call in one run.
    // The work canvas needs no reset, because pose_Begin makes it anew for each picture.
    recCount = 0;
    recsFull = false;
    sheetFull = false;
    shelfX = 1;
    shelfY = 1;
    shelfH = 0;
    if (!cg_CanvasInit(&sheet, SHEET_W, SHEET_H)) return false;
    // The order of these calls decides where pictures land on the sheet, but not what they mean,
    // since records are looked up by type and action.
    cg_Girl();
    cg_Shambler();
    cg_Upstriker();
    cg_Inert();
    cg_Saw();
    cg_Spikes();
    cg_Platform();
    cg_Page();
    cg_SaveSpot();
    cg_Decor();
    cg_Goal();
    cg_Dasher();
    cg_BreakableDoor();
    cg_Switches();
    cg_Doors();
    cg_Bubble();
    cg_Bomber();
    cg_Stabby();
    cg_Ghost();
    cg_Markers();
    cg_Gibs();
    cg_CanvasFree(&work);
    bool ok = true;
    // Both limits are reported before giving up, so one run shows whether the sheet, the record
    // table or both need to grow.
    if (sheetFull) { fprintf(stderr, "contentgen: the sprite sheet is full\n"); ok = false; }
    if (recsFull) { fprintf(stderr, "contentgen: too many sprite frames\n"); ok = false; }
    // The frame data is written only after the picture was saved. If the second step fails, the
    // new picture is already on disk beside the old data, and the false result is the only sign of
    // it.
    if (ok) ok = cg_SavePng("Content/frames.png", &sheet) && frames_Write();
    cg_CanvasFree(&sheet);
    return ok;
}
