// gfx.h — the graphics shutdown: every texture, display list, program and
// picture the graphics made, released once with the context still current.
#pragma once

void gfx_FreeAll();   // called once by game_Shutdown, before the window closes
