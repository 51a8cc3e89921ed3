// gfx.cpp — the graphics shutdown.
#include "graphics/gfx.h"

#include "gameplay/hud.h"
#include "graphics/font.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/labels.h"
#include "graphics/parallax.h"
#include "graphics/postfx.h"
#include "graphics/theme.h"
#include "graphics/tiles.h"
#include "graphics/video.h"

void gfx_FreeAll()
{
    // The window's own pictures: paper, flame and ring, only those made.
    video_Shutdown();
    // Programs and targets go whatever SHADER_FLAG says now: the options
    // may have switched it off after they were built.
    gl_FreePrograms();
    postfx_FreeTargets();

    // The default art theme goes back before any sheet is released: it
    // re-uploads the effect, HUD, tile and rank sheets from their kept
    // pixels and points the sprite tables at their own records again.
    theme_Set(0);
    frames_Free();
    fx_Free();
    hud_Free();
    parallax_Free();
    tiles_Free();
    labels_Free();
    font_Free();
}
