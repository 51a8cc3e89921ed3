/*
 * Swaps slots of the sprite frame table for arrays the test owns, and keeps the old values to put
 * back.
 */
#include "support/frame_override.h"

SpriteFrame *FrameOverrides::Set(int type, int action, int count, const SpriteFrame &proto)
{
    int slot = type * AN_ACTION_MAX + action;
    saved.push_back({ slot, frameTable[slot], frameCounts[slot] });
    SpriteFrame *f = count > 0 ? new SpriteFrame[(size_t)count] : nullptr;
    for (int k = 0; k < count; k++) f[k] = proto;
    if (f) own.push_back(f);
    frameTable[slot] = f;
    frameCounts[slot] = count;
    return f;
}

void FrameOverrides::Restore()
{
    // Newest first: a slot set twice must end with the values its first Set saved, not with an
    // override deleted below.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        frameTable[it->slot] = it->table;
        frameCounts[it->slot] = it->count;
    }
    saved.clear();
    for (SpriteFrame *f : own) delete[] f;
    own.clear();
}
