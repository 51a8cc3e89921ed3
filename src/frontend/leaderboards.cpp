// leaderboards.cpp — placeholder until the leaderboards screen lands.
#include "frontend/leaderboards.h"

char replayCaption[REPLAY_CAPTION_SIZE] = "";
