// world.cpp — the think and act passes and the animation steps.
//
// Each pass is a table in its fixed order. A kind's entry names the list the
// pass walks and the function it calls per entity; entries of modules not yet
// linked in stay null and are skipped, so the order never changes when a
// module fills its entry in.
#include "gameplay/world.h"

#include "gameplay/level.h"
#include "gameplay/motion.h"
#include "graphics/frames.h"

// Act-pass entries that walk no list.
enum {
    STEP_GIRL = -1,     // worldHooks.girlUpdate (and the lesson step in a tutorial)
    STEP_MARKER = -2,   // the save-spot marker, inline
    STEP_GIBS = -3,     // worldHooks.gibUpdateAll
};

struct PassEntry {
    int32_t kind;       // ObjectType of the list walked, or a STEP_ value
    EntityStepFn fn;    // null: not built yet, skipped
};

static void page_Update(Entity *page);
static void bubble_Update(Entity *bubble);

// Run state.
WorldHooks worldHooks;

static PassEntry thinkPass[] = {
    { OBJ_SHAMBLER, nullptr },
    { OBJ_UPSTRIKER, nullptr },
    { OBJ_BOMBER, nullptr },
    { OBJ_STABBY, nullptr },
    { OBJ_GHOST, nullptr },
};

// Platforms move before the heroine and she before every enemy, so each later
// kind sees this step's positions of the earlier ones.
static PassEntry actPass[] = {
    { OBJ_PLATFORM, nullptr },
    { STEP_GIRL, nullptr },
    { OBJ_SAW, nullptr },
    { OBJ_SHAMBLER, nullptr },
    { OBJ_UPSTRIKER, nullptr },
    { OBJ_PAGE, page_Update },
    { STEP_MARKER, nullptr },
    { OBJ_GOAL, nullptr },
    { OBJ_DASHER, nullptr },
    { OBJ_BREAKABLE_DOOR, nullptr },
    { OBJ_FLOOR_SWITCH, nullptr },
    { OBJ_WALL_SWITCH, nullptr },
    { OBJ_DOOR_V, nullptr },
    { OBJ_DOOR_H, nullptr },
    { OBJ_DOOR_H_BACK, nullptr },
    { OBJ_BUBBLE, bubble_Update },
    { OBJ_BOMBER, nullptr },
    { OBJ_STABBY, nullptr },
    { OBJ_GHOST, nullptr },
    { OBJ_TIMER, nullptr },
    { OBJ_SENSOR, nullptr },
    { STEP_GIBS, nullptr },
};

enum {
    THINK_COUNT = sizeof thinkPass / sizeof thinkPass[0],
    ACT_COUNT = sizeof actPass / sizeof actPass[0],
};

// Level state.
float timeScale = 1.0f;

static EntityStepFn world_Set(PassEntry *pass, int count, int kind, EntityStepFn fn)
{
    if (kind < 0 || kind == OBJ_PAGE || kind == OBJ_BUBBLE) return nullptr;   // no list, or done inline
    for (int i = 0; i < count; i++) {
        if (pass[i].kind != kind) continue;
        EntityStepFn old = pass[i].fn;
        pass[i].fn = fn;
        return old;
    }
    return nullptr;
}

EntityStepFn world_SetThink(int kind, EntityStepFn fn)
{
    return world_Set(thinkPass, THINK_COUNT, kind, fn);
}

EntityStepFn world_SetUpdate(int kind, EntityStepFn fn)
{
    return world_Set(actPass, ACT_COUNT, kind, fn);
}

// The successor is read after the update returns: an update may remove its
// own entity (entity_Remove keeps its next) and the walk goes on behind it.
static void world_Walk(int kind, EntityStepFn fn)
{
    if (!fn) return;
    Entity *e = entityLists[kind];
    while (e) {
        fn(e);
        e = e->next;
    }
}

// A taken page leaves the world in the same pass as the touch that took it.
static void page_Update(Entity *page)
{
    if (page->health == 0) {
        entity_Remove(page);
        return;
    }
    if (currentLevel == 13 || currentLevel == 15) page->action = page->param + 1;   // other page pictures
    anim_Step(page);
}

static void bubble_Update(Entity *bubble)
{
    if (bubble->health == 0) {
        entity_Remove(bubble);
        return;
    }
    bubble->action = 1;
    anim_Step(bubble);
}

// The marker appears (action 68), then idles (action 1); other actions stay still.
static void marker_Update()
{
    if (checkpointMarker.health == 0) return;
    if (checkpointMarker.action == 68) anim_StepThen(&checkpointMarker, 1);
    else if (checkpointMarker.action == 1) anim_Step(&checkpointMarker);
}

static void world_Think(int tutorial)
{
    int held = tutorial && worldHooks.tutHold && *worldHooks.tutHold;
    // The frame tables stay as they are through a pass, so the boxes of a
    // pose are worked out once within it.
    collide_BeginPass();
    if (worldHooks.girlReadControls && !held) worldHooks.girlReadControls();
    for (int i = 0; i < THINK_COUNT; i++) world_Walk(thinkPass[i].kind, thinkPass[i].fn);
    collide_EndPass();
}

static void world_Act(int tutorial)
{
    collide_BeginPass();
    for (int i = 0; i < ACT_COUNT; i++) {
        switch (actPass[i].kind) {
        case STEP_GIRL:
            if (worldHooks.girlUpdate) worldHooks.girlUpdate();
            if (tutorial && worldHooks.lessonStep) worldHooks.lessonStep();
            break;
        case STEP_MARKER:
            marker_Update();
            break;
        case STEP_GIBS:
            if (worldHooks.gibUpdateAll) worldHooks.gibUpdateAll();
            break;
        default:
            world_Walk(actPass[i].kind, actPass[i].fn);
            break;
        }
    }
    collide_EndPass();
}

int32_t world_TruncByTimeScale(double k) { return math_TruncD(k / (double)timeScale); }

void entities_Think() { world_Think(0); }
void entities_Update() { world_Act(0); }
void entities_ThinkTutorial() { world_Think(1); }
void entities_UpdateTutorial() { world_Act(1); }

// One step of the animation clock. Returns 1 when the animation has run past
// its last frame; the callers decide what the end means. An action without
// frames (or a frame index left over from a longer action) counts as ended,
// so no caller ever reads outside the frame table.
static int anim_Advance(Entity *e, const SpriteFrame **frames, int *count)
{
    *frames = nullptr;
    *count = 0;
    if (e->type < 0 || e->type >= FR_MAX_TYPES || e->action < 0 || e->action >= AN_ACTION_MAX) return 1;
    int slot = e->type * AN_ACTION_MAX + e->action;
    if (!frameTable[slot] || frameCounts[slot] < 1) return 1;
    *frames = frameTable[slot];
    *count = frameCounts[slot];
    if (e->frame < 0 || e->frame >= *count) return 1;

    // The heroine's air attack chain (actions 49 to 51) keeps full speed in
    // slow motion, as does a shambler thrown through the air (action 42).
    int fullSpeed = (e->type == OBJ_GIRL && e->action >= 49 && e->action <= 51)
                 || (e->type == OBJ_SHAMBLER && e->action == 42 && timeScale < 1.0f);
    e->frameTime += fullSpeed ? 1.0f : timeScale;
    e->frameTicks = (int32_t)e->frameTime;
    if (e->frameTicks >= (*frames)[e->frame].duration) {
        e->frameTime -= (float)e->frameTicks;
        e->frameTicks = 0;
        e->frame++;
    }
    return e->frame >= *count;
}

void anim_Step(Entity *e)
{
    const SpriteFrame *frames;
    int count;
    if (anim_Advance(e, &frames, &count)) e->frame = 0;
}

void anim_StepThen(Entity *e, int nextAction)
{
    const SpriteFrame *frames;
    int count;
    if (!anim_Advance(e, &frames, &count)) return;
    e->frame = 0;
    e->action = nextAction;
}

// A held animation stays on its last frame with frameTicks at that frame's
// duration (at least 1), a count the running clock never shows, since it
// wraps below it. Every later call sees the mark, returns 1 and leaves the
// clock alone: only the fraction kept at the end carries into an action
// switched to without a reset, so its frames keep their full length.
int anim_StepHold(Entity *e)
{
    const SpriteFrame *frames;
    int count;
    if (e->type >= 0 && e->type < FR_MAX_TYPES && e->action >= 0 && e->action < AN_ACTION_MAX) {
        int slot = e->type * AN_ACTION_MAX + e->action;
        count = frameCounts[slot];
        frames = frameTable[slot];
        if (frames && count > 0 && e->frame == count - 1 &&
            e->frameTicks >= math_MaxI(frames[count - 1].duration, 1))
            return 1;
    }
    if (!anim_Advance(e, &frames, &count)) return 0;
    if (count == 0) {
        e->frame = 0;
        return 1;
    }
    e->frame = count - 1;
    e->frameTicks = math_MaxI(frames[count - 1].duration, 1);
    return 1;
}
