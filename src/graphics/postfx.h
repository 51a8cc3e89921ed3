// postfx.h — the render targets (scene and capture framebuffers) and the
// two post-processing programs that bend, brighten and redden the level
// picture around where something happened; the effect parameters that
// gameplay starts and this module advances once per drawn frame.
#pragma once
#include <cstdint>

struct FxPoint {
    float x, y;   // world units
};

// Level state: written by gameplay, advanced once per drawn frame by postfx_Update.
extern float   rippleTimer;     // ground ripple progress 0..1 (1 idle)
extern float   rippleSize;      // its reach in texture widths
extern FxPoint ripplePos;
extern float   swirlTimer;      // page swirl progress (1 idle)
extern FxPoint swirlPos;
extern float   ringTimer;       // save-spot ring; rests at 0.9
extern FxPoint checkpointPos;   // centre of the ring
extern float   explosionTimer;  // bomb blast progress (1 idle)
extern FxPoint explosionPos;
extern float   teleportTimer;   // ghost teleport strength
extern FxPoint teleportPos;
extern float   flameTimer;      // size of the flame ring round the heroine; 0 none
extern float   flameSpeed;      // per-frame change of flameTimer
extern float   flameIntensity;  // how strongly the flame reddens
extern float   overlayTimer;    // screen tint: 0 none, to 1 hurt, to 2 dying, 3 tutorial hold
extern int32_t hurtFlashTimer;  // steps of hurt flash
extern float   effectStep;      // shared per-frame growth of ripple, swirl and explosion
extern float   overlayIndex;    // PROGRAM2's overlay cycle 0..1, one per 240 ticks

// Frame scratch: the effect centres in the scene target's texture
// coordinates, as postfx_Update computed them.
enum { PFX_RIPPLE, PFX_SWIRL, PFX_RING, PFX_EXPLOSION, PFX_TELEPORT, PFX_FLAME, PFX_CENTRES };
extern float postfxCentre[PFX_CENTRES][2];

// Run state: render targets.
extern uint8_t  fboReady;          // both targets were built
extern unsigned sceneTexture;      // colour of the scene target
extern unsigned captureTexture;    // colour of the capture target (results, pause, tutorial end)
extern void (*fboFree)();          // releases both targets (nothing without an extension)
extern void (*fboBindScene)();     // draw into the scene target
extern void (*fboBindCapture)();   // draw into the capture target
extern void (*fboUnbind)();        // back to the binding before the matching bind

// Run state: programs.
extern int32_t  glslReady;         // every OpenGL 2.0 entry point was found
extern int32_t  programReady[2];   // PROGRAM1 and PROGRAM2 compiled and linked
extern unsigned filterTexture;     // "Content/fx_filter.jpg", PROGRAM2's overlay
extern unsigned flameTexture;      // "Content/tm_flame.png", the flame ring's sheet
extern float    postScaleX, postScaleY;   // make texture-coordinate distances round on the screen

void render_fbo();                 // builds both targets, choosing the ARB or EXT entry points
int32_t gl_HasExtension(const char *name);   // 1 when name is a whole word of glExtensions
int32_t gl_HasExtensionIn(const char *list, const char *name);   // the same in any list
void fbo_LogStatusArb();           // completeness of the bound framebuffer, logged
void fbo_LogStatusExt();
void gl_Init();                    // OpenGL 2.0 entry points and the programs (SHADER_FLAG not 0)
void gl_InitPrograms();            // textures, both programs and their starting uniforms
void gl_LogError(unsigned code);   // a GL error code as a diagnostic line
void gl_ResizeTargets();           // after every window change: scales and targets follow it
void gl_FreePrograms();            // shutdown
// Releases the render targets built (whatever SHADER_FLAG says now).
void postfx_FreeTargets();

bool postfx_Active();              // this frame goes through the scene target and a program
void postfx_Update();              // advances the effect timers once per drawn frame
void postfx_SetUniforms(int32_t mode);   // 1: bind the selected program, textures and uniforms; else program 0
// scaleX and scaleY from a viewport rectangle and window size (pure).
void postfx_Scales(const float rect[4], int32_t screenX, int32_t screenY, float *sx, float *sy);

// Where the program sources are read from (tests point them elsewhere).
extern const char *postfxShaderDir;   // "Content/Shaders"
