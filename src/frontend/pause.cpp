// pause.cpp — placeholder until the pause menu lands.
#include "frontend/pause.h"

#include "runtime/game.h"

int32_t pauseReturnState = GAME_STATE_LEVEL;
