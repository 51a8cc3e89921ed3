// frame_override.h — a test's own frames for (type, action) slots of the
// sprite frame table, with the slots put back as they were, newest first,
// when the overrides are restored (or go out of scope).
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/frames.h"

class FrameOverrides {
public:
    // count copies of proto for (type, action) until Restore; returns them,
    // so that a test can give single frames their own values. A count of 0
    // leaves the slot without frames.
    SpriteFrame *Set(int type, int action, int count, const SpriteFrame &proto = SpriteFrame{});
    void Restore();
    ~FrameOverrides() { Restore(); }

private:
    struct Saved {
        int slot;
        SpriteFrame *table;
        int32_t count;
    };
    std::vector<Saved> saved;
    std::vector<SpriteFrame *> own;
};
