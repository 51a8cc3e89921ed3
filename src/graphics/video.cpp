// video.cpp — placeholder until the window module lands.
#include "graphics/video.h"

SDL_Window   *sdlWindow = nullptr;
SDL_GLContext glContext = nullptr;
int32_t modeWidth[MODE_LISTS][MODE_LIST_MAX];
int32_t modeHeight[MODE_LISTS][MODE_LIST_MAX];
int32_t modeCount[MODE_LISTS];
float   viewRect[4];
float   viewScale[2];
int32_t viewport[4];
const char *glExtensions = "";
int32_t glewOk = 1;
int32_t vsyncActive = 0;
void  (*renderScene)() = nullptr;
GLuint  paperTexture, paperList, flameSpriteTexture, ringSpriteTexture;

void video_Init() {}
void video_SetViewport() {}
void video_RecreateWindow() {}
void video_ToggleFullscreen() {}
void video_Shutdown() {}
