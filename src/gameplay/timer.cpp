// timer.cpp — the timers.
#include "gameplay/timer.h"

#include "gameplay/relay.h"
#include "gameplay/world.h"
#include "services/audio.h"

// The ticks come faster as the count nears its end.
bool timer_IsTick(int32_t count)
{
    if (count > 155) return (count & 31) == 31;
    static const int32_t lateTicks[] = { 131, 105, 82, 62, 45, 31, 20, 12, 7, 5 };
    for (int32_t v : lateTicks) {
        if (count == v) return true;
    }
    return false;
}

void timer_Update(Entity *t)
{
    if (t->moveY == 1) return;   // off: the count waits where it stopped
    if (t->counter < 0) {
        // The step after it ran out: reload, then signal (a timer among its
        // own targets turns itself off here).
        t->counter = t->param;
        signal_FirstTwo(t, SIGNAL_FROM_TIMER);
        return;
    }
    // At most one count per step, so slow motion slows the count.
    t->frameTime += timeScale;
    if (t->frameTime >= 1.0f) {
        t->frameTime -= 1.0f;
        t->counter -= 1;
    }
    if (t->counter < 0) sfx_Request(t, SND_TIMERON);
    else if (timer_IsTick(t->counter)) sfx_Request(t, SND_TIMERTICK1);
}

void timer_Register() { world_SetUpdate(OBJ_TIMER, timer_Update); }
