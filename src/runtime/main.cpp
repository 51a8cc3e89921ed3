// main.cpp — the program's entry through SDL's main wrapper. No options.
#include <SDL.h>

#include "runtime/game.h"

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    return game_Main();
}
