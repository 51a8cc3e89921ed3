// sysclock.cpp — SDL-backed clock, sleep and swap.
#include "runtime/sysclock.h"

#include <SDL.h>

#include "graphics/video.h"

// Routes ticks, sleep and buffer swap through one replaceable table of function pointers, so the
// sys_ calls follow whichever hooks are installed; the SDL swap does nothing without a window.
static uint32_t sdl_GetTicks() { return SDL_GetTicks(); }
static void sdl_Delay(uint32_t ms) { SDL_Delay(ms); }
static void sdl_Swap()
{
    if (sdlWindow) SDL_GL_SwapWindow(sdlWindow);
}

SysClockHooks sysClock = { sdl_GetTicks, sdl_Delay, sdl_Swap };

uint32_t sys_GetTicks() { return sysClock.getTicks(); }
void sys_Delay(uint32_t ms) { sysClock.delay(ms); }
void sys_SwapWindow() { sysClock.swapWindow(); }
void sys_UseSdlClock() { sysClock = { sdl_GetTicks, sdl_Delay, sdl_Swap }; }
