// theme.h — the level art themes: levels 12 to 16 each switch some sprite
// types to alternative skins, up to seven sheets to their own variants and
// the HUD's and results' text colours. Theme 0 is the default look. The
// switch works in place: texture contents are overwritten and table
// pointers copied; nothing is created or deleted.
#pragma once
#include <cstdint>

#include <GL/glew.h>

#include "graphics/image.h"

enum { THEME_SHEETS = 7 };   // effects, HUD details, HUD frame, tile image, tile outline, particles, rank letters

// Run state.
extern int32_t levelTheme;   // the theme in force; only theme_Set reads and writes it
// Rows: 0 HUD text, 1 popup and enemy numbers (its alpha is also their base
// alpha), 2 numbers while the meter is full and doubled multipliers, 3 the
// replay caption.
extern float themeColours[4][4];
// 0 the results' lines and stamps, 1 their total.
extern float themeResultColours[2][4];

// Switches to a theme (0, or 12..16; the rest only restore the sprite
// tables). Needs the sheets' loaders and frames_Load to have run; sheets not
// loaded (texture 0) are left alone, so headless runs still get the skins.
void theme_Set(int32_t theme);
// Points the frames of object type dst (0..26) at those of skin type src
// (27..81), action by action, where the skin has them.
void theme_ReskinSprites(int32_t src, int32_t dst);
// Replaces a texture's contents with a picture file of the same size; a file
// that does not load or differs in size leaves the texture as it was.
void tex_ReloadFromFile(const char *path, GLuint texture);

// Test seam: while set, every sheet write is reported here instead of going
// to GL. path is the variant file, or null when the kept picture is restored.
struct ThemeUpload {
    GLuint texture;
    const char *path;
    const LoadedImage *kept;
};
extern void (*themeUploadRecorder)(const ThemeUpload *upload);
