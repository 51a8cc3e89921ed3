// theme.h — placeholder until the level art themes land: the colour tables
// the heads-up display and the results screens draw their text in, at the
// default theme's values (theme 0).
#pragma once

// Run state. Rows: 0 HUD text, 1 popup and enemy numbers (its alpha is also
// their base alpha), 2 numbers while the meter is full and doubled
// multipliers, 3 the replay caption.
extern float themeColours[4][4];
// 0 the results' lines and stamps, 1 their total.
extern float themeResultColours[2][4];
