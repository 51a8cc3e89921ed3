// input.cpp — placeholder until the input module lands: only the quit event.
#include "runtime/input.h"

#include <SDL.h>

#include "runtime/game.h"

void (*padPoll)() = nullptr;
void (*rumbleUpdate)() = nullptr;

void input_Init() {}
void input_PollEvents()
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT) gameState = GAME_STATE_QUIT;
}
void input_Update() {}
bool input_HapticOpen() { return false; }
void input_Shutdown() {}
