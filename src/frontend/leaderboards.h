// leaderboards.h — placeholder until the leaderboards screen lands: the
// caption of the replay being watched, which the heads-up display shows.
#pragma once

enum { REPLAY_CAPTION_SIZE = 256 };

extern char replayCaption[REPLAY_CAPTION_SIZE];   // run state; "" until a leaderboard replay starts
