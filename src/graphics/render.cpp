// render.cpp — one frame of the level: background, sprites between the two
// tile layers, the paper multiplied over it, the simple screen effects that
// stand in for post-processing, and the debug frame-time graph.
#include "graphics/render.h"

#include <cmath>

#include <GL/glew.h>

#include "frontend/screens.h"
#include "gameplay/entity.h"
#include "gameplay/hud.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/parallax.h"
#include "graphics/fx.h"
#include "graphics/labels.h"
#include "graphics/postfx.h"
#include "graphics/tiles.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"

bool sceneTrim = true;

// Frame scratch.
float paperScroll[2] = { 0.0f, 0.0f };

void (*renderLayerRecorder)(int layer) = nullptr;

// Reports a layer to the recorder; true when it is to be drawn for real.
static bool render_Layer(int layer)
{
    if (renderLayerRecorder) {
        renderLayerRecorder(layer);
        return false;
    }
    return true;
}

// The paper moves at a tenth of the camera's speed. Each result ends above -1280 (or -720) and at
// most 0: camX 13000 gives -1300, wrapped to -20, and camX -50 gives 5, wrapped to -1275.
void render_PaperOffset(float camX, float camY, float *px, float *py)
{
    float x = -camX * 0.1f, y = -camY * 0.1f;
    while (x <= -1280.0f) x += 1280.0f;
    while (x > 0.0f) x -= 1280.0f;
    while (y <= -720.0f) y += 720.0f;
    while (y > 0.0f) y -= 720.0f;
    *px = x;
    *py = y;
}

void render_PaperOverlay()
{
    // Computed before the early return, so paperScroll follows the camera even when there is no
    // paper to draw.
    render_PaperOffset(cameraX, cameraY, &paperScroll[0], &paperScroll[1]);
    if (!paperTexture || !paperList) return;
    glBindTexture(GL_TEXTURE_2D, paperTexture);
    // Multiplies what is already drawn by the paper's colour: white leaves it alone, darker texels
    // darken it. This mode stays set on return, and render_Scene puts alpha blending back.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glPushMatrix();
    glTranslatef(paperScroll[0], paperScroll[1], 0.0f);
    glCallList(paperList);
    glPopMatrix();
}

// Arrays are tightly packed, four vertices a quad: 3 quads read 24 floats from xy, 24 from uv and
// 48 from rgba. Without rgba the current colour applies to every vertex.
void render_DrawQuadArrays(const float *xy, const float *uv, const float *rgba, int32_t quads)
{
    if (quads <= 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (rgba) glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    if (rgba) glColorPointer(4, GL_FLOAT, 0, rgba);
    glDrawArrays(GL_QUADS, 0, quads * 4);
    // OpenGL leaves the current colour undefined after drawing with a colour array, so set glColor
    // before drawing anything that relies on it.
    if (rgba) glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Rises from 0.31 at 0 to 1.015 at 0.5, then falls back to 0.31 at 1; at the ring's resting value
// of 0.9 it gives 0.451.
float render_RingScale(float r)
{
    if (r < 0.5f) return r * 1.41f + 0.31f;
    return (1.0f - r) * 1.41f + 0.31f;
}

static void render_Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0); glVertex2f(x0, y0);
    glTexCoord2f(u1, v0); glVertex2f(x1, y0);
    glTexCoord2f(u1, v1); glVertex2f(x1, y1);
    glTexCoord2f(u0, v1); glVertex2f(x0, y1);
    glEnd();
}

static void render_FallbackFlame(float sx, float sy)
{
    int32_t t = levelTimer % 60;
    // The sheet is 8 by 8 cells, of which the first 60 are played, one per levelTimer step. Step
    // 73 gives t = 13: column 5, row 1, so u = 0.625 and v = 0.125.
    float u = (float)(t % 8) * 0.125f, v = (float)(t / 8) * 0.125f;
    glBindTexture(GL_TEXTURE_2D, flameSpriteTexture);
    glBlendFunc(GL_ONE, GL_ONE);
    glPushMatrix();
    // World units become screen units at 0.75. Position and camera are truncated separately, which
    // keeps the offset whole. Translating before scaling makes the flame grow around this point.
    glTranslatef(truncf((girl->x + 4.0f) * 0.75f) - sx, truncf((girl->y - 39.0f) * 0.75f) - sy - 1.0f, 0.0f);
    glScalef(flameTimer, flameTimer, 1.0f);
    render_Quad(-96.0f, -89.0f, 96.0f, 96.0f, u, v, u + 0.125f, v + 0.125f);
    glPopMatrix();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

static void render_FallbackRing(float sx, float sy)
{
    float s = render_RingScale(ringTimer);
    glBindTexture(GL_TEXTURE_2D, ringSpriteTexture);
    // Filtering belongs to the bound texture, so it must be set after the bind and put back to
    // GL_NEAREST while the same texture is still bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glPushMatrix();
    glTranslatef(truncf(checkpointPos.x * 0.75f) - sx, truncf((checkpointPos.y + 1.0f) * 0.75f) - sy - 1.0f, 0.0f);
    glScalef(s, s, 1.0f);
    // The scale also drives the opacity: at rest 0.451 squared is about 0.2, while the peak
    // slightly exceeds 1 and is clamped.
    glColor4f(1.0f, 1.0f, 1.0f, s * s);
    render_Quad(-198.0f, -198.0f, 199.0f, 199.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

static void render_FallbackTint()
{
    glDisable(GL_TEXTURE_2D);
    // Needs alpha blending already in force. Any value other than exactly 3 gets the same red at
    // fixed strength, however far the timer has run.
    if (overlayTimer == 3.0f) glColor4f(1.0f, 0.662745f, 0.239215f, 0.2f);
    else glColor4f(1.0f, 0.0f, 0.0f, 0.2f);
    render_Quad(0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

// The scene target back onto the screen through the selected program; its
// rows run bottom-up, and only the viewport's part of it holds the scene.
static void render_PostPass()
{
    // Must come first: the quad samples the scene target, so it cannot also be drawn into it.
    fboUnbind();
    postfx_SetUniforms(1);
    glBegin(GL_QUADS);
    glTexCoord2f(viewRect[0], viewRect[3]); glVertex2f(0.0f, 0.0f);
    glTexCoord2f(viewRect[2], viewRect[3]); glVertex2f(1280.0f, 0.0f);
    glTexCoord2f(viewRect[2], viewRect[1]); glVertex2f(1280.0f, 720.0f);
    glTexCoord2f(viewRect[0], viewRect[1]); glVertex2f(0.0f, 720.0f);
    glEnd();
    postfx_SetUniforms(0);
}

void render_Scene()
{
    // The camera is kept in two forms: at 101.5, sx is 76 screen units for sprites, effects,
    // labels and HUD, while wx is 101 world units for background and tiles.
    float sx = truncf(cameraX * 0.75f), sy = truncf(cameraY * 0.75f);
    int32_t wx = (int32_t)cameraX, wy = (int32_t)cameraY;

    // The level intro and the results screens compose the level themselves:
    // with shaders selected they take it plain, without any screen effect.
    bool composing = gameState == GAME_STATE_FRONT_END &&
                     (menuScreen == SCREEN_LEVEL_INTRO || menuScreen == SCREEN_RESULTS);
    bool postfx = !renderLayerRecorder && postfx_Active();
    // With SHADER_FLAG set but post-processing inactive, ordinary level frames still get the
    // simple effects; only the composing screens go without.
    bool fallback = !postfx && !(SHADER_FLAG && composing);

    if (postfx) fboBindScene();

    if (FULLSCREEN == 1 && (levelTimer & 0xFF) == 0 && render_Layer(LAYER_CLEAR)) glClear(GL_COLOR_BUFFER_BIT);
    // Runs before any effect is drawn, so the post pass and the fallback tests below see this
    // frame's values. A second call in a frame would advance the timers twice.
    if (render_Layer(LAYER_EFFECT_TIMERS)) postfx_Update();
    if (render_Layer(LAYER_BACKGROUND)) {
        // A level whose table held nothing drawable still shows no trace
        // of the last frame behind it.
        if (parallaxCount == 0) glClear(GL_COLOR_BUFFER_BIT);
        parallax_Draw(wx, wy);
    }
    if (render_Layer(LAYER_BUILD_DRAW_LISTS)) sprites_BuildDrawLists(wx, wy);
    if (render_Layer(LAYER_SPRITES_BACKGROUND)) sprites_DrawBackground(sx, sy);
    if (render_Layer(LAYER_TILE_OUTLINES)) tiles_DrawOutline((float)wx, (float)wy);
    if (render_Layer(LAYER_SPRITES)) sprites_Draw(sx, sy);
    if (render_Layer(LAYER_EFFECTS)) fx_Draw((int32_t)sx, (int32_t)sy);
    if (render_Layer(LAYER_TILE_IMAGES)) tiles_DrawImage((float)wx, (float)wy);
    if (render_Layer(LAYER_LABELS)) labels_Draw((int32_t)sx, (int32_t)sy);
    if (render_Layer(LAYER_EFFECTS_LATE)) fx_DrawLate((int32_t)sx, (int32_t)sy);
    if (DRAW_PAPER_TEXTURE && render_Layer(LAYER_PAPER)) render_PaperOverlay();
    if (!renderLayerRecorder) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (postfx) render_PostPass();

    if (fallback) {
        // render_FallbackFlame reads the position through girl without checking it, so the null
        // test has to stay here.
        if (flameTimer != 0.0f && girl && render_Layer(LAYER_FALLBACK_FLAME)) render_FallbackFlame(sx, sy);
        if (ringTimer < 1.0f && render_Layer(LAYER_FALLBACK_RING)) render_FallbackRing(sx, sy);
        if (overlayTimer != 0.0f && DRAW_PAPER_TEXTURE && render_Layer(LAYER_FALLBACK_TINT)) render_FallbackTint();
    }
    // Drawn after the paper and the post pass, so the HUD is neither darkened by the one nor
    // distorted by the other.
    if (render_Layer(LAYER_HUD)) hud_Draw((int32_t)sx, (int32_t)sy);
    if (debugOverlay && render_Layer(LAYER_FRAME_GRAPH)) debug_DrawFrameGraph();
    if (!renderLayerRecorder) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// A 20 ms frame is 50 per second, 12.5 short, so the dots land at 22.5 and 51. The time dot is not
// clamped: beyond 61 ms it leaves the panel.
void debug_FrameGraphDots(int32_t ms, float *redY, float *timeY)
{
    float t = (float)ms;
    // The rate dot shows how far a frame fell short of 62.5 per second; a
    // frame measured as 0 ms is on time.
    float r = t > 0.0f ? 62.5f - 1000.0f / t : 0.0f;
    // Frames shorter than 16 ms would give a negative shortfall; they stay on the base line.
    if (r < 0.0f) r = 0.0f;
    *redY = 10.0f + r;
    *timeY = 71.0f - t;
}

// Emits bare vertices, so it may only be called between glBegin(GL_QUADS) and glEnd.
static void debug_Dot(float x, float y)
{
    glVertex2f(x, y);
    glVertex2f(x + 1.0f, y);
    glVertex2f(x + 1.0f, y + 1.0f);
    glVertex2f(x, y + 1.0f);
}

void debug_DrawFrameGraph()
{
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    float panel = VSYNCH_FLAG ? 0.25f : 0.0f;
    glColor4f(panel, panel, panel, 1.0f);
    glVertex2f(10.0f, 10.0f);
    glVertex2f(266.0f, 10.0f);
    glVertex2f(266.0f, 72.0f);
    glVertex2f(10.0f, 72.0f);

    // The mark shares the time dots' scale: a WAIT_TIME_DELAY of 160 gives w = 20, level with the
    // dot of a 20 ms frame.
    float w = (float)WAIT_TIME_DELAY * 0.125f;
    float mark = w >= 20.0f ? 1.0f : 0.75f;
    glColor4f(mark, mark, mark, 1.0f);
    glVertex2f(10.0f, 71.0f - w);
    glVertex2f(13.0f, 71.0f - w);
    glVertex2f(13.0f, 72.0f - w);
    glVertex2f(10.0f, 72.0f - w);

    for (int i = 0; i < FRAME_TIMES_COUNT; i++) {
        // Reading starts just past frameTimeIndex and wraps, so the slot at frameTimeIndex itself
        // comes last, at the right edge.
        int32_t ms = frameTimes[(frameTimeIndex + i + 1) % FRAME_TIMES_COUNT];
        float redY, timeY;
        debug_FrameGraphDots(ms, &redY, &timeY);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        debug_Dot(10.0f + (float)i, redY);
        if (ms <= 17) glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        else glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        debug_Dot(10.0f + (float)i, timeY);
    }
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}
