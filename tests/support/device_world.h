// device_world.h — a small world for the device tests: the combat world's
// map, frames and logs, plus target and waypoint lists that live as long as
// the test.
#pragma once
#include <deque>
#include <vector>

#include "support/combat_world.h"

class DeviceWorld : public CombatWorld {
public:
    // e's target (or waypoint x) list, pathCount its length.
    void Targets(Entity *e, std::vector<int32_t> ids);
    // e's waypoints, pathCount their number.
    void Path(Entity *e, std::vector<int32_t> xs, std::vector<int32_t> ys);
    // Sound requests of the step so far, then cleared.
    bool TakeSound(int index);
    void ClearSounds();

private:
    std::deque<std::vector<int32_t>> lists_;
};
