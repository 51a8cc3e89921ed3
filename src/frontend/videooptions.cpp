// videooptions.cpp — placeholder until the video options screen lands.
#include "frontend/videooptions.h"

// Run state.
int32_t modeIndex = 0;
int32_t modeIndexApplied = 0;
