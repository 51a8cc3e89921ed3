// pause.h — placeholder until the pause menu lands: the game state that the
// pause key saves and that resuming play restores.
#pragma once
#include <cstdint>

extern int32_t pauseReturnState;   // the GameState to resume (run state)
