// video.cpp — the window and its one GL context, the display-mode lists of
// the video options, the viewport rules, the global GL state and the
// level-independent textures made at start-up.
#include "graphics/video.h"

#include <cstdio>
#include <cstdlib>

#include <lodepng.h>

#include "gameplay/hud.h"
#include "graphics/font.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/image.h"
#include "graphics/labels.h"
#include "graphics/parallax.h"
#include "graphics/postfx.h"
#include "graphics/render.h"
#include "graphics/tiles.h"
#include "runtime/config.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"

// Run state.
SDL_Window   *sdlWindow = nullptr;
SDL_GLContext glContext = nullptr;
int32_t modeWidth[MODE_LISTS][MODE_LIST_MAX];
int32_t modeHeight[MODE_LISTS][MODE_LIST_MAX];
int32_t modeCount[MODE_LISTS];
float   viewRect[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
float   viewScale[2] = { 1.0f, 1.0f };
int32_t viewport[4];
const char *glExtensions = "";
int32_t glewOk = 1;
int32_t vsyncActive = 0;
void  (*renderScene)() = nullptr;
GLuint  paperTexture = 0, paperList = 0, flameSpriteTexture = 0, ringSpriteTexture = 0;

// The loading picture lives only while video_Init runs; it is kept here so an
// early return after a failed load still deletes it.
static GLuint loadingTexture = 0;

enum { PRESET_COUNT = 5 };
static const int32_t presetWidth[PRESET_COUNT]  = { 427, 853, 1280, 1707, 2133 };
static const int32_t presetHeight[PRESET_COUNT] = { 240, 480, 720, 960, 1200 };

// ---------------------------------------------------------------------------
// Display-mode lists

static bool modes_Has(int32_t list, int32_t w, int32_t h)
{
    for (int32_t i = 0; i < modeCount[list]; i++)
        if (modeWidth[list][i] == w && modeHeight[list][i] == h) return true;
    return false;
}

// A display reporting more distinct sizes than a list holds loses the rest:
// the video options can show only so many anyway.
static void modes_Append(int32_t list, int32_t w, int32_t h)
{
    if (modeCount[list] >= MODE_LIST_MAX) return;
    modeWidth[list][modeCount[list]] = w;
    modeHeight[list][modeCount[list]] = h;
    modeCount[list]++;
}

static void modes_AppendNew(int32_t list, int32_t w, int32_t h)
{
    if (!modes_Has(list, w, h)) modes_Append(list, w, h);
}

static int64_t modes_Key(int32_t list, int32_t i)
{
    return (int64_t)modeWidth[list][i] * 10000 + modeHeight[list][i];
}

// The exchange sort the options screen's order was made with; the lists are
// short and built once.
static void modes_Sort(int32_t list)
{
    for (int32_t i = 0; i < modeCount[list]; i++) {
        for (int32_t j = i + 1; j < modeCount[list]; j++) {
            if (modes_Key(list, i) > modes_Key(list, j)) {
                int32_t w = modeWidth[list][i], h = modeHeight[list][i];
                modeWidth[list][i] = modeWidth[list][j];
                modeHeight[list][i] = modeHeight[list][j];
                modeWidth[list][j] = w;
                modeHeight[list][j] = h;
            }
        }
    }
}

static void video_DebugMode(const char *message, int32_t index, const SDL_DisplayMode &m)
{
    char detail[128];
    snprintf(detail, sizeof detail, "%d %d\t%d X %d\t %d", (int)index, (int)m.format, m.w, m.h,
             m.refresh_rate);
    log_Debug(message, detail);
}

void video_BuildModeLists(const SDL_DisplayMode *modes, int32_t count)
{
    for (int32_t m = 0; m < MODE_LISTS; m++) modeCount[m] = 0;
    for (int32_t p = 0; p < PRESET_COUNT; p++) modes_Append(1, presetWidth[p], presetHeight[p]);
    if (!modes) count = 0;

    for (int32_t i = 0; i < count; i++) {
        const SDL_DisplayMode &m = modes[i];
        if (m.format != SDL_PIXELFORMAT_RGB888) continue;
        if (modes_Has(0, m.w, m.h)) continue;
        modes_Append(0, m.w, m.h);
        modes_Append(3, m.w, m.h);
        video_DebugMode("DisplayMode:", i, m);
    }
    for (int32_t i = 0; i < count; i++) {
        const SDL_DisplayMode &m = modes[i];
        if (m.format != SDL_PIXELFORMAT_RGB888) continue;
        int32_t boxW = (int32_t)(m.h * 1280.0 / 720.0);
        int32_t boxH = (int32_t)(m.w * 720.0 / 1280.0);
        if (boxW > m.w) boxW = m.w;
        if (boxH > m.h) boxH = m.h;
        modes_AppendNew(2, boxW, boxH);
    }
    for (int32_t p = 0; p < PRESET_COUNT; p++) modes_AppendNew(2, presetWidth[p], presetHeight[p]);
    for (int32_t p = 0; p < PRESET_COUNT; p++) modes_AppendNew(3, presetWidth[p], presetHeight[p]);
    modes_Sort(2);
    modes_Sort(3);
}

// Reads display 0's modes and builds the lists from them.
static void video_QueryModes()
{
    int32_t count = SDL_GetNumDisplayModes(0);
    if (count < 0) count = 0;
    SDL_DisplayMode *modes = count ? (SDL_DisplayMode *)calloc((size_t)count, sizeof *modes) : nullptr;
    if (!modes) count = 0;
    for (int32_t i = 0; i < count; i++) {
        if (SDL_GetDisplayMode(0, i, &modes[i]) != 0) modes[i] = SDL_DisplayMode{};
    }
    video_BuildModeLists(modes, count);
    free(modes);
}

// ---------------------------------------------------------------------------
// Viewport

ViewportFit video_ComputeViewport(int32_t screenX, int32_t screenY, int32_t fitToScreen)
{
    // A window is never smaller than one pixel (SDL opens it at least that
    // big), and every fraction below divides by the window size.
    if (screenX < 1) screenX = 1;
    if (screenY < 1) screenY = 1;
    ViewportFit v{};
    if (fitToScreen == 2) {
        v = { 0, 0, screenX, screenY, { 0.0f, 0.0f, 1.0f, 1.0f }, { 1.0f, 1.0f } };
        return v;
    }
    if (fitToScreen == 1) {
        float X = (float)screenX, Y = (float)screenY;
        if (X < Y * 1.7777778f) {
            int32_t h = (int32_t)(X * 720.0f / 1280.0f);
            if (h < 1) h = 1;
            int32_t top = (screenY - h) >> 1;
            v = { 0, top, screenX, h, { 0.0f, top / Y, 1.0f, (top + h) / Y }, { 1.0f, h / Y } };
        } else {
            int32_t w = (int32_t)(Y * 1280.0f / 720.0f);
            if (w < 1) w = 1;
            int32_t left = (screenX - w) >> 1;
            v = { left, 0, w, screenY, { left / X, 0.0f, (left + w) / X, 1.0f }, { w / X, 1.0f } };
        }
        return v;
    }
    // Pixel-exact: the largest preset that fits, else the smallest one.
    int32_t pw = presetWidth[0], ph = presetHeight[0];
    for (int32_t p = PRESET_COUNT - 1; p >= 1; p--) {
        if (screenX >= presetWidth[p] && screenY >= presetHeight[p]) {
            pw = presetWidth[p];
            ph = presetHeight[p];
            break;
        }
    }
    int32_t left = (screenX - pw) >> 1;
    int32_t top = (screenY - ph) >> 1;
    float X = (float)screenX, Y = (float)screenY;
    v = { left, top, pw, ph,
          { left / X, top / Y, (left + pw) / X, (top + ph) / Y },
          { pw / X, ph / Y } };
    return v;
}

static void video_PaintLoadingPicture();

void video_SetViewport()
{
    bool gl = sdlWindow && glContext;
    ViewportFit v = video_ComputeViewport(SCREEN_X, SCREEN_Y, FIT_TO_SCREEN);
    if (gl) {
        // Black out the whole window once, so whatever lies outside a
        // smaller viewport stays black. While the loading picture is up it
        // is painted into the cleared frame before the swap, so the screen
        // never blinks black between two of its frames.
        glViewport(0, 0, SCREEN_X > 1 ? SCREEN_X : 1, SCREEN_Y > 1 ? SCREEN_Y : 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (loadingTexture) {
            glViewport(v.x, v.y, v.w, v.h);
            video_PaintLoadingPicture();
        }
        sys_SwapWindow();
    }
    viewport[0] = v.x;
    viewport[1] = v.y;
    viewport[2] = v.w;
    viewport[3] = v.h;
    for (int i = 0; i < 4; i++) viewRect[i] = v.rect[i];
    viewScale[0] = v.scale[0];
    viewScale[1] = v.scale[1];
    if (gl) glViewport(v.x, v.y, v.w, v.h);
}

// ---------------------------------------------------------------------------
// Start-up

int32_t video_VsyncPaces(int32_t vsynchFlag, int32_t intervalResult, int32_t refreshRate)
{
    // Only a swap interval of 1 that the driver took, on a display near
    // 60 Hz, gives one logic step per swap; anything else is paced by sleep.
    return vsynchFlag == 1 && intervalResult == 0 && refreshRate >= 59 && refreshRate <= 61;
}

void video_ApplySwapInterval(bool logRefusal)
{
    int32_t result = SDL_GL_SetSwapInterval(VSYNCH_FLAG);
    if (result != 0 && logRefusal) log_Debug("VSNYCH failed", SDL_GetError());
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(0, &current) != 0) current.refresh_rate = 0;
    vsyncActive = video_VsyncPaces(VSYNCH_FLAG, result, current.refresh_rate);
}

static SDL_Window *video_OpenWindow()
{
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (FULLSCREEN == 1) flags |= SDL_WINDOW_FULLSCREEN;
    SDL_Window *w = SDL_CreateWindow("Quillgrave", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     SCREEN_X, SCREEN_Y, flags);
    if (!w) log_Fatal("Unable to set SCREEN_X x SCREEN_Y window:", SDL_GetError());
    return w;
}

static void video_TakeDisplaySize()
{
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(0, &current) != 0) return;
    SCREEN_X = current.w;
    SCREEN_Y = current.h;
}

static void video_SetWindowIcon()
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    if (image_Load("Content/icon.png", &pixels, &w, &h, &uw, &uh) != 0) {
        free(pixels);
        log_Debug("Can't find QGV icon.png", "");
        return;
    }
    SDL_Surface *s = SDL_CreateRGBSurfaceFrom(pixels, uw, uh, 32, 4 * uw, 0x000000ffu, 0x0000ff00u,
                                              0x00ff0000u, 0xff000000u);
    if (s) {
        SDL_SetWindowIcon(sdlWindow, s);
        SDL_FreeSurface(s);
    }
    free(pixels);
}

// One picture into a new texture: RGBA8, repeating, nearest filtering. The
// pixels are not kept. A failure is fatal and leaves *texture at 0.
static bool video_LoadTexture(const char *path, GLuint *texture)
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    int32_t status = image_Load(path, &pixels, &w, &h, &uw, &uh);
    if (status != 0 || !pixels) {
        free(pixels);
        char message[320];
        snprintf(message, sizeof message, "Unable to IMG_Load(%s): %u: %s\n", path, (unsigned)status,
                 lodepng_error_text((unsigned)status));
        log_Fatal(message, SDL_GetError());
        return false;
    }
    image_Upload(texture, pixels, uw, uh, GL_REPEAT, GL_NEAREST);
    free(pixels);
    return true;
}

static void video_PaintLoadingPicture()
{
    glBindTexture(GL_TEXTURE_2D, loadingTexture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f); glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex2f(1280.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f); glVertex2f(1280.0f, 720.0f);
    glTexCoord2f(0.0f, 1.0f); glVertex2f(0.0f, 720.0f);
    glEnd();
}

static void video_DrawLoadingPicture()
{
    video_PaintLoadingPicture();
    sys_SwapWindow();
}

static void video_DropLoadingPicture()
{
    if (loadingTexture && glContext) glDeleteTextures(1, &loadingTexture);
    loadingTexture = 0;
}

static const char *video_GlString(GLenum name)
{
    const GLubyte *s = glGetString(name);
    return s ? (const char *)s : "";
}

void video_Init()
{
    config_Read();

    SDL_DisplayMode current{};
    SDL_GetCurrentDisplayMode(0, &current);
    video_DebugMode("Current DisplayMode:", 0, current);
    video_QueryModes();

    // The whole program draws with the fixed-function pipeline: ask for a
    // 2.1 context and never for a core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    sdlWindow = video_OpenWindow();
    if (!sdlWindow) return;
    video_SetWindowIcon();

    glContext = SDL_GL_CreateContext(sdlWindow);
    if (!glContext) {
        log_Fatal("Unable to create GL context:", SDL_GetError());
        return;
    }
    if (FULLSCREEN == 1) video_TakeDisplaySize();

    glewOk = 1;
    GLenum glew = glewInit();
    // A GLEW built for GLX says "no GLX display" under an EGL context, but
    // only after it has loaded every GL entry point: that is a success.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        log_Debug("Unable to Init Glew:", "");
        glewOk = 0;
    }
    log_Debug("GL_VENDOR", video_GlString(GL_VENDOR));
    log_Debug("GL_RENDERER", video_GlString(GL_RENDERER));
    log_Debug("GL_VERSION", video_GlString(GL_VERSION));
    glExtensions = video_GlString(GL_EXTENSIONS);
    log_Debug("GL_EXTENSIONS", glExtensions);

    SDL_ShowCursor(SDL_DISABLE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    video_SetViewport();

    // Set once for the whole run: the model-view matrix maps the virtual
    // screen, y down; drawing code pushes and pops around its own transforms.
    glOrtho(0.0, 1280.0, 720.0, 0.0, 0.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    if (!video_LoadTexture("Content/loading_background.jpg", &loadingTexture)) return;
    video_DrawLoadingPicture();

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!video_LoadTexture("Content/paper-texture.jpg", &paperTexture)) {
        video_DropLoadingPicture();
        return;
    }
    paperList = glGenLists(1);
    glNewList(paperList, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f); glVertex2f(0.0f, 0.0f);
    glTexCoord2f(2.0f, 0.0f); glVertex2f(2560.0f, 0.0f);
    glTexCoord2f(2.0f, 2.0f); glVertex2f(2560.0f, 1440.0f);
    glTexCoord2f(0.0f, 2.0f); glVertex2f(0.0f, 1440.0f);
    glEnd();
    glEndList();

    if (!video_LoadTexture("Content/sp_flame.png", &flameSpriteTexture) ||
        !video_LoadTexture("Content/sp_checkpointring.png", &ringSpriteTexture)) {
        video_DropLoadingPicture();
        return;
    }

    gl_Init();
    render_fbo();
    video_ApplySwapInterval(false);

    // The level-independent loaders, in their fixed order.
    fx_Load();
    parallax_LoadData();
    tiles_Load();
    frames_Load();
    labels_Load();
    hud_Load();
    font_Load();

    renderScene = render_Scene;
    video_SetViewport();
    gl_ResizeTargets();
    video_DrawLoadingPicture();
    video_DropLoadingPicture();
}

// ---------------------------------------------------------------------------
// Window changes

void video_RecreateWindow()
{
    SDL_Window *w = video_OpenWindow();
    if (!w) return;
    if (glContext) SDL_GL_MakeCurrent(w, glContext);
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
    sdlWindow = w;
    if (FULLSCREEN == 1) video_TakeDisplaySize();
    if (glContext) video_ApplySwapInterval(true);
    video_SetViewport();
    if (glContext) gl_ResizeTargets();
}

void video_ToggleFullscreen()
{
    FULLSCREEN = FULLSCREEN == 0 ? 1 : 0;
    if (sdlWindow) SDL_SetWindowFullscreen(sdlWindow, FULLSCREEN ? SDL_WINDOW_FULLSCREEN : 0);
}

// ---------------------------------------------------------------------------
// Shutdown

void video_Shutdown()
{
    // Without a context nothing was uploaded, and no GL call may be made.
    if (glContext) {
        if (paperList) glDeleteLists(paperList, 1);
        if (paperTexture) glDeleteTextures(1, &paperTexture);
        if (flameSpriteTexture) glDeleteTextures(1, &flameSpriteTexture);
        if (ringSpriteTexture) glDeleteTextures(1, &ringSpriteTexture);
        video_DropLoadingPicture();
    }
    paperList = paperTexture = flameSpriteTexture = ringSpriteTexture = 0;
    loadingTexture = 0;
}

void video_CloseWindow()
{
    if (glContext) SDL_GL_DeleteContext(glContext);
    glContext = nullptr;
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
    sdlWindow = nullptr;
    glExtensions = "";
    renderScene = nullptr;
    vsyncActive = 0;
}
