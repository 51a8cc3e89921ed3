// render.h — one frame of the level on the virtual screen: the layers in
// their fixed order, the paper overlay and the debug frame-time graph.
#pragma once
#include <cstdint>

// The layers of a scene frame, in the order render_Scene runs them.
enum RenderLayer {
    LAYER_CLEAR = 1,           // full-screen colour clear every 256 steps in fullscreen
    LAYER_EFFECT_TIMERS,       // the screen effects' timers advance
    LAYER_BACKGROUND,          // what lies behind everything
    LAYER_BUILD_DRAW_LISTS,
    LAYER_SPRITES_BACKGROUND,  // goal and horizontal doors
    LAYER_TILE_OUTLINES,
    LAYER_SPRITES,
    LAYER_EFFECTS,             // splats and blood pixels
    LAYER_TILE_IMAGES,         // the tile pictures cover sprites and blood
    LAYER_LABELS,              // the level's labels (decals)
    LAYER_EFFECTS_LATE,        // the marks drawn over the tiles
    LAYER_PAPER,
    LAYER_FALLBACK_FLAME,
    LAYER_FALLBACK_RING,
    LAYER_FALLBACK_TINT,
    LAYER_HUD,                 // the heads-up display, last layer of every scene
    LAYER_FRAME_GRAPH,
};

// Frame scratch.
extern float paperScroll[2];   // the paper's offset in screen units, recomputed each frame

// Run state: false draws every layer whole, as the reference for the pixel
// tests of the trimmed drawing (the same pixels with less fill and fewer calls).
extern bool sceneTrim;

// Test seam: while set, render_Scene reports each layer it would draw here
// and draws nothing.
extern void (*renderLayerRecorder)(int layer);

void render_Scene();           // installed in renderScene; draws the whole level frame
void render_PaperOverlay();    // multiplies the scene by the drifting paper texture
void debug_DrawFrameGraph();   // the last 256 frame times, while debugOverlay is set

// Pure helpers the drawing uses (exposed for tests).
void  render_PaperOffset(float camX, float camY, float *px, float *py); // wrapped into -1280..0, -720..0
float render_RingScale(float ringTimer);                          // the fallback save-spot ring's scale
// Heights of the frame graph's two dots for one frame time: the red rate dot
// and the time dot; a frame of 0 ms puts the rate dot on the base line.
void  debug_FrameGraphDots(int32_t ms, float *redY, float *timeY);

// Draws quads from client arrays (2 floats of position and of texture
// coordinate a vertex, and 4 of colour when rgba is not null) with the
// current texture and blending; the arrays' client state is off again after.
void render_DrawQuadArrays(const float *xy, const float *uv, const float *rgba, int32_t quads);
