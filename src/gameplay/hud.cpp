// hud.cpp — the heads-up display.
//
// One pass, hud_Run, does both jobs in the fixed order: it advances the
// HUD's state and, when drawing, issues the GL calls in between. hud_Step
// runs the same pass with drawing off, so what gameplay reads (banked
// score, the shown meter, the notice queue) moves exactly as in a drawn
// frame, without a GL context.
#include "gameplay/hud.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/leaderboards.h"
#include "frontend/pause.h"
#include "frontend/screens.h"
#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "graphics/camera.h"
#include "graphics/font.h"
#include "graphics/postfx.h"
#include "graphics/render.h"
#include "graphics/theme.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"

// Run state.
GLuint      hudFrameTex = 0, hudDetailsTex = 0, badgeSheetTex = 0;
// The frame and details sheets keep their pixels until hud_Free; the badge sheet keeps only its
// size, which the icon lists need while they are built.
LoadedImage hudFrameImage = {}, hudDetailsImage = {}, badgeSheetImage = {};
GLuint hudFrameList = 0, replayCaptionList = 0;
// Indexed by plain numbers that hud_Load and the drawing code must agree on. An entry left at 0
// draws nothing, because listAt skips it.
GLuint hudLists[HUD_LIST_COUNT] = {};
GLuint orbList = 0, timesSignList = 0, slashList = 0, pagesIconList = 0, noticeBackdropList = 0;
GLuint popupDigitLists[10] = {}, scoreDigitLists[10] = {}, comboWordLists[COMBO_WORD_COUNT] = {};
GLuint badgeIcons[BADGE_ICON_COUNT] = {};

// Animation state.
int32_t displayScore = 0;
// The base is rebuilt in each pass from the shown meter plus what pending combos would add. The
// preview holds the highest base seen until the shown meter has caught up.
int32_t girlPowerPreviewBase = 0, girlPowerPreview = 0;
// comboSeen is the combo of the previous pass, so a fall can be noticed; comboLostTimer then
// counts down the blinking notice.
int32_t comboSeen = 1, comboLostTimer = 0;
int32_t saveNoticeTimer = 0;
// badgeNoticeTimer is also the stage of the notice: 1 to 10 is the backdrop's fade, 11 to 190 the
// time the notice is up.
int32_t badgeNoticeTimer = 0, badgeNoticeShown = 0;
float   promptPhase = 0.0f, promptScale = 1.0f;

// Where the combo word stands, indexed by passes since its timer stood at 60. The steps shrink
// from 10 to 1, so it rushes in and then drifts; popups halves the value.
const float comboWordSlide[61] = {
    0, 10, 19, 27, 34, 40, 45, 49, 52, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65,
    66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86,
    87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105,
};

// Run state: the rows of the virtual screen, top first, between which the
// frame sheet leaves every texel clear (none when clearY1 <= clearY0).
static float frameClearY0 = 0.0f, frameClearY1 = 0.0f;

namespace {

constexpr float TWO_PI = 6.2831855f;

// Frame state: whether this pass issues GL calls.
bool drawing = false;

// ---- GL wrappers that vanish in hud_Step --------------------------------------------------

void colour(float r, float g, float b, float a)
{
    if (drawing) glColor4f(r, g, b, a);
}

void colourRow(int row, float alpha)
{
    colour(themeColours[row][0], themeColours[row][1], themeColours[row][2], alpha);
}

// A list of 0, never built or already freed, is skipped, so callers need no check of their own.
void listAt(float x, float y, GLuint list)
{
    if (drawing && list) ui_DrawListAt(x, y, list);
}

void bindTex(GLuint tex)
{
    if (drawing) glBindTexture(GL_TEXTURE_2D, tex);
}

// A quad cut from the details sheet with the details sheet bound.
void detailsQuad(float srcX, float srcY, float srcW, float srcH, float x, float y, float w, float h)
{
    if (!drawing) return;
    ui_DrawSprite((float)hudDetailsImage.width, (float)hudDetailsImage.height, srcX, srcY, srcW, srcH, x, y, w, h);
}

// A string of digits (and, in large digits, '/') from (x, y) at a scale.
void digitsAt(const char *text, float x, float y, float scale, bool large)
{
    // Moves no state, so a pass without drawing can leave at once.
    if (!drawing) return;
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(scale, scale, 1.0f);
    float pen = 0.0f;
    for (const char *c = text; *c; c++) {
        GLuint list = 0;
        float advance;
        if (*c >= '0' && *c <= '9') {
            list = large ? scoreDigitLists[*c - '0'] : popupDigitLists[*c - '0'];
            // These advances must match hud_SmallWidth and hud_LargeWidth, which callers use to
            // align text. In small digits "117" takes 3 + 3 + 5 = 11 units before scaling.
            advance = large ? (*c == '1' ? 10.0f : 16.0f) : (*c == '1' ? 3.0f : 5.0f);
        } else if (*c == '/' && large) {
            list = slashList;
            advance = 14.0f;
        } else {
            // A character without a glyph, such as a minus sign, leaves a gap of one digit's
            // width.
            advance = large ? 16.0f : 5.0f;
        }
        if (list) ui_DrawListAt(pen, 0.0f, list);
        pen += advance;
    }
    glPopMatrix();
}

// ---- anchors ------------------------------------------------------------------------------

ScreenPoint anchorOf(float x, float y, int32_t camXs, int32_t camYs)
{
    ScreenPoint p;
    // World units become screen units at 0.75. The product is cut to an integer before the already
    // scaled camera is taken off, so the text lands on whole units: x = 100 gives 94.5, thus 94 -
    // camXs.
    p.x = (float)((int32_t)(0.75f * (x + 26.0f)) - camXs);
    p.y = (float)((int32_t)(0.75f * (y - 111.0f)) - 1 - camYs);
    return p;
}

// The frame over the whole screen, its clear middle left out: a texel of
// alpha 0 under this blending leaves the pixel as it was, so only the bands
// above and below it are drawn, the same quad cut by the scissor (the same
// fragments, where drawn, as the whole quad's). Any other transform or
// blending draws it whole.
void frameSheet()
{
    if (!drawing || !hudFrameList) return;
    GLint view[4] = { 0, 0, 0, 0 }, src = 0, dst = 0;
    GLfloat model[16], proj[16];
    glGetIntegerv(GL_VIEWPORT, view);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    // glOrtho(0, 1280, 720, 0, 0, 1), as the window's start-up sets it.
    static const GLfloat ortho[16] = { 2.0f / 1280.0f, 0, 0, 0, 0, -2.0f / 720.0f, 0, 0, 0, 0, -2.0f, 0, -1, 1, -1, 1 };
    // The shortcut is taken only where it can't show: a clear band is known, the usual alpha
    // blending is on, and nobody else is using the scissor, which is overwritten and switched off
    // below.
    bool plain = sceneTrim && frameClearY1 > frameClearY0 && view[3] > 0 && glIsEnabled(GL_BLEND) &&
                 !glIsEnabled(GL_SCISSOR_TEST) && src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA;
    for (int c = 0; plain && c < 4; c++)
        for (int r = 0; plain && r < 4; r++) {
            // One element of projection times modelview, both stored column by column. The product
            // is compared rather than either matrix, since only their combined effect decides
            // where the quad lands.
            float m = 0.0f;
            for (int k = 0; k < 4; k++) m += proj[k * 4 + r] * model[c * 4 + k];
            plain = fabsf(m - ortho[c * 4 + r]) < 1.0e-6f;
        }
    // The clear rows in window rows (bottom up), a row short on each side.
    float scale = (float)view[3] / 720.0f;
    // For a 720-high view at y = 0 with rows 100 to 600 clear, lo is 121 and hi is 619. Rounding
    // inward by a row keeps scaling from cutting off a visible edge of the frame.
    int32_t lo = (int32_t)ceilf((float)view[1] + (720.0f - frameClearY1) * scale) + 1;
    int32_t hi = (int32_t)floorf((float)view[1] + (720.0f - frameClearY0) * scale) - 1;
    if (!plain || hi <= lo) {
        listAt(0.0f, 0.0f, hudFrameList);
        return;
    }
    // Wider and taller than the view needs to be, so the box only cuts at hi or lo.
    const GLsizei wide = 1 << 14;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, hi, wide, wide);
    glCallList(hudFrameList);
    // With lo at zero or below nothing is left under the clear band, and a negative scissor height
    // would be a GL error.
    if (lo > 0) {
        glScissor(0, 0, wide, lo);
        glCallList(hudFrameList);
    }
    // The scissor was off on entry, as the test above demands, so this puts the state back.
    glDisable(GL_SCISSOR_TEST);
}

// ---- the pieces, in the order of the pass --------------------------------------------------

void entityCombos(Entity *head, int32_t camXs, int32_t camYs)
{
    // Labels the enemies that hold unbanked points. It also fades their pulse and adds to
    // girlPowerPreviewBase, so it has to run in undrawn passes too, and before meter reads the
    // base.
    char text[16];
    for (Entity *e = head; e; e = e->next) {
        if (e->pendingPoints == 0) continue;
        ScreenPoint a = anchorOf(e->x, e->y, camXs, camYs);
        float p = e->comboPulse;
        if (e->combo != 0) {
            snprintf(text, sizeof text, "%d", e->combo);
            // Three times size at rest, larger while the pulse lasts.
            float s = p + 3.0f;
            // The number ends left of the anchor with 5 units kept for the times sign. For "12" at
            // scale 3 that is (8 + 5) x 3 = 39 to the left.
            float left = a.x - (float)(hud_SmallWidth(text) + 5) * s;
            colourRow(1, themeColours[1][3] + 0.25f * p);
            digitsAt(text, left, a.y, s, false);
            if (drawing) {
                glPushMatrix();
                glTranslatef(left, a.y, 0.0f);
                glScalef(s, s, 1.0f);
                ui_DrawListAt((float)hud_SmallWidth(text), 0.0f, timesSignList);
                glPopMatrix();
            }
        }
        snprintf(text, sizeof text, "%d", e->pendingPoints);
        if (GIRL_POWER >= GIRL_POWER_FULL) colourRow(2, themeColours[2][3]);
        else colourRow(1, themeColours[1][3] + 0.25f);
        digitsAt(text, a.x, a.y, 3.0f, false);
        // Falls by 0.05 a pass and stops at 0, so a full pulse of 1 fades in about 20 passes.
        e->comboPulse = p - 0.05f > 0.0f ? p - 0.05f : 0.0f;
        // A living enemy, or one in action 42, adds what its combo would yield in orbs. Other
        // bodies at zero health add nothing to the preview.
        if (e->health > 0 || e->action == 42) girlPowerPreviewBase += score_OrbValue(e->combo);
    }
    colour(1.0f, 1.0f, 1.0f, 1.0f);
}

void hearts()
{
    static const float xs[3] = { 1146.0f, 1182.0f, 1218.0f };
    // Without a heroine the health counts as 0, which shows three empty hearts.
    int32_t full[3];
    hud_Hearts(girl ? girl->health : 0, hurtFlashTimer, levelTimer, full);
    for (int i = 0; i < 3; i++) listAt(xs[i], 19.0f, hudLists[full[i] ? 7 : 6]);
}

void scoreText()
{
    char text[16];
    snprintf(text, sizeof text, "%d", displayScore);
    colourRow(0, themeColours[0][3]);
    // Subtracting the width pins the right edge at 777, so the score grows leftwards as it gains
    // digits.
    digitsAt(text, 777.0f - (float)hud_LargeWidth(text), 22.0f, 1.0f, true);
    colour(1.0f, 1.0f, 1.0f, 1.0f);
    listAt(778.0f, 34.0f, hudLists[14]);
}

void saveNotices()
{
    // The checkpoint is placed straight from the camera position rather than through anchorOf, so
    // it isn't cut to whole units.
    float sx = (checkpointPos.x - cameraX) * 0.75f;
    float sy = (checkpointPos.y - cameraY) * 0.75f;
    // The placing sign wins over the other notice. That one is steady while its timer is above 50,
    // then blinks two passes on and two off, and shows only with the power at 0.
    if (savePlacing) listAt(sx - 60.0f, sy - 100.0f, hudLists[11]);
    else if (GIRL_POWER == 0 && saveNoticeTimer > 0 && (saveNoticeTimer > 50 || (saveNoticeTimer & 2)))
        listAt(sx - 75.0f, sy - 100.0f, hudLists[12]);
}

void popups(int32_t camXs, int32_t camYs)
{
    char text[16];
    for (int i = 0; i < SCORE_POPUPS; i++) {
        ScorePopup d;
        // Steps the popup whether or not it is drawn. The text below is made from d and the phase
        // returned, not from the slot itself.
        int32_t phase = score_StepPopup(&scorePopups[i], &d);
        if (phase == POPUP_FREE) continue;
        ScreenPoint a = anchorOf(d.x, d.y, camXs, camYs);
        // Keeps a popup readable when its place lies outside the view.
        hud_ClampToScreen(&a);
        if (phase == POPUP_BANKED || phase == POPUP_SHOWING) {
            float alpha;
            int32_t whole = d.points * d.combo;
            // A big kill scales with the part of its points already shown, and the test avoids
            // dividing by a total of 0. Other popups are at full strength from a timer of 50 up
            // and fade below it.
            if (d.bigKill) alpha = whole != 0 ? d.shown / (float)whole : 0.0f;
            else alpha = (float)d.timer * 0.02f < 1.0f ? (float)d.timer * 0.02f : 1.0f;
            snprintf(text, sizeof text, "%d", (int32_t)d.shown);
            // Size follows the same factor as opacity, so the number shrinks as it fades. Half of
            // the scaled width is taken off to keep it centred.
            float s = 6.0f * alpha;
            colourRow(1, alpha);
            digitsAt(text, a.x - (float)hud_SmallWidth(text) * s / 2.0f, a.y, s, false);
            continue;
        }
        // Also keeps the index into comboWordSlide below at 59 or less.
        if (d.timer < 1) continue;
        // Size runs from 6 at a timer of 60 down to 4 as the timer nears 0.
        float s = 4.0f + (float)d.timer * 2.0f / 60.0f;
        if (d.combo > 1) {
            snprintf(text, sizeof text, "%d", d.combo);
            if (d.doubled) colourRow(2, themeColours[2][3]);
            else colourRow(1, 1.0f);
            float w = (float)hud_SmallWidth(text);
            // Room for the times sign, 4 units here, goes between the combo and the anchor where
            // the points begin.
            float left = a.x - (w + 4.0f) * s;
            digitsAt(text, left, a.y, s, false);
            if (drawing) {
                glPushMatrix();
                glTranslatef(left, a.y, 0.0f);
                glScalef(s, s, 1.0f);
                ui_DrawListAt(w, 0.0f, timesSignList);
                glPopMatrix();
            }
        }
        snprintf(text, sizeof text, "%d", d.points);
        if (GIRL_POWER >= GIRL_POWER_FULL) colourRow(2, themeColours[2][3]);
        else colourRow(1, 1.0f);
        digitsAt(text, a.x, a.y, s, false);
        if (d.combo > 2) {
            // Capping at 60 holds the word at its starting place while the timer is still higher,
            // and keeps the table index from going negative.
            int32_t t = d.timer > 60 ? 60 : d.timer;
            float wx = (float)(int32_t)(comboWordSlide[60 - t] * 0.5f - 100.0f);
            float alpha = 1.0f;
            // The word enters over ten passes: opacity climbs from 0.1 at t = 60 to 1 at t = 51,
            // while an extra shift to the right shrinks from 20.25 to 0. Below 20 it fades out
            // again.
            if (t > 50) {
                alpha = (float)(61 - t) * 0.1f;
                wx += 0.25f * (float)((t - 51) * (t - 51));
            } else if (t < 20) {
                alpha = (float)t / 20.0f;
            }
            colour(1.0f, 1.0f, 1.0f, alpha);
            listAt(a.x + wx, a.y - 50.0f, comboWordLists[hud_ComboWord(d.combo)]);
        }
    }
    colour(1.0f, 1.0f, 1.0f, 1.0f);
}

void comboCounter()
{
    int32_t combo = girl ? girl->combo : 1;
    // Any fall counts, not just a fall to 1, and starts the 60 passes of notice. The notice only
    // shows once the combo is below 2.
    if (comboSeen > combo) comboLostTimer = 60;
    comboSeen = combo;
    if (combo >= 2) {
        // The time left as a width of up to 71: a comboTimer of 90 gives 71, 45 gives 35. The
        // clamps hold the two strips below within their pictures.
        int32_t f = (girl ? girl->comboTimer : 0) * 71 / 90;
        if (f < 0) f = 0;
        if (f > 71) f = 71;
        bindTex(hudDetailsTex);
        // Two pictures of equal size share the place: this one fills the part right of f, the next
        // the part left of it, so the border moves left as time runs out.
        detailsQuad(73.0f + (float)f, 169.0f, (float)(71 - f), 34.0f, 31.0f + (float)f, 17.0f, (float)(71 - f), 34.0f);
        detailsQuad(1.0f, 169.0f, (float)f, 34.0f, 31.0f, 17.0f, (float)f, 34.0f);
        char text[16];
        snprintf(text, sizeof text, "%d", combo);
        // The counter sits on its own plate and takes a fixed dark tone instead of a theme colour.
        colour(0.22352941f, 0.21176471f, 0.1764706f, 1.0f);
        digitsAt(text, 31.0f + 3.0f * 7.0f, 17.0f + 3.0f * 8.666667f, 3.0f, false);
        colour(1.0f, 1.0f, 1.0f, 1.0f);
    } else if (comboLostTimer > 0) {
        // Blinks in runs of four passes.
        if (comboLostTimer & 4) listAt(28.0f, 17.0f, hudLists[10]);
        comboLostTimer -= 1;
    }
}

void meter()
{
    bool full = GIRL_POWER >= GIRL_POWER_FULL;
    listAt(119.0f, 14.0f, hudLists[full ? 5 : 4]);

    // The shown value climbs by 8 a pass, one unit of the bar after the shift by 3. It may
    // overshoot: 100 becomes 108 for a power of 105, and is pulled back to 105 two lines on.
    if (GIRL_POWER > girlPowerShown) girlPowerShown += 8;
    if (!(girlPowerShown < GIRL_POWER)) girlPowerPreview = 0;
    if (girlPowerShown > GIRL_POWER) girlPowerShown = GIRL_POWER;
    // Comes after the reset above, so a caught-up meter starts again from this pass's base instead
    // of an old peak.
    if (girlPowerPreviewBase > girlPowerPreview) girlPowerPreview = girlPowerPreviewBase;
    if (girlPowerPreview > GIRL_POWER_FULL) girlPowerPreview = GIRL_POWER_FULL;

    if (full) {
        listAt(155.0f, 14.0f, hudLists[(levelTimer & 4) ? 2 : 0]);
    } else {
        listAt(155.0f, 14.0f, hudLists[0]);
        if (girlPowerPreview != 0 || girlPowerPending != 0) {
            // Eight points of power make one unit and 300 units fill the 372-wide bar: 1200 points
            // give 150 units and 186 in width. The cap matters because the pending power is added
            // after the preview was limited.
            int32_t v = (girlPowerPreview + girlPowerPending) >> 3;
            float w = (float)(int32_t)((float)(v < 300 ? v : 300) / 300.0f * 372.0f);
            if (w > 0.0f) {
                bindTex(hudDetailsTex);
                detailsQuad(1.0f, 43.0f, w, 41.0f, 155.0f, 14.0f, w, 41.0f);
            }
        }
        // Drawn over the preview from the same left edge, so only the part still to be gained
        // stays visible beyond it.
        if (girlPowerShown != 0) {
            float w = (float)((girlPowerShown >> 3) * 372 / 300);
            if (w > 0.0f) {
                bindTex(hudDetailsTex);
                detailsQuad(1.0f, 85.0f, w, 41.0f, 155.0f, 14.0f, w, 41.0f);
            }
        }
    }
    if (meterFlashTimer > 0) listAt(155.0f, 14.0f, hudLists[3]);
    if (full) listAt(220.0f, -5.0f, hudLists[13]);
}

void pagesContent()
{
    // Expects pagesText and pagesTextX to be ready; pausePagesBox builds them just before calling.
    listAt(0.0f, 0.0f, pagesIconList);
    colourRow(0, themeColours[0][3]);
    digitsAt(pagesText, pagesTextX, 663.0f, 1.0f, true);
    colour(1.0f, 1.0f, 1.0f, 1.0f);
}

void badgeNotice()
{
    int32_t slot = -1;
    badgeNoticeShown = 0;
    // Starts one slot after badgeNoticeWrite and goes round the ring, leaving that slot itself
    // out. The first filled slot found is the one shown, and it stays in the queue until its time
    // is up.
    for (int32_t i = 1; i < BADGE_NOTICE_SLOTS; i++) {
        int32_t s = (badgeNoticeWrite + i) % BADGE_NOTICE_SLOTS;
        if (badgeNoticeQueue[s] > 0) {
            slot = s;
            badgeNoticeShown = badgeNoticeQueue[s];
            break;
        }
    }
    if (slot >= 0) {
        badgeNoticeTimer += 1;
        // When time is up the slot is emptied and the timer set back to 10, where only the
        // backdrop shows. A waiting notice then goes on to 11 without a new fade; with none
        // waiting the backdrop fades out.
        if (badgeNoticeTimer > 190) {
            badgeNoticeQueue[slot] = 0;
            badgeNoticeTimer = 10;
            listAt(0.0f, 0.0f, noticeBackdropList);
            return;
        }
    } else if (badgeNoticeTimer > 0) {
        badgeNoticeTimer -= 1;
    }
    int32_t t = badgeNoticeTimer;
    if (t <= 0) return;
    // Serves both directions: the timer rises through these values with a notice queued and falls
    // through them with none.
    if (t <= 10) {
        colour(1.0f, 1.0f, 1.0f, (float)t / 10.0f);
        listAt(0.0f, 0.0f, noticeBackdropList);
        colour(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    // The timer climbs through 11 once per notice, so the sound plays once; the pages notice is
    // silent. The request is set even in an undrawn pass.
    if (t == 11 && badgeNoticeShown != BADGE_PAGES_NOTICE) sfxRequest[SND_ACHIEVEMENT] = 1;
    listAt(0.0f, 0.0f, noticeBackdropList);
    // Passes left. Above 30 the content is steady, from 30 down to 11 it flickers, and for the
    // last 10 only the backdrop remains.
    int32_t r = 190 - t;
    if (!(r > 30 || (r > 10 && (t & 2)))) return;
    if (badgeNoticeShown == BADGE_PAGES_NOTICE) {
        pagesContent();
    } else if (badgeNoticeShown > 0 && badgeNoticeShown < BADGE_ICON_COUNT) {
        listAt(1164.0f, 606.0f, badgeIcons[badgeNoticeShown]);
        // The icon is cut from the badge sheet, so the details sheet is bound again for the pieces
        // that follow.
        bindTex(hudDetailsTex);
    }
}

void pausePagesBox()
{
    // Shown on the pause screen only, and not when the pause was entered from a replay or in the
    // easy or tutorial modes.
    if (easyMode || tutorialMode || gameState != GAME_STATE_FRONT_END || menuScreen != SCREEN_PAUSE ||
        pauseReturnState == GAME_STATE_REPLAY)
        return;
    listAt(0.0f, 0.0f, noticeBackdropList);
    score_BuildPagesText();
    pagesContent();
}

void timers()
{
    char text[32];
    hud_FormatTime(levelTimer, text, sizeof text);
    // The level's time is in grey above, the whole run's in black 20 units below.
    if (drawing) font_DrawText(text, FONT_BOLD, 1000.0f, 5.0f, hudDetailsTex, 0.25f, 0.25f, 0.25f, 1.0f, 0.75f);
    hud_FormatTime(runTimer, text, sizeof text);
    if (drawing) font_DrawText(text, FONT_BOLD, 1000.0f, 25.0f, hudDetailsTex, 0.0f, 0.0f, 0.0f, 1.0f, 0.75f);
}

void orbs(int32_t camXs, int32_t camYs)
{
    for (int i = 0; i < BLOOD_ORBS; i++) {
        const BloodOrb &o = bloodOrbs[i];
        // A timer of 0 marks a free slot.
        if (o.timer == 0) continue;
        // orbList is built around its own centre, so this is the middle of the orb, not its
        // corner.
        listAt((float)((int32_t)(0.75f * o.x) - camXs), (float)((int32_t)(0.75f * o.y) + 1 - camYs), orbList);
    }
}

void replayCaptionText()
{
    listAt(0.0f, 0.0f, replayCaptionList);
    if (!drawing) return;
    // Leaves its result in textWidth, which the next line reads, so no other measuring may come
    // between. The 0.5 must match the scale passed to the draw below.
    font_MeasureText(replayCaption, 0.5f);
    float x = 640.0f - textWidth / 2.0f;
    font_DrawText(replayCaption, FONT_BOLD, x, 696.0f, hudDetailsTex, themeColours[3][0], themeColours[3][1],
                  themeColours[3][2], themeColours[3][3], 0.5f);
}

// The prompt's pulse advances in every pass that shows it.
void promptIcon()
{
    // Adding 0.1 a pass gives a pulse of about 63 passes, between 0.875 and 1.125 in size.
    // Wrapping keeps the phase small, so the steps stay exact.
    promptPhase += 0.1f;
    if (promptPhase > TWO_PI) promptPhase -= TWO_PI;
    promptScale = 1.0f + sinf(promptPhase) * 0.125f;
    GLuint list = padKind == PAD_NONE ? hudLists[17] : padKind == PAD_CONTROLLER ? hudLists[15] : hudLists[16];
    // Leaves only after the phase has moved, so the pulse runs on in undrawn passes.
    if (!drawing || !list) return;
    glPushMatrix();
    // The icon's quad is centred on the origin, so it swells in place around this point.
    glTranslatef(1230.0f, 680.0f, 0.0f);
    glScalef(promptScale, promptScale, 1.0f);
    glCallList(list);
    glPopMatrix();
}

void hud_Run(int32_t camXs, int32_t camYs)
{
    // Must come before entityCombos, which adds to it. It holds the shown meter as the last pass
    // left it, before meter moves it on.
    girlPowerPreviewBase = girlPowerShown;
    // The shown score drops to a lower score at once but climbs by only 1 a pass.
    if (displayScore > score) displayScore = score;
    else if (displayScore < score) displayScore += 1;
    if (saveNoticeTimer > 0) saveNoticeTimer -= 1;

    bindTex(hudFrameTex);
    frameSheet();
    // The pieces below rely on this sheet staying bound, apart from those that bind their own.
    bindTex(hudDetailsTex);

    if (gameState == GAME_STATE_REPLAY) replayCaptionText();
    if (respawnPrompt) promptIcon();

    static const int32_t comboKinds[] = { OBJ_SHAMBLER, OBJ_UPSTRIKER, OBJ_DASHER, OBJ_BOMBER, OBJ_STABBY, OBJ_GHOST };
    for (int32_t kind : comboKinds) entityCombos(entityLists[kind], camXs, camYs);

    hearts();
    scoreText();
    saveNotices();
    popups(camXs, camYs);
    comboCounter();
    // Has to follow the entityCombos calls, whose sums form the preview part of the bar.
    meter();
    badgeNotice();
    pausePagesBox();
    if (RESTART_WARNING_FLAG == 0) timers();
    orbs(camXs, camYs);
    // Leaves plain white behind, so later textured drawing isn't tinted.
    colour(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- loading ------------------------------------------------------------------------------

// One sheet into a texture with clamped wrapping and nearest filtering.
// keep: the pixels stay in *img; otherwise they are freed and only the size stays.
bool loadSheet(const char *path, GLuint *tex, LoadedImage *img, bool keep)
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    // Zero means success here. On failure neither the texture nor *img has been touched.
    if (image_Load(path, &pixels, &w, &h, &uw, &uh) != 0) return false;
    // Rows are read without padding, whatever the width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    image_Upload(tex, pixels, uw, uh, GL_CLAMP, GL_NEAREST);
    img->width = w;
    img->height = h;
    if (keep) {
        // Ownership passes to *img; hud_Free releases it.
        img->pixels = pixels;
    } else {
        free(pixels);
        img->pixels = nullptr;
    }
    return true;
}

// A details-sheet list from the pixel rectangle x1..x2, y1..y2 drawn at (qx, qy).
GLuint detailsList(float x1, float x2, float y1, float y2, float qx, float qy)
{
    // x2 and y2 are exclusive: 1 to 373 is the 372-wide bar that meter measures against.
    return ui_BuildSpriteList(x1, y1, x2 - x1, y2 - y1, (float)hudDetailsImage.width, (float)hudDetailsImage.height,
                              hudDetailsTex, qx, qy);
}

// The prompt icons are scaled while drawn, so they filter linearly inside
// their list and leave the sheet nearest-filtered again.
GLuint promptList(float x1, float y1)
{
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, hudDetailsTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Drawn from -33, so its centre lies near the origin and scaling doesn't shift it.
    ui_DrawSprite((float)hudDetailsImage.width, (float)hudDetailsImage.height, x1, y1, 66.0f, 67.0f, -33.0f, -33.0f,
                  66.0f, 67.0f);
    // Filtering belongs to the texture, not to the draw, so without this the other pieces of the
    // sheet would be filtered linearly too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEndList();
    return list;
}

void deleteList(GLuint *list)
{
    // The handle is zeroed after deletion, so freeing twice is harmless and drawing a freed list
    // is skipped by listAt.
    if (*list) glDeleteLists(*list, 1);
    *list = 0;
}

void deleteTexture(GLuint *tex)
{
    if (*tex) glDeleteTextures(1, tex);
    *tex = 0;
}

}   // namespace

void hud_Load()
{
    // The lists below take sizes and textures from the sheets, so all three must load first. If
    // one fails, no list is built and listAt draws nothing.
    if (!loadSheet("Content/LevelSpecific/hudFrame0.png", &hudFrameTex, &hudFrameImage, true)) return;
    if (!loadSheet("Content/LevelSpecific/hudDetails0.png", &hudDetailsTex, &hudDetailsImage, true)) return;
    if (!loadSheet("Content/bloodbadges_all.png", &badgeSheetTex, &badgeSheetImage, false)) return;

    // The frame covers the screen whatever its sheet's size.
    hudFrameList = glGenLists(1);
    glNewList(hudFrameList, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, hudFrameTex);
    ui_DrawSprite((float)hudFrameImage.width, (float)hudFrameImage.height, 0.0f, 0.0f, (float)hudFrameImage.width,
                  (float)hudFrameImage.height, 0.0f, 0.0f, 1280.0f, 720.0f);
    glEndList();

    // Needs the frame texture in place. It binds that texture itself, outside any list being
    // compiled.
    hud_MeasureFrame();

    replayCaptionList = detailsList(1, 639, 420, 493, 321, 647);
    hudLists[0] = detailsList(1, 373, 1, 42, 0, 0);
    hudLists[1] = detailsList(1, 373, 43, 84, 0, 0);
    hudLists[2] = detailsList(1, 373, 85, 126, 0, 0);
    hudLists[3] = detailsList(1, 373, 127, 168, 0, 0);
    hudLists[4] = detailsList(219, 256, 169, 207, 0, 0);
    hudLists[5] = detailsList(259, 296, 169, 207, 0, 0);
    hudLists[6] = detailsList(298, 327, 170, 197, 0, 0);
    // One unit further left than the empty heart, since this picture is wider.
    hudLists[7] = detailsList(328, 359, 170, 199, -1, 0);
    hudLists[9] = detailsList(73, 144, 169, 203, 0, 0);
    hudLists[10] = detailsList(145, 216, 169, 204, 0, 0);
    hudLists[11] = detailsList(1, 122, 206, 259, 0, 0);
    hudLists[12] = detailsList(123, 273, 208, 259, 0, 0);
    hudLists[13] = detailsList(437, 589, 276, 356, 0, 0);
    hudLists[14] = detailsList(437, 587, 210, 220, 0, 0);
    hudLists[15] = promptList(1, 260);
    hudLists[16] = promptList(1, 328);
    hudLists[17] = promptList(67, 260);
    orbList = detailsList(387, 436, 210, 259, -24.5f, -24.5f);
    // Raised by half its height, like the small digits, so both scale around the same middle line.
    timesSignList = detailsList(485, 488, 221, 226, 0, -2.5f);
    slashList = detailsList(437, 449, 250, 274, 0, 0);
    pagesIconList = detailsList(314, 410, 260, 356, 1164, 606);
    noticeBackdropList = detailsList(135, 313, 260, 419, 1102, 561);

    for (int k = 0; k < 10; k++) {
        // The digits stand side by side, with 1 narrower than the rest: 0 is at 437 to 441, 1 at
        // 442 to 444, and from 2 on they come every 5, starting at 445.
        float x1 = k == 0 ? 437.0f : k == 1 ? 442.0f : 435.0f + 5.0f * (float)k;
        float x2 = k == 0 ? 441.0f : k == 1 ? 444.0f : 439.0f + 5.0f * (float)k;
        popupDigitLists[k] = detailsList(x1, x2, 221, 226, 0, -2.5f);
        // The same layout in large: 0 from 437, 1 from 453, then 2 from 463 and one every 16.
        float l1 = k == 0 ? 437.0f : k == 1 ? 453.0f : 431.0f + 16.0f * (float)k;
        float l2 = k == 0 ? 451.0f : k == 1 ? 461.0f : 445.0f + 16.0f * (float)k;
        scoreDigitLists[k] = detailsList(l1, l2, 227, 249, 0, 0);
    }
    for (int k = 0; k < COMBO_WORD_COUNT; k++)
        comboWordLists[k] = detailsList(374, 634, 16.0f * (float)k + 1.0f, 16.0f * (float)k + 16.0f, 0, 0);

    for (int b = 0; b < BADGE_ICON_COUNT; b++) {
        int cell;
        // Numbers below 7 have no icon and keep a list of 0. The sheet isn't in number order: 7 to
        // 27 use cells 0 to 20, 28 to 146 use cells 31 to 149, and 147 goes back to cell 21, in
        // the gap between.
        if (b < 7) continue;
        else if (b <= 27) cell = b - 7;
        else if (b <= 146) cell = b + 3;
        else cell = b - 126;
        float col = (float)(cell % BADGE_SHEET_COLUMNS), row = (float)(cell / BADGE_SHEET_COLUMNS);
        badgeIcons[b] = ui_BuildSpriteList((float)BADGE_CELL * col + 1.0f, (float)BADGE_CELL * row + 1.0f, 96.0f, 96.0f,
                                           (float)badgeSheetImage.width, (float)badgeSheetImage.height, badgeSheetTex,
                                           0.0f, 0.0f);
    }
}

void hud_Free()
{
    deleteList(&hudFrameList);
    deleteList(&replayCaptionList);
    for (GLuint &l : hudLists) deleteList(&l);
    deleteList(&orbList);
    deleteList(&timesSignList);
    deleteList(&slashList);
    deleteList(&pagesIconList);
    deleteList(&noticeBackdropList);
    for (GLuint &l : popupDigitLists) deleteList(&l);
    for (GLuint &l : scoreDigitLists) deleteList(&l);
    for (GLuint &l : comboWordLists) deleteList(&l);
    for (GLuint &l : badgeIcons) deleteList(&l);
    deleteTexture(&hudFrameTex);
    deleteTexture(&hudDetailsTex);
    deleteTexture(&badgeSheetTex);
    // Only the two sheets loaded with keep set own pixels; the badge sheet's were freed while
    // loading. Nulling the pointers afterwards makes a second call harmless.
    free(hudFrameImage.pixels);
    free(hudDetailsImage.pixels);
    hudFrameImage.pixels = nullptr;
    hudDetailsImage.pixels = nullptr;
}

void hud_MeasureFrame()
{
    // Cleared first, so each early return leaves no clear band and frameSheet draws the whole
    // sheet.
    frameClearY0 = frameClearY1 = 0.0f;
    if (!hudFrameTex) return;
    // The texture as GL holds it (after any shrink or theme), alpha only.
    static uint8_t alpha[HUD_FRAME_W * HUD_FRAME_H];
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, hudFrameTex);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // Keeps the read-back within the fixed buffer; a larger texture simply goes without the
    // shortcut. The product is taken in 64 bits so it can't overflow.
    if (w <= 0 || h <= 0 || (int64_t)w * h > (int64_t)sizeof alpha) return;
    // Packs the rows tightly, as the y * w + x lookup below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
    // The longest run of clear rows.
    int32_t best0 = 0, best1 = 0, run0 = 0;
    // Runs one row past the end: the row at h counts as not clear, which closes a run reaching the
    // bottom edge.
    for (int32_t y = 0; y <= h; y++) {
        bool clear = y < h;
        for (int32_t x = 0; clear && x < w; x++) clear = alpha[(size_t)y * (size_t)w + (size_t)x] == 0;
        if (clear) continue;
        // With rows 2 to 5 clear, the run ends at y = 6 and gives 2 to 6, the end exclusive. Of
        // equally long runs the first is kept.
        if (y - run0 > best1 - best0) {
            best0 = run0;
            best1 = y;
        }
        run0 = y + 1;
    }
    // From texture rows to the 720 rows of the virtual screen: row 150 of 1080 becomes 100.
    frameClearY0 = (float)best0 * 720.0f / (float)h;
    frameClearY1 = (float)best1 * 720.0f / (float)h;
}

void hud_Draw(int32_t camXs, int32_t camYs)
{
    drawing = true;
    hud_Run(camXs, camYs);
    // Turned off again, so the GL wrappers stay silent between passes.
    drawing = false;
}

void hud_Step(int32_t camXs, int32_t camYs)
{
    drawing = false;
    hud_Run(camXs, camYs);
}

void hud_DrawPromptIcon()
{
    // Draws the icon outside a pass and puts the flag back as it was. The pulse moves on here too,
    // so calling it alongside hud_Run makes the icon beat faster.
    bool was = drawing;
    drawing = true;
    promptIcon();
    drawing = was;
}

void hud_Hearts(int32_t health, int32_t hurtFlash, int32_t levelTime, int32_t out[3])
{
    // Above 90 three hearts are full. From 51 to 90 there are two, the second blinking with the
    // hurt flash; from 2 to 50 there is one, blinking with the level time. At 1 or less none is
    // full, though health remains at 1.
    if (health > 90) {
        out[0] = out[1] = out[2] = 1;
    } else if (health >= 51) {
        out[0] = 1;
        out[1] = (hurtFlash & 4) ? 0 : 1;
        out[2] = 0;
    } else if (health >= 2) {
        out[0] = (levelTime & 4) ? 0 : 1;
        out[1] = out[2] = 0;
    } else {
        out[0] = out[1] = out[2] = 0;
    }
}

void hud_FormatTime(int32_t t, char *out, int32_t outSize)
{
    // Time is counted in sixtieths of a second, so 216000 is an hour. For t = 3750 the text is
    // 0:01:02.50, the last 30 ticks becoming 50 hundredths.
    snprintf(out, (size_t)outSize, "%d:%02d:%02d.%02d", t / 216000, (t / 3600) % 60, (t / 60) % 60, (t % 60) * 100 / 60);
}

int32_t hud_ComboWord(int32_t combo)
{
    // The smallest combo for each word, in rising order, so the last match wins: a combo of 10
    // gives word 4, and 45 or more the last word. Below 3 the answer is word 0, so popups checks
    // for that first.
    static const int32_t firstOf[COMBO_WORD_COUNT] = { 3, 4, 5, 7, 9, 12, 15, 19, 23, 28, 33, 39, 45 };
    int32_t word = 0;
    for (int32_t k = 0; k < COMBO_WORD_COUNT; k++)
        if (combo >= firstOf[k]) word = k;
    return word;
}

int32_t hud_SmallWidth(const char *text)
{
    // Unscaled units; callers multiply by their own scale. The widths have to follow the advances
    // in digitsAt.
    int32_t w = 0;
    for (const char *c = text; *c; c++) w += *c == '1' ? 3 : 5;
    return w;
}

int32_t hud_LargeWidth(const char *text)
{
    int32_t w = 0;
    // For "1/5" this is 10 + 14 + 16 = 40, the same sum the pen in digitsAt reaches with large
    // digits.
    for (const char *c = text; *c; c++) w += *c == '1' ? 10 : *c == '/' ? 14 : 16;
    return w;
}
