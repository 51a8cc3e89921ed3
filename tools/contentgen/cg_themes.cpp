// cg_themes.cpp — the guest levels' own sheets: each variant is the default
// sheet that the other groups wrote, recoloured through the theme's palette
// by brightness, so every variant keeps its default's size and layout.
// Blood-red pixels keep their colour in every theme.
#include <cstdio>
#include <cstdlib>

#include <lodepng.h>

#include "cg_image.h"
#include "contentgen.h"

namespace {

enum { STOPS = 4 };

// A theme's palette from dark to light; invert maps dark art to the light
// end (the paper-white theme).
struct ThemeLook {
    int theme;
    uint32_t stops[STOPS];
    bool invert;
    const char *sheets[7];
};

const ThemeLook looks[] = {
    // 12: frost, pale ice on night blue
    { 12, { 0x0b1830, 0x3f6f9f, 0xbfe3f5, 0xffffff }, false,
      { "effect_sheet", "hudDetails", "hudFrame", "tileset-image", "tileset-outline", "particle_sheet", "ranks" } },
    // 13: neon, cyan and magenta out of violet black
    { 13, { 0x0a0514, 0x3a1060, 0xb02fb0, 0x4eb8f5 }, false,
      { "effect_sheet", "hudDetails", "hudFrame", "tileset-image", "tileset-outline", "particle_sheet", "ranks" } },
    // 14: paper, black ink on white
    { 14, { 0x15110f, 0x5a544c, 0xc8c0b0, 0xf4efe2 }, true,
      { "effect_sheet", "hudDetails", "hudFrame", "tileset-image", "tileset-outline", "particle_sheet", "ranks" } },
    // 15: moss, only the HUD details
    { 15, { 0x101a10, 0x2f4a26, 0x7a9a52, 0xd8e8b0 }, false, { "hudDetails" } },
    // 16: embers, the HUD details and both tile sheets
    { 16, { 0x1a0805, 0x7a2a12, 0xe08a3a, 0xffe0a0 }, false, { "hudDetails", "tileset-image", "tileset-outline" } },
};

float maxOf(float a, float b) { return a > b ? a : b; }

void recolour(uint8_t *px, size_t count, const ThemeLook &look)
{
    CgColor stops[STOPS];
    for (int i = 0; i < STOPS; i++) stops[i] = cg_Rgb(look.stops[i], 1.0f);
    for (size_t i = 0; i < count; i++) {
        uint8_t *p = px + 4 * i;
        float r = (float)p[0] / 255.0f, g = (float)p[1] / 255.0f, b = (float)p[2] / 255.0f;
        if (r - maxOf(g, b) > 0.25f) continue;   // blood stays red
        float l = 0.299f * r + 0.587f * g + 0.114f * b;
        CgColor c = cg_Ramp(stops, STOPS, look.invert ? 1.0f - l : l);
        p[0] = (uint8_t)(cg_Clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[1] = (uint8_t)(cg_Clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[2] = (uint8_t)(cg_Clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

bool writeVariant(const char *stem, const ThemeLook &look)
{
    char from[128], to[128];
    snprintf(from, sizeof from, "Content/LevelSpecific/%s0.png", stem);
    snprintf(to, sizeof to, "Content/LevelSpecific/%s%d.png", stem, look.theme);
    unsigned char *px = nullptr;
    unsigned w = 0, h = 0;
    unsigned err = lodepng_decode32_file(&px, &w, &h, cg_Path(from));
    if (err) {
        fprintf(stderr, "contentgen: cannot read %s: %s\n", from, lodepng_error_text(err));
        return false;
    }
    recolour(px, (size_t)w * h, look);
    unsigned char *png = nullptr;
    size_t size = 0;
    err = lodepng_encode32(&png, &size, px, w, h);
    free(px);
    if (err) {
        fprintf(stderr, "contentgen: PNG encoding of %s failed: %s\n", to, lodepng_error_text(err));
        return false;
    }
    bool ok = cg_WriteFile(to, png, size);
    free(png);
    return ok;
}

} // namespace

bool cg_Themes()
{
    for (const ThemeLook &look : looks) {
        for (const char *stem : look.sheets) {
            if (stem && !writeVariant(stem, look)) return false;
        }
    }
    return true;
}
