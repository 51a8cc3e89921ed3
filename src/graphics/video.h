// video.h — the window, its display modes, the viewport that maps the
// 1280 x 720 virtual screen into it, and the graphics start-up.
#pragma once
#include <cstdint>

#include <SDL.h>
#include <GL/glew.h>

enum {
    VIRTUAL_W = 1280,
    VIRTUAL_H = 720,
    MODE_LISTS = 4,
    MODE_LIST_MAX = 256,
};

// Run state.
extern SDL_Window   *sdlWindow;        // replaced whenever the window is re-created
extern SDL_GLContext glContext;        // the one context, moved to each new window
extern int32_t modeWidth[MODE_LISTS][MODE_LIST_MAX];
extern int32_t modeHeight[MODE_LISTS][MODE_LIST_MAX];
extern int32_t modeCount[MODE_LISTS];
extern float   viewRect[4];            // viewport as fractions of the window: minU, minV, maxU, maxV
extern float   viewScale[2];           // viewport size / window size
extern int32_t viewport[4];            // the GL viewport last set: x, y, w, h
extern const char *glExtensions;       // GL_EXTENSIONS, for gl_HasExtension
extern int32_t glewOk;                 // 0 when the extension loader failed
extern int32_t vsyncActive;            // the swap interval was accepted and the display runs near 60 Hz
extern void  (*renderScene)();         // the scene renderer; null until the graphics are up
extern GLuint  paperTexture, paperList, flameSpriteTexture, ringSpriteTexture;

// The viewport that one window size and fit rule give (pure; no GL).
struct ViewportFit {
    int32_t x, y, w, h;   // GL viewport, bottom-left origin
    float   rect[4];      // the same as fractions of the window: minU, minV, maxU, maxV
    float   scale[2];     // viewport size / window size
};

void video_Init();              // settings, window, context, GL state, level-independent art
void video_SetViewport();       // viewport, viewRect and viewScale from the window size and FIT_TO_SCREEN
void video_RecreateWindow();    // a new window at the configured size, keeping the context
void video_ToggleFullscreen();  // flips FULLSCREEN on the current window
// Swap interval := VSYNCH_FLAG, and whether it now paces the loop; a refusal
// is logged ("VSNYCH failed") when asked.
void video_ApplySwapInterval(bool logRefusal);
void video_Shutdown();          // deletes the paper, flame and ring textures and the paper list, only those made; safe twice
void video_CloseWindow();       // destroys the context and the window, when they exist; safe twice

// Pure pieces of the above, callable without a display.
void video_BuildModeLists(const SDL_DisplayMode *modes, int32_t count);  // the four lists from display 0's modes
ViewportFit video_ComputeViewport(int32_t screenX, int32_t screenY, int32_t fitToScreen); // sizes below 1 count as 1
int32_t video_VsyncPaces(int32_t vsynchFlag, int32_t intervalResult, int32_t refreshRate); // 1 when the swap can pace the loop
