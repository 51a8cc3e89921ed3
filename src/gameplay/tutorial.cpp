// tutorial.cpp — the eleven lessons, their end, and the overlay.
//
// Every lesson is one step function run right after the heroine's step. It
// shares one skeleton: the caption timer counts down, the pause key skips
// (the demonstration to the player's turn, a closing page to the next
// lesson), the phase does its work, and the lesson keeps the confirm and
// pause keys as it saw them for its own edges. While tutHold is set the
// think pass skips her controls, so the intents a lesson writes here are
// what her next step acts on.
#include "gameplay/tutorial.h"

#include <cstdlib>

#include "frontend/assets.h"
#include "frontend/levelselect.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/bomber.h"
#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/font.h"
#include "graphics/fx.h"
#include "graphics/image.h"
#include "graphics/postfx.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"

// Run state.
int32_t tutLesson = 0;
// Where the lesson stands. tut_SharedPhase handles hand-over, failed, done and closing for every
// lesson; the lesson's own body handles the rest, and so runs no judgement in those.
int32_t tutPhase = 0;
// Index into tutCaptionLists; -1 shows no caption.
int32_t tutCaption = -1;
// Steps left for the caption on show. tut_TickTimer lowers it by one a step and it rests at 0,
// which is what the phases wait for before they move on or accept a confirm.
int32_t tutTimer = 0;
// Faults in the player's try. tut_Judge fails the lesson above 1, so a single fault is forgiven; a
// grave one adds 3 and fails the try by itself.
int32_t tutFailures = 0;
int32_t tutHold = 0;
int32_t tutConfirmPrev = 0, tutPausePrev = 0;
// Her health as last looked at, kept by lessons 5 and 10 to notice a change from one step to the
// next.
int32_t tutHealthSeen = 0;
// Steps the shambler has spent downed in lesson 9, which wants more than 20 of them both when
// showing and when judging.
int32_t tutDownedFrames = 0;

// 0 until tut_LoadScreen has uploaded the atlas, and again after tut_FreeScreen; tut_DrawOverlay
// draws nothing while it is 0.
GLuint tutTexture = 0;
GLuint tutCaptionLists[TUT_CAPTIONS];
GLuint tutLessonPictures[TUT_LESSON_COUNT];
GLuint tutIcons[TUT_ICONS];

// Up, down and right are slots 0, 1 and 3; a plain joystick shows the
// keyboard's arrows.
const int32_t tutDirIcons[3][TUT_DIR_SLOTS] = {
    { 55, 18, 32, 45, 0, 0, 0, 0, 0, 0 },
    { 68, 67, 66, 69, 0, 0, 0, 0, 0, 0 },
    { 55, 18, 32, 45, 0, 0, 0, 0, 0, 0 },
};

// The closing pages of each lesson; -1 where a lesson has one only.
static const int32_t closingCaption[TUT_LESSON_COUNT][2] = {
    { 1, -1 }, { 2, -1 }, { 3, -1 }, { 5, -1 }, { 6, 7 }, { 4, -1 },
    { 8, 9 }, { 10, -1 }, { 11, -1 }, { 12, -1 }, { 13, -1 },
};

// Caption roles every lesson shares.
enum {
    // These index tutCaptionLists. Entries 0 to 13 are the wide page pictures, so the intro is a
    // page; the other roles here lie above 13 and are small hint pictures placed by tut_DrawHint.
    CAP_INTRO = 0,
    CAP_DEMO = 27,
    CAP_YOUR_TURN = 32,
    CAP_GOOD = 24,
    CAP_FAILED = 23,
    CAP_SUCCESS = 25,
};

void tut_Register()
{
    worldHooks.lessonStep = tut_Step;
    // The address is handed over, not the value, so a change a lesson makes to tutHold is seen
    // through the hook without another call.
    worldHooks.tutHold = &tutHold;
}

// ---- small pieces every lesson uses -------------------------------------------

static int32_t tut_TickTimer()
{
    // Stops at 0 rather than going negative, so a test for T == 0 stays true on every later step
    // until some caption restarts the timer.
    if (tutTimer > 0) tutTimer--;
    return tutTimer;
}

// Compares with the key as tut_SaveKeys stored it at the end of an earlier step. A key still held
// from one page therefore does not confirm the next, and the test has to come before the keys are
// saved.
static bool tut_ConfirmEdge() { return menuKeys.confirmPressed && !tutConfirmPrev; }

static void tut_SaveKeys()
{
    tutConfirmPrev = menuKeys.confirmPressed;
    tutPausePrev = menuKeys.pausePressed;
}

static void tut_Caption(int32_t caption)
{
    tutCaption = caption;
    // Every caption set this way restarts the wait. The T a lesson body already holds was read
    // earlier in the step, so the new wait first shows in the next step's T.
    tutTimer = TUT_TIMER;
}

static void tut_Good(int32_t caption)
{
    sfxRequest[SND_TUT_GOOD] = 1;
    tut_Caption(caption);
}

// A bad move: the hint and the sound, unless that hint is already up.
static void tut_Bad(int32_t caption)
{
    // A wrong move lasts many steps. Without this test the sound would repeat on each of them and
    // the timer would never run out; as it is, the hint expires, the try puts its usual caption
    // back, and the hint may then come up again.
    if (tutCaption == caption) return;
    sfxRequest[SND_TUT_BAD] = 1;
    tut_Caption(caption);
}

// The head of the kind's list, or null when it is empty. The lessons treat the head as their one
// opponent and look it up afresh every step instead of keeping a pointer across a checkpoint
// restore.
static Entity *tut_First(int32_t kind) { return entityLists[kind]; }

// Squared, to save the root, so thresholds compared with it are squares too: 6400 in the kick
// lessons means 80 units sideways, whatever the height between them.
static float tut_Dx2(const Entity *a, const Entity *b)
{
    float dx = b->x - a->x;
    return dx * dx;
}

// Squared distance in both axes. The limits used with it are 2401 (49 units), 4761 (69), 22201
// (149), 112896 (336), 147456 (384) and 200704 (448).
static float tut_Dist2(const Entity *a, const Entity *b)
{
    float dx = b->x - a->x, dy = b->y - a->y;
    return dx * dx + dy * dy;
}

static bool tut_OnFloor(const Entity *e) { return e->contacts[CONTACT_FLOOR_TOUCH] != 0; }
// A missing entity counts as dead, so the lessons can end a showing or a try with one test; where
// the two cases differ they test the pointer as well.
static bool tut_Alive(const Entity *e) { return e && e->health >= 1; }
// The moveX that leads g to s: with g at x 100 and s at 160 it is 1, the other way round -1, and 0
// when they share the same x. Negated, it makes her back away.
static int32_t tut_Toward(const Entity *g, const Entity *s) { return g->x < s->x ? 1 : g->x > s->x ? -1 : 0; }
static bool tut_In(const Entity *g, int32_t action) { return g->action == action; }

// She stands or runs, free to start a swing.
static bool tut_Ready(const Entity *g)
{
    return g->action == GIRL_ACT_IDLE || g->action == GIRL_ACT_RUN || g->action == GIRL_ACT_SKID;
}

// A shambler neither reeling nor guarding.
static bool tut_Steady(const Entity *s)
{
    return s->action == SHAMBLER_ACT_IDLE || s->action == SHAMBLER_ACT_WALK || s->action == SHAMBLER_ACT_RUN ||
           s->action == SHAMBLER_ACT_STRIKE || s->action == SHAMBLER_ACT_CROUCH;
}

static bool tut_Hit(const Entity *s) { return s && s->hitDir != 0; }

// Her swing table against a victim: within the level's ids only.
static int32_t tut_HitLog(const Entity *attacker, const Entity *victim)
{
    if (!attacker || !victim) return 0;
    // The table is sized by level ids, so an entity without such an id must not index it. It reads
    // as 0, the same as no hit on record.
    if (attacker->id < 0 || attacker->id >= MAX_LEVEL_ENTITIES || victim->id < 0 || victim->id >= MAX_LEVEL_ENTITIES)
        return 0;
    return hitLog[attacker->id][victim->id];
}

static int32_t tut_Serial(const Entity *e)
{
    if (!e || e->id < 0 || e->id >= MAX_LEVEL_ENTITIES) return 0;
    return attackSerial[e->id];
}

static void tut_SetHitLog(const Entity *attacker, const Entity *victim, int32_t v)
{
    if (!attacker || !victim) return;
    if (attacker->id < 0 || attacker->id >= MAX_LEVEL_ENTITIES || victim->id < 0 || victim->id >= MAX_LEVEL_ENTITIES)
        return;
    // Writing past a missing entity or an id outside the table is quietly dropped, which lets
    // callers pass whatever tut_First returned.
    hitLog[attacker->id][victim->id] = v;
}

static void tut_SetSerial(const Entity *e, int32_t v)
{
    if (e && e->id >= 0 && e->id < MAX_LEVEL_ENTITIES) attackSerial[e->id] = v;
}

void tut_ClearIntents()
{
    // The demonstrations call this at the start of a step and then set what they want, so an
    // intent lasts one step unless it is set again. Without it an attack from the step before
    // would stay held.
    if (!girl) return;
    girl->moveX = 0;
    girl->moveY = 0;
    girl->attack = 0;
    girl->jump = 0;
}

// The demonstration ends the same way in every lesson but 6: the world is
// put back and the heroine is the player's.
static void tut_BeginTry()
{
    // The hand-over lasts as long as the caption set on the next line. The lesson's body does not
    // run in this phase, so nothing is judged until tut_SharedPhase moves on to the try.
    tutPhase = TUT_PHASE_HANDOVER;
    tut_Caption(CAP_YOUR_TURN);
    tutHold = 0;
    level_RestoreCheckpoint();
}

static void tut_Fail()
{
    tutHold = 1;
    tutPhase = TUT_PHASE_FAILED;
    tut_Caption(CAP_FAILED);
}

static void tut_Succeed()
{
    tutHold = 1;
    tutPhase = TUT_PHASE_DONE;
    tut_Caption(CAP_SUCCESS);
    // Marked here and not at the end of the closing pages, so the lesson already counts as seen if
    // the player leaves while they are up.
    tut_MarkDone();
}

// Closing pages: lessons 4 and 6 have a second one in phase 12.
static bool tut_ClosingPage() { return tutPhase == TUT_PHASE_DONE || tutPhase == TUT_PHASE_CLOSING ||
                                       (tutPhase == TUT_PHASE_EXTRA && closingCaption[tutLesson][1] >= 0); }

// The pause key while the lesson holds her: a closing page moves on, a
// demonstration (or a failed try's wait) gives her to the player at once.
// True when it acted; the step ends there.
static bool tut_Skip()
{
    // Only a fresh press counts, and only while the lesson holds her; during the player's own try
    // this leaves the pause key alone.
    if (!menuKeys.pausePressed || tutPausePrev || tutHold != 1) return false;
    if (tut_ClosingPage()) {
        tut_Advance();
    } else {
        tut_BeginTry();
        // Lesson 8's try is done once her entry in the hit table passes 2, so numbers left by an
        // interrupted demonstration could end it at once. The shambler is looked up after the
        // restore in tut_BeginTry, and the entries of both are cleared.
        if (tutLesson == 8 && girl) {
            Entity *s = tut_First(OBJ_SHAMBLER);
            tut_SetSerial(girl, 0);
            tut_SetHitLog(girl, s, 0);
            tut_SetSerial(s, 0);
        }
    }
    // The caller returns without saving the keys. A pause key still down cannot act again on the
    // next step, because both paths have set tutHold to 0; that next step then records it.
    return true;
}

// Phases 7 and 9 to 12 (12 only as a closing page), shared by every
// lesson. True when the phase was one of them.
static bool tut_SharedPhase(int32_t T)
{
    // The two page captions of the current lesson. With lesson 4's { 6, 7 }, success leads to page
    // 6, a confirm to page 7 in the extra phase, and a second confirm to tut_Advance; with { 1, -1
    // } the first confirm advances.
    const int32_t *closing = closingCaption[tutLesson];
    switch (tutPhase) {
    case TUT_PHASE_HANDOVER:
        tut_ClearIntents();
        if (T == 0) tutPhase = TUT_PHASE_TRY;
        return true;
    case TUT_PHASE_FAILED:
        tut_ClearIntents();
        if (T == 0) {
            tutPhase = TUT_PHASE_SETUP;
            // This also drops tutHold and the caption. The lesson's setup phase takes the heroine
            // again on the next step.
            tut_Reset();
            level_RestoreCheckpoint();
        }
        return true;
    case TUT_PHASE_DONE:
        tut_ClearIntents();
        if (T == 0) {
            tutPhase = TUT_PHASE_CLOSING;
            tut_Caption(closing[0]);
        }
        return true;
    case TUT_PHASE_CLOSING:
        // Both conditions matter: the page has to stand for its full time, and the press has to be
        // new. The overlay shows its prompt icon under the same timer condition.
        if (T == 0 && tut_ConfirmEdge()) {
            sfxRequest[SND_MENU_SELECTED] = 1;
            if (closing[1] >= 0) {
                tutPhase = TUT_PHASE_EXTRA;
                tut_Caption(closing[1]);
            } else {
                tut_Advance();
            }
        }
        return true;
    case TUT_PHASE_EXTRA:
        // Without a second page this phase is not a shared one. Returning false passes it to the
        // lesson's body, where lesson 0 uses it for its opening page.
        if (closing[1] < 0) return false;
        if (T == 0 && tut_ConfirmEdge()) {
            sfxRequest[SND_MENU_SELECTED] = 1;
            tut_Advance();
        }
        return true;
    default:
        return false;
    }
}

// The start of most lessons: the heroine taken, the first caption.
static void tut_SetUp(int32_t phase, int32_t caption)
{
    tutHold = 1;
    tut_ClearIntents();
    tutFailures = 0;
    tutPhase = phase;
    tut_Caption(caption);
}

// The end of the try's judgement, shared: a death counts three faults;
// more than one fault fails; otherwise done decides.
static void tut_Judge(const Entity *g, bool done)
{
    // Faults are weighed before success, so a try in which she dies or makes a second fault fails
    // even if the opponent falls on the same step. One fault and a fallen opponent still succeeds.
    // tut_Fail leaves the try phase, so a death is added once.
    if (g->health < 1) tutFailures += 3;
    if (tutFailures > 1 || g->health < 1) tut_Fail();
    else if (done) tut_Succeed();
}

// Runs one lesson body inside the shared skeleton.
static void tut_RunLesson(void (*body)(Entity *g, int32_t T), bool skippable)
{
    Entity *g = girl;
    int32_t T = tut_TickTimer();
    if (!g) {
        // Keys are kept up to date even without a heroine, so one held through the gap is not
        // taken for a new press later.
        tut_SaveKeys();
        return;
    }
    if (skippable && tut_Skip()) return;
    // T is read once, before the phase work, so a body that sets a caption halfway through still
    // finishes the step on the old count.
    if (!tut_SharedPhase(T)) body(g, T);
    tut_SaveKeys();
}

// ---- lesson 0: the plain attack from the ground --------------------------------

static void lesson0(Entity *g, int32_t T)
{
    Entity *s = tut_First(OBJ_SHAMBLER);
    bool near = s && tut_Dist2(g, s) < 2401.0f;
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
        tutHold = 1;
        tutPhase = TUT_PHASE_EXTRA;
        tut_Caption(CAP_INTRO);
        tutFailures = 0;
        break;
    case TUT_PHASE_EXTRA:
        tut_ClearIntents();
        if (T == 0 && tut_ConfirmEdge()) {
            sfxRequest[SND_MENU_SELECTED] = 1;
            // The page leaves with its timer restarted, so the demonstration caption gets its full
            // time before she starts to walk.
            tutTimer = TUT_TIMER;
            tutPhase = TUT_PHASE_WALK;
            tutCaption = CAP_DEMO;
        }
        break;
    case TUT_PHASE_WALK:
        if (T > 0) break;
        tutCaption = -1;
        tut_ClearIntents();
        if (!s) {
            // With no shambler there is nothing to walk to. The next phase finds it not alive and,
            // as the timer is at 0, starts the try at once.
            tutPhase = TUT_PHASE_MOVE_2;
            break;
        }
        g->moveX = tut_Toward(g, s);
        if (near) {
            // The first swing is given here without waiting for her or the shambler to be ready;
            // later ones are paced in the next phase.
            g->attack = 1;
            tutPhase = TUT_PHASE_MOVE_2;
            tut_Caption(33);
        }
        break;
    case TUT_PHASE_MOVE_2:
        tut_ClearIntents();
        if (T == 0) tutCaption = -1;
        if (tut_Alive(s)) {
            if (!near) {
                g->moveX = tut_Toward(g, s);
                tutCaption = 33;
            } else if (tut_OnFloor(s)) {
                // One swing at a time, each once it has shaken off the last:
                // a shambler struck in a row raises its guard.
                g->moveX = tut_Toward(g, s);
                if (tut_Ready(g) && tut_Steady(s)) g->attack = 1;
                // Restarted on every step she is in reach, so when the shambler dies the caption
                // still has its full time left. The try waits for that to run out.
                tut_Caption(33);
            }
        } else if (T == 0) {
            tut_BeginTry();
        }
        break;
    case TUT_PHASE_TRY: {
        if (T == 0) tutCaption = near ? 33 : -1;
        if (s) {
            // What lesson 0 teaches: she stands on the floor and does not attack upward. A hit
            // made any other way costs a fault, while a kick by itself brings up the hint without
            // one.
            bool fromFloor = tut_OnFloor(g) && !tut_In(g, GIRL_ACT_UP_ATTACK);
            if (tut_Hit(s) && !fromFloor) {
                tutFailures++;
                tut_Bad(18);
            }
            if ((tut_In(g, GIRL_ACT_SIDE_KICK) || tut_In(g, GIRL_ACT_DOWN_KICK)) && tutCaption != 18) tut_Bad(18);
            if (tut_Hit(s) && fromFloor && tut_OnFloor(s)) tut_Good(CAP_GOOD);
        }
        tut_Judge(g, !tut_Alive(s));
        break;
    }
    default:
        break;
    }
}

void tut_Lesson0() { tut_RunLesson(lesson0, true); }

// ---- lessons 1 and 2: the kicks -------------------------------------------------

// Kick lessons differ in the kick taught and its caption: lesson 1 the
// down kick (an attack with no direction), lesson 2 the side kick (the
// attack held).
static void kickLesson(Entity *g, int32_t T, bool side)
{
    Entity *s = tut_First(OBJ_SHAMBLER);
    int32_t hint = side ? 31 : 37;
    // Height is left out here, so a shambler kicked into the air right above her still counts as
    // close.
    bool close = s && tut_Dx2(g, s) < 6400.0f;
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
        tut_SetUp(TUT_PHASE_WALK, CAP_DEMO);
        break;
    case TUT_PHASE_WALK:
        if (T > 0) break;
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            tut_BeginTry();
            break;
        }
        if (!close) {
            g->moveX = tut_Toward(g, s);
            tutCaption = -1;
        } else {
            g->attack = 1;
            tutPhase = TUT_PHASE_MOVE_2;
            tut_Caption(hint);
        }
        break;
    case TUT_PHASE_MOVE_2:
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            tut_BeginTry();
        } else if (!close) {
            g->moveX = tut_Toward(g, s);
        } else if (tut_OnFloor(s) && (side || T == 0)) {
            // The side kick needs attack held, so it is set on every step. The down kick needs a
            // tap: attack is set when the timer is out, the caption restarts the timer, and the
            // intent stays clear until it has run down again.
            g->attack = 1;
            if (T == 0) tut_Caption(hint);
        }
        break;
    case TUT_PHASE_TRY: {
        if (T == 0) tutCaption = close ? hint : -1;
        if (s) {
            bool direction = g->moveX != 0 || g->moveY != 0;
            // Attack together with a direction that did not become a kick is a plain swing. It
            // brings up the hint, and costs a fault if it also hits.
            if (g->attack && direction && !tut_In(g, GIRL_ACT_SIDE_KICK) && !tut_In(g, GIRL_ACT_DOWN_KICK)) {
                if (tut_Hit(s)) tutFailures++;
                tut_Bad(20);
            }
            int32_t wrong = side ? GIRL_ACT_DOWN_KICK : GIRL_ACT_SIDE_KICK;
            int32_t right = side ? GIRL_ACT_SIDE_KICK : GIRL_ACT_DOWN_KICK;
            if (tut_In(g, wrong)) tut_Bad(side ? 16 : 15);
            // The right kick earns praise when it connects, which shows as kickDir on the
            // shambler, not merely for being performed.
            if (tut_In(g, right) && s->kickDir != 0) tut_Good(CAP_GOOD);
        }
        tut_Judge(g, !tut_Alive(s));
        break;
    }
    default:
        break;
    }
}

static void lesson1(Entity *g, int32_t T) { kickLesson(g, T, false); }
static void lesson2(Entity *g, int32_t T) { kickLesson(g, T, true); }
void tut_Lesson1() { tut_RunLesson(lesson1, true); }
void tut_Lesson2() { tut_RunLesson(lesson2, true); }

// The opening of a showing against one shambler: the demonstration caption
// first, then she walks up to it; within reach the lesson's own move begins.
static void tut_Approach(Entity *g, Entity *s, bool near, int32_t T)
{
    if (tutPhase == TUT_PHASE_SETUP) {
        tut_SetUp(TUT_PHASE_WALK, CAP_DEMO);
        return;
    }
    // While the demonstration caption is up she stands still, her intents having been cleared by
    // tut_SetUp.
    if (T > 0) return;
    tut_ClearIntents();
    if (!tut_Alive(s)) {
        tut_BeginTry();
    } else if (!near) {
        g->moveX = tut_Toward(g, s);
        tutCaption = -1;
    } else {
        tutPhase = TUT_PHASE_MOVE;
        tut_Caption(31);
    }
}

// ---- lesson 3: the launch and the slow-motion strikes ---------------------------

static void lesson3(Entity *g, int32_t T)
{
    Entity *s = tut_First(OBJ_SHAMBLER);
    bool near = s && tut_Dist2(g, s) < 2401.0f;
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
    case TUT_PHASE_WALK:
        tut_Approach(g, s, near, T);
        break;
    case TUT_PHASE_MOVE:   // launch it: attack held while it stands
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            tut_BeginTry();
        } else if (tut_OnFloor(s)) {
            // Attack stays set on every step she is within 49 units. Once the shambler has left
            // the floor the launch has worked, and the next phase sends her after it.
            if (!near) g->moveX = tut_Toward(g, s);
            else g->attack = 1;
        } else {
            tutPhase = TUT_PHASE_MOVE_2;
            tut_Caption(30);
        }
        break;
    case TUT_PHASE_MOVE_2:   // up after it until the world slows
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            tut_BeginTry();
        } else if (timeScale < 0.26f) {
            tutPhase = TUT_PHASE_MOVE_3;
            tut_Caption(38);
        } else {
            // Jump is held until the world's time scale drops below 0.26; that slowdown, and not a
            // height or a distance, marks the moment to strike.
            g->jump = 1;
        }
        break;
    case TUT_PHASE_MOVE_3:   // strikes on every other step while it lives
        tut_ClearIntents();
        if (tut_Alive(s)) {
            // The low bit of levelTimer alternates the key: pressed at 7, released at 8, pressed
            // at 9. Each strike is thus a new press instead of one long hold.
            g->attack = (levelTimer & 1) ? 1 : 0;
        } else if (T == 0 || !s) {
            tut_BeginTry();
        }
        break;
    case TUT_PHASE_TRY: {
        if (T == 0) {
            if (!s || tut_OnFloor(s)) tutCaption = near ? 31 : -1;
            else tutCaption = timeScale <= 0.25f ? 38 : 30;
        }
        if (s) {
            // Two rules in order: a hit while she stands on the floor is a fault, and one in
            // slowed time earns praise if the shambler survives it and she is not in the charged
            // plunge.
            if (tut_Hit(s) && tut_OnFloor(g)) {
                tutFailures++;
                tut_Bad(17);
            } else if (tut_Hit(s) && tut_Alive(s) && timeScale <= 0.26f && !tut_In(g, GIRL_ACT_CHARGE_DOWN)) {
                tut_Good(CAP_GOOD);
            }
            if (tut_In(g, GIRL_ACT_DOWN_KICK)) tut_Bad(16);
        }
        tut_Judge(g, !tut_Alive(s));
        break;
    }
    default:
        break;
    }
}

void tut_Lesson3() { tut_RunLesson(lesson3, true); }

// ---- lesson 4: the dash attack ----------------------------------------------------

static bool tut_SwingHit(const Entity *g, const Entity *s)
{
    // Her current swing has landed when its number is the one recorded against the victim. Before
    // her first swing both numbers are 0 and would match, hence the test for a non-zero serial.
    return s && tut_Serial(g) != 0 && tut_HitLog(g, s) == tut_Serial(g);
}

static void lesson4(Entity *g, int32_t T)
{
    Entity *s = tut_First(OBJ_SHAMBLER);
    // A missing shambler counts as immensely far off, so every nearness test below fails without a
    // check of its own.
    float d2 = s ? tut_Dist2(g, s) : 1.0e30f;
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
        tut_SetUp(TUT_PHASE_WALK, CAP_DEMO);
        break;
    case TUT_PHASE_WALK:
        // Waits for the demonstration caption alone. Coming back from the retreat, the caption is
        // already another one and the next run-up starts without a pause.
        if (T > 0 && tutCaption == CAP_DEMO) break;
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            tut_BeginTry();
        } else {
            g->moveX = tut_Toward(g, s);
            if (d2 < 200704.0f) {
                g->attack = 1;
                tutPhase = TUT_PHASE_MOVE_2;
                tut_Caption(33);
            }
        }
        break;
    case TUT_PHASE_MOVE_2:
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            tut_BeginTry();
        } else if (tut_SwingHit(g, s) && d2 < 112896.0f) {
            // One round of the showing: a swing lands at, say, 100 units, inside the 336 limit, so
            // she turns away; at 448 units the walk phase takes over, turns her round and attacks
            // again as soon as she is back inside 448.
            g->moveX = -tut_Toward(g, s);   // back off for the next run-up
            tutPhase = TUT_PHASE_MOVE_3;
        } else {
            g->moveX = tut_Toward(g, s);
            g->attack = (levelTimer & 1) ? 1 : 0;
        }
        break;
    case TUT_PHASE_MOVE_3:
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            tut_BeginTry();
        } else if (d2 < 200704.0f) {
            g->moveX = -tut_Toward(g, s);
        } else {
            tutPhase = TUT_PHASE_WALK;
        }
        break;
    case TUT_PHASE_TRY: {
        if (T == 0) tutCaption = d2 < 147456.0f ? 39 : d2 < 200704.0f ? 33 : -1;
        if (s) {
            if (tut_Hit(s)) {
                // Fewer than 5 dash frames means the blow did not come out of a dash. A dash blow
                // with up or down held is a fault too, with its own hint.
                if (girlDashFrames < 5) {
                    tutFailures++;
                    tut_Bad(21);
                } else if (g->moveY != 0) {
                    tutFailures++;
                    tut_Bad(18);
                } else {
                    tut_Good(CAP_GOOD);
                }
            } else if (g->dashTimer >= 1 && g->dashTimer <= 59 && !tut_SwingHit(g, s)) {
                // She is dashing but the swing has not landed yet: a hint without a fault.
                tut_Bad(22);
            }
        }
        bool done = !tut_Alive(s);
        // The same limits as in tut_Judge, so the good sound is not played over a try that is
        // about to fail.
        if (done && tutFailures <= 1 && g->health >= 1) sfxRequest[SND_TUT_GOOD] = 1;
        tut_Judge(g, done);
        break;
    }
    default:
        break;
    }
}

void tut_Lesson4() { tut_RunLesson(lesson4, true); }

// ---- lesson 5: ducking the strike ---------------------------------------------------

// Its swings since it last hit her (the shambler's serial against its
// entry for her).
static int32_t tut_SwingsSinceHit(const Entity *s, const Entity *g)
{
    // With the shambler's serial at 5 and its last hit on her at 3, it has swung twice without
    // touching her. A new hit brings the result back to 0.
    return tut_Serial(s) - tut_HitLog(s, g);
}

static void lesson5(Entity *g, int32_t T)
{
    (void)T;
    Entity *s = tut_First(OBJ_SHAMBLER);
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
        tut_SetUp(TUT_PHASE_WALK_2, 26);
        tutHealthSeen = g->health;
        break;
    case TUT_PHASE_WALK_2:
        tut_ClearIntents();
        // She walks until something touches her right side, however long it takes; the timer plays
        // no part.
        if (!g->contacts[CONTACT_RIGHT_TOUCH]) {
            g->moveX = 1;
        } else {
            tutPhase = TUT_PHASE_MOVE;
        }
        break;
    case TUT_PHASE_MOVE:
        tut_ClearIntents();
        // The level always holds its shambler; without one there is
        // nothing to duck, and the try begins (and restores it).
        if (!s) {
            tut_BeginTry();
            break;
        }
        // Down through the strike's dangerous frames only: a shambler that
        // finds her still crouched when it next decides strikes low.
        if (s->action == SHAMBLER_ACT_STRIKE && s->frame <= 16) g->moveY = -1;
        // Three swings must miss her, and the shambler must be idle so the try does not begin in
        // the middle of a strike. Both numbers are then cleared, because the try counts its own
        // three from zero.
        if (tut_SwingsSinceHit(s, g) > 2 && s->action == SHAMBLER_ACT_IDLE) {
            tut_SetSerial(s, 0);
            tut_SetHitLog(s, g, 0);
            tut_BeginTry();
            // Read after the checkpoint restore inside tut_BeginTry, so a change of health made by
            // the restore is not taken for a hit in the try.
            tutHealthSeen = g->health;
        }
        break;
    case TUT_PHASE_TRY: {
        if (!s) {   // see above: a try without its shambler starts over
            tut_Fail();
            break;
        }
        // Any change of health counts as one fault. The new value is stored each step, so a single
        // blow is not counted again on the following steps.
        if (g->health != tutHealthSeen) {
            tutFailures++;
            sfxRequest[SND_TUT_BAD] = 1;
            tut_Caption(14);
        }
        tutHealthSeen = g->health;
        // A frame lasts several steps; frameTicks == 0 picks its first, so a dodged strike is
        // praised once. The count of at least 1 rules out a strike that has just hit her.
        if (s->action == SHAMBLER_ACT_STRIKE && s->frame == 15 && s->frameTicks == 0 && tut_SwingsSinceHit(s, g) >= 1)
            tut_Good(CAP_GOOD);
        // The third missed swing may still be under way when the count passes 2, so success waits
        // until the shambler is idle or past frame 21 of the strike.
        bool done = tut_SwingsSinceHit(s, g) > 2 &&
                    (s->action == SHAMBLER_ACT_IDLE || (s->action == SHAMBLER_ACT_STRIKE && s->frame > 21));
        tut_Judge(g, done);
        break;
    }
    default:
        break;
    }
}

void tut_Lesson5() { tut_RunLesson(lesson5, true); }

// ---- lesson 6: the meter and the save spot --------------------------------------------

static int32_t tut_BubblesLeft()
{
    // Counts the bubbles in the list with health left; those at 0 are still linked but no longer
    // count.
    int32_t n = 0;
    for (Entity *b = entityLists[OBJ_BUBBLE]; b; b = b->next)
        if (b->health != 0) n++;
    return n;
}

// No skip here: the demonstration leaves the world as the try needs it.
static void lesson6(Entity *g, int32_t T)
{
    (void)T;
    int32_t left = tut_BubblesLeft();
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
        tut_SetUp(TUT_PHASE_WALK, 29);
        break;
    case TUT_PHASE_WALK:
        tut_ClearIntents();
        // At most ten left, not exactly ten: two bubbles taken in one step
        // must not walk her past the stop for good.
        if (left > 10) {
            g->moveX = 1;
            tutCaption = 29;
        } else {
            tutPhase = TUT_PHASE_MOVE;
            tut_Caption(36);
        }
        break;
    case TUT_PHASE_MOVE:
        tut_ClearIntents();
        // She stands without intents until the save has played up to frame 13; nothing else ends
        // this phase.
        if (tut_In(g, GIRL_ACT_SAVE_DONE) && g->frame >= 13) {
            // The hand-over is set out here because tut_BeginTry would restore the checkpoint and
            // undo the bubbles she has taken and her walk.
            tutPhase = TUT_PHASE_HANDOVER;
            tut_Caption(CAP_YOUR_TURN);
            tutHold = 0;
        }
        break;
    case TUT_PHASE_TRY:
        tutCaption = left > 0 ? 29 : 36;
        // This try has no faults and no judge: the first frame of the finished save is the
        // success, and leaving the phase keeps it from being found twice.
        if (tut_In(g, GIRL_ACT_SAVE_DONE) && g->frame == 0) {
            sfxRequest[SND_TUT_GOOD] = 1;
            tut_Succeed();
        }
        break;
    default:
        break;
    }
}

void tut_Lesson6() { tut_RunLesson(lesson6, false); }

// ---- lesson 7: the up attack ----------------------------------------------------------

static void lesson7(Entity *g, int32_t T)
{
    Entity *s = tut_First(OBJ_SHAMBLER);
    bool near = s && tut_Dist2(g, s) < 2401.0f;
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
    case TUT_PHASE_WALK:
        tut_Approach(g, s, near, T);
        break;
    case TUT_PHASE_MOVE:
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            // After a kill the showing lingers until the caption has run out; with no shambler at
            // all there is nothing to linger on.
            if (T == 0 || !s) tut_BeginTry();
        } else if (tut_OnFloor(s)) {
            if (!near) g->moveX = tut_Toward(g, s);
            else g->attack = (levelTimer & 1) ? 1 : 0;
        } else {
            g->moveY = 1;
            // Up is held all the time it is in the air, but she strikes only once it is falling,
            // with vy above 0, and less than 384 units above her.
            if (s->vy > 0.0f && g->y - s->y < 384.0f) {
                g->attack = (levelTimer & 1) ? 1 : 0;
                tut_Caption(34);
            }
        }
        break;
    case TUT_PHASE_TRY: {
        if (T == 0) {
            if (s && !tut_OnFloor(s)) tutCaption = 34;
            else tutCaption = near ? 31 : -1;
        }
        if (s) {
            bool up = tut_In(g, GIRL_ACT_UP_ATTACK);
            // An up attack earns praise on an airborne shambler that survives it, while one on a
            // standing shambler brings the failed caption without a fault. Any other attack gets a
            // hint, and a fault unless up is held. The killing blow gets its sound further down.
            if (tut_Hit(s)) {
                if (up && tut_OnFloor(s)) tut_Bad(CAP_FAILED);
                else if (up && tut_Alive(s)) tut_Good(CAP_GOOD);
                else if (!up) tut_Bad(19);
                if (!up && g->moveY <= 0) tutFailures++;
            }
            if (tut_In(g, GIRL_ACT_DOWN_KICK)) tut_Bad(16);
        }
        bool done = !tut_Alive(s);
        if (done && tutFailures <= 1 && g->health >= 1) sfxRequest[SND_TUT_GOOD] = 1;
        tut_Judge(g, done);
        break;
    }
    default:
        break;
    }
}

void tut_Lesson7() { tut_RunLesson(lesson7, true); }

// ---- lesson 8: the charged plunge ------------------------------------------------------

static void lesson8(Entity *g, int32_t T)
{
    Entity *s = tut_First(OBJ_SHAMBLER);
    float dx2 = s ? tut_Dx2(g, s) : 1.0e30f;
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
        tut_SetUp(TUT_PHASE_WALK, CAP_DEMO);
        break;
    case TUT_PHASE_WALK:
        if (T > 0 && tutCaption == CAP_DEMO) break;
        tut_ClearIntents();
        if (!tut_Alive(s)) {
            // She must stand still before jumping, so that she rises almost straight above it.
            // Once within about 54 units but still moving, neither branch applies and she is left
            // without intents until she has stopped.
            tut_BeginTry();
        } else if (dx2 < 3000.0f && g->vx == 0.0f && tut_OnFloor(g)) {
            g->jump = 1;
            tutPhase = TUT_PHASE_MOVE;
            tut_Caption(30);
        } else if (dx2 >= 3000.0f) {
            g->moveX = tut_Toward(g, s);
        }
        break;
    case TUT_PHASE_MOVE:   // up, and the double jump on the way down
        tut_ClearIntents();
        // The jump action is excluded because at take-off she still touches the floor, which would
        // otherwise look like a landing.
        if (tut_OnFloor(g) && g->vy >= 0.0f && !tut_In(g, GIRL_ACT_JUMP)) {
            tutPhase = TUT_PHASE_WALK;   // landed without it: again
        } else if (!g->canDoubleJump && g->vy > 3.0f) {
            // The double jump is spent and she is falling faster than 3, which is when the plunge
            // begins.
            tutPhase = TUT_PHASE_MOVE_2;
            tut_Caption(28);
        } else if (g->vy <= 0.0f) {
            // Jump stays held while she rises. Falling with the double jump still unspent, the
            // next branch presses and releases it on alternate steps until it takes.
            g->jump = 1;
        } else if (g->canDoubleJump) {
            g->jump = (levelTimer & 1) ? 1 : 0;   // a fresh press
        }
        break;
    case TUT_PHASE_MOVE_2:   // down and attack until she lands
        tut_ClearIntents();
        if (tut_OnFloor(g)) {
            // An entry above 2 in the hit table is the mark of success, here and in the try. Short
            // of that she walks back and repeats the whole jump.
            if (!s || tut_HitLog(g, s) > 2) {
                tut_SetSerial(g, 0);
                tut_SetHitLog(g, s, 0);
                tut_BeginTry();
            } else {
                tutPhase = TUT_PHASE_WALK;
            }
        } else {
            g->moveY = -1;
            g->attack = 1;
        }
        break;
    case TUT_PHASE_TRY: {
        if (T == 0) {
            if (tut_OnFloor(g)) tutCaption = dx2 < 3000.0f ? 30 : -1;
            else tutCaption = dx2 < 400.0f ? 28 : -1;
        }
        if (s && tut_Hit(s) && tut_Alive(s)) {
            // A hit by anything but the charged plunge fails the try at once, with no single
            // mistake forgiven.
            if (!tut_In(g, GIRL_ACT_CHARGE_DOWN)) tutFailures += 3;
            else tut_Good(CAP_GOOD);
        }
        tut_Judge(g, !tut_Alive(s) || tut_HitLog(g, s) > 2);
        break;
    }
    default:
        break;
    }
}

void tut_Lesson8() { tut_RunLesson(lesson8, true); }

// ---- lesson 9: the slide that knocks down ------------------------------------------------

static void lesson9(Entity *g, int32_t T)
{
    Entity *s = tut_First(OBJ_SHAMBLER);
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
        tut_SetUp(TUT_PHASE_WALK, CAP_DEMO);
        tutDownedFrames = 0;
        break;
    case TUT_PHASE_WALK:
        if (T > 0) break;
        tut_ClearIntents();
        if (!s) {   // always placed; see lesson 5
            tut_BeginTry();
            break;
        }
        tutCaption = -1;
        // She stands idle while it lies there; the try begins on the 21st step counted.
        if (s->action == SHAMBLER_ACT_DOWNED) {
            tutDownedFrames++;
            if (tutDownedFrames > 20) {
                tutDownedFrames = 0;
                tut_BeginTry();
            }
            break;
        }
        g->moveX = tut_Toward(g, s);
        // Down is added to the run within 149 units, which turns the approach into the slide.
        if (tut_Dist2(g, s) < 22201.0f) g->moveY = -1;
        break;
    case TUT_PHASE_TRY: {
        if (!s) {
            tut_Fail();
            break;
        }
        // The shambler has to go down unhurt: any loss from 100 health, or a kick, fails the try
        // at once.
        if (s->health < 100 || s->kickDir != 0) tutFailures += 3;
        // The steps add up over the whole try and are not cleared if it gets up; success needs the
        // total above 20 while it is down.
        if (s->action == SHAMBLER_ACT_DOWNED) tutDownedFrames++;
        tut_Judge(g, s->action == SHAMBLER_ACT_DOWNED && tutDownedFrames > 20);
        break;
    }
    default:
        break;
    }
}

void tut_Lesson9() { tut_RunLesson(lesson9, true); }

// ---- lesson 10: the bomber sent up ---------------------------------------------------------

static void lesson10(Entity *g, int32_t T)
{
    Entity *b = tut_First(OBJ_BOMBER);
    // Her current swing is the one recorded against the bomber, and the blow is still showing on
    // it or waiting to be applied. The non-zero test keeps two unused numbers from matching.
    bool hitNow = b && b->id >= 0 && tut_HitLog(g, b) != 0 && tut_HitLog(g, b) == tut_Serial(g) &&
                  (b->hitDir != 0 || b->pendingHits > 0);
    switch (tutPhase) {
    case TUT_PHASE_SETUP:
        tut_SetUp(TUT_PHASE_WALK, CAP_DEMO);
        tutHealthSeen = g->health;
        break;
    case TUT_PHASE_WALK:
        if (T > 0) break;
        tut_ClearIntents();
        if (!b) {
            tut_BeginTry();
        } else if (tut_Dist2(g, b) >= 4761.0f) {
            g->moveX = tut_Toward(g, b);
            tutCaption = -1;
        } else {
            tutPhase = TUT_PHASE_MOVE;
            tut_Caption(31);
        }
        break;
    case TUT_PHASE_MOVE:
        tut_ClearIntents();
        if (!b) {
            tut_BeginTry();
        } else if (tut_OnFloor(b)) {
            g->attack = (levelTimer & 1) ? 1 : 0;
        } else {
            tutPhase = TUT_PHASE_MOVE_2;
            tut_Caption(30);
        }
        break;
    case TUT_PHASE_MOVE_2:
        tut_ClearIntents();
        if (!b) {
            tut_BeginTry();
        } else if (timeScale < 0.26f) {
            tutPhase = TUT_PHASE_MOVE_3;
            tut_Caption(37);
        } else {
            g->jump = 1;
        }
        break;
    case TUT_PHASE_MOVE_3:
        tut_ClearIntents();
        if (!b || (b->action == BOMBER_ACT_EXPLODE && b->frame > 4)) {
            tut_BeginTry();
            tutHealthSeen = g->health;
        } else if (tut_HitLog(g, b) == 0) {
            g->attack = (levelTimer & 1) ? 1 : 0;
        }
        break;
    case TUT_PHASE_TRY: {
        // Losing health since the step before fails the try, for instance by being caught in the
        // blast.
        bool fail = g->health < tutHealthSeen;
        tutHealthSeen = g->health;
        bool done = false;
        if (!b) {
            fail = true;
        } else {
            // Success is an explosion past its first two frames, on a bomber she has hit, with her
            // health still at 100. The failure tests below are passed over on that step.
            if (tut_HitLog(g, b) > 0 && b->action == BOMBER_ACT_EXPLODE && b->frame > 1 && g->health == 100) {
                done = true;
            } else {
                if (b->health < 1) fail = true;
                // The hit must be an air strike on an airborne bomber: either of them on the
                // floor, or the charged plunge, fails the try.
                if (hitNow && (tut_OnFloor(b) || tut_In(g, GIRL_ACT_CHARGE_DOWN) || tut_OnFloor(g))) fail = true;
                if (b->action == BOMBER_ACT_EXPLODE && tut_OnFloor(b)) fail = true;
            }
        }
        if (fail) tutFailures += 3;
        tut_Judge(g, done);
        break;
    }
    default:
        break;
    }
}

void tut_Lesson10() { tut_RunLesson(lesson10, true); }

// ---- the dispatch, the end and the reset --------------------------------------------------

void tut_Step()
{
    // The order is the lesson number, so it must agree with closingCaption and the lesson
    // pictures, which share the same index.
    static void (*const lessons[TUT_LESSON_COUNT])() = {
        tut_Lesson0, tut_Lesson1, tut_Lesson2, tut_Lesson3, tut_Lesson4, tut_Lesson5,
        tut_Lesson6, tut_Lesson7, tut_Lesson8, tut_Lesson9, tut_Lesson10,
    };
    if (tutLesson < 0 || tutLesson >= TUT_LESSON_COUNT) return;
    lessons[tutLesson]();
}

static bool tut_AllSeen(int32_t from, int32_t to)
{
    // Both ends are included, and a single lesson not yet seen makes the whole range false.
    for (int32_t i = from; i <= to; i++)
        if (tutorialState[i] != PROGRESS_SEEN) return false;
    return true;
}

void tut_MarkDone()
{
    if (tutLesson < 0 || tutLesson >= TUT_LESSON_COUNT) return;
    tutorialState[tutLesson] = PROGRESS_SEEN;
    if (!tut_AllSeen(0, TUT_BASIC_LAST)) return;
    // Badges are awarded from the locked state alone, so finishing a lesson again does not award
    // them twice. The second one needs all lessons and is reached only past the check for the
    // basic ones.
    if (badgeState[BADGE_ACOLYTE] == PROGRESS_LOCKED) badge_Award(BADGE_ACOLYTE);
    if (tut_AllSeen(0, TUT_LESSON_COUNT - 1) && badgeState[BADGE_SCHOLAR] == PROGRESS_LOCKED) badge_Award(BADGE_SCHOLAR);
}

// The last frame of the basic course, kept as the picture the first story
// level's intro video plays over.
static void tut_FreezeLastFrame()
{
    // Without a working frame buffer and capture texture there is no picture to keep, and the
    // function leaves without drawing anything.
    if (!fboReady || !captureTexture || !fboBindCapture || !fboUnbind) return;
    fboBindCapture();
    glClear(GL_COLOR_BUFFER_BIT);
    if (renderScene) renderScene();
    // The scene may leave another colour set, which would tint the overlay drawn over it.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    tut_DrawOverlay();
    fboUnbind();
}

void tut_Advance()
{
    if (tutLesson < 0 || tutLesson >= TUT_LESSON_COUNT) tutLesson = 0;
    // Set here as well as in tut_MarkDone, though a lesson normally arrives already marked.
    tutorialState[tutLesson] = PROGRESS_SEEN;
    // Looks for any later lesson up to number 5 that has been seen. The course runs on by itself
    // only for a player going through in order: leaving lesson 2 with lesson 4 already seen leads
    // to the level select instead.
    bool laterStarted = false;
    for (int32_t i = tutLesson + 1; i <= 5; i++)
        if (tutorialState[i] == PROGRESS_SEEN) laterStarted = true;
    int32_t *story1 = easyMode ? &easyLevelState[1] : &levelState[1];
    if (tutLesson < TUT_BASIC_LAST && !laterStarted && tutorialState[tutLesson + 1] == PROGRESS_NEW) {
        tutHold = tutPhase = tutTimer = tutFailures = 0;
        tutCaption = -1;
        tutLesson++;
        // Starting a lesson marks it seen, as the level select and the main
        // menu do.
        tutorialState[tutLesson] = PROGRESS_SEEN;
        level_Start(tutLesson, 1);
    } else if (tutLesson == TUT_BASIC_LAST && badgeState[BADGE_ACOLYTE] < PROGRESS_LOCKED &&
               *story1 == PROGRESS_NEW) {
        // Taken before the mode and the state change and before level_Launch, while the lesson's
        // world is still the one being drawn.
        tut_FreezeLastFrame();
        levelSelectCursor = 1;
        tutorialMode = 0;
        tutHold = 0;
        menuScreen = SCREEN_FROZEN_FRAME;
        gameState = GAME_STATE_FRONT_END;
        level_Launch(1);
    } else {
        music_Play(MUSIC_MENU);
        tutHold = 0;
        tutorialMode = 0;
        menuScreen = SCREEN_LEVEL_SELECT;
        gameState = GAME_STATE_FRONT_END;
    }
    // Counted after every branch, since each of them may follow a change to the lesson states
    // above.
    progress_CountUnlocks();
}

void tut_Reset()
{
    tutHold = tutPhase = tutTimer = tutFailures = 0;
    tutCaption = -1;
    tutHealthSeen = 0;
    tutDownedFrames = 0;
    // The popups and the orbs are emptied in place, along with the swing tables and effects, so
    // nothing from the failed try is carried into the next.
    for (ScorePopup &p : scorePopups) p = ScorePopup{};
    for (BloodOrb &o : bloodOrbs) o = BloodOrb{};
    GIRL_POWER = 0;
    combat_ClearTables();
    grid_Clear();
    fx_Reset();
    gib_Reset();
}

// ---- the overlay -----------------------------------------------------------------------------

static GLuint tut_IconFor(int32_t keyCode, int32_t button)
{
    // The picture follows the device in use. An index outside its table gives 0, which tut_DrawAt
    // skips, so an unpictured button leaves a gap and not a wrong icon.
    if (padKind == PAD_CONTROLLER)
        return button >= 0 && button < PAD_BUTTON_ICONS ? padButtonIconLists[button] : 0;
    if (padKind == PAD_JOYSTICK)
        return button >= 0 && button < JOY_BUTTON_ICONS ? joyButtonIconLists[button] : 0;
    int32_t glyph = input_KeyGlyph(keyCode);
    return glyph >= 0 && glyph < KEY_ICONS ? keyIconLists[glyph] : 0;
}

GLuint tut_AttackIcon() { return tut_IconFor(IN_KB_ATTACK, IN_GP_ATTACK); }
GLuint tut_JumpIcon() { return tut_IconFor(IN_KB_JUMP, IN_GP_JUMP); }

static GLuint tut_DirIcon(int32_t slot)
{
    // An unexpected pad kind falls back to row 0, the keyboard's arrows, so the table is not read
    // outside its three rows.
    int32_t kind = padKind >= 0 && padKind < 3 ? padKind : 0;
    int32_t icon = tutDirIcons[kind][slot];
    return icon >= 0 && icon < TUT_ICONS ? tutIcons[icon] : 0;
}

static void tut_DrawAt(float x, float y, GLuint list)
{
    if (list) ui_DrawListAt(x, y, list);
}

// The captions of the try and the demonstration, with the control pictures
// some of them point at, relative to the caption's corner.
static void tut_DrawHint(int32_t caption, float x, float y)
{
    GLuint attack = tut_AttackIcon();
    if (caption == 28) tut_DrawAt(x, y, tutCaptionLists[34]);   // the plunge's words lie over the air caption
    tut_DrawAt(x, y, tutCaptionLists[caption]);
    switch (caption) {
    case 18:
        // Offsets are from the caption's corner: with the caption at 408, 510 the direction
        // picture lands at 746, 528. The other cases work the same way.
        tut_DrawAt(x + 338, y + 18, tut_DirIcon(3));
        tut_DrawAt(x + 311, y + 60, attack);
        break;
    case 19:
        tut_DrawAt(x + 173, y + 58, tut_DirIcon(0));
        tut_DrawAt(x + 328, y + 58, attack);
        break;
    case 26:
        tut_DrawAt(x + 307, y + 42, tut_DirIcon(1));
        break;
    case 28:
        tut_DrawAt(x + 308, y + 19, tut_DirIcon(1));
        tut_DrawAt(x + 271, y + 58, attack);
        break;
    case 30:
        tut_DrawAt(x + 311, y + 44, tut_JumpIcon());
        break;
    case 31:
        tut_DrawAt(x + 273, y + 58, attack);
        break;
    case 33:
        tut_DrawAt(x + 247, y + 19, tut_DirIcon(3));
        tut_DrawAt(x + 271, y + 58, attack);
        break;
    case 34:
        tut_DrawAt(x + 308, y + 19, tut_DirIcon(0));
        tut_DrawAt(x + 271, y + 58, attack);
        break;
    case 37:
        tut_DrawAt(x + 270, y + 58, attack);
        break;
    case 38:
        // Three attack pictures 52 units apart, for a caption about repeated strikes.
        tut_DrawAt(x + 229, y + 44, attack);
        tut_DrawAt(x + 281, y + 44, attack);
        tut_DrawAt(x + 333, y + 44, attack);
        break;
    default:
        break;
    }
}

void tut_DrawOverlay()
{
    if (!tutTexture) return;   // no atlas (start-up failed, or a test without one)
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (tutCaption >= 0 && tutCaption < TUT_CAPTIONS) {
        if (tutPhase == TUT_PHASE_CLOSING || tutPhase == TUT_PHASE_EXTRA) {
            // Pages carry their own position from tut_LoadScreen, so they are called without an
            // offset; hints are built at 0, 0 and placed when drawn. Lesson 0's intro takes this
            // path too, as it runs in the extra phase.
            if (tutCaptionLists[tutCaption]) glCallList(tutCaptionLists[tutCaption]);
            // The prompt appears once a confirm is accepted. The matrix is saved and restored so
            // that moving the icon does not shift what is drawn after it.
            if (tutTimer == 0) {
                glPushMatrix();
                glTranslatef(-127.0f, -245.0f, 0.0f);
                hud_DrawPromptIcon();
                glPopMatrix();
            }
        } else {
            float x = tutLesson == 7 || tutLesson == 8 ? 748.0f : 408.0f;
            tut_DrawHint(tutCaption, x, 510.0f);
        }
    }
    // The lesson's picture is left out while the intro page is up, and shown at all other times,
    // even with no caption.
    if (tutCaption != CAP_INTRO && tutLesson >= 0 && tutLesson < TUT_LESSON_COUNT)
        tut_DrawAt(0.0f, 0.0f, tutLessonPictures[tutLesson]);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- the atlas -----------------------------------------------------------------------------

void tut_LoadScreen()
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    // On failure tutTexture stays 0 and the lists are not built, so the lessons run on without an
    // overlay.
    if (image_Load("Content/Screens/tutorial.png", &pixels, &w, &h, &uw, &uh) != 0) return;
    image_Upload(&tutTexture, pixels, uw, uh, GL_CLAMP, GL_NEAREST);
    // The pixel buffer is this function's to free, and is no longer needed once it has been
    // uploaded.
    free(pixels);
    float sw = (float)w, sh = (float)h;
    for (int32_t i = 0; i < TUT_CAPTIONS; i++) {
        // Three columns: 14 pages of 180 rows, then 18 hints of 140, both ending at row 2520, then
        // the hints from 32 on. Caption 33, for example, starts at 1453, 140.
        if (i < 14) tutCaptionLists[i] = ui_BuildSpriteList(0, 180.0f * i, 989, 180, sw, sh, tutTexture, 145, 270);
        else if (i < 32) tutCaptionLists[i] = ui_BuildSpriteList(989, 140.0f * (i - 14), 464, 140, sw, sh, tutTexture, 0, 0);
        else tutCaptionLists[i] = ui_BuildSpriteList(1453, 140.0f * (i - 32), 464, 140, sw, sh, tutTexture, 0, 0);
    }
    for (int32_t i = 0; i < TUT_LESSON_COUNT; i++) {
        // Seven pictures lie in a row under the captions; the remaining four climb the third
        // column from the bottom, so number 10 starts at row 2389 - 393 = 1996.
        if (i < 7) tutLessonPictures[i] = ui_BuildSpriteList(273.0f * i, 2520, 273, 131, sw, sh, tutTexture, 70, 100);
        else tutLessonPictures[i] = ui_BuildSpriteList(1453, 2389.0f - 131.0f * (i - 7), 273, 131, sw, sh, tutTexture, 70, 100);
    }
    for (int32_t i = 0; i < TUT_ICONS; i++) {
        // Two rows, the first of 38 icons: icon 55 is the 18th of the second row and starts at 17
        // * 48 = 816, 2699.
        if (i < 38) tutIcons[i] = ui_BuildSpriteList(48.0f * i, 2651, 48, 48, sw, sh, tutTexture, 0, 0);
        else tutIcons[i] = ui_BuildSpriteList(48.0f * (i - 38), 2699, 48, 48, sw, sh, tutTexture, 0, 0);
    }
}

static void tut_FreeLists(GLuint *lists, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        if (lists[i]) glDeleteLists(lists[i], 1);
        // Zeroed so that a second call does not delete the list again and the drawing code, which
        // skips 0, does not use it.
        lists[i] = 0;
    }
}

void tut_FreeScreen()
{
    tut_FreeLists(tutCaptionLists, TUT_CAPTIONS);
    tut_FreeLists(tutLessonPictures, TUT_LESSON_COUNT);
    tut_FreeLists(tutIcons, TUT_ICONS);
    if (tutTexture) glDeleteTextures(1, &tutTexture);
    tutTexture = 0;
}
