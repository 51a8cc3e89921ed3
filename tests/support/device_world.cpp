// device_world.cpp — see device_world.h.
#include "support/device_world.h"

#include <cstring>

#include "services/audio.h"

// The list is moved into lists_, which keeps the buffer alive because pathX only borrows it; a
// later call for the same entity leaves the earlier list in place.
void DeviceWorld::Targets(Entity *e, std::vector<int32_t> ids)
{
    lists_.push_back(std::move(ids));
    e->pathX = lists_.back().data();
    e->pathCount = (int32_t)lists_.back().size();
}

void DeviceWorld::Path(Entity *e, std::vector<int32_t> xs, std::vector<int32_t> ys)
{
    lists_.push_back(std::move(xs));
    e->pathX = lists_.back().data();
    lists_.push_back(std::move(ys));
    e->pathY = lists_.back().data();
    // The count comes from ys alone, so xs must hold at least as many entries.
    e->pathCount = (int32_t)lists_.back().size();
}

bool DeviceWorld::TakeSound(int index)
{
    // Reading consumes the request: a second call returns false until the sound is requested
    // again.
    bool was = sfxRequest[index] != 0;
    sfxRequest[index] = 0;
    return was;
}

void DeviceWorld::ClearSounds()
{
    memset(sfxRequest, 0, sizeof sfxRequest);
    memset(sfxEmitter, 0, sizeof sfxEmitter);
    memset(sawNearest, 0, sizeof sawNearest);
}
