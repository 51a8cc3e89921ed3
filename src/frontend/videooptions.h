// videooptions.h — placeholder until the video options screen lands: the
// window-mode entries that the options screen points it at.
#pragma once
#include <cstdint>

// Run state.
extern int32_t modeIndex;          // the entry the size row shows
extern int32_t modeIndexApplied;   // the entry of the size in use
