// combat_world.h — a small world for the combat and attack tests: an empty
// map with a floor, frame slots of their own (restored afterwards), cleared
// attack tables and the recorded calls of sound, rumble, effects and score.
#pragma once
#include <vector>

#include "gameplay/entity.h"
#include "graphics/frames.h"
#include "support/frame_override.h"

// A box with the same edges for both facings, or mirrored ones.
FrameBox TestBox(int x1, int x2, int y1, int y2);
FrameBox TestBoxMirrored(int x1, int x2, int x1m, int x2m, int y1, int y2);

class CombatWorld {
public:
    static constexpr int MAP_W = 64;
    static constexpr int MAP_H = 32;
    static constexpr int FLOOR_ROW = 20;   // the floor's surface is y = 640

    void Begin();   // world, map, tables, logs and random cursor reset
    void End();     // restores the frames and the globals it changed

    // Frames of (type, action): count frames of the same boxes, each lasting duration.
    void SetFrames(int type, int action, int count, FrameBox body, FrameBox attack = {}, FrameBox third = {},
                   int duration = 1);
    void SetCell(int cx, int cy, int kind, int graphic = 0);
    // An entity built as the level start does, in action 1 with a floor touch.
    Entity *Add(int type, float x, float y, int action = 1);

private:
    FrameOverrides frames_;
    float savedTimeScale_ = 1.0f;
};
