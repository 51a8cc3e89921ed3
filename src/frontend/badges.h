// badges.h — the texts of the blood badges that the extras book shows, by
// badge number (the numbering is the level end's, results.h).
#pragma once
#include "frontend/progress.h"

extern const char *const badgeTitle[BADGE_COUNT][2];   // two lines; an empty second line: a one-line title
extern const char *const badgeDesc[BADGE_COUNT][3];    // three lines, some empty
