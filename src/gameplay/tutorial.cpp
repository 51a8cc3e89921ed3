// tutorial.cpp — placeholder until the tutorial lessons land.
#include "gameplay/tutorial.h"

// Run state.
int32_t tutLesson = 0;
int32_t tutHold = 0;
