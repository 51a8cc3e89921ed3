// frames.h — sprite frames: per sprite type and action the list of frames
// with their collision boxes, durations, anchors and sheet rectangles, and
// the drawing of entities from them.
#pragma once
#include <cstdint>

enum {
    FR_MAX_TYPES = 82,     // sprite types; 0..26 are the object kinds, the rest skins
    AN_ACTION_MAX = 73,    // actions per type
};

// World units relative to the truncated position, y down.
struct FrameBox {
    int32_t present;
    int32_t x1, x2;                 // edges while facing 0 (left)
    int32_t x1Mirrored, x2Mirrored; // edges while facing 1 (right)
    int32_t y1, y2;
};

struct SpriteFrame {
    FrameBox bodyBox, attackBox, platformBox;
    int32_t duration;               // ticks the frame lasts
    int32_t anchorX, anchorY;       // draw offset in art pixels
    int32_t srcX, srcY, srcW, srcH; // rectangle in the sheet, pixels
};

// Run state, filled once at start-up (a theme may swap entries in).
extern int32_t      frameCounts[FR_MAX_TYPES * AN_ACTION_MAX];  // frames per (type, action)
extern SpriteFrame *frameTable[FR_MAX_TYPES * AN_ACTION_MAX];   // their records, null when none

// The frame of an entity's (type, action, frame), or null when out of range.
const SpriteFrame *frames_Get(int type, int action, int frame);
