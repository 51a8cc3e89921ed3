// The think and act passes and the animation steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/level.h"
#include "gameplay/world.h"
#include "graphics/frames.h"
#include "support/frame_override.h"
#include "support/entity_check.h"

namespace {

// Checks which kinds of entity each pass calls and in what order, and how frames and clocks move
// when an animation is stepped. The fixture gives a test an empty world with no think or update
// functions and no hooks, then puts the saved ones back, so a test sees just what it sets up.
// Order tests register the Record functions, which append to one shared log that has to be cleared
// between passes compared separately. Animation tests install small frame tables through SetFrames
// and compare the results with frames counted by hand.
std::vector<std::string> calls;
Entity *watchedPage;
Entity *watchedBubble;
// Clock values at the last note. They start at zero to match freshly added or zeroed entities, so
// the first note doesn't report a step that never happened.
float pageSeen, bubbleSeen, markerSeen;

// Pages, bubbles and the marker are stepped inline, so their turn shows as a
// change of their animation clock between two recorded calls.
void NoteInlineSteps()
{
    // A step shows only as a changed frameTime, so the watched frame must be long enough to
    // outlast it; a clock that ended its frame and came back to the old value would go unnoticed.
    // Changes found in one note are logged as page, marker, bubble, whatever order they happened
    // in.
    if (watchedPage && watchedPage->frameTime != pageSeen) calls.push_back("page");
    if (checkpointMarker.frameTime != markerSeen) calls.push_back("marker");
    if (watchedBubble && watchedBubble->frameTime != bubbleSeen) calls.push_back("bubble");
    // Stored after the comparisons, so the next note reports new steps and not this one again.
    if (watchedPage) pageSeen = watchedPage->frameTime;
    if (watchedBubble) bubbleSeen = watchedBubble->frameTime;
    markerSeen = checkpointMarker.frameTime;
}

void Record(const char *what, const Entity *e)
{
    // Runs before the push, so a page, marker or bubble stepped since the last recorded call is
    // logged ahead of the present one.
    NoteInlineSteps();
    // With an entity the entry carries its type number, so a think on type 1 reads "think1"; the
    // hooks pass null and log the bare word.
    calls.push_back(e ? std::string(what) + std::to_string(e->type) : std::string(what));
}

void RecordThink(Entity *e) { Record("think", e); }
void RecordUpdate(Entity *e) { Record("update", e); }
void RecordReadControls() { Record("controls", nullptr); }
void RecordGirlUpdate() { Record("girl", nullptr); }
void RecordLesson() { Record("lesson", nullptr); }
void RecordGibs() { Record("gibs", nullptr); }

struct WorldTest : ::testing::Test {
    FrameOverrides frames;
    // The functions registered before the test, one per kind, held here so TearDown can put them
    // back.
    EntityStepFn savedThink[OBJ_TYPE_COUNT], savedUpdate[OBJ_TYPE_COUNT];
    WorldHooks savedHooks;
    Entity savedMarker;
    int32_t savedLevel;

    void SetUp() override
    {
        TestWorldBegin();
        savedHooks = worldHooks;
        // Hooks start null and a pass skips a null one, so a test sets just the hooks it wants to
        // see.
        worldHooks = {};
        for (int k = 0; k < OBJ_TYPE_COUNT; k++) {
            // The setter returns the function it replaces, so one call both clears the slot and
            // saves what was in it.
            savedThink[k] = world_SetThink(k, nullptr);
            savedUpdate[k] = world_SetUpdate(k, nullptr);
        }
        savedMarker = checkpointMarker;
        // A zeroed marker has no health, so the update pass leaves it alone, and its clock of 0
        // agrees with markerSeen. A marker left over from elsewhere could put a stray "marker" in
        // the log.
        checkpointMarker = {};
        checkpointMarker.type = OBJ_SAVESPOT;
        savedLevel = currentLevel;
        // On level 1 pages show action 1, which is the action the page tests give frames to.
        currentLevel = 1;
        // At this scale one step adds exactly 1.0 to frameTime, which the expected clocks below
        // count on.
        timeScale = 1.0f;
        calls.clear();
        watchedPage = watchedBubble = nullptr;
        pageSeen = bubbleSeen = markerSeen = 0.0f;
    }

    void TearDown() override
    {
        frames.Restore();
        for (int k = 0; k < OBJ_TYPE_COUNT; k++) {
            world_SetThink(k, savedThink[k]);
            world_SetUpdate(k, savedUpdate[k]);
        }
        worldHooks = savedHooks;
        checkpointMarker = savedMarker;
        currentLevel = savedLevel;
        timeScale = 1.0f;
        TestWorldEnd();
    }

    // Gives (type, action) frames of these durations until the test ends.
    void SetFrames(int type, int action, const std::vector<int> &durations)
    {
        // Makes one frame per duration. An empty list gives an action with no frames at all, which
        // the last test uses.
        SpriteFrame *f = frames.Set(type, action, (int)durations.size());
        for (size_t i = 0; i < durations.size(); i++) f[i].duration = durations[i];
    }
};

// Searches the list of e's own type, so for a removed entity the answer depends on its type field
// still being what it was when it was listed.
bool InList(const Entity *e)
{
    for (const Entity *o = entityLists[e->type]; o; o = o->next)
        if (o == e) return true;
    return false;
}

} // namespace

TEST_F(WorldTest, PassesRunTheKindsInTheirFixedOrder)
{
    // Registers both functions for every kind, including kinds a pass doesn't call. A number
    // absent from the expected lists therefore means the pass skips that kind, not that nothing
    // was registered for it.
    for (int k = 0; k < OBJ_TYPE_COUNT; k++) {
        TestWorldAdd(k, 40.0f * (float)k, 100.0f);
        world_SetThink(k, RecordThink);
        world_SetUpdate(k, RecordUpdate);
    }
    worldHooks = { RecordReadControls, RecordGirlUpdate, RecordGibs, RecordLesson, nullptr };
    // With 100 ticks in the frame, one step moves the clock from 0 to 1 and cannot finish the
    // frame, so NoteInlineSteps sees the change.
    SetFrames(OBJ_PAGE, 1, { 100 });
    SetFrames(OBJ_BUBBLE, 1, { 100 });
    SetFrames(OBJ_SAVESPOT, 1, { 100 });
    watchedPage = entityLists[OBJ_PAGE];
    watchedBubble = entityLists[OBJ_BUBBLE];
    // The marker needs health and one of its two animated actions before the pass will step it.
    checkpointMarker.health = 100;
    checkpointMarker.action = 1;

    entities_Think();
    // Controls are read before the first think. Five kinds think here, in rising order of type.
    EXPECT_EQ(calls, (std::vector<std::string>{ "controls", "think1", "think2", "think19", "think20", "think21" }));

    calls.clear();
    entities_Update();
    // Catches an inline step made after the last recorded call, which no later Record would
    // report.
    NoteInlineSteps();
    EXPECT_EQ(calls, (std::vector<std::string>{
        "update6", "girl", "update4", "update1", "update2", "page", "marker", "update10", "update11",
        "update12", "update13", "update14", "update15", "update16", "update17", "bubble", "update19",
        "update20", "update21", "update22", "update23", "gibs" }));
    EXPECT_EQ(CheckEntityWorld(), "");
}

TEST_F(WorldTest, TutorialPassesHoldControlsAndRunTheLessonAfterTheHeroine)
{
    // The fifth hook is a pointer, so changing this local between calls changes what the tutorial
    // pass reads.
    int32_t hold = 1;
    worldHooks = { RecordReadControls, RecordGirlUpdate, RecordGibs, RecordLesson, &hold };
    TestWorldAdd(OBJ_SHAMBLER, 10.0f, 10.0f);
    TestWorldAdd(OBJ_SAW, 10.0f, 10.0f);
    world_SetThink(OBJ_SHAMBLER, RecordThink);
    world_SetUpdate(OBJ_SAW, RecordUpdate);

    entities_ThinkTutorial();
    hold = 0;
    entities_ThinkTutorial();
    entities_UpdateTutorial();
    // The first pass runs with the flag at 1 and logs just "think1"; the second, with the flag at
    // 0, reads the controls first. So the flag stops the controls and not the thinking. The lesson
    // comes right after the heroine and before the other kinds.
    EXPECT_EQ(calls, (std::vector<std::string>{ "think1", "controls", "think1", "girl", "lesson", "update4", "gibs" }));

    calls.clear();   // the lesson runs only in the tutorial pass; the hold flag only there too
    // With the flag raised again the ordinary pass still reads the controls.
    hold = 1;
    entities_Think();
    entities_Update();
    EXPECT_EQ(calls, (std::vector<std::string>{ "controls", "think1", "girl", "update4", "gibs" }));
}

TEST_F(WorldTest, PassesWithNothingRegisteredDoNothing)
{
    // The one entity is of a kind with no function set, and the kinds given functions below have
    // no entity, so the log must stay empty while all hooks are null.
    TestWorldAdd(OBJ_SHAMBLER, 10.0f, 10.0f);
    EXPECT_EQ(world_SetUpdate(OBJ_PAGE, RecordUpdate), nullptr);      // stepped inline
    EXPECT_EQ(world_SetUpdate(OBJ_INERT, RecordUpdate), nullptr);     // never walked
    EXPECT_EQ(world_SetThink(OBJ_DASHER, RecordThink), nullptr);      // decides in its update
    entities_Think();
    entities_Update();
    entities_ThinkTutorial();
    entities_UpdateTutorial();
    EXPECT_TRUE(calls.empty());
}

namespace {
std::vector<int> updated;
void RemoveSomeShamblers(Entity *e)
{
    // The id is noted before the removal, while the entity is surely still intact.
    updated.push_back(e->id);
    // With four entities listed as 3, 2, 1, 0 this removes the head and one from the middle, the
    // two cases that relink a list differently.
    if (e->id == 3 || e->id == 1) entity_Remove(e);
}
} // namespace

TEST_F(WorldTest, SelfRemovalDuringAWalkKeepsTheWalkGoing)
{
    for (int i = 0; i < 4; i++) TestWorldAdd(OBJ_SHAMBLER, 100.0f * i, 50.0f);
    world_SetUpdate(OBJ_SHAMBLER, RemoveSomeShamblers);
    updated.clear();
    entities_Update();
    // New entities go to the head, so the walk meets the highest id first. Seeing 2 after 3 and 0
    // after 1 shows that the walk finds its next entity even when the present one unlinks itself.
    EXPECT_EQ(updated, (std::vector<int>{ 3, 2, 1, 0 }));   // the head and a middle one left
    EXPECT_FALSE(InList(&entityArray[3]));
    EXPECT_FALSE(InList(&entityArray[1]));
    EXPECT_EQ(CheckEntityWorld(), "");
    updated.clear();
    entities_Update();
    // The second walk meets just the two that stayed, still in their old order.
    EXPECT_EQ(updated, (std::vector<int>{ 2, 0 }));
}

namespace {
void TakeFirstPageAndPopFirstBubble()
{
    // New entities enter at the head, so this marks the page and the bubble added last, the ones
    // the test calls taken and popped. Both lists must be non-empty.
    entityLists[OBJ_PAGE]->health = 0;
    entityLists[OBJ_BUBBLE]->health = 0;
}
} // namespace

TEST_F(WorldTest, PickupsTakenByTheHeroineLeaveInTheSamePass)
{
    TestWorldAdd(OBJ_GIRL, 300.0f, 300.0f);
    Entity *keptPage = TestWorldAdd(OBJ_PAGE, 310.0f, 300.0f);
    Entity *takenPage = TestWorldAdd(OBJ_PAGE, 320.0f, 300.0f);
    Entity *keptBubble = TestWorldAdd(OBJ_BUBBLE, 330.0f, 300.0f);
    Entity *poppedBubble = TestWorldAdd(OBJ_BUBBLE, 340.0f, 300.0f);
    // Any action other than 1 would do here; the pass has to overwrite it.
    keptBubble->action = 7;
    SetFrames(OBJ_PAGE, 1, { 5 });
    SetFrames(OBJ_BUBBLE, 1, { 5 });
    // The girl hook runs before pages and bubbles are handled, so health set to 0 there is acted
    // on later in the same pass.
    worldHooks.girlUpdate = TakeFirstPageAndPopFirstBubble;

    entities_Update();
    EXPECT_FALSE(InList(takenPage));
    EXPECT_FALSE(InList(poppedBubble));
    EXPECT_EQ(*grid_Cell(0, 0), keptBubble);   // the cell holds only what is left
    EXPECT_TRUE(InList(keptPage));
    EXPECT_FLOAT_EQ(keptPage->frameTime, 1.0f);
    EXPECT_EQ(keptBubble->action, 1);          // bubbles always show action 1
    EXPECT_FLOAT_EQ(keptBubble->frameTime, 1.0f);
    // A clock still at 0 shows that the taken page was removed without being stepped first.
    EXPECT_FLOAT_EQ(takenPage->frameTime, 0.0f);
    EXPECT_EQ(CheckEntityWorld(), "");
}

TEST_F(WorldTest, PagesShowTheirOwnPictureOnLevels13And15)
{
    struct Case { int level; int action; };
    // Each special level is tested between ordinary neighbours. With param 3 the page shows action
    // 4 on 13 and 15 and falls back to action 1 on 12, 14 and 16.
    const Case cases[] = { { 12, 1 }, { 13, 4 }, { 14, 1 }, { 15, 4 }, { 16, 1 } };
    for (const Case &c : cases) {
        // Begins the world anew for each case, so the page of the case before plays no part.
        TestWorldBegin();
        Entity *page = TestWorldAdd(OBJ_PAGE, 10.0f, 10.0f);
        page->param = 3;
        currentLevel = c.level;
        entities_Update();
        EXPECT_EQ(page->action, c.action) << "level " << c.level;
    }
}

TEST_F(WorldTest, MarkerAnimatesOnlyWhenPlacedAndInItsTwoActions)
{
    // A zero-length frame ends after one step, so in the appearing case a single update is enough
    // to go from frame 0 to 1, and from frame 1 into action 1.
    SetFrames(OBJ_SAVESPOT, 68, { 0, 0 });
    SetFrames(OBJ_SAVESPOT, 1, { 3, 3 });
    SetFrames(OBJ_SAVESPOT, 5, { 1 });
    struct Case { const char *name; int health; int action; int frame; int actionAfter; int frameAfter; float timeAfter; };
    const Case cases[] = {
        { "appearing", 100, 68, 0, 68, 1, 0.0f },
        { "appear ends in idle", 100, 68, 1, 1, 0, 0.0f },
        { "idle", 100, 1, 0, 1, 0, 1.0f },
        { "other action", 100, 5, 0, 5, 0, 0.0f },
        { "not placed", 0, 68, 0, 68, 0, 0.0f },
    };
    for (const Case &c : cases) {
        // Clears what the case before left in the clock and the frame.
        checkpointMarker = {};
        checkpointMarker.type = OBJ_SAVESPOT;
        checkpointMarker.health = c.health;
        checkpointMarker.action = c.action;
        checkpointMarker.frame = c.frame;
        entities_Update();
        EXPECT_EQ(checkpointMarker.action, c.actionAfter) << c.name;
        EXPECT_EQ(checkpointMarker.frame, c.frameAfter) << c.name;
        EXPECT_FLOAT_EQ(checkpointMarker.frameTime, c.timeAfter) << c.name;
    }
}

// Frame index after each call of anim_Step, for a small table of our own.
TEST_F(WorldTest, AnimStepAdvancesByDurationAndTimeScale)
{
    SetFrames(OBJ_SHAMBLER, 5, { 2, 0, 3 });
    SetFrames(OBJ_SHAMBLER, 6, { 2, 1 });
    SetFrames(OBJ_SHAMBLER, 42, { 2, 1 });
    SetFrames(OBJ_STABBY, 42, { 2, 1 });
    SetFrames(OBJ_GIRL, 48, { 2, 1 });
    SetFrames(OBJ_GIRL, 49, { 2, 1 });
    SetFrames(OBJ_GIRL, 50, { 2, 1 });
    SetFrames(OBJ_GIRL, 51, { 2, 1 });
    SetFrames(OBJ_GIRL, 52, { 2, 1 });
    struct Case { const char *name; int type, action; float scale; std::vector<int> frames; };
    // At scale 0.5 the { 2, 1 } table needs four steps to reach 2 ticks and two more to reach 1,
    // giving 0, 0, 0, 1, 1, 0. An action that ignores the scale gives 0, 1, 0 instead. The same
    // number can differ by kind: 42 ignores the scale on a Shambler and obeys it on a Stabby.
    const Case cases[] = {
        { "full speed, a zero frame lasts one step", OBJ_SHAMBLER, 5, 1.0f, { 0, 1, 2, 2, 2, 0, 0, 1 } },
        { "half speed, a two-tick frame lasts four steps", OBJ_SHAMBLER, 6, 0.5f, { 0, 0, 0, 1, 1, 0 } },
        { "heroine air attack 1 at full speed", OBJ_GIRL, 49, 0.5f, { 0, 1, 0 } },
        { "heroine air attack 2 at full speed", OBJ_GIRL, 50, 0.25f, { 0, 1, 0 } },
        { "heroine air attack 3 at full speed", OBJ_GIRL, 51, 0.5f, { 0, 1, 0 } },
        { "heroine other actions slow down", OBJ_GIRL, 48, 0.5f, { 0, 0, 0, 1, 1, 0 } },
        { "heroine recovery slows down", OBJ_GIRL, 52, 0.5f, { 0, 0, 0, 1, 1, 0 } },
        { "thrown shambler at full speed", OBJ_SHAMBLER, 42, 0.5f, { 0, 1, 0 } },
        { "thrown shambler at normal speed", OBJ_SHAMBLER, 42, 1.0f, { 0, 1, 0 } },
        { "other thrown kinds slow down", OBJ_STABBY, 42, 0.5f, { 0, 0, 0, 1, 1, 0 } },
    };
    for (const Case &c : cases) {
        Entity e = {};
        e.type = c.type;
        e.action = c.action;
        timeScale = c.scale;
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); i++) {
            anim_Step(&e);
            frames.push_back(e.frame);
        }
        // The frame is read after each call, so the first entry is the result of one step and not
        // the starting frame.
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(e.action, c.action) << c.name;
    }
}

TEST_F(WorldTest, AnimStepKeepsTheFractionOfATick)
{
    SetFrames(OBJ_GHOST, 1, { 1, 1, 1 });
    Entity e = {};
    e.type = OBJ_GHOST;
    e.action = 1;
    timeScale = 0.75f;
    anim_Step(&e);
    EXPECT_EQ(e.frame, 0);
    // frameTicks holds the whole ticks of the clock: 0.75 reads as 0.
    EXPECT_EQ(e.frameTicks, 0);
    anim_Step(&e);   // 1.5 ticks: one whole tick spent, half kept
    EXPECT_EQ(e.frame, 1);
    EXPECT_EQ(e.frameTicks, 0);
    EXPECT_FLOAT_EQ(e.frameTime, 0.5f);
    anim_Step(&e);   // 1.25: at most one frame per call
    EXPECT_EQ(e.frame, 2);
    EXPECT_FLOAT_EQ(e.frameTime, 0.25f);
}

TEST_F(WorldTest, AnimStepThenSwitchesActionAtTheEnd)
{
    SetFrames(OBJ_BOMBER, 41, { 1, 1 });
    Entity e = {};
    e.type = OBJ_BOMBER;
    e.action = 41;
    // The first step ends frame 0 and the second ends the last frame. Just then does the action
    // change to the one passed in, with the frame back at 0.
    anim_StepThen(&e, 1);
    EXPECT_EQ(e.action, 41);
    EXPECT_EQ(e.frame, 1);
    anim_StepThen(&e, 1);
    EXPECT_EQ(e.action, 1);
    EXPECT_EQ(e.frame, 0);
}

TEST_F(WorldTest, AnimStepHoldKeepsReturningOneOnTheLastFrame)
{
    SetFrames(OBJ_SHAMBLER, 46, { 1, 3 });
    Entity e = {};
    e.type = OBJ_SHAMBLER;
    e.action = 46;
    std::vector<int> results, frames, ticks;
    for (int i = 0; i < 9; i++) {
        results.push_back(anim_StepHold(&e));
        frames.push_back(e.frame);
        ticks.push_back(e.frameTicks);
    }
    // Frame 0 lasts one step and frame 1 three, so the fourth call is the first to return 1. From
    // there each call returns 1 and the frame stays put instead of wrapping to 0.
    EXPECT_EQ(results, (std::vector<int>{ 0, 0, 0, 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(frames, (std::vector<int>{ 1, 1, 1, 1, 1, 1, 1, 1, 1 }));
    // A held pose stays the same pose: its ticks read as the frame's full length.
    EXPECT_EQ(ticks, (std::vector<int>{ 0, 1, 2, 3, 3, 3, 3, 3, 3 }));
    EXPECT_FLOAT_EQ(e.frameTime, 0.0f);   // the held clock keeps only the fraction of the end

    timeScale = 0.5f;   // slow motion does not let go of the hold
    EXPECT_EQ(anim_StepHold(&e), 1);
    EXPECT_EQ(e.frame, 1);
    timeScale = 1.0f;

    // Switched without a reset to a longer pose (a high block turning low):
    // the frame it takes over lasts its full three steps, then the next.
    SetFrames(OBJ_SHAMBLER, 45, { 3, 3, 3 });
    // Only the action changes; frame 1 and the clock carry over. Had the clock kept the 3 held
    // ticks, frame 1 would end on the first call and not on the third.
    e.action = 45;
    frames.clear();
    results.clear();
    for (int i = 0; i < 7; i++) {
        results.push_back(anim_StepHold(&e));
        frames.push_back(e.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{ 1, 1, 2, 2, 2, 2, 2 }));
    EXPECT_EQ(results, (std::vector<int>{ 0, 0, 0, 0, 0, 1, 1 }));
}

TEST_F(WorldTest, AnimationsWithoutFramesAreSafe)
{
    SetFrames(OBJ_GHOST, 46, {});
    SetFrames(OBJ_GHOST, 45, { 2, 2, 2 });
    struct Case { const char *name; int type, action, frame; };
    const Case cases[] = {
        { "no frames", OBJ_GHOST, 46, 0 },
        { "frame left over from a longer action", OBJ_GHOST, 45, 7 },
        { "negative frame", OBJ_GHOST, 45, -2 },
        { "action beyond the table", OBJ_GHOST, 200, 0 },
        { "negative action", OBJ_GHOST, -1, 0 },
        { "type beyond the table", 500, 1, 0 },
    };
    // A bad frame or action has to give the same outcome as a finished animation. anim_Step goes
    // to frame 0, anim_StepHold rests on the last frame or on 0 if there is none, and
    // anim_StepThen moves on to the next action.
    for (const Case &c : cases) {
        Entity e = {};
        e.type = c.type;
        e.action = c.action;
        e.frame = c.frame;
        anim_Step(&e);
        EXPECT_EQ(e.frame, 0) << c.name;
        // Each function gets the bad frame afresh, since the call before has already corrected it.
        e.frame = c.frame;
        EXPECT_EQ(anim_StepHold(&e), 1) << c.name;   // an empty or overrun animation has ended
        // Matches the three-frame table given to action 45 above, so frames 7 and -2 both end on
        // 2.
        int count = (c.action == 45) ? 3 : 0;
        EXPECT_EQ(e.frame, count ? count - 1 : 0) << c.name;
        e.frame = c.frame;
        anim_StepThen(&e, 1);
        EXPECT_EQ(e.action, 1) << c.name;
        EXPECT_EQ(e.frame, 0) << c.name;
    }
}
