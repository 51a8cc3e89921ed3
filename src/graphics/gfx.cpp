// gfx.cpp — the graphics shutdown.
#include "graphics/gfx.h"

#include "graphics/frames.h"
#include "graphics/tiles.h"
#include "graphics/video.h"

void gfx_FreeAll()
{
    // The window's own pictures: paper, flame and ring, only those made.
    video_Shutdown();
    // Shader programs and render targets join here, while SHADER_FLAG is
    // set, once the post-processing builds them.

    // The sprite frames go first of the loaders: releasing them puts the
    // default art theme back, which re-uploads the effect, HUD and tile
    // sheets from their kept pixels, so those must still be alive.
    frames_Free();
    // Then, as their modules arrive: effects, HUD, parallax.
    tiles_Free();
    // Then labels and fonts.
}
