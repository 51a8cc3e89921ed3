// tutorial_test.cpp — the lessons: their demonstrations, their judgement of
// a try, their end and what it opens.
#include <gtest/gtest.h>


#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "gameplay/tutorial.h"
#include "gameplay/world.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "support/determinism.h"
#include "support/level_world.h"

namespace {

class TutorialTest : public GeneratedWorldTest {
protected:
    void TearDown() override
    {
        det_ReleaseKeys();
        tutorialMode = 0;
        tutLesson = 0;
        tut_Reset();
        GeneratedWorldTest::TearDown();
    }
    void StartLesson(int32_t lesson)
    {
        tutorialMode = 1;
        tutLesson = lesson;
        gameState = GAME_STATE_LEVEL;
        levelAction = LEVEL_ACTION_NONE;
        level_Start(lesson, 0);
    }
};

} // namespace

TEST_F(TutorialTest, EveryDemonstrationHandsOverToThePlayer)
{
    for (int32_t lesson = 0; lesson < TUT_LESSON_COUNT; lesson++) {
        SCOPED_TRACE(lesson);
        StartLesson(lesson);
        ASSERT_NE(girl, nullptr);
        int32_t step = 0;
        for (; step < 4000 && tutPhase != TUT_PHASE_HANDOVER && gameState == GAME_STATE_LEVEL; step++) {
            ScriptStep k{};
            k.confirm = (int8_t)((step / 2) & 1);
            det_LessonStep(k);
        }
        EXPECT_EQ(tutPhase, TUT_PHASE_HANDOVER) << "after " << step << " steps";
    }
}
