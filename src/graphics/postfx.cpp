// postfx.cpp — render targets through the ARB or EXT framebuffer entry
// points, the two post-processing programs read from Content/Shaders, and
// the per-frame advance of the screen effects that gameplay starts.
//
// Every entry point is checked before its first call: a driver without
// framebuffers or without OpenGL 2.0 leaves the game drawing directly to
// the window, with one line in the error log, instead of calling through a
// null pointer.
#include "graphics/postfx.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/glew.h>

#include "frontend/screens.h"
#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "gameplay/tutorial.h"
#include "graphics/camera.h"
#include "graphics/image.h"
#include "graphics/video.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "services/audio.h"

// Level state.
float   rippleTimer = 1.0f;
// Passed to the programs as ripple_size; nothing in the per-frame update changes it, and
// gl_StartUniforms sends the same starting value.
float   rippleSize = 0.36666667f;
FxPoint ripplePos = { 0.0f, 0.0f };
// Ripple, swirl and explosion timers run from 0 to 1, and 1 means idle: postfx_Update advances
// them only while they are below 1. Gameplay starts an effect by setting its timer below 0.05.
float   swirlTimer = 1.0f;
FxPoint swirlPos = { 0.0f, 0.0f };
float   ringTimer = 0.9f;
FxPoint checkpointPos = { 0.0f, 0.0f };
float   explosionTimer = 1.0f;
FxPoint explosionPos = { 0.0f, 0.0f };
// Idle at 0, unlike the ripple, swirl and explosion timers. postfx_Update does not advance it; the
// value is handed to the program as it stands.
float   teleportTimer = 0.0f;
FxPoint teleportPos = { 0.0f, 0.0f };
float   flameTimer = 0.0f;
// Doubles as the state of the flame: 0 is not burning, positive is the flare-up that doubles each
// frame, negative is the slow settling after it.
float   flameSpeed = 0.0f;
float   flameIntensity = 0.0f;
// Rebuilt or carried over each frame from the girl's health: 0 for none, up to 1 for a hurt flash
// or low health, up to 2 at health 1 or less, and exactly 3 while tutHold is set.
float   overlayTimer = 0.0f;
// Frames left of the hurt flash. Values above 15 hold the overlay at full strength, and the last
// 15 frames fade it out.
int32_t hurtFlashTimer = 0;
// Growth per frame shared by the ripple, swirl and explosion timers. It shrinks by 3 percent a
// frame, so the effects start fast and slow down; restarting one effect also speeds up the others
// still running.
float   effectStep = 0.04f;
float   overlayIndex = 0.0f;

// Effect centres as fractions of the window, with y counted from the bottom as OpenGL does.
// postfx_Update fills them and postfx_SetUniforms reads them, so the update has to run first in a
// frame.
float postfxCentre[PFX_CENTRES][2];

// Run state: targets.
uint8_t  fboReady = 0;
// Zero means not created; fbo_Release tests these names before deleting and clears them
// afterwards, so a second release deletes nothing.
unsigned sceneTexture = 0, captureTexture = 0;
static GLuint sceneFramebuffer = 0, captureFramebuffer = 0;
static GLuint sceneDepth = 0, captureDepth = 0;
// Nonzero once render_fbo has found usable entry points. gl_ResizeTargets and postfx_FreeTargets
// use it to tell whether there are targets to release.
static int32_t fboVariant = 0;   // 0 none, 1 ARB, 2 EXT

// The bindings that each bind replaced, so an unbind goes back to them: the
// tutorial's capture draws a whole scene, with its own scene-target pass,
// inside the capture binding.
enum { FBO_STACK = 8 };
static GLint fboStack[FBO_STACK];
// Counts binds that have not been undone, including those beyond FBO_STACK whose previous binding
// was not stored. Counting them keeps the later unbinds paired with the right entries.
static int32_t fboDepth = 0;

// Run state: programs.
int32_t  glslReady = 0;
// One flag per program, indexed by SHADER_FLAG - 1. The programs are built separately, so one can
// be usable while the other failed.
int32_t  programReady[2] = { 0, 0 };
unsigned filterTexture = 0, flameTexture = 0;
// The starting values fit a full-width 16:9 window: 1080 / 1920 = 0.5625. postfx_Scales replaces
// them once the real window size is known.
float    postScaleX = 1.0f, postScaleY = 0.5625f;
const char *postfxShaderDir = "Content/Shaders";

// Indices into uniformNames and Program::uniform. The order must match uniformNames entry for
// entry, otherwise a value is sent to a different uniform without any error.
enum {
    U_SCALE_X, U_SCALE_Y, U_RIPPLE_TIMER, U_RIPPLE_SIZE, U_RIPPLE_X, U_RIPPLE_Y, U_SWIRL_TIMER, U_SWIRL_X,
    U_SWIRL_Y, U_RING_TIMER, U_RING_X, U_RING_Y, U_EXPLOSION_TIMER, U_EXPLOSION_X, U_EXPLOSION_Y,
    U_TELEPORT_TIMER, U_TELEPORT_X, U_TELEPORT_Y, U_FLAME_TIMER, U_FLAME_INTENSITY, U_FLAME_X, U_FLAME_Y,
    U_FLAME_FRAME_X, U_FLAME_FRAME_Y, U_OVERLAY_TIMER, U_INDEX, U_RENDER_TEXTURE, U_OVERLAY_TEXTURE,
    U_FLAME_TEXTURE, U_COUNT
};
static const char *const uniformNames[U_COUNT] = {
    "scaleX", "scaleY", "ripple_timer", "ripple_size", "ripple_x", "ripple_y", "swirl_timer", "swirl_x",
    "swirl_y", "ring_timer", "ring_x", "ring_y", "explosion_timer", "explosion_x", "explosion_y",
    "teleport_timer", "teleport_x", "teleport_y", "flame_timer", "flame_intensity", "flame_x", "flame_y",
    "flame_frame_x", "flame_frame_y", "OverlayTimer", "index", "RenderTexture", "OverlayTexture",
    "FlameTexture",
};

// GL names of one linked program and its two shaders. A failed build may leave some of them set,
// so gl_DeleteProgram tests each one separately.
struct Program {
    GLuint program, vertex, fragment;
    // Locations looked up after linking. A value of -1 marks a uniform the program does not use,
    // and gl_SetFloat and gl_SetInt then skip the call.
    GLint  uniform[U_COUNT];
};
static Program programs[2];

// ---------------------------------------------------------------------------
// Extensions

int32_t gl_HasExtensionIn(const char *list, const char *name)
{
    // Compares whole words of the space-separated list. A plain substring search would find
    // GL_EXT_texture inside GL_EXT_texture3D and report an extension the driver does not have.
    if (!list || !name) return 0;
    size_t k = strlen(name);
    // An empty name has to be refused here: trailing blanks in the list leave an empty word at its
    // end, which would otherwise match.
    if (k == 0) return 0;
    const char *p = list;
    while (*p) {
        while (*p == ' ') p++;
        const char *end = p;
        while (*end && *end != ' ') end++;
        // The length is compared first, so memcmp stays inside the current word and a name that is
        // only a prefix of it does not match.
        if ((size_t)(end - p) == k && memcmp(p, name, k) == 0) return 1;
        p = end;
    }
    return 0;
}

int32_t gl_HasExtension(const char *name)
{
    return gl_HasExtensionIn(glExtensions, name);
}

// ---------------------------------------------------------------------------
// Render targets

struct FboCalls {
    // One table serves both variants: the EXT calls take the same arguments as the ARB ones, so
    // the code below does not need to know which set was installed. It is filled by render_fbo,
    // and the members are null until then.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkStatus;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
};
// Zero-initialised as a static, which is what the null tests in fbo_Release and the status
// functions rely on before render_fbo has run.
static FboCalls fbo;

// Stands in for the four target functions when there are no targets, so callers can call through
// the pointers without testing them.
static void fbo_None() {}

static void fbo_Bind(GLuint framebuffer)
{
    if (!fboReady) return;
    GLint previous = 0;
    // Asks OpenGL for the current binding instead of assuming the window. With capture framebuffer
    // 2 bound from the window, 0 is stored; binding scene framebuffer 1 inside it stores 2, so the
    // two unbinds return to 2 and then to 0. The query constant has the same value in the ARB and
    // EXT extensions.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (fboDepth < FBO_STACK) fboStack[fboDepth] = previous;
    fboDepth++;
    fbo.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

static void fbo_Unbind()
{
    if (!fboReady) return;
    GLint previous = 0;
    // An unbind without a matching bind, or one nested deeper than the stack holds, falls back to
    // framebuffer 0, the window.
    if (fboDepth > 0) {
        fboDepth--;
        if (fboDepth < FBO_STACK) previous = fboStack[fboDepth];
    }
    fbo.bindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
}

static void fbo_Release()
{
    // The window is bound before anything is deleted, so no drawing stays directed at a target
    // that is going away. The depth is reset as well, since stored bindings would name deleted
    // framebuffers; do not call this between a bind and its unbind.
    if (fbo.bindFramebuffer) fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    fboDepth = 0;
    // Textures are deleted with a basic OpenGL call that needs no entry point check, unlike the
    // framebuffers and renderbuffers below.
    if (sceneTexture) glDeleteTextures(1, &sceneTexture);
    if (captureTexture) glDeleteTextures(1, &captureTexture);
    if (fbo.deleteFramebuffers) {
        if (sceneFramebuffer) fbo.deleteFramebuffers(1, &sceneFramebuffer);
        if (captureFramebuffer) fbo.deleteFramebuffers(1, &captureFramebuffer);
    }
    // The depth buffers were made with the targets; nothing else releases them.
    if (fbo.deleteRenderbuffers) {
        if (sceneDepth) fbo.deleteRenderbuffers(1, &sceneDepth);
        if (captureDepth) fbo.deleteRenderbuffers(1, &captureDepth);
    }
    sceneTexture = captureTexture = 0;
    sceneFramebuffer = captureFramebuffer = sceneDepth = captureDepth = 0;
    fboReady = 0;
}

static void fbo_FreeArb() { fbo_Release(); }
static void fbo_FreeExt() { fbo_Release(); }
static void fbo_BindSceneArb() { fbo_Bind(sceneFramebuffer); }
static void fbo_BindSceneExt() { fbo_Bind(sceneFramebuffer); }
static void fbo_BindCaptureArb() { fbo_Bind(captureFramebuffer); }
static void fbo_BindCaptureExt() { fbo_Bind(captureFramebuffer); }
static void fbo_UnbindArb() { fbo_Unbind(); }
static void fbo_UnbindExt() { fbo_Unbind(); }

// These start as fbo_None, so calling them before render_fbo does nothing. render_fbo switches all
// four together with fboVariant.
void (*fboFree)() = fbo_None;
void (*fboBindScene)() = fbo_None;
void (*fboBindCapture)() = fbo_None;
void (*fboUnbind)() = fbo_None;

static void fbo_LogStatus(bool arb)
{
    // Reports on the framebuffer bound at this moment, so fbo_BuildTarget calls it after attaching
    // colour and depth and before it binds the window again.
    GLenum status = fbo.checkStatus(GL_FRAMEBUFFER);
    const char *detail;
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE:
        log_Debug("FBO: ", arb ? "ALL is well with ARB Frame Buffer Object." : "ALL is well with EXT Frame Buffer Object.");
        return;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        detail = arb ? "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT ARB" : "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        detail = arb ? "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT ARB" : "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT";
        break;
    // This status and the next exist only in the EXT extension, so under ARB they are logged as
    // unknown.
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        detail = arb ? "UNKNOWN ARB FBO ERROR" : "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        detail = arb ? "UNKNOWN ARB FBO ERROR" : "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        detail = arb ? "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER ARB" : "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        detail = arb ? "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER ARB" : "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT";
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED:
        detail = arb ? "GL_FRAMEBUFFER_UNSUPPORTED ARB" : "GL_FRAMEBUFFER_UNSUPPORTED_EXT";
        break;
    default:
        detail = arb ? "UNKNOWN ARB FBO ERROR" : "UNKNOWN EXT FBO ERROR";
        break;
    }
    log_Fatal("FBO: ", detail);
}

void fbo_LogStatusArb() { if (fbo.checkStatus) fbo_LogStatus(true); }
void fbo_LogStatusExt() { if (fbo.checkStatus) fbo_LogStatus(false); }

struct EntryPoint {
    const char *name;
    // Address of GLEW's function pointer variable, not its value. The tables are built before GLEW
    // is initialised, when the variables are still null; the extra level lets gl_FirstMissing read
    // them at the time of the check.
    void *const *pointer;
};

// The first entry point of a list that the driver lacks, or null.
static const char *gl_FirstMissing(const EntryPoint *list, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (!*list[i].pointer) return list[i].name;
    return nullptr;
}

// GL_ENTRY(GenFramebuffers) becomes the name "glGenFramebuffers" paired with the address of
// __glewGenFramebuffers, so the logged name and the tested pointer cannot drift apart.
#define GL_ENTRY(n) { "gl" #n, (void *const *)&__glew##n }

static const EntryPoint arbEntryPoints[] = {
    GL_ENTRY(GenFramebuffers), GL_ENTRY(DeleteFramebuffers), GL_ENTRY(BindFramebuffer),
    GL_ENTRY(CheckFramebufferStatus), GL_ENTRY(GetFramebufferAttachmentParameteriv),
    GL_ENTRY(GenerateMipmap), GL_ENTRY(FramebufferTexture2D), GL_ENTRY(FramebufferRenderbuffer),
    GL_ENTRY(GenRenderbuffers), GL_ENTRY(DeleteRenderbuffers), GL_ENTRY(BindRenderbuffer),
    GL_ENTRY(RenderbufferStorage), GL_ENTRY(GetRenderbufferParameteriv), GL_ENTRY(IsRenderbuffer),
};
// The list covers more calls than FboCalls uses. One missing entry is enough for render_fbo to
// give up on the whole extension.
static const EntryPoint extEntryPoints[] = {
    GL_ENTRY(IsRenderbufferEXT), GL_ENTRY(BindRenderbufferEXT), GL_ENTRY(DeleteRenderbuffersEXT),
    GL_ENTRY(GenRenderbuffersEXT), GL_ENTRY(RenderbufferStorageEXT), GL_ENTRY(GetRenderbufferParameterivEXT),
    GL_ENTRY(IsFramebufferEXT), GL_ENTRY(BindFramebufferEXT), GL_ENTRY(DeleteFramebuffersEXT),
    GL_ENTRY(GenFramebuffersEXT), GL_ENTRY(CheckFramebufferStatusEXT), GL_ENTRY(FramebufferTexture1DEXT),
    GL_ENTRY(FramebufferTexture2DEXT), GL_ENTRY(FramebufferTexture3DEXT), GL_ENTRY(FramebufferRenderbufferEXT),
    GL_ENTRY(GetFramebufferAttachmentParameterivEXT), GL_ENTRY(GenerateMipmapEXT),
};

static void fbo_InstallNone()
{
    fboFree = fboBindScene = fboBindCapture = fboUnbind = fbo_None;
    fboVariant = 0;
}

static void fbo_BuildTarget(GLuint *texture, GLuint *framebuffer, GLuint *depth, bool arb)
{
    // At least 1 x 1, so a window size of zero still yields a texture and a depth buffer. Both are
    // created with the same size.
    int32_t w = SCREEN_X > 1 ? SCREEN_X : 1, h = SCREEN_Y > 1 ? SCREEN_Y : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Linear without mipmaps, because only level 0 is allocated. With OpenGL's default minifying
    // filter the texture would count as incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The null pointer allocates storage without filling it; the contents are undefined until
    // something is drawn into the target.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    fbo.genFramebuffers(1, framebuffer);
    // Called through the table directly, not through fbo_Bind: fboReady is still 0 while targets
    // are built, so fbo_Bind would return without binding.
    fbo.bindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    fbo.genRenderbuffers(1, depth);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, *depth);
    fbo.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, w, h);
    fbo.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
    if (arb) fbo_LogStatusArb();
    else fbo_LogStatusExt();
    fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, 0);
}

void render_fbo()
{
    // Cleared first, so the early returns below leave every bind and unbind inactive.
    fboReady = 0;
    fboDepth = 0;
    bool arb = gl_HasExtension("GL_ARB_framebuffer_object");
    // ARB is preferred; EXT is looked up only when ARB is absent, so at most one of the two is
    // true.
    bool ext = !arb && gl_HasExtension("GL_EXT_framebuffer_object");
    // Without either extension the shaders are switched off too, and a gl_Init that runs after
    // this returns at once.
    if (!arb && !ext) {
        fbo_InstallNone();
        SHADER_FLAG = 0;
        return;
    }
    const char *missing = arb ? gl_FirstMissing(arbEntryPoints, sizeof arbEntryPoints / sizeof arbEntryPoints[0])
                              : gl_FirstMissing(extEntryPoints, sizeof extEntryPoints / sizeof extEntryPoints[0]);
    if (missing) {
        // The driver names the extension but lacks its calls: no targets,
        // the scene is drawn straight to the window.
        char detail[160];
        snprintf(detail, sizeof detail, "ERROR: render_fbo - INIT %s%s Func :%d", missing, arb ? "ARB" : "",
                 (int)glGetError());
        log_Write("FBO: ", detail);
        fbo_InstallNone();
        // The table may hold pointers from an earlier successful call, as when the window is
        // resized. Clearing it keeps the null tests in fbo_Release and the status functions
        // meaningful.
        memset(&fbo, 0, sizeof fbo);
        return;
    }
    if (arb) {
        fbo = { glGenFramebuffers, glDeleteFramebuffers, glBindFramebuffer, glCheckFramebufferStatus,
                glFramebufferTexture2D, glFramebufferRenderbuffer, glGenRenderbuffers, glDeleteRenderbuffers,
                glBindRenderbuffer, glRenderbufferStorage };
        fboFree = fbo_FreeArb;
        fboBindScene = fbo_BindSceneArb;
        fboBindCapture = fbo_BindCaptureArb;
        fboUnbind = fbo_UnbindArb;
        fboVariant = 1;
    } else {
        fbo = { glGenFramebuffersEXT, glDeleteFramebuffersEXT, glBindFramebufferEXT, glCheckFramebufferStatusEXT,
                glFramebufferTexture2DEXT, glFramebufferRenderbufferEXT, glGenRenderbuffersEXT,
                glDeleteRenderbuffersEXT, glBindRenderbufferEXT, glRenderbufferStorageEXT };
        fboFree = fbo_FreeExt;
        fboBindScene = fbo_BindSceneExt;
        fboBindCapture = fbo_BindCaptureExt;
        fboUnbind = fbo_UnbindExt;
        fboVariant = 2;
    }
    fbo_BuildTarget(&sceneTexture, &sceneFramebuffer, &sceneDepth, arb);
    fbo_BuildTarget(&captureTexture, &captureFramebuffer, &captureDepth, arb);
    // Set only after both targets exist. If the game is already in its quit state by then, the
    // targets stay unused and the bind functions do nothing, while fboVariant still lets them be
    // released.
    fboReady = gameState != GAME_STATE_QUIT;
}

void postfx_FreeTargets()
{
    // The release has to come before fbo_InstallNone, which replaces fboFree with the empty
    // function and would leave the targets allocated.
    if (fboVariant) fboFree();
    fbo_InstallNone();
}

// ---------------------------------------------------------------------------
// Programs

void gl_LogError(unsigned code)
{
    switch (code) {
    case 0: return;
    case 0x500: log_Debug("GLSL", "GL_INVALID_ENUM"); return;
    case 0x501: log_Debug("GLSL", "GL_INVALID_VALUE"); return;
    case 0x502: log_Debug("GLSL", "GL_INVALID_OPERATION"); return;
    case 0x504: log_Debug("GLSL", "GL_STACK_UNDERFLOW"); return;
    case 0x505: log_Debug("GLSL", "GL_OUT_OF_MEMORY"); return;
    default: log_Debug("GLSL", "UNKNOWN"); return;
    }
}

// Takes one error from OpenGL and clears it. Calling it after each step ties a logged error to the
// calls made since the previous check.
static void gl_Check() { gl_LogError(glGetError()); }

// gl_Init requires the whole list, so a driver that lacks one of these calls gets no programs,
// even if that call is not made here.
static const EntryPoint gl2EntryPoints[] = {
    GL_ENTRY(ActiveTexture), GL_ENTRY(AttachShader), GL_ENTRY(BindAttribLocation), GL_ENTRY(CompileShader),
    GL_ENTRY(CreateProgram), GL_ENTRY(CreateShader), GL_ENTRY(DeleteProgram), GL_ENTRY(DeleteShader),
    GL_ENTRY(DetachShader), GL_ENTRY(DisableVertexAttribArray), GL_ENTRY(DrawBuffers),
    GL_ENTRY(EnableVertexAttribArray), GL_ENTRY(GetActiveAttrib), GL_ENTRY(GetActiveUniform),
    GL_ENTRY(GetAttachedShaders), GL_ENTRY(GetAttribLocation), GL_ENTRY(GetProgramiv),
    GL_ENTRY(GetProgramInfoLog), GL_ENTRY(GetShaderiv), GL_ENTRY(GetShaderInfoLog), GL_ENTRY(GetShaderSource),
    GL_ENTRY(GetUniformfv), GL_ENTRY(GetUniformiv), GL_ENTRY(GetUniformLocation), GL_ENTRY(GetVertexAttribfv),
    GL_ENTRY(GetVertexAttribiv), GL_ENTRY(GetVertexAttribdv), GL_ENTRY(GetVertexAttribPointerv),
    GL_ENTRY(IsProgram), GL_ENTRY(IsShader), GL_ENTRY(LinkProgram), GL_ENTRY(ShaderSource),
    GL_ENTRY(Uniform1f), GL_ENTRY(Uniform2f), GL_ENTRY(Uniform3f), GL_ENTRY(Uniform4f),
    GL_ENTRY(Uniform1i), GL_ENTRY(Uniform2i), GL_ENTRY(Uniform3i), GL_ENTRY(Uniform4i),
    GL_ENTRY(Uniform1fv), GL_ENTRY(Uniform2fv), GL_ENTRY(Uniform3fv), GL_ENTRY(Uniform4fv),
    GL_ENTRY(Uniform1iv), GL_ENTRY(Uniform2iv), GL_ENTRY(Uniform3iv), GL_ENTRY(Uniform4iv),
    GL_ENTRY(UniformMatrix2fv), GL_ENTRY(UniformMatrix3fv), GL_ENTRY(UniformMatrix4fv), GL_ENTRY(UseProgram),
    GL_ENTRY(ValidateProgram), GL_ENTRY(VertexAttrib1d), GL_ENTRY(VertexAttrib2d), GL_ENTRY(VertexAttrib3d),
    GL_ENTRY(VertexAttrib4d), GL_ENTRY(VertexAttrib1f), GL_ENTRY(VertexAttrib2f), GL_ENTRY(VertexAttrib3f),
    GL_ENTRY(VertexAttrib4f), GL_ENTRY(VertexAttrib1s), GL_ENTRY(VertexAttrib2s), GL_ENTRY(VertexAttrib3s),
    GL_ENTRY(VertexAttrib4s), GL_ENTRY(VertexAttrib1dv), GL_ENTRY(VertexAttrib2dv), GL_ENTRY(VertexAttrib3dv),
    GL_ENTRY(VertexAttrib1fv), GL_ENTRY(VertexAttrib2fv), GL_ENTRY(VertexAttrib3fv), GL_ENTRY(VertexAttrib1sv),
    GL_ENTRY(VertexAttrib2sv), GL_ENTRY(VertexAttrib3sv), GL_ENTRY(VertexAttrib4Nbv), GL_ENTRY(VertexAttrib4Niv),
    GL_ENTRY(VertexAttrib4Nsv), GL_ENTRY(VertexAttrib4Nub), GL_ENTRY(VertexAttrib4Nubv),
    GL_ENTRY(VertexAttrib4Nuiv), GL_ENTRY(VertexAttrib4Nusv), GL_ENTRY(VertexAttrib4bv),
    GL_ENTRY(VertexAttrib4dv), GL_ENTRY(VertexAttrib4fv), GL_ENTRY(VertexAttrib4iv), GL_ENTRY(VertexAttrib4sv),
    GL_ENTRY(VertexAttrib4ubv), GL_ENTRY(VertexAttrib4uiv), GL_ENTRY(VertexAttrib4usv),
    GL_ENTRY(VertexAttribPointer),
};

void postfx_Scales(const float rect[4], int32_t screenX, int32_t screenY, float *sx, float *sy)
{
    float w = rect[2] - rect[0];
    // Written as a negated test so that a NaN width is caught along with zero and negative ones;
    // both scales divide by it.
    if (!(w > 0.0f)) w = 1.0f;
    float X = (float)(screenX > 1 ? screenX : 1);
    *sx = 1.0f / w;
    *sy = (float)(screenY > 1 ? screenY : 1) / (w * X);
}

// Two separate limits: a source file may hold 65536 bytes, but it is also refused if it splits
// into more than 1024 pieces, which a short file with many semicolons and braces could do.
enum { SHADER_PIECES = 1024, SHADER_PIECE_CHARS = 254, SHADER_MAX_BYTES = 1 << 16 };

// Hands the source to the driver in pieces that end after ';', '{' or '}',
// blanks and tabs between them skipped; a piece longer than a line buffer
// continues in the next one, so nothing of the text is lost. False (logged)
// when the compile fails.
static bool gl_CompileShader(const char *source, GLenum type, GLuint *shader, const char *name)
{
    // Static because the buffer takes about 255 KB, much for a stack. Both shaders go through it
    // in turn, which works because glShaderSource copies the text before it returns.
    static char pieceText[SHADER_PIECES][SHADER_PIECE_CHARS + 1];
    static const GLchar *pieces[SHADER_PIECES];
    int32_t count = 0;
    const char *p = source;
    while (*p) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p) break;
        if (count >= SHADER_PIECES) {
            log_Write("GLSL", "ERROR: gl_init gl_Init - shader source too long");
            *shader = 0;
            return false;
        }
        int32_t n = 0;
        // Newlines are copied like other characters, since preprocessor lines and // comments in
        // the shader end at them. For example, "a = 1; b = 2;" gives the pieces "a = 1;" and "b =
        // 2;".
        while (*p && n < SHADER_PIECE_CHARS) {
            char c = *p++;
            pieceText[count][n++] = c;
            if (c == ';' || c == '{' || c == '}') break;
        }
        pieceText[count][n] = 0;
        pieces[count] = pieceText[count];
        count++;
    }
    *shader = glCreateShader(type);
    gl_Check();
    // The null length array tells OpenGL that each piece ends at its zero byte, which is why one
    // is written after every piece.
    glShaderSource(*shader, count, pieces, nullptr);
    gl_Check();
    glCompileShader(*shader);
    gl_Check();
    char info[1024];
    GLsizei length = 0;
    // The log is read on success too, since drivers may put warnings there. Text beyond the
    // 1024-byte buffer is cut off.
    glGetShaderInfoLog(*shader, sizeof info, &length, info);
    GLint ok = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A failed compile is shown whatever DEBUG_FLAG says: the game then
        // runs without post-processing, and the log says why.
        log_Write("GLSL", "ERROR: gl_init gl_Init - compiling Shader");
        log_Write(name, length > 0 ? info : "");
    } else if (length > 0) {
        log_Debug("GLSL", info);
    }
    return ok != 0;
}

// Returns a zero-terminated copy that the caller frees, or null after a failure. The copy is
// needed because the loaded file has no room for the terminator.
static char *gl_ReadSource(const char *file)
{
    char path[256];
    snprintf(path, sizeof path, "%s/%s", postfxShaderDir, file);
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(path, &data, &size, SHADER_MAX_BYTES)) {
        log_Write("GLSL: could not read shader source", path);
        return nullptr;
    }
    char *text = (char *)malloc(size + 1);
    if (text) {
        memcpy(text, data, size);
        text[size] = 0;
        // A NUL inside the file would end the source early; refuse it.
        if (strlen(text) != size) {
            log_Write("GLSL: shader source holds a NUL byte", path);
            free(text);
            text = nullptr;
        }
    }
    bytes_FreeFile(data);
    return text;
}

static bool gl_BuildProgram(const char *name, const char *vertexFile, const char *fragmentFile, Program *out)
{
    char line[128];
    snprintf(line, sizeof line, "\n\n%s", name);
    log_Debug("GLSL", line);
    *out = Program{};
    // Marked unused before anything can fail, so a half-built program never carries location 0,
    // which is a valid uniform.
    for (GLint &u : out->uniform) u = -1;
    char *vs = gl_ReadSource(vertexFile);
    char *fs = gl_ReadSource(fragmentFile);
    // Both files are read before either is compiled, so a missing file costs no GL objects. The
    // texts can be freed right after compiling, whatever the result, as free accepts null.
    bool ok = vs && fs;
    if (ok) ok = gl_CompileShader(vs, GL_VERTEX_SHADER, &out->vertex, vertexFile);
    if (ok) ok = gl_CompileShader(fs, GL_FRAGMENT_SHADER, &out->fragment, fragmentFile);
    free(vs);
    free(fs);
    // Shaders already created stay in out; gl_FreePrograms deletes them later through
    // gl_DeleteProgram.
    if (!ok) return false;

    out->program = glCreateProgram();
    gl_Check();
    glAttachShader(out->program, out->vertex);
    glAttachShader(out->program, out->fragment);
    glLinkProgram(out->program);
    gl_Check();
    GLint linked = 0, deleted = 0, logLength = 0, attached = 0, attributes = 0, uniforms = 0;
    glGetProgramiv(out->program, GL_DELETE_STATUS, &deleted);
    glGetProgramiv(out->program, GL_LINK_STATUS, &linked);
    glGetProgramiv(out->program, GL_INFO_LOG_LENGTH, &logLength);
    glGetProgramiv(out->program, GL_ATTACHED_SHADERS, &attached);
    glGetProgramiv(out->program, GL_ACTIVE_ATTRIBUTES, &attributes);
    glGetProgramiv(out->program, GL_ACTIVE_UNIFORMS, &uniforms);
    log_Debug("GLSL", deleted ? "ERROR: shader program DELETED" : "NOTE: shader program NOT DELETED");
    log_Debug("GLSL", linked ? "NOTE: shader program LINKED" : "ERROR: shader program NOT LINKED");
    snprintf(line, sizeof line, "PROGRAM LOG LENGTH: %d", (int)logLength);
    log_Debug("GLSL", line);
    snprintf(line, sizeof line, "NUM ATTACHED SHADERS: %d", (int)attached);
    log_Debug("GLSL", line);
    snprintf(line, sizeof line, "NUM ACTIVE ATTRIBUTES: %d", (int)attributes);
    log_Debug("GLSL", line);
    snprintf(line, sizeof line, "NUM ACTIVE UNIFORM VARIABLES: %d", (int)uniforms);
    log_Debug("GLSL", line);
    // The names are listed only with DEBUG_FLAG set; otherwise the loop ends before its first
    // query.
    for (GLint i = 0; i < uniforms && DEBUG_FLAG; i++) {
        char uname[64];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(out->program, (GLuint)i, sizeof uname, nullptr, &size, &type, uname);
        snprintf(line, sizeof line, "ACTIVE UNIFORM VAR %2d: Type %d, '%s'", (int)i, (int)type, uname);
        log_Debug("GLSL", line);
    }
    char info[1024];
    GLsizei length = 0;
    glGetProgramInfoLog(out->program, sizeof info, &length, info);
    if (!linked) {
        log_Write("GLSL", "ERROR: shader program NOT LINKED");
        log_Write(name, length > 0 ? info : "");
        return false;
    }
    if (length > 0) log_Debug("GLSL", info);
    glValidateProgram(out->program);
    gl_Check();
    // Locations are assigned by linking, so they are looked up only after it has succeeded. Names
    // the linker removed as unused come back as -1.
    for (int32_t u = 0; u < U_COUNT; u++) out->uniform[u] = glGetUniformLocation(out->program, uniformNames[u]);
    return true;
}

static void gl_DeleteProgram(Program *p)
{
    // Shaders are detached first, because OpenGL keeps a deleted shader alive for as long as it is
    // attached to a program. The tests also let this run on a program whose build stopped halfway.
    if (p->program) {
        if (p->vertex) glDetachShader(p->program, p->vertex);
        if (p->fragment) glDetachShader(p->program, p->fragment);
        gl_Check();
        GLint attached = 0;
        glGetProgramiv(p->program, GL_ATTACHED_SHADERS, &attached);
        char line[64];
        snprintf(line, sizeof line, "NUM ATTACHED SHADERS: %d", (int)attached);
        log_Debug("GLSL", line);
    }
    if (p->vertex) glDeleteShader(p->vertex);
    if (p->fragment) glDeleteShader(p->fragment);
    if (p->program) glDeleteProgram(p->program);
    gl_Check();
    *p = Program{};
}

static void gl_SetFloat(const Program &p, int32_t u, float v)
{
    // Sets the value in whichever program is in use, so the caller has to call glUseProgram for p
    // first.
    if (p.uniform[u] >= 0) glUniform1f(p.uniform[u], v);
}

static void gl_SetInt(const Program &p, int32_t u, int32_t v)
{
    if (p.uniform[u] >= 0) glUniform1i(p.uniform[u], v);
}

// Texture units and scales, and every effect idle until the first frame.
static void gl_StartUniforms(const Program &p, bool overlay)
{
    glUseProgram(p.program);
    // The numbers are texture units and must agree with the glActiveTexture calls in
    // postfx_SetUniforms: 1 the scene, 2 the filter, 3 the flame. The program stays in use on
    // return; gl_Init switches it off once both are set up.
    gl_SetInt(p, U_RENDER_TEXTURE, 1);
    if (overlay) gl_SetInt(p, U_OVERLAY_TEXTURE, 2);
    gl_SetInt(p, U_FLAME_TEXTURE, 3);
    gl_SetFloat(p, U_SCALE_X, postScaleX);
    gl_SetFloat(p, U_SCALE_Y, postScaleY);
    if (overlay) gl_SetFloat(p, U_INDEX, 0.0f);
    gl_SetFloat(p, U_RIPPLE_TIMER, 1.0f);
    gl_SetFloat(p, U_RIPPLE_SIZE, 0.36666667f);
    gl_SetFloat(p, U_SWIRL_TIMER, 1.0f);
    gl_SetFloat(p, U_RING_TIMER, 1.0f);
    gl_SetFloat(p, U_EXPLOSION_TIMER, 1.0f);
    gl_SetFloat(p, U_TELEPORT_TIMER, 0.0f);
    gl_SetFloat(p, U_FLAME_TIMER, 0.0f);
    gl_SetFloat(p, U_OVERLAY_TIMER, 0.0f);
    gl_Check();
}

static bool gl_LoadEffectTexture(const char *path, unsigned *texture, int32_t wrap, int32_t filter)
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    // image_Load can fail with or without a buffer set, so pixels is freed on this path too. After
    // an upload the pixels are no longer needed and are freed here as well.
    if (image_Load(path, &pixels, &w, &h, &uw, &uh) != 0 || !pixels) {
        free(pixels);
        return false;
    }
    image_Upload(texture, pixels, uw, uh, wrap, filter);
    free(pixels);
    return true;
}

void gl_InitPrograms()
{
    // The scales come first because gl_StartUniforms sends them to each program as soon as it is
    // built.
    postfx_Scales(viewRect, SCREEN_X, SCREEN_Y, &postScaleX, &postScaleY);
    // If either picture is missing no program is built. glslReady stays 1, but both programReady
    // flags remain 0, so postfx_Active reports false.
    if (!gl_LoadEffectTexture("Content/fx_filter.jpg", &filterTexture, GL_CLAMP, GL_NEAREST)) return;
    if (!gl_LoadEffectTexture("Content/tm_flame.png", &flameTexture, GL_CLAMP, GL_LINEAR)) return;

    programReady[0] = gl_BuildProgram("PROGRAM1", "program1.vert", "program1.frag", &programs[0]);
    if (programReady[0]) {
        log_Debug("GLSL", "\nINIT TEXTURE VARIABLES FOR program1");
        gl_StartUniforms(programs[0], false);
    }
    programReady[1] = gl_BuildProgram("PROGRAM2", "program2.vert", "program2.frag", &programs[1]);
    if (programReady[1]) {
        log_Debug("GLSL", "\nINIT TEXTURE VARIABLES FOR program2");
        gl_StartUniforms(programs[1], true);
    }
    if (!programReady[0] || !programReady[1])
        log_Write("GLSL", "post-processing is off for the programs that failed to build");
}

void gl_Init()
{
    if (SHADER_FLAG == 0) return;
    // Set before the check and taken back if an entry point is missing. It means the GL 2.0 calls
    // may be made, not that a program was built.
    glslReady = 1;
    const char *missing = gl_FirstMissing(gl2EntryPoints, sizeof gl2EntryPoints / sizeof gl2EntryPoints[0]);
    if (missing) {
        char detail[160];
        snprintf(detail, sizeof detail, "ERROR: gl_init gl_Init - INIT %s Func %s%d", missing,
                 strcmp(missing, "glCreateShader") == 0 ? ": " : ":", (int)glGetError());
        // Shown whatever DEBUG_FLAG says: it is why the effects are off.
        log_Write("GLSL", detail);
        glslReady = 0;
        SHADER_FLAG = 0;
        return;
    }
    gl_InitPrograms();
    glUseProgram(0);
    gl_Check();
}

void gl_ResizeTargets()
{
    postfx_Scales(viewRect, SCREEN_X, SCREEN_Y, &postScaleX, &postScaleY);
    if ((SHADER_FLAG == 1 || SHADER_FLAG == 2) && glslReady) {
        for (int32_t i = 0; i < 2; i++) {
            if (!programReady[i]) continue;
            // Uniforms belong to the program in use, so each one is selected in turn. Only the two
            // scales depend on the window size; the programs need no rebuild.
            glUseProgram(programs[i].program);
            gl_SetFloat(programs[i], U_SCALE_X, postScaleX);
            gl_SetFloat(programs[i], U_SCALE_Y, postScaleY);
        }
        glUseProgram(0);
    }
    // The capture target serves the results and pause screens with the
    // shaders off too, so the targets follow every window change.
    if (fboVariant) {
        // The old targets are freed first, since render_fbo overwrites their names. It also
        // repeats the extension check and sets fboVariant again.
        fboFree();
        render_fbo();
    }
}

void gl_FreePrograms()
{
    if (filterTexture) glDeleteTextures(1, &filterTexture);
    if (flameTexture) glDeleteTextures(1, &flameTexture);
    filterTexture = flameTexture = 0;
    // Without glslReady the entry points may be null, and no program can exist, so the GL 2.0
    // calls are skipped.
    if (glslReady) {
        gl_Check();
        // A program in use is only marked for deletion, so it is switched off first to be really
        // removed.
        glUseProgram(0);
        for (Program &p : programs) gl_DeleteProgram(&p);
    }
    programReady[0] = programReady[1] = 0;
    glslReady = 0;
}

// ---------------------------------------------------------------------------
// Per frame

bool postfx_Active()
{
    // SHADER_FLAG is tested before it is used as an index: only 1 and 2 give a valid place in
    // programReady.
    if (SHADER_FLAG != 1 && SHADER_FLAG != 2) return false;
    if (!fboReady || !glslReady || !programReady[SHADER_FLAG - 1]) return false;
    // The level intro and results screens of the front end are drawn without post-processing, even
    // when everything else is ready.
    bool composing = gameState == GAME_STATE_FRONT_END &&
                     (menuScreen == SCREEN_LEVEL_INTRO || menuScreen == SCREEN_RESULTS);
    return !composing;
}

// One of ripple, swirl and explosion: held at 0.05 on its first frame, then
// grown by the shared step up to 1.
static void postfx_Grow(float *timer)
{
    // Started at 0, a timer becomes 0.05 on the first frame with the step reset to 0.04. The next
    // frames add 0.0388 and 0.0376, giving 0.0888 and 0.1264; about 44 steps reach 1.
    if (*timer < 0.05f) *timer = 0.05f;
    else {
        *timer += effectStep;
        if (*timer > 1.0f) *timer = 1.0f;
    }
}

void postfx_Update()
{
    // Runs from 0 up to 239 / 240 and starts again, once every 240 clock ticks; it does not reach
    // 1.
    overlayIndex = (float)(scaledClockTicks % 240) / 240.0f;

    // Without a girl the health counts as full, so no low-health overlay appears.
    int32_t h = girl ? girl->health : 100;
    if (h > 50) {
        overlayTimer = 0.0f;
        // A timer of 20 gives five frames at full strength (20 to 16), then fifteen that fade from
        // 15/15 to 1/15. The frame after that keeps the 0 set above.
        if (hurtFlashTimer > 15) {
            overlayTimer = 1.0f;
            hurtFlashTimer -= 1;
        } else if (hurtFlashTimer >= 1) {
            overlayTimer = (float)hurtFlashTimer / 15.0f;
            hurtFlashTimer -= 1;
        }
    } else if (h > 1) {
        // Rises to 1 in about 20 frames from 0. The clamp also brings the value down from 2 or 3
        // at once, after a recovery from health 1 or less or the end of tutHold. A pending flash
        // is dropped, as the overlay is already showing.
        overlayTimer += 0.05f;
        if (overlayTimer > 1.0f) overlayTimer = 1.0f;
        hurtFlashTimer = 0;
    } else {
        // Half the speed of the low-health rise but twice the limit, so going from 0 to 2 takes
        // about 80 frames.
        overlayTimer += 0.025f;
        if (overlayTimer > 2.0f) overlayTimer = 2.0f;
        hurtFlashTimer = 0;
    }
    // Comes last so that it overrides whatever the health produced.
    if (tutHold) overlayTimer = 3.0f;

    // Tested before the timers grow, while a newly started one is still below 0.05. A starting
    // explosion is not part of the test and runs on with the current step.
    if (rippleTimer < 0.05f || swirlTimer < 0.05f || ringTimer < 0.05f) effectStep = 0.04f;
    else effectStep *= 0.97f;
    if (rippleTimer < 1.0f) postfx_Grow(&rippleTimer);
    if (swirlTimer < 1.0f) {
        postfx_Grow(&swirlTimer);
        // The lower bound keeps the swirl from creeping as the step shrinks. It applies after
        // growing, so the next frame uses 0.01 x 0.97 = 0.0097.
        if (effectStep < 0.01f) effectStep = 0.01f;
    }
    if (explosionTimer < 1.0f) {
        postfx_Grow(&explosionTimer);
        // The step keeps shrinking while nothing runs, so an explosion after a long quiet time
        // would hardly move. With this bound it takes roughly 98 further frames to get from 0.05
        // to 1.
        if (effectStep < 0.01f) effectStep = 0.01f;
    }

    // The flame needs a power of 2400 or more and is suppressed during the two save actions; it
    // then fades as if the power had run out.
    bool burning = girl && GIRL_POWER >= 2400 && girl->action != GIRL_ACT_SAVE_KNEEL &&
                   girl->action != GIRL_ACT_SAVE_PLACE;
    if (burning) {
        // Runs only on the first burning frame. The speed is positive afterwards, so the flare-up
        // below takes its first step in the same frame.
        if (flameSpeed == 0.0f) {
            flameSpeed = 0.01f;
            flameTimer = 0.01f;
            flameIntensity = 32.0f;
        }
        if (flameSpeed > 0.0f) {
            // The speed doubles before it is added, so the timer goes 0.03, 0.07, 0.15, 0.31,
            // 0.63, 1.27, and the seventh frame would give 2.55. It is cut to 1.75 there and the
            // negative speed starts the settling.
            flameSpeed *= 2.0f;
            flameTimer += flameSpeed;
            if (flameTimer > 1.75f) {
                flameTimer = 1.75f;
                flameSpeed = -0.05f;
                flameIntensity = 7.0f;
            }
        } else {
            flameTimer += flameSpeed;
            // Computed before the lower limit is applied: the timer comes to rest at 1, but each
            // frame first takes it to 0.95, so the intensity rests at 3.8 and not 4.
            flameIntensity = 4.0f * flameTimer;
            if (flameTimer < 1.0f) flameTimer = 1.0f;
            // True on one tick in 128. The burning sound is requested and the timer jumps to 1.4,
            // from where it settles again; the intensity follows on the next frame with 4 x 1.35 =
            // 5.4.
            if ((scaledClockTicks & 127) == 127) {
                sfxRequest[SND_BURNING] = 1;
                flameSpeed = -0.05f;
                flameTimer = 1.4f;
            }
        }
    } else {
        // From the resting value of 1 the flame is gone in about 20 frames. The zero speed makes
        // the next burning frame start a new flare-up.
        flameTimer -= 0.05f;
        if (flameTimer < 0.0f) flameTimer = 0.0f;
        flameSpeed = 0.0f;
    }

    // Half the part of the window that the view leaves free on each axis, so the picture is taken
    // as centred. The view shows 1706.67 x 960 world units, which is 16:9.
    float ox = (1.0f - viewScale[0]) / 2.0f, oy = (1.0f - viewScale[1]) / 2.0f;
    float a = viewScale[0] / 1706.6666666666667f, b = viewScale[1] / 960.0f;
    float gx = girl ? girl->x : 0.0f, gy = girl ? girl->y : 0.0f;
    // The rows have to follow the order of the PFX_ indices that postfx_SetUniforms uses. The
    // ripple is centred on the girl, and the flame 40 world units above that point.
    const float at[PFX_CENTRES][2] = {
        { gx, gy }, { swirlPos.x, swirlPos.y }, { checkpointPos.x, checkpointPos.y },
        { explosionPos.x, explosionPos.y }, { teleportPos.x, teleportPos.y }, { gx, gy - 40.0f },
    };
    for (int32_t i = 0; i < PFX_CENTRES; i++) {
        // With a view scale of 0.75 the border is 0.125; a point 853.33 units right of cameraX
        // adds 0.375 and lands at 0.5, the middle of the window.
        postfxCentre[i][0] = ox + (at[i][0] - cameraX) * a;
        // Subtracted from 1 because world y grows downwards while the picture coordinate grows
        // upwards.
        postfxCentre[i][1] = 1.0f - (oy + (at[i][1] - cameraY) * b);
    }
}

void postfx_SetUniforms(int32_t mode)
{
    if (!glslReady) return;
    // A mode other than 1, or a program that is not ready, returns to drawing without a program,
    // so callers can use this to end the effects as well.
    if (mode != 1 || (SHADER_FLAG != 1 && SHADER_FLAG != 2) || !programReady[SHADER_FLAG - 1]) {
        glUseProgram(0);
        return;
    }
    const Program &p = programs[SHADER_FLAG - 1];
    glUseProgram(p.program);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, filterTexture);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, flameTexture);
    // Only the second program gets the overlay index, as in gl_StartUniforms.
    if (SHADER_FLAG == 2) gl_SetFloat(p, U_INDEX, overlayIndex);
    gl_SetFloat(p, U_RIPPLE_TIMER, rippleTimer);
    gl_SetFloat(p, U_RIPPLE_SIZE, rippleSize);
    gl_SetFloat(p, U_RIPPLE_X, postfxCentre[PFX_RIPPLE][0]);
    gl_SetFloat(p, U_RIPPLE_Y, postfxCentre[PFX_RIPPLE][1]);
    gl_SetFloat(p, U_SWIRL_TIMER, swirlTimer);
    gl_SetFloat(p, U_SWIRL_X, postfxCentre[PFX_SWIRL][0]);
    gl_SetFloat(p, U_SWIRL_Y, postfxCentre[PFX_SWIRL][1]);
    gl_SetFloat(p, U_RING_TIMER, ringTimer);
    gl_SetFloat(p, U_RING_X, postfxCentre[PFX_RING][0]);
    gl_SetFloat(p, U_RING_Y, postfxCentre[PFX_RING][1]);
    gl_SetFloat(p, U_EXPLOSION_TIMER, explosionTimer);
    gl_SetFloat(p, U_EXPLOSION_X, postfxCentre[PFX_EXPLOSION][0]);
    gl_SetFloat(p, U_EXPLOSION_Y, postfxCentre[PFX_EXPLOSION][1]);
    gl_SetFloat(p, U_TELEPORT_TIMER, teleportTimer);
    gl_SetFloat(p, U_TELEPORT_X, postfxCentre[PFX_TELEPORT][0]);
    gl_SetFloat(p, U_TELEPORT_Y, postfxCentre[PFX_TELEPORT][1]);
    gl_SetFloat(p, U_FLAME_TIMER, flameTimer);
    gl_SetFloat(p, U_FLAME_INTENSITY, flameIntensity);
    gl_SetFloat(p, U_FLAME_X, postfxCentre[PFX_FLAME][0]);
    gl_SetFloat(p, U_FLAME_Y, postfxCentre[PFX_FLAME][1]);
    int32_t t = levelTimer % 60;
    // The remainder of a negative levelTimer is negative in C++, so -1 becomes frame 59 and the
    // position stays inside the picture.
    if (t < 0) t += 60;
    // Frames 0 to 59 lie in rows of eight, each an eighth of the picture wide and high. Frame 59
    // gives x = 3/8 and y = (7 + 1)/8 = 1; y is one row further than the frame's own row number.
    gl_SetFloat(p, U_FLAME_FRAME_X, (float)(t % 8) * 0.125f);
    gl_SetFloat(p, U_FLAME_FRAME_Y, (float)(t / 8 + 1) * 0.125f);
    gl_SetFloat(p, U_OVERLAY_TIMER, overlayTimer);
    // Later texture binds would otherwise land on unit 3 and replace the flame picture there.
    glActiveTexture(GL_TEXTURE0);
}
