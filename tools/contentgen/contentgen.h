// contentgen.h — the demo content generator. Each cg_*.cpp writes one group
// of files under Content/; every run writes the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

// Output root (the directory that receives Content/). Set by main.
extern char cgRoot[1024];

// Makes the directories of a path relative to cgRoot and returns the full
// path in a static buffer (valid until the next call).
const char *cg_Path(const char *relative);
bool cg_WriteFile(const char *relative, const void *data, size_t size);   // false on failure (reported)
bool cg_WriteText(const char *relative, const char *text);

// The credits' three logos, painted into the global sheet by the screens group.
struct CgCanvas;
void cg_CreditLogos(CgCanvas *sheet);

// Groups, in the order main runs them. Each returns false on failure.
bool cg_WindowArt();     // icon, loading picture, paper, flame and ring textures
bool cg_Levels();        // map and object files of every level, and the two tile sheets
bool cg_Sprites();       // frames.png and frameData.bin: every object kind's animations
bool cg_Effects();       // the particle and effect sheets of the blood and hit effects
bool cg_Videos();        // the page turns and the cut scenes under Content/Videos/
bool cg_Fonts();         // the two bitmap fonts, rasterised with FreeType
bool cg_Screens();       // the front end's sheets, pages, help pages and intro cards
bool cg_Gallery();       // the gallery's nineteen artworks under Content/Gallery/
bool cg_Hud();           // the heads-up display's frame, details and blood badge sheets
bool cg_Labels();        // the label atlas and every level's label file
bool cg_Themes();        // the guest levels' variant sheets, recoloured from the defaults (after them)
bool cg_Parallax();      // the parallax atlas, every level's background picture and element tables
bool cg_PostFx();        // the post-processing programs' sources, the overlay filter and the flame sheet
bool cg_LevelEndPictures();   // each level's results card and the chapter-closing pictures
bool cg_Credits();       // the credits background and the novice end's picture
bool cg_Audio();         // every sound and music piece under Content/Audio/, and the two sound banks
bool cg_BenchLevel();    // the benchmark's stress level under Content/Bench/ (no game level reads it)
bool cg_TutorialArt();   // the lessons' atlas of captions, lesson pictures and icons

// Pieces painted into another group's sheets (cg_leaderboards.cpp): the
// leaderboards' page on the global sheet, and the rest of its pieces with a
// title per level (titles 1..16) on the level-select sheet.
struct CgCanvas;
bool cg_LeaderboardPage(CgCanvas *globalSheet);
bool cg_LeaderboardPieces(CgCanvas *selectSheet, const char *const titles[17]);
