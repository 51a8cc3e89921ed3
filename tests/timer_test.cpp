// timer_test.cpp — the count-down: its firing rhythm, the ticks, slow
// motion, turning off, and the targets it signals.
#include <gtest/gtest.h>

#include "gameplay/relay.h"
#include "gameplay/timer.h"
#include "gameplay/world.h"
#include "services/audio.h"
#include "support/device_world.h"

namespace {

// Steps a count-down entity by hand through timer_Update and reads its counter, its moveY, the
// sounds and its target's moveY. The Timer helper places one that is running (moveY 0) with a full
// count and a single target. In the first test a param of 3 counts 3, 2, 1, 0, -1, sounds on
// reaching -1 at step 4, then fires and reloads at step 5, which makes the period param + 2.
class TimerTest : public ::testing::Test {
protected:
    DeviceWorld w;
    void SetUp() override { w.Begin(); }
    void TearDown() override { w.End(); }

    Entity *Timer(int param, Entity *target)
    {
        Entity *t = w.Add(OBJ_TIMER, 100.0f, 100.0f);
        t->param = param;
        t->counter = param;
        t->moveY = 0;
        w.Targets(t, { target->id });
        return t;
    }
};

TEST_F(TimerTest, RunningTimerFiresEveryParamPlusTwoSteps)
{
    Entity *door = w.Add(OBJ_DOOR_V, 300.0f, 100.0f);
    Entity *t = Timer(3, door);
    std::vector<int> flips, timerOn;
    for (int step = 1; step <= 15; step++) {
        // Each firing toggles the door, so a change of moveY marks the step whichever way the door
        // went.
        int before = door->moveY;
        w.ClearSounds();
        timer_Update(t);
        if (door->moveY != before) flips.push_back(step);
        if (w.TakeSound(SND_TIMERON)) timerOn.push_back(step);
    }
    EXPECT_EQ(timerOn, (std::vector<int>{ 4, 9, 14 }));
    EXPECT_EQ(flips, (std::vector<int>{ 5, 10, 15 }));
}

TEST_F(TimerTest, TickValues)
{
    // The gaps between ticks shrink from 32 counts (255, 223, 191, 159) through 28, 26 and 23 down
    // to 2 (7, 5), so 127, one more gap of 32, stays silent.
    struct Case {
        int count;
        bool tick;
    } cases[] = {
        { 255, true }, { 223, true }, { 191, true }, { 159, true }, { 158, false }, { 156, false },
        { 127, false }, { 131, true }, { 105, true }, { 82, true }, { 62, true }, { 45, true },
        { 31, true }, { 20, true }, { 12, true }, { 7, true }, { 5, true }, { 6, false }, { 0, false },
    };
    for (const Case &c : cases) EXPECT_EQ(timer_IsTick(c.count), c.tick) << c.count;
}

TEST_F(TimerTest, SlowMotionCountsOnceEveryFourStepsAndRepeatsTheTick)
{
    Entity *door = w.Add(OBJ_DOOR_V, 300.0f, 100.0f);
    Entity *t = Timer(40, door);
    timeScale = 0.25f;
    std::vector<int> ticks, counts;
    for (int step = 1; step <= 40; step++) {
        w.ClearSounds();
        timer_Update(t);
        counts.push_back(t->counter);
        if (w.TakeSound(SND_TIMERTICK1)) ticks.push_back(step);
    }
    // At quarter speed four steps make one count: step 3 still shows 40, step 4 shows 39.
    EXPECT_EQ(counts[3], 39);
    EXPECT_EQ(counts[2], 40);
    EXPECT_EQ(t->counter, 30);
    // Count 31 is held from step 36 to step 39.
    EXPECT_EQ(ticks, (std::vector<int>{ 36, 37, 38, 39 }));
}

TEST_F(TimerTest, OffTimerKeepsItsCountAndSwitchesCannotStopIt)
{
    Entity *door = w.Add(OBJ_DOOR_V, 300.0f, 100.0f);
    Entity *t = Timer(20, door);
    timeScale = 0.5f;
    for (int i = 0; i < 5; i++) timer_Update(t);
    ASSERT_EQ(t->counter, 18);
    // Five half steps make two whole counts, 20 to 18, and the half left over waits in frameTime.
    ASSERT_EQ(t->frameTime, 0.5f);
    signal_Send(t->id, SIGNAL_FROM_SWITCH);   // only a start: it keeps running
    EXPECT_EQ(t->moveY, 0);
    signal_Send(t->id, SIGNAL_FROM_RELAY);
    EXPECT_EQ(t->moveY, 1);
    for (int i = 0; i < 10; i++) timer_Update(t);
    EXPECT_EQ(t->counter, 18);
    EXPECT_EQ(t->frameTime, 0.5f);
}

TEST_F(TimerTest, FiringSignalsTheFirstTwoValidTargetsAsATimerDoes)
{
    Entity *timerTarget = w.Add(OBJ_TIMER, 300.0f, 100.0f);
    timerTarget->moveY = 0;   // running: a timer's signal turns it off
    Entity *third = w.Add(OBJ_DOOR_V, 300.0f, 100.0f);
    Entity *t = w.Add(OBJ_TIMER, 100.0f, 100.0f);
    // Id 5000 stands for no valid target yet uses up one of the two places, so the door in third
    // place gets no signal.
    w.Targets(t, { 5000, timerTarget->id, third->id });
    t->counter = -1;
    t->param = 9;
    timer_Update(t);
    EXPECT_EQ(timerTarget->moveY, 1);
    EXPECT_EQ(third->moveY, 0);
    EXPECT_EQ(t->counter, 9);
}

} // namespace
