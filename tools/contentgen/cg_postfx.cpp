// cg_postfx.cpp — what the post-processing needs: the sources of its two
// programs (GLSL 1.20, so software rasterisers and old drivers run them),
// the overlay that PROGRAM2 cross-fades over the screen, and the flame
// sheet wrapped round the heroine while her blood meter is full.
#include <cstdio>
#include <string>

#include "cg_image.h"
#include "contentgen.h"

namespace {

// Both vertex shaders pass the texture coordinate on and give the fragment
// its place on the screen, 0..1 from the bottom-left corner.
const char *const kVertex1 = R"GLSL(#version 120
// PROGRAM1: the scene picture and where on the screen a fragment lies.
varying vec2 Pos;
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
    Pos = (gl_Position.xy + vec2(1.0)) * 0.5;
}
)GLSL";

// PROGRAM2 also turns the overlay through four mirrorings, one every 60
// ticks, cross-fading each into the next.
const char *const kVertex2 = R"GLSL(#version 120
uniform float index;
varying vec2 Pos1;
varying vec2 Pos2;
varying float Blend;
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
    vec2 p = (gl_Position.xy + vec2(1.0)) * 0.5;
    vec2 flipV = vec2(p.x, 1.0 - p.y);
    vec2 flipBoth = vec2(1.0 - p.x, 1.0 - p.y);
    vec2 flipH = vec2(1.0 - p.x, p.y);
    if (index < 0.25) {
        Blend = 4.0 * index;
        Pos1 = p;
        Pos2 = flipV;
    } else if (index < 0.5) {
        Blend = 4.0 * (index - 0.25);
        Pos1 = flipV;
        Pos2 = flipBoth;
    } else if (index < 0.75) {
        Blend = 4.0 * (index - 0.5);
        Pos1 = flipBoth;
        Pos2 = flipH;
    } else {
        Blend = 4.0 * (index - 0.75);
        Pos1 = flipH;
        Pos2 = p;
    }
}
)GLSL";

// The effects both programs share: each bends the texture coordinate and
// adds to the brightening or reddening, in a fixed order.
const char *const kEffects = R"GLSL(
uniform sampler2D RenderTexture;
uniform sampler2D FlameTexture;
uniform float scaleX;
uniform float scaleY;
uniform float ripple_timer;
uniform float ripple_size;
uniform float ripple_x;
uniform float ripple_y;
uniform float swirl_timer;
uniform float swirl_x;
uniform float swirl_y;
uniform float ring_timer;
uniform float ring_x;
uniform float ring_y;
uniform float explosion_timer;
uniform float explosion_x;
uniform float explosion_y;
uniform float teleport_timer;
uniform float teleport_x;
uniform float teleport_y;
uniform float flame_timer;
uniform float flame_intensity;
uniform float flame_x;
uniform float flame_y;
uniform float flame_frame_x;
uniform float flame_frame_y;
uniform float OverlayTimer;

vec2 bend(vec2 t, inout float redden, inout float brighten)
{
    // A wave running outward along the ground from the heroine.
    if (ripple_timer < 1.0) {
        float tx = abs(t.x - ripple_x);
        float ty = abs(t.y - ripple_y);
        float d = (tx - ripple_timer * ripple_size) * 10.0;
        if (tx < ripple_size && ty < 0.06 && d >= 0.0 && d <= 1.0) {
            float r = ripple_size - tx;
            t.y += d * d * (d - 1.0) * (d - 1.0) * r * r * (0.06 - ty) * 100.0 * ripple_size;
        }
    }
    // A bright ring closing in on a taken page.
    if (swirl_timer < 1.0) {
        float tx = (t.x - swirl_x) * scaleX;
        float ty = (t.y - swirl_y) * scaleY;
        float d = tx * tx + ty * ty;
        if (d < 0.01 && d > 0.0) {
            float l = sqrt(d);
            float e = 1.0 - 100.0 * d;
            if (e > swirl_timer - 0.1 && e < swirl_timer + 0.1) {
                float k = (e - (swirl_timer - 0.1)) * 5.0;
                brighten += k;
                float s = 0.1 / l * k * 0.1;
                t.x -= tx * s;
                t.y -= ty * s;
            }
        }
    }
    // The save spot's ring.
    if (ring_timer < 1.0) {
        float tx = (t.x - ring_x) * scaleX;
        float ty = (t.y - ring_y) * scaleY;
        float d = tx * tx + ty * ty;
        if (d < 0.09) {
            float r = ring_timer > 0.5 ? 1.0 - ring_timer : ring_timer;
            float e = 25.0 * d;
            if (e > 0.8 * r && e < 1.2 * r) {
                float k = (e - 0.8 * r) * 2.5;
                redden += k;
                t.x -= tx * k * r;
                t.y -= ty * k * r;
            }
        }
    }
    // A blast front pushing outward.
    if (explosion_timer < 1.0) {
        float tx = (t.x - explosion_x) * scaleX;
        float ty = (t.y - explosion_y) * scaleY;
        float d = tx * tx + ty * ty;
        if (d < 0.09 && d > 0.8 * explosion_timer && d < 1.2 * explosion_timer) {
            float k = (d - 0.8 * explosion_timer) * 5.0;
            brighten += k;
            t.x += tx * k * (1.0 - explosion_timer);
            t.y += ty * k * (1.0 - explosion_timer);
        }
    }
    // A pinch where the ghost steps through.
    if (teleport_timer > 0.0) {
        float tx = (t.x - teleport_x) * scaleX;
        float ty = (t.y - teleport_y) * scaleY;
        float r = 30.0 * sqrt(tx * tx + ty * ty);
        float d = r * r;
        if (d > 0.0) {
            tx /= d;
            ty /= d;
            if (d <= 1.0) {
                float k = (1.0 - d) * teleport_timer;
                t.x += tx * k;
                t.y += ty * k;
            }
        }
    }
    // The current cell of the flame sheet wrapped round the heroine.
    if (flame_timer > 0.0) {
        float tx = (t.x - flame_x) * scaleX;
        float ty = (t.y - flame_y) * scaleY;
        float d = sqrt(tx * tx + ty * ty);
        float top = 0.087 * flame_timer;
        float bottom = 0.026 * flame_timer;
        if (d > bottom && d < top) {
            float a = ((atan(ty, tx) + 3.14159265) * 0.125) / 6.28318531;
            float e = (d - bottom) / (top - bottom) * 0.125;
            float f = texture2D(FlameTexture, vec2(flame_frame_x + a, flame_frame_y - e)).r * 0.1;
            t.x += tx * f * flame_timer;
            t.y += ty * f * flame_timer;
            redden += f * flame_intensity;
        }
    }
    return t;
}

vec4 finish(vec3 c, float redden)
{
    float k = redden - 1.0;
    return vec4(c.r + k * 0.43137254901960784, c.g + k * 0.32549019607843137, c.b + k, 1.0);
}
)GLSL";

const char *const kFragment1 = R"GLSL(
varying vec2 Pos;
void main()
{
    float redden = 1.0;
    float brighten = 1.0;
    vec2 t = bend(gl_TexCoord[0].st, redden, brighten);
    vec4 c = texture2D(RenderTexture, t);
    // Hurt and dying redden the picture; the tutorial's hold warms it.
    if (OverlayTimer > 0.0) {
        if (OverlayTimer <= 2.0) c.r += 0.2;
        else c.rgb *= vec3(1.133333, 1.072549, 0.794117);
    }
    if (OverlayTimer <= 1.0) c.rgb *= (0.3 + 0.35 * OverlayTimer) + (0.7 - 0.35 * OverlayTimer) * brighten;
    else if (OverlayTimer <= 2.0) c.rgb *= (0.65 + 0.1 * OverlayTimer) + (0.35 - 0.1 * OverlayTimer) * brighten;
    else c.rgb *= brighten;
    gl_FragColor = finish(c.rgb, redden);
}
)GLSL";

// The overlay blend works on each channel separately: step picks the light formula where base is
// at least 0.5 and the dark one below it. With an overlay value of 0.6, a base of 0.8 becomes 1 -
// 0.4 * 0.4 = 0.84 and a base of 0.3 becomes 0.36. Up to OverlayTimer 2.0 the result is mixed with
// the plain picture, and only that plain share is brightened; at timer 0 the mix is 0.3 blended to
// 0.7 plain. Past 2.0 the blended colour stands alone and takes the full brightening.
const char *const kFragment2 = R"GLSL(
uniform sampler2D OverlayTexture;
varying vec2 Pos1;
varying vec2 Pos2;
varying float Blend;
void main()
{
    float redden = 1.0;
    float brighten = 1.0;
    vec2 t = bend(gl_TexCoord[0].st, redden, brighten);
    vec3 base = texture2D(RenderTexture, t).rgb;
    vec3 o = texture2D(OverlayTexture, Pos1).rgb * (1.0 - Blend) + texture2D(OverlayTexture, Pos2).rgb * Blend;
    // The overlay's tint tells the heroine's health.
    if (OverlayTimer <= 1.0) {
        o.r += OverlayTimer * (1.0 - o.r);
    } else if (OverlayTimer <= 2.0) {
        float e = 2.0 - OverlayTimer;
        o.r += e * (1.0 - o.r);
        o.g *= e;
        o.b = o.g;
    } else {
        o.r = 1.0;
        o.g += (1.0 - o.g) * 0.662745;
        o.b += (1.0 - o.b) * 0.239215;
    }
    vec3 light = vec3(1.0) - (vec3(1.0) - 2.0 * (base - vec3(0.5))) * (vec3(1.0) - o);
    vec3 dark = 2.0 * base * o;
    vec3 c = mix(dark, light, step(0.5, base));
    base *= brighten;
    if (OverlayTimer <= 1.0) c = c * (0.3 + 0.35 * OverlayTimer) + base * (0.7 - 0.35 * OverlayTimer);
    else if (OverlayTimer <= 2.0) c = c * (0.65 + 0.1 * OverlayTimer) + base * (0.35 - 0.1 * OverlayTimer);
    else c = c * brighten;
    gl_FragColor = finish(c, redden);
}
)GLSL";

// Mid grey leaves the picture as it is under the overlay blend: the
// filter is a warm paper grey, darker towards the corners, mottled.
bool cg_Filter()
{
    // PROGRAM2 samples this picture by screen position from 0 to 1, so its size need not match the
    // screen.
    const int w = 640, h = 360;
    CgCanvas c{};
    if (!cg_CanvasInit(&c, w, h)) return false;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // u and v run from -0.5 to 0.5 with zero at the centre of the picture; the half pixel
            // makes both sides symmetrical. The weights in r2 darken the top and bottom sooner
            // than the sides: r2 reaches about 0.55 at the middle of the top edge, 0.35 at the
            // middle of a side and 0.9 in a corner, against the vignette's limits of 0.12 and
            // 0.75.
            float u = ((float)x + 0.5f) / (float)w - 0.5f, v = ((float)y + 0.5f) / (float)h - 0.5f;
            float r2 = u * u * 1.4f + v * v * 2.2f;
            float vignette = cg_Smooth(0.12f, 0.75f, r2);
            // Two noise layers with different seeds and scales: broad mottling about 48 pixels
            // across and fine flecks about 6 across. Subtracting 0.5 lets them lighten as well as
            // darken, so the average grey stays where g puts it.
            float n = cg_Fbm((float)x / 48.0f, (float)y / 48.0f, 4, 0xf117u) - 0.5f;
            float fleck = cg_Fbm((float)x / 6.0f, (float)y / 6.0f, 2, 0xf118u) - 0.5f;
            // The level stays close to 0.5, the neutral value of the overlay blend: 0.52 in the
            // middle and 0.32 where the vignette is full, before noise. Moving the base far from
            // 0.5 would brighten or darken the whole game picture.
            float g = 0.52f - 0.2f * vignette + 0.06f * n + 0.03f * fleck;
            float *px = cg_Pixel(&c, x, y);
            // The warmth comes from small offsets around g: a grey of 0.52 becomes 0.545 red, 0.52
            // green and 0.48 blue. Each channel is clamped because the offset is added after g has
            // been worked out.
            px[0] = cg_Clamp(g + 0.025f, 0.0f, 1.0f);
            px[1] = cg_Clamp(g, 0.0f, 1.0f);
            px[2] = cg_Clamp(g - 0.04f, 0.0f, 1.0f);
            px[3] = 1.0f;
        }
    }
    // The canvas is freed whether or not the save worked, so the result is kept in ok first.
    bool ok = cg_SaveJpeg("Content/fx_filter.jpg", &c, 90);
    cg_CanvasFree(&c);
    return ok;
}

// 8 x 8 cells of 64 pixels, one per tick of a 60-tick cycle (the last four
// repeat the first). Across a cell runs the angle round the ring, so each
// cell wraps left to right; upward runs the distance from the heroine,
// flames licking up from the inner edge. Only the red channel is read.
bool cg_FlameSheet()
{
    // The sheet is 512 pixels square. One cell is an eighth of it each way, which is the 0.125
    // that the flame step in kEffects scales its angle and distance by; a change to the cell count
    // must be made there as well.
    const int cell = 64, cells = 8;
    CgCanvas c{};
    if (!cg_CanvasInit(&c, cell * cells, cell * cells)) return false;
    for (int i = 0; i < cells * cells; i++) {
        // Cells 60 to 63 get t = 0 to 3, so the whole grid is filled although the cycle has 60
        // steps.
        int t = i % 60;
        int cx = (i % cells) * cell, cy = (i / cells) * cell;
        // Step 15 shifts the noise by 2 units and step 60 would shift it by 8, one full period, so
        // the last step of the cycle leads into the first without a jump.
        float scroll = (float)t / 60.0f * 8.0f;   // the noise repeats every 8 units upward
        for (int y = 0; y < cell; y++) {
            // Rows count downward but flames rise, so the bottom row has an up of about 0.008 and
            // the top row about 0.992. The shader subtracts its distance from flame_frame_y to
            // walk up the cell in the same sense.
            float up = 1.0f - ((float)y + 0.5f) / (float)cell;   // 0 at the inner edge
            for (int x = 0; x < cell; x++) {
                // Across 64 pixels the first coordinate runs from 0 to 8, exactly one period of
                // the tiled noise, which is what makes the left and right edges of a cell meet.
                // Changing the divisor without the period would show a seam on the ring.
                float n = cg_FbmTiled((float)x / 8.0f, (float)y / 8.0f + scroll, 8, 8, 3, 0xf1a3u);
                // Height lowers the value and noise raises or lowers it. With noise at 0.5 the
                // flame is full at the inner edge and gone at an up of 0.8; with noise at 1 the
                // value at the very top is still -0.25 + 0.7 = 0.45, which makes the tongues.
                float f = cg_Clamp((1.0f - up * 1.25f) + (n - 0.5f) * 1.4f, 0.0f, 1.0f);
                // A smoothstep curve: 0, 0.5 and 1 stay as they are, while 0.25 drops to about
                // 0.16, giving the tongues firmer edges.
                f = f * f * (3.0f - 2.0f * f);
                float *px = cg_Pixel(&c, cx + x, cy + y);
                px[0] = f;
                px[1] = f * f * 0.65f;
                px[2] = f * f * f * f * 0.25f;
                px[3] = 1.0f;
            }
        }
    }
    // PNG is lossless, so no compression marks spread from one cell into the next or into the
    // values that bend the picture.
    bool ok = cg_SavePng("Content/tm_flame.png", &c);
    cg_CanvasFree(&c);
    return ok;
}

} // namespace

// Writes the four shader files first, then the two pictures, and stops at the first failure with
// false. Files written before the failure stay on disk. The Content folders are named relative to
// the working directory.
bool cg_PostFx()
{
    // Held as a std::string so that it can be joined with the literals below. GLSL wants the
    // version line ahead of any other statement, and the fragment bodies use names declared in the
    // shared effects, so the order is version, effects, body.
    std::string effects = kEffects;
    bool ok = cg_WriteText("Content/Shaders/program1.vert", kVertex1) &&
              cg_WriteText("Content/Shaders/program2.vert", kVertex2) &&
              cg_WriteText("Content/Shaders/program1.frag", ("#version 120\n" + effects + kFragment1).c_str()) &&
              cg_WriteText("Content/Shaders/program2.frag", ("#version 120\n" + effects + kFragment2).c_str());
    return ok && cg_Filter() && cg_FlameSheet();
}
