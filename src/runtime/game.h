// game.h — the program's spine: the game state, start-up, the frame loop
// with its pacing, and shutdown.
#pragma once
#include <cstdint>

enum GameState {
    GAME_STATE_QUIT      = 0,
    GAME_STATE_FRONT_END = 1,
    GAME_STATE_LEVEL     = 2,
    GAME_STATE_REPLAY    = 3,
};

enum { FRAME_TIMES_COUNT = 256 };

extern int32_t gameState;     // selects the pass list of each frame (run state)
extern const int32_t quitState;  // what every fatal path copies into gameState; always GAME_STATE_QUIT
extern int32_t tutorialMode;  // a tutorial level is being played

// Pacing state (run state).
extern int32_t frameCarry;                       // remainder of the frame budget, sixths of a ms
extern int32_t frameTimes[FRAME_TIMES_COUNT];    // measured length of the last frames, ms, ring order
extern uint8_t frameTimeIndex;                   // next slot of frameTimes

int  game_Main();       // game_Init, frames until quit, game_Shutdown; 1 when a fatal line was logged, else 0
void game_Init();       // start-up in its fixed order
void game_RegisterKinds(); // every kind's think and update into the world passes, with the heroine's and gibs' hooks (start-up)
void game_Frame();      // one iteration of the loop: extra step, main step, pacing
void game_Shutdown();   // releases what start-up made, in its fixed order
void game_Pace(uint32_t frameStart);   // the end-of-frame pacing (exposed for tests)
void game_LevelStep();  // one logic step of a level or replay: input, then the world passes (exposed for tests)
void game_TutorialStep();  // the same for a tutorial level, the lesson inside the passes (exposed for tests)
