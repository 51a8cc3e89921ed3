// sysclock.h — the loop's only contact with time and the display: the tick
// clock, the sleep and the buffer swap. Tests swap in a fake clock here.
#pragma once
#include <cstdint>

struct SysClockHooks {
    uint32_t (*getTicks)();        // milliseconds since start
    void     (*delay)(uint32_t ms);
    void     (*swapWindow)();
};

extern SysClockHooks sysClock;     // the active hooks; defaults call SDL (run state)

uint32_t sys_GetTicks();
void     sys_Delay(uint32_t ms);
void     sys_SwapWindow();         // SDL_GL_SwapWindow on the game window, when there is one
void     sys_UseSdlClock();        // restore the SDL hooks
