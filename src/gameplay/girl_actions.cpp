// girl_actions.cpp — the heroine's action state machine: one handler per
// action, run once per step from girl_Update. Checks inside a handler run in
// a fixed order and a later one may replace the action an earlier one set.
// Also the floor blood splashes that her feet (and gibs) kick up.
#include <cmath>

#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/girl_attack.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"

namespace {

// ---- Small steps the handlers share ---------------------------------------

void rumble(int preset)
{
    // An index outside the preset table is ignored. The request is a flag and not a count, so
    // asking for one preset twice before it is read is the same as asking once.
    if (preset >= 0 && preset < RUMBLE_PRESET_COUNT) rumbleRequest[preset] = 1;
}

// The three fields go back together. Handlers read the start of a frame from frame and frameTicks,
// as act_DeathLanded does with 0 and 0, so a partial reset would mislead them.
void resetAnim(Entity *g)
{
    g->frame = 0;
    g->frameTicks = 0;
    g->frameTime = 0.0f;
}

// Restarts the animation even when the action is already the current one. Speed and cooldown stay
// as they were. The handler in progress runs on to its end, because girl_RunAction picks a handler
// once per call.
void setAction(Entity *g, int action)
{
    g->action = action;
    resetAnim(g);
}

// The frame tables hold AN_ACTION_MAX slots per type, one type after another. An index out of
// range or a slot without frames gives 0, which clampFrame turns into frame 0.
int32_t frameCountOf(const Entity *g, int action)
{
    if (g->type < 0 || g->type >= FR_MAX_TYPES || action < 0 || action >= AN_ACTION_MAX) return 0;
    int slot = g->type * AN_ACTION_MAX + action;
    return frameTable[slot] ? frameCounts[slot] : 0;
}

// A frame index carried into another action never points past its frames:
// it stops at the new action's last frame.
void clampFrame(Entity *g)
{
    // With 6 frames in the new action, a carried frame 9 becomes 5. With no frames at all it
    // becomes 0.
    int32_t n = frameCountOf(g, g->action);
    if (g->frame >= n) g->frame = n > 0 ? n - 1 : 0;
    if (g->frame < 0) g->frame = 0;
}

// A switch that keeps the animation position.
void keepPose(Entity *g, int action)
{
    // frameTicks and frameTime are left alone as well, so the new action goes on in the middle of
    // the frame.
    g->action = action;
    clampFrame(g);
}

bool floorTouch(const Entity *g) { return g->contacts[CONTACT_FLOOR_TOUCH] != 0; }
bool solidAbove(const Entity *g) { return g->contacts[CONTACT_WALL_ABOVE] != 0; }
bool anySpike(const Entity *g)
{
    return g->spikeContacts[0] || g->spikeContacts[1] || g->spikeContacts[2] || g->spikeContacts[3];
}

// Without active controls the camera input reads as centred, so it neither blocks nor breaks off a
// save.
int32_t camX() { return activeControls ? activeControls->camX : 0; }
int32_t camY() { return activeControls ? activeControls->camY : 0; }

// The cooldown of 80 is the clock of the run. act_Run takes 1 off per step and reads from the rest
// how long she has been running, and act_Slide later turns it into the length of the slide.
void runStart(Entity *g, GirlWork *w)
{
    move_Accelerate(&w->v.vx, g);
    setAction(g, GIRL_ACT_RUN);
    g->cooldown = 80;
}

// The fall test stands before the jump test here and after it in groundChecksB. Each works on the
// action the previous one left, so the two helpers can't be swapped freely.
void groundChecksA(Entity *g)
{
    girl_StartAttack(g);
    move_StartFall(g);
    girl_StartJump(g);
}

void groundChecksB(Entity *g)
{
    girl_StartAttack(g);
    girl_StartJump(g);
    move_StartFall(g);
}

// On ice the speed is left as it is, so she glides on through actions that would stop her dead on
// other ground.
void iceStop(Entity *g, GirlWork *w)
{
    if (!g->onIce) w->v.vx = 0.0f;
}

void gravity(Entity *g, GirlWork *w)
{
    // Rising speed is worn down by her own riseGravity, falling speed grows by a fixed 0.75 per
    // step. The cap comes last, so the speed handed on is never above maxFall.
    if (w->v.vy < 0.0f) w->v.vy += g->riseGravity;
    else w->v.vy += 0.75f;
    if (w->v.vy > g->maxFall) w->v.vy = g->maxFall;
}

// act_HurtAir puts its own cap on the result while she is alive. The death handlers leave the fall
// without one.
void gravityUncapped(Entity *g, GirlWork *w)
{
    if (w->v.vy < 0.0f) w->v.vy += g->riseGravity;
    else w->v.vy += 0.75f;
}

void airClamp(Entity *g, GirlWork *w)
{
    // Speed above 12 is cut at once, but speed between maxSpeed and 12 fades by iceAccel per step,
    // so a fast launch is not lost abruptly. With maxSpeed 8 and iceAccel 0.25, a speed of 14
    // becomes 12 in this step and 11.75 in the next.
    float &v = w->v.vx;
    if (v > 12.0f) v = 12.0f;
    else if (v > g->maxSpeed) v -= g->iceAccel;
    if (v < -12.0f) v = -12.0f;
    else if (v < -g->maxSpeed) v += g->iceAccel;
}

void steer(Entity *g, GirlWork *w)
{
    // The limit here is hard: any speed beyond maxSpeed is cut in this one step, even with no
    // direction held. airClamp is the gentle counterpart.
    float v = w->v.vx + g->accel * (float)g->lastMoveX;
    if (v > g->maxSpeed) v = g->maxSpeed;
    if (v < -g->maxSpeed) v = -g->maxSpeed;
    w->v.vx = v;
}

void brakeByFacing(Entity *g, GirlWork *w)
{
    // The brake assumes she moves the way she faces. Facing 1 with a speed of -2, the subtraction
    // ends below zero and the speed becomes 0 at once, so backward motion is stopped and not
    // slowed.
    if (g->facing == 1) {
        w->v.vx -= g->decel;
        if (w->v.vx < 0.0f) w->v.vx = 0.0f;
    } else {
        w->v.vx += g->decel;
        if (w->v.vx > 0.0f) w->v.vx = 0.0f;
    }
}

// Steering on a wall needs the same direction in the last four reads, so a
// brief tap away does not tear her off it.
void wallSteer(Entity *g, GirlWork *w)
{
    // A single differing read among the four is enough to leave the speed untouched for this step.
    if (g->lastMoveX == 0) return;
    for (int i = 0; i < 4; i++)
        if (moveXHistory[i] != g->lastMoveX) return;
    steer(g, w);
}

// A buffered press turns the recovery, in the step it begins, into the next swing.
void chainSwing(Entity *g, int nextSwing)
{
    // An id outside the table only skips the serial count; the swing still starts. Clearing
    // attackArmed uses up the buffered press, so one press gives one chained swing.
    if (g->id >= 0 && g->id < MAX_LEVEL_ENTITIES) attackSerial[g->id] += 1;
    g->attackArmed = 0;
    g->attackPhase = 1;
    keepPose(g, nextSwing);
}

const SpriteFrame *currentFrame(const Entity *g) { return frames_Get(g->type, g->action, g->frame); }

// True when a cell under either end of the body box is empty.
bool footTest(const Entity *g, const FrameBox &b)
{
    // Cells are 32 units wide, hence the shift by 5. The extra 1 moves the probe just below the
    // box: with y2 at 0 and y at 95, 96 >> 5 gives row 3, the cell under her feet. The side edges
    // come from the mirrored pair when she faces 1.
    if (!b.present) return false;
    int32_t tx = math_TruncF(g->x), ty = math_TruncF(g->y);
    int32_t row = (b.y2 + ty + 1) >> 5;
    int32_t left = ((g->facing ? b.x1Mirrored : b.x1) + tx) >> 5;
    int32_t right = ((g->facing ? b.x2Mirrored : b.x2) + tx) >> 5;
    return map_LogicAt(left, row) == TILE_EMPTY || map_LogicAt(right, row) == TILE_EMPTY;
}

bool footTestCurrent(const Entity *g)
{
    // Without a frame for the current pose the answer is false, so a missing sprite never makes
    // her shatter.
    const SpriteFrame *f = currentFrame(g);
    return f && footTest(g, f->bodyBox);
}

// Two sparks of a kind scraped off the wall by her claws.
void clawSparks(Entity *g, int kind)
{
    // Without a body box both offsets are 0 and the sparks start around her own position.
    const SpriteFrame *f = currentFrame(g);
    float x1 = f && f->bodyBox.present ? (float)f->bodyBox.x1 : 0.0f;
    float y1 = f && f->bodyBox.present ? (float)f->bodyBox.y1 : 0.0f;
    for (int i = 0; i < 2; i++) {
        int32_t r = rand_Next();
        // For r from 0 to 32767 this gives an upward speed from almost 0 to about 3. The added
        // 3000 keeps it from being exactly 0.
        float vy = -((3000.0f * (float)r + 3000.0f) / 32767000.0f);
        r = rand_Next();
        float side = (3000.0f * (float)r + 3000.0f) / 32767000.0f;
        // The sideways speed points against her facing, so the sparks fly away from the side she
        // is turned to.
        float vx = g->facing == 0 ? side : -side;
        r = rand_Next();
        float height = 20.0f * (float)r / 32767.0f;
        float x = g->facing == 0 ? g->x + x1 : g->x - x1;
        // The first spark starts 8 to 28 units above the top of the box, the second 12 to 32 units
        // below it.
        float y = g->y + y1 - height + (i == 0 ? -8.0f : 32.0f);
        fx_Spawn(g, kind, x, y, vx, vy);
    }
}

// ---- Standing and running ---------------------------------------------------------

bool platformAllowsSave(const Entity *p)
{
    // No platform means plain ground, which is allowed. A platform with fewer than two path
    // points, or with a second point whose X is 0, is allowed too.
    if (!p) return true;
    return p->pathCount < 2 || !p->pathX || p->pathX[1] == 0;
}

int32_t act_Idle(Entity *g, GirlWork *w)
{
    anim_Step(g);
    if (g->onIce || !floorTouch(g)) {
        setAction(g, GIRL_ACT_IDLE_SLIPPING);
    } else if (GIRL_POWER >= GIRL_POWER_FULL && platformAllowsSave(g->platform) && camX() == 0 && camY() == 0) {
        // The snapshot is asked for as the kneel begins, before the ring grows. saveTail asks for
        // the matching commit once the ring is complete.
        setAction(g, GIRL_ACT_SAVE_KNEEL);
        levelAction = LEVEL_ACTION_SNAPSHOT;
    }
    move_IceCoast(&w->v.vx, g);
    if (g->lastMoveY > 0) setAction(g, GIRL_ACT_LOOK_UP);
    girl_CheckCrouch(g);
    if (g->lastMoveX != 0) runStart(g, w);
    groundChecksA(g);
    return 0;
}

int32_t act_Run(Entity *g, GirlWork *w)
{
    // Starting from 80, the count stays above 70 for the first 9 run steps and above 60 for the
    // first 19. A short run therefore ends in a plain stop or crouch, a longer one in a skid or
    // slide.
    if (g->cooldown > 0) g->cooldown -= 1;
    anim_Step(g);
    if (g->lastMoveX != 0) {
        move_Accelerate(&w->v.vx, g);
    } else if (g->onIce) {
        setAction(g, GIRL_ACT_IDLE_SLIPPING);
    } else if (g->cooldown > 70 || g->vx * g->vx < g->maxSpeed) {
        // The squared speed is compared with maxSpeed itself, so the threshold is its square root:
        // with maxSpeed 9, anything slower than 3 stops without a skid.
        setAction(g, GIRL_ACT_IDLE);
        w->v.vx = 0.0f;
    } else {
        setAction(g, GIRL_ACT_SKID);
    }
    // Down is tested after the sideways choice, so it replaces the idle or skid set just above in
    // the same step.
    if (g->lastMoveY < 0) {
        if (g->cooldown > 60 || g->vx * g->vx < g->maxSpeed) {
            setAction(g, GIRL_ACT_CROUCH);
            if (!g->onIce) {
                // Both copies are cleared, because g->vx still holds the speed from before this
                // handler and later checks may read it.
                g->vx = 0.0f;
                w->v.vx = 0.0f;
            }
        } else {
            setAction(g, GIRL_ACT_SLIDE);
        }
    }
    groundChecksA(g);
    blood_FloorSplash(g, w->v.vx, -3.0f);
    return 0;
}

int32_t act_Skid(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_IDLE);
    if (!g->onIce) {
        // Off the ice she slows by decel per step and the skid lasts until its animation ends.
        // Pressing down drops the remaining speed at once, ahead of the crouch check below.
        brakeByFacing(g, w);
        if (g->lastMoveY < 0) {
            g->vx = 0.0f;
            w->v.vx = 0.0f;
        }
    } else if (g->frame >= 9) {
        // The ice does not brake the skid, so from frame 9 the pose passes to the slipping idle
        // while the speed is kept.
        setAction(g, GIRL_ACT_IDLE_SLIPPING);
    }
    girl_CheckCrouch(g);
    if (g->lastMoveX != 0) runStart(g, w);
    groundChecksA(g);
    return 0;
}

int32_t act_IdleSlipping(Entity *g, GirlWork *w)
{
    anim_Step(g);
    // When the ice ends under her she goes back to the skid, whose handler brakes the speed that
    // is left.
    if (!g->onIce) setAction(g, GIRL_ACT_SKID);
    move_Decelerate(&w->v.vx, g);
    if (g->lastMoveY > 0) setAction(g, GIRL_ACT_LOOK_UP);
    girl_CheckCrouch(g);
    if (g->lastMoveX != 0) runStart(g, w);
    groundChecksA(g);
    return 0;
}

int32_t act_LookUp(Entity *g, GirlWork *w)
{
    anim_Step(g);
    iceStop(g, w);
    // Only a neutral reading ends the look here. A press down is left to girl_CheckCrouch.
    if (g->lastMoveY == 0) setAction(g, GIRL_ACT_IDLE);
    girl_CheckCrouch(g);
    if (g->lastMoveX != 0) runStart(g, w);
    groundChecksA(g);
    return 0;
}

int32_t act_Land(Entity *g, GirlWork *w)
{
    if (!g->onIce) {
        anim_StepThen(g, GIRL_ACT_IDLE);
        // With no direction held she stops on landing; otherwise the brake below takes off one
        // step of decel.
        if (g->moveX == 0) w->v.vx = 0.0f;
        brakeByFacing(g, w);
    } else {
        anim_StepThen(g, GIRL_ACT_SKID);
        move_IceBoost(&w->v.vx, g);
    }
    w->v.vy = 0.0f;
    if (g->lastMoveX != 0) runStart(g, w);
    // Straight into the crouched pose, without the crouch animation. A run started on the line
    // above has already set the frame to 0, so the test fails and a held direction wins over down.
    if (g->moveY < 0 && g->frame > 2) setAction(g, GIRL_ACT_CROUCHED);
    groundChecksA(g);
    blood_FloorSplash3(g, w->v.vx, -3.0f);
    return 0;
}

int32_t act_Crouch(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_CROUCHED);
    // A direction pressed together with down does not start a run; she finishes crouching.
    if (g->lastMoveX != 0 && g->lastMoveY >= 0) runStart(g, w);
    groundChecksA(g);
    return 0;
}

int32_t act_Crouched(Entity *g, GirlWork *w)
{
    anim_Step(g);
    move_IceCoast(&w->v.vx, g);
    // Under a solid cell she stays crouched even after down is let go, and stands up in the first
    // step that finds room above her.
    if (g->lastMoveY >= 0 && !solidAbove(g))
        setAction(g, g->onIce ? GIRL_ACT_STAND_UP_SLIPPING : GIRL_ACT_STAND_UP);
    groundChecksA(g);
    return 0;
}

int32_t standUpTo(Entity *g, GirlWork *w, int next)
{
    // Unlike recoverTo, this starts a run only while down is not held, so she can go on to crouch
    // with a direction pressed.
    anim_StepThen(g, next);
    iceStop(g, w);
    if (g->lastMoveX != 0 && g->lastMoveY >= 0) runStart(g, w);
    groundChecksA(g);
    return 0;
}

int32_t act_StandUp(Entity *g, GirlWork *w) { return standUpTo(g, w, GIRL_ACT_IDLE); }
int32_t act_SlideToCrouch(Entity *g, GirlWork *w) { return standUpTo(g, w, GIRL_ACT_CROUCHED); }

int32_t act_StandUpSlipping(Entity *g, GirlWork *)
{
    // No input, fall or ground test is made here. The stand-up plays to its end and the slipping
    // idle then takes over those checks.
    anim_StepThen(g, GIRL_ACT_IDLE_SLIPPING);
    return 0;
}

int32_t recoverTo(Entity *g, GirlWork *w, int next)
{
    anim_StepThen(g, next);
    iceStop(g, w);
    if (g->lastMoveX != 0) runStart(g, w);
    groundChecksA(g);
    return 0;
}

int32_t act_DashRecover2(Entity *g, GirlWork *w) { return recoverTo(g, w, GIRL_ACT_IDLE); }
int32_t act_DownRecover(Entity *g, GirlWork *w) { return recoverTo(g, w, GIRL_ACT_CROUCHED); }

int32_t act_DashRecover(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_IDLE);
    // Off the ice the speed is 0 after this, so the airClamp below matters only on ice, where it
    // bleeds off what the dash left over.
    iceStop(g, w);
    if (g->lastMoveX != 0) runStart(g, w);
    else airClamp(g, w);
    groundChecksA(g);
    return 0;
}

// ---- Jumping and falling ----------------------------------------------------------------

int32_t act_Jump(Entity *g, GirlWork *w)
{
    // A first jump also passes through the double-jump action. From there the chain goes on to
    // rise, apex and fall.
    anim_StepThen(g, GIRL_ACT_DOUBLE_JUMP);
    if (g->lastMoveX != 0) move_Accelerate(&w->v.vx, g);
    else airClamp(g, w);
    if (g->platform && g->platform->vy < 0.0f) g->spin = g->platform->vy;   // a rising lift adds to the jump
    // The take-off gains height only once its animation has ended.
    if (g->action == GIRL_ACT_DOUBLE_JUMP) move_JumpArc(g, &w->v);
    return 0;
}

int32_t act_DoubleJump(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_RISE);
    move_JumpArc(g, &w->v);
    move_AirSteer(&w->v.vx, g);
    airClamp(g, w);
    girl_StartAttack(g);
    girl_DoubleJump(g);
    // Letting go of jump, or slowing to less than 1 upward, ends the climb. Both tests stand after
    // the attack and double-jump calls and so replace whatever action those set in this step. At
    // exactly -1 she still rises.
    if (g->jump == 0) setAction(g, GIRL_ACT_APEX);
    if (w->v.vy > -1.0f) setAction(g, GIRL_ACT_APEX);
    girl_CheckWallSlide(g);
    return 0;
}

int32_t act_Rise(Entity *g, GirlWork *w)
{
    anim_Step(g);
    move_JumpArc(g, &w->v);
    move_AirSteer(&w->v.vx, g);
    girl_StartAttack(g);
    girl_DoubleJump(g);
    if (g->jump == 0) setAction(g, GIRL_ACT_APEX);
    if (w->v.vy > -1.0f) setAction(g, GIRL_ACT_APEX);
    // Landing and wall tests follow the apex tests, so they work on the action those chose.
    // act_DoubleJump makes no landing test at all.
    move_Land(g, &w->v);
    girl_CheckWallSlide(g);
    return 0;
}

int32_t act_Apex(Entity *g, GirlWork *w)
{
    // From here the climb is over for good: the pose runs out into the fall whatever the jump
    // button does, while move_JumpArc keeps shaping the height.
    anim_StepThen(g, GIRL_ACT_FALL);
    move_JumpArc(g, &w->v);
    move_AirSteer(&w->v.vx, g);
    girl_StartAttack(g);
    girl_DoubleJump(g);
    move_Land(g, &w->v);
    girl_CheckWallSlide(g);
    return 0;
}

int32_t act_Fall(Entity *g, GirlWork *w)
{
    anim_Step(g);
    hazard_CheckSpikes(g);
    // No gravity is added while the floor is touched, so no falling speed builds up before
    // move_Land deals with the contact.
    if (!floorTouch(g)) gravity(g, w);
    move_AirSteer(&w->v.vx, g);
    girl_DoubleJump(g);
    girl_StartAttack(g);
    // The wall comes before the landing here, the other way round than in act_Rise and act_Apex,
    // so in a corner at floor level the landing test has the last word.
    girl_CheckWallSlide(g);
    move_Land(g, &w->v);
    return 0;
}

int32_t act_AirRecover(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_FALL);
    if (!floorTouch(g)) gravity(g, w);
    // steer cuts her to maxSpeed at once, unlike the move_AirSteer of the other air actions. This
    // recovery also offers no double jump and no wall slide.
    steer(g, w);
    girl_StartAttack(g);
    move_Land(g, &w->v);
    hazard_CheckSpikes(g);
    return 0;
}

// ---- Walls -------------------------------------------------------------------------------------

int32_t act_WallGrab(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_WALL_SLIDE);
    // Catching a wall gives the double jump back. The grab itself reads no input and has no way
    // out but its animation and the spike check.
    g->canDoubleJump = 1;
    hazard_CheckSpikes(g);
    w->v.vx = 0.0f;
    move_JumpArc(g, &w->v);
    if (w->v.vy > 0.0f) w->v.vy = 0.0f;   // she does not sink while grabbing
    return 0;
}

// Jump on the wall: true when it started the wall jump.
bool wallJump(Entity *g)
{
    // The phase has to be 0, so a jump still in progress can't fire off the wall. Setting it to 1
    // marks the press as used. The result tells the slide handlers to leave out steering in this
    // step.
    if (!(g->jump && g->jumpPhase == 0)) return false;
    g->jumpPhase = 1;
    setAction(g, GIRL_ACT_WALL_JUMP);
    g->canDoubleJump = 1;
    sfx_Request(g, SND_JUMP);
    return true;
}

void leaveWall(Entity *g)
{
    // Losing the wall sends her into a fall with the double jump available. The floor test comes
    // last, so a slide that reaches the ground ends in idle and not in a fall.
    if (!g->contacts[CONTACT_WALL_GRAB]) {
        g->canDoubleJump = 1;
        setAction(g, GIRL_ACT_FALL);
    }
    if (floorTouch(g)) setAction(g, GIRL_ACT_IDLE);
}

int32_t act_WallSlide(Entity *g, GirlWork *w)
{
    g->jumpHold = 0;
    anim_Step(g);
    // A jump still rising when she caught the wall carries on up it.
    int32_t rising = world_TruncByTimeScale(10.0);
    // With rising at 10, phase 1 sets the full impulse, phases 2 to 9 add a half, a third and so
    // on down to a ninth of it, and phase 10 goes over to gravity.
    if (g->jumpPhase == 1) {
        w->v.vy = -g->jumpImpulse;
        g->jumpPhase = 2;
    } else if (g->jumpPhase > 0 && g->jumpPhase < rising) {
        w->v.vy -= g->jumpImpulse / (float)g->jumpPhase;
        g->jumpPhase += 1;
    } else {
        gravity(g, w);
        // Halving after gravity makes the slide slow and steady. From rest the speed goes 0.375,
        // 0.5625, 0.656 and settles toward 0.75.
        w->v.vy *= 0.5f;
    }
    if (!wallJump(g)) wallSteer(g, w);
    // The pose is kept, so switching between the two slides does not restart the claw animation.
    // leaveWall comes afterwards and may still override the switch.
    if (g->lastMoveY < 0) keepPose(g, GIRL_ACT_WALL_SLIDE_DOWN);
    leaveWall(g);
    girl_StartAttack(g);
    // Because the speed settles toward 0.75, this is true only close to the steady slide. From
    // rest it takes about seven steps.
    if (w->v.vy > 0.74f) clawSparks(g, FX_DEBRIS);
    hazard_CheckSpikes(g);
    // Tested after all the checks, so the rumble stops in the very step she leaves the wall or
    // changes the slide.
    if (g->action == GIRL_ACT_WALL_SLIDE) rumble(4);
    return 0;
}

int32_t act_WallSlideDown(Entity *g, GirlWork *w)
{
    g->jumpHold = 0;
    anim_Step(g);
    // Gravity is not halved here, which is what makes this slide faster than act_WallSlide. The
    // rising jump is not carried on either.
    gravity(g, w);
    if (!wallJump(g)) wallSteer(g, w);
    if (g->lastMoveY >= 0) keepPose(g, GIRL_ACT_WALL_SLIDE);
    leaveWall(g);
    girl_StartAttack(g);
    clawSparks(g, FX_DEBRIS_FEW);
    hazard_CheckSpikes(g);
    if (g->action == GIRL_ACT_WALL_SLIDE_DOWN) rumble(5);
    return 0;
}

int32_t act_WallJump(Entity *g, GirlWork *w)
{
    // Until the crouch against the wall has played out nothing is launched. The push below is
    // given once, in the step the action turns into the leap.
    anim_StepThen(g, GIRL_ACT_WALL_LEAP);
    if (g->action != GIRL_ACT_WALL_LEAP) return 0;
    float push = g->knockSpeed * 0.75f;
    // She turns and is pushed away from the touched wall. If both sides touch, the left one
    // decides; if neither does, she goes straight up with her facing unchanged.
    if (g->contacts[CONTACT_LEFT_TOUCH]) {
        g->facing = 1;
        w->v.vx += push;
        if (w->v.vx > g->maxSpeed) w->v.vx = g->maxSpeed;
    } else if (g->contacts[CONTACT_RIGHT_TOUCH]) {
        g->facing = 0;
        w->v.vx -= push;
        if (w->v.vx < -g->maxSpeed) w->v.vx = -g->maxSpeed;
    }
    w->v.vy = -g->jumpImpulse;
    g->jumpHold = world_TruncByTimeScale(2.0);
    return 0;
}

int32_t act_WallLeap(Entity *g, GirlWork *w)
{
    anim_StepHold(g);
    move_JumpArc(g, &w->v);
    // The push fades as the held impulse runs out. A change of timeScale
    // since the wall jump can make d 0 (full push) or negative (a brake).
    int32_t d = 1 - world_TruncByTimeScale(-2.0) - g->jumpHold;
    // When the truncated -2.0 is -2, d is 3 - jumpHold: a hold of 2 gives the whole push, 1 half
    // of it and 0 a third. The check for 0 avoids a division by zero, and the branches below then
    // set full speed directly.
    float push = d == 0 ? 0.0f : g->accel * 0.75f / (float)d;
    if (g->facing == 1) {
        if (d == 0) w->v.vx = g->maxSpeed;
        else w->v.vx += push;
        if (w->v.vx > g->maxSpeed) w->v.vx = g->maxSpeed;
    } else {
        if (d == 0) w->v.vx = -g->maxSpeed;
        else w->v.vx -= push;
        if (w->v.vx < -g->maxSpeed) w->v.vx = -g->maxSpeed;
    }
    // From frame 2 on, the leap goes over into the double-jump action at the same frame, and that
    // handler brings back steering, attacks and the wall test.
    if (g->frame >= 2) keepPose(g, GIRL_ACT_DOUBLE_JUMP);
    return 0;
}

// ---- Floor slide --------------------------------------------------------------------------------

void slideTail(Entity *g, GirlWork *w)
{
    // Both slide handlers end with this. The knockdown comes before the jump test, so a slide left
    // by a jump in this step has still made its check for enemies.
    move_StartFall(g);
    blood_FloorSplash3(g, w->v.vx, -3.0f);
    girl_SlideKnockdown(g);
    girl_StartJump(g);
}

int32_t act_Slide(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_SLIDING);
    // act_Run starts a slide with the cooldown at 60 or less, so the result is not negative: 40
    // left over gives 20 steps of sliding, 0 gives the full 60.
    if (g->action == GIRL_ACT_SLIDING) g->cooldown = 60 - g->cooldown;   // the longer she ran, the longer she slides
    // Squaring covers both directions. A slide slower than 3 is raised to 3 the way she faces.
    if (w->v.vx * w->v.vx < 9.0f) w->v.vx = g->facing ? 3.0f : -3.0f;
    slideTail(g, w);
    return 0;
}

int32_t act_Sliding(Entity *g, GirlWork *w)
{
    anim_Step(g);
    if (g->cooldown > 0) g->cooldown -= 1;
    float &vx = w->v.vx;
    // A low ceiling outranks the timer. With the cooldown at 0 she slides on and ends the slide
    // only once there is room above.
    bool low = solidAbove(g);
    bool over = false;
    if (!low && g->cooldown == 0) {
        iceStop(g, w);
        over = true;
    } else if (!low) {
        if (g->facing == 1) {
            if (!g->onIce) {
                // Holding down without pressing back uses slideDecel; letting go of down or
                // pressing against the slide uses the ordinary decel. Speed is stopped at 0 so the
                // brake can't send her backward.
                vx -= (g->lastMoveX != -1 && g->lastMoveY < 0) ? g->slideDecel : g->decel;
                if (vx < 0.0f) vx = 0.0f;
            } else if (vx < g->iceAccel) {
                // On ice the speed is held at iceAccel or more, and the end test below recognises
                // exactly that lowest speed as the end of the slide.
                vx = g->iceAccel;
            }
        } else {
            if (!g->onIce) {
                vx += (g->lastMoveX != 1 && g->lastMoveY < 0) ? g->slideDecel : g->decel;
                if (vx > 0.0f) vx = 0.0f;
            } else if (vx > -g->iceAccel) {
                vx = -g->iceAccel;
            }
        }
    } else if (vx * vx < 9.0f) {
        // Under a low ceiling she keeps crawling out.
        if (g->vx == 0.0f) anim_StepThen(g, GIRL_ACT_CROUCHED);
        else vx = g->facing ? 3.0f : -3.0f;
    }
    // The end test runs also in the step a crawl under a low ceiling
    // turned into the crouch.
    {
        bool goesOn;
        // With iceAccel 0.25 the limit is 0.0635. The lowest ice speed squares to 0.0625, so it
        // fails the test and the slide ends; the 0.001 takes up rounding. On ice with headroom,
        // letting go of down ends it as well.
        if (g->onIce && !low) goesOn = vx * vx > g->iceAccel * g->iceAccel + 0.001f && g->lastMoveY < 0;
        else goesOn = vx != 0.0f;
        // Still holding down leads into the crouch, otherwise she stands up. Either way slideTail
        // runs afterwards and may replace the choice with a fall or jump.
        if (over || !goesOn) setAction(g, g->lastMoveY < 0 ? GIRL_ACT_SLIDE_TO_CROUCH : GIRL_ACT_STAND_UP_SLIPPING);
    }
    slideTail(g, w);
    return 0;
}

// ---- Kicks ------------------------------------------------------------------------------------------

int32_t act_Attack(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_SIDE_KICK);
    iceStop(g, w);
    // A tap gives the down kick, a longer press the side kick. The choice
    // is made also in the step the wind-up ran out into the side kick: let
    // go then, she kicks down from frame 1.
    if (g->attackPhase == 0) {
        if (g->frame <= 4) {
            setAction(g, GIRL_ACT_DOWN_KICK);
            // Set after setAction, which has just put the frame to 0. clampFrame covers a down
            // kick with a single frame.
            g->frame = 1;
            clampFrame(g);
        } else if (g->frame == 5) {
            setAction(g, GIRL_ACT_DOWN_KICK);
        } else if (g->frame == 6) {
            setAction(g, GIRL_ACT_SIDE_KICK);
        } else {
            g->frameTicks = 0;
            g->frameTime = 0.0f;
        }
    }
    move_StartFall(g);
    return 0;
}

void kickTest(Entity *g)
{
    // 1 is a hit with sound and rumble, 2 a miss with sound only. Any other result passes
    // silently.
    int32_t r = girl_KickHitTest(g);
    if (r == 1) {
        sfx_Request(g, SND_KICKHIT);
        rumble(9);
    } else if (r == 2) {
        sfx_Request(g, SND_KICKMISS);
    }
}

int32_t act_DownKick(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_IDLE);
    iceStop(g, w);
    bool dir = g->lastMoveX != 0 || g->lastMoveY != 0;
    // With a direction held the next attack may start from frame 2, without one it has to wait
    // until frame 7.
    if ((dir && g->frame >= 2) || g->frame >= 7) girl_StartAttack(g);
    if (g->frame >= 7 && dir && g->attack == 0) setAction(g, GIRL_ACT_IDLE);
    // Testing one tick of one frame makes the kick strike once in each pass of the animation. The
    // action is tested too, because the calls above may already have replaced the kick.
    if (g->action == GIRL_ACT_DOWN_KICK && g->frame == 1 && g->frameTicks == 1) kickTest(g);
    if (g->frame > 1) {
        girl_CheckCrouch(g);
        girl_StartJump(g);
    }
    move_StartFall(g);
    return 0;
}

int32_t act_SideKick(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_IDLE);
    iceStop(g, w);
    bool dir = g->lastMoveX != 0 || g->lastMoveY != 0;
    // The side kick strikes on frame 0, earlier than the down kick, so a new attack is allowed
    // from frame 1.
    if (g->frame >= 1) girl_StartAttack(g);
    if (g->frame >= 6 && dir && g->attack == 0) setAction(g, GIRL_ACT_IDLE);
    if (g->action == GIRL_ACT_SIDE_KICK && g->frame == 0 && g->frameTicks == 1) kickTest(g);
    if (g->frame > 2) {
        girl_CheckCrouch(g);
        girl_StartJump(g);
    }
    move_StartFall(g);
    return 0;
}

// ---- Swing chains ------------------------------------------------------------------------------------

// One step of a dash swing. Returns nothing; the tail differs per rank.
void dashSwing(Entity *g, GirlWork *w, int recovery, int next, int low)
{
    // Remembering the action shows whether anim_StepThen has just moved on to the recovery. That
    // step is the only one in which a buffered press is chained.
    int before = g->action;
    anim_StepThen(g, recovery);
    girl_DashSpeed(g, &w->v);
    if (g->action != before && g->attackArmed) {
        if (g->lastMoveX != 0) {
            chainSwing(g, next);
            // A timer already running is left alone, so a chain does not prolong the dash with
            // each swing.
            if (g->dashTimer == 0) g->dashTimer = GIRL_DASH_TIMER_START;
        } else {
            chainSwing(g, g->lastMoveY > 0 ? GIRL_ACT_UP_ATTACK : GIRL_ACT_ATTACK);
            // These two attacks are not further swings of the chain, so they start at frame 0 and
            // not at the carried frame.
            resetAnim(g);
        }
    }
    // Pressing down turns the swing into the low swing of the same rank at the same frame, and
    // lowSwing turns it back when down is let go. One swing can change height in the middle.
    if (g->action == before && g->lastMoveY < 0) keepPose(g, low);
    girl_SwingFeedback(g, &w->v);
}

int32_t act_DashAttack(Entity *g, GirlWork *w)
{
    dashSwing(g, w, GIRL_ACT_DASH_RECOVER, GIRL_ACT_DASH_ATTACK_2, GIRL_ACT_DOWN_ATTACK);
    // While she is dashing the fall test is left out, so the dash carries her over an edge. This
    // first swing is the one rank that can also be left by a jump.
    if (!girlDashing) move_StartFall(g);
    girl_StartJump(g);
    return 0;
}

int32_t act_DashAttack2(Entity *g, GirlWork *w)
{
    dashSwing(g, w, GIRL_ACT_DASH_RECOVER_2, GIRL_ACT_DASH_ATTACK_3, GIRL_ACT_DOWN_ATTACK_2);
    if (!girlDashing) move_StartFall(g);
    return 0;
}

int32_t act_DashAttack3(Entity *g, GirlWork *w)
{
    // The third swing chains back to the second, so a long chain runs 1, 2, 3, 2, 3 and never
    // returns to the first. The low and air swings follow the same order.
    dashSwing(g, w, GIRL_ACT_DASH_RECOVER, GIRL_ACT_DASH_ATTACK_2, GIRL_ACT_DOWN_ATTACK_3);
    if (!girlDashing) move_StartFall(g);
    return 0;
}

void lowSwing(Entity *g, GirlWork *w, int recovery, int next, int release)
{
    int before = g->action;
    anim_StepThen(g, recovery);
    // Low swings take no dash speed: off the ice she stands still for the whole swing.
    iceStop(g, w);
    if (g->action != before && g->attackArmed) chainSwing(g, next);
    if (g->action == before && g->lastMoveY >= 0) keepPose(g, release);
    // The feedback runs only in steps where a frame has no ticks yet, unlike dashSwing, which
    // calls its version in each step.
    if (g->frameTicks == 0) girl_SwingFeedbackNoRecoil(g, &w->v);
    move_StartFall(g);
}

int32_t act_DownAttack(Entity *g, GirlWork *w)
{
    lowSwing(g, w, GIRL_ACT_DOWN_RECOVER, GIRL_ACT_DOWN_ATTACK_2, GIRL_ACT_DASH_ATTACK);
    return 0;
}

int32_t act_DownAttack2(Entity *g, GirlWork *w)
{
    lowSwing(g, w, GIRL_ACT_DOWN_RECOVER_2, GIRL_ACT_DOWN_ATTACK_3, GIRL_ACT_DASH_ATTACK_2);
    return 0;
}

int32_t act_DownAttack3(Entity *g, GirlWork *w)
{
    lowSwing(g, w, GIRL_ACT_DOWN_RECOVER, GIRL_ACT_DOWN_ATTACK_2, GIRL_ACT_DASH_ATTACK_3);
    return 0;
}

void airSwing(Entity *g, GirlWork *w, int recovery, int next)
{
    int before = g->action;
    anim_StepThen(g, recovery);
    // The jump arc goes on through the swing, so attacking does not cut a jump short. The swing
    // offers a double jump but no wall slide.
    move_JumpArc(g, &w->v);
    if (g->action != before && g->attackArmed) chainSwing(g, next);
    move_AirSteer(&w->v.vx, g);
    girl_SwingFeedbackBounce(g, &w->v);
    girl_DoubleJump(g);
    move_Land(g, &w->v);
    hazard_CheckSpikes(g);
}

int32_t act_AirAttack(Entity *g, GirlWork *w)
{
    airSwing(g, w, GIRL_ACT_AIR_RECOVER, GIRL_ACT_AIR_ATTACK_2);
    return 0;
}

int32_t act_AirAttack2(Entity *g, GirlWork *w)
{
    airSwing(g, w, GIRL_ACT_AIR_RECOVER_2, GIRL_ACT_AIR_ATTACK_3);
    return 0;
}

int32_t act_AirAttack3(Entity *g, GirlWork *w)
{
    airSwing(g, w, GIRL_ACT_AIR_RECOVER, GIRL_ACT_AIR_ATTACK_2);
    return 0;
}

// ---- Other attacks ------------------------------------------------------------------------------------

int32_t act_UpAttack(Entity *g, GirlWork *w)
{
    anim_StepThen(g, g->lastMoveY == 1 ? GIRL_ACT_LOOK_UP : GIRL_ACT_IDLE);
    iceStop(g, w);
    // Read once, after the animation step. It stays true when the cancel below sets idle, so the
    // test after it relies on the frame and not on this flag.
    bool swinging = g->action == GIRL_ACT_UP_ATTACK;
    if (swinging && g->frame >= 2 && g->frame <= 6) {
        int32_t r = combat_ResolveAttack(g);
        if (r == COMBAT_HIT) {
            sfx_Request(g, SND_HIT_IMPACT);
            rumble(8);
        } else if (r == COMBAT_MISS) {
            sfx_Request(g, SND_MISS);
        } else if (r == COMBAT_BLOCKED) {
            sfx_Request(g, SND_CLAWBLOCK);
            rumble(6);
        }
    }
    // The cancel sets the frame back to 0, so the frame 7 test below then fails and no attack
    // starts in the same step. It can start from idle in the next one.
    if (swinging && g->frame >= 9 && (g->lastMoveX != 0 || g->lastMoveY == -1 || g->jump))
        setAction(g, GIRL_ACT_IDLE);
    if (swinging && g->frame >= 7) {
        girl_StartAttack(g);
        move_StartFall(g);
    }
    return 0;
}

void plungeLands(Entity *g)
{
    for (int i = 0; i < 5; i++) blood_FloorSplash3(g, 0.0f, -5.0f);
    sfx_Request(g, SND_CHARGEDOWNATTACKEND);
    // This has to come before the ripple values are overwritten below, since it still looks at the
    // previous ripple.
    if (g->chargeFrames > 21 || (rippleSize > 0.35f && rippleTimer == 0.0f)) rumble(10);
    else if (g->chargeFrames > 17) rumble(14);
    else rumble(15);
    static const float debris[5][2] = { { -6, -6 }, { -5, -7 }, { 0, -8 }, { 5, -7 }, { 6, -6 } };
    for (int i = 0; i < 5; i++) fx_Spawn(g, FX_DEBRIS_FAST, g->x, g->y, debris[i][0], debris[i][1]);
    // The cap limits the ripple to 30 / 60 = 0.5; a plunge of 12 steps gives 0.2. The rumble
    // choice above has already used the uncapped count.
    if (g->chargeFrames > 30) g->chargeFrames = 30;
    rippleTimer = 0.0f;
    ripplePos.x = g->x;
    ripplePos.y = g->y;
    rippleSize = (float)g->chargeFrames * 0.016666668f;
    g->chargeFrames = 0;
    setAction(g, GIRL_ACT_CROUCHED);
    // Takes back the dash mark that plungeProbe may have set on the way down.
    girlDashing = 0;
}

// A long plunge within 512 units of a floor counts as a dash for the camera.
void plungeProbe(Entity *g)
{
    // girlAtLoad serves as a probe body, so her own contacts are not disturbed. It takes over her
    // frame and facing, and its two floor contacts are cleared so old values can't count as a
    // floor.
    Entity *p = &girlAtLoad;
    p->frame = g->frame;
    p->facing = g->facing;
    p->contacts[CONTACT_FLOOR_TOUCH] = 0;
    p->contacts[CONTACT_FLOOR_OVERLAP] = 0;
    for (int i = 0; i < 16; i++) {
        // Sixteen probes 32 units apart, from her own height to 480 units below. The first one
        // that meets a floor ends the search.
        collide_SenseContacts(p, g->x, g->y + 32.0f * (float)i, nullptr);
        if (p->contacts[CONTACT_FLOOR_TOUCH] || p->contacts[CONTACT_FLOOR_OVERLAP]) {
            girlDashing = 1;
            return;
        }
    }
}

int32_t act_ChargeDown(Entity *g, GirlWork *w)
{
    anim_Step(g);
    hazard_CheckSpikes(g);
    // The hover steps count as well, so they add to the rumble and ripple at landing.
    g->chargeFrames += 1;
    if (g->cooldown > 0) {
        g->cooldown -= 1;
        w->v.vy = 0.0f;   // a short hover before the drop
    } else {
        // Both the pull and the speed limit are four times the usual ones.
        w->v.vy += 4.0f * g->riseGravity;
        if (w->v.vy > 4.0f * g->maxFall) w->v.vy = 4.0f * g->maxFall;
    }
    w->v.vx = 0.0f;
    if (combat_ResolveAttack(g) == COMBAT_HIT) {
        sfx_Request(g, SND_HIT_IMPACT);
        rumble(7);
    }
    // Landing returns early, so neither giving up nor a double jump can replace the crouch in the
    // step she hits the floor.
    if (floorTouch(g)) {
        plungeLands(g);
        return 0;
    }
    if (g->chargeFrames > 21) plungeProbe(g);
    if (g->jump) setAction(g, GIRL_ACT_FALL);   // the plunge is given up
    // girl_DoubleJump does not report back, so a double jump is recognised by the flag going from
    // set to clear. Both speeds are then zeroed, so the drop does not eat up the new jump.
    int32_t hadDouble = g->canDoubleJump;
    girl_DoubleJump(g);
    if (hadDouble && !g->canDoubleJump) {
        w->v.vx = 0.0f;
        w->v.vy = 0.0f;
    }
    return 0;
}

// ---- Hurt --------------------------------------------------------------------------------------------

int32_t act_Hurt(Entity *g, GirlWork *w)
{
    // Being hurt breaks off a save in progress, so the ring is cleared in each hurt step.
    girl_ResetRing();
    anim_StepThen(g, GIRL_ACT_IDLE);
    if (!floorTouch(g)) {
        keepPose(g, GIRL_ACT_HURT_AIR);
    } else {
        if (!g->onIce) {
            // The brake follows the sign of the speed and not her facing. A knockback often
            // carries her backward, and brakeByFacing would stop that at once.
            if (w->v.vx > 0.0f) {
                w->v.vx -= g->decel;
                if (w->v.vx < 0.0f) w->v.vx = 0.0f;
            } else if (w->v.vx < 0.0f) {
                w->v.vx += g->decel;
                if (w->v.vx > 0.0f) w->v.vx = 0.0f;
            }
        }
        if (w->v.vy > 0.0f) w->v.vy = 0.0f;
    }
    if (g->action != GIRL_ACT_HURT_AIR) move_StartFall(g);
    return 0;
}

int32_t act_HurtAir(Entity *g, GirlWork *w)
{
    girl_ResetRing();
    anim_StepThen(g, GIRL_ACT_FALL);
    gravityUncapped(g, w);
    // The speed limit holds only while she lives; a dying body goes on gaining speed.
    if (g->health > 0 && w->v.vy > g->maxFall) w->v.vy = g->maxFall;
    if (g->stun == 0) move_AirSteer(&w->v.vx, g);
    if (floorTouch(g)) {
        if (g->health > 0) {
            if (w->v.vy > 0.0f) w->v.vy = 0.0f;
            // Alive, she takes the animation position over into the ground version. Without health
            // she starts the death from its first frame.
            keepPose(g, GIRL_ACT_HURT);
        } else {
            setAction(g, GIRL_ACT_DEATH);
        }
    }
    hazard_CheckSpikes(g);
    return 0;
}

// ---- Save spot -----------------------------------------------------------------------------------------

bool anyDirection(const Entity *g, bool raw)
{
    // The kneel looks at the lastMove values, the ring at the raw ones. Camera input counts in
    // both cases.
    int32_t x = raw ? g->moveX : g->lastMoveX;
    int32_t y = raw ? g->moveY : g->lastMoveY;
    return x != 0 || y != 0 || camX() != 0 || camY() != 0;
}

void abandonSave()
{
    savePlacing = 0;
    girl_ResetRing();
}

int32_t act_SaveKneel(Entity *g, GirlWork *)
{
    anim_StepThen(g, GIRL_ACT_SAVE_PLACE);
    if (anyDirection(g, false)) {
        setAction(g, GIRL_ACT_IDLE);
        return 0;
    }
    groundChecksB(g);
    // True only in the step the kneel has ended and no ground check replaced it. The ring is
    // centred 80 units above her position, and stateFlag 1 marks it as growing.
    if (g->action == GIRL_ACT_SAVE_PLACE) {
        checkpointPos.x = g->x;
        checkpointPos.y = g->y - 80.0f;
        ringTimer = 0.0f;
        g->stateFlag = 1;
        sfx_Request(g, SND_SAVESPOTSTART);
    } else {
        abandonSave();
    }
    return 0;
}

bool blocksSave(const Entity *o)
{
    // Living enemies block in any state, doors only while they move. Saws are missing here because
    // findSaveBlocker measures them by their rim.
    switch (o->type) {
    case OBJ_DASHER:
    case OBJ_UPSTRIKER:
    case OBJ_SHAMBLER:
    case OBJ_BOMBER:
    case OBJ_STABBY:
    case OBJ_GHOST:
        return o->health > 0;
    case OBJ_DOOR_V:
    case OBJ_DOOR_H:
    case OBJ_DOOR_H_BACK:
        return o->health > 0 && (o->vx != 0.0f || o->vy != 0.0f);
    default:
        return false;
    }
}

// The nearest thing inside the growing ring; true when one blocks it.
bool findSaveBlocker(Entity *g)
{
    // The radius rises until ringTimer is 0.5 and then shrinks again. At 0.05 it is about 83
    // units, at 0.5 about 263 and at 0.9 about 117.
    float m = ringTimer < 1.0f - ringTimer ? ringTimer : 1.0f - ringTimer;
    float radius = sqrtf(2.0f * m) * 197.0f * 4.0f / 3.0f;
    float best = 100000.0f;
    bool found = false;
    float cpx = checkpointPos.x, cpy = checkpointPos.y;
    // A point counts only when it is strictly inside the radius and nearer than the best so far.
    // If none does, saveBlockerPos keeps its former value.
    auto consider = [&](float px, float py) {
        float dx = px - cpx, dy = py - cpy;
        float d = sqrtf(dx * dx + dy * dy);
        if (d < best && d < radius) {
            saveBlockerPos.x = px;
            saveBlockerPos.y = py;
            best = d;
            found = true;
        }
    };
    // Her grid cell and its eight neighbours are searched. A cell that grid_Cell can't supply is
    // skipped.
    int cx = grid_CellOf(g->x), cy = grid_CellOf(g->y);
    for (int row = cy - 1; row <= cy + 1; row++) {
        for (int col = cx - 1; col <= cx + 1; col++) {
            Entity **head = grid_Cell(col, row);
            if (!head) continue;
            for (Entity *o = *head; o; o = o->gridNext) {
                if (o == g) continue;
                if (o->type == OBJ_SAW) {
                    // The blade's rim toward the ring; a ring centred on the
                    // blade takes the rim point straight above it.
                    float dx = cpx - o->x, dy = cpy - o->y;
                    float len = sqrtf(dx * dx + dy * dy);
                    float ux = 0.0f, uy = -1.0f;
                    if (len > 0.0f) {
                        ux = dx / len;
                        uy = dy / len;
                    }
                    // A saw centred 100 units to the right of the ring's centre gives a rim point
                    // 51 units away.
                    consider(o->x + 49.0f * ux, o->y + 49.0f * uy);
                } else if (blocksSave(o)) {
                    BodyBox b;
                    if (!collide_BodyBoxAt(o, o->x, o->y, &b)) continue;
                    // Limiting the ring's centre to the box gives the nearest point of the box: a
                    // centre at 50 and a box from 80 to 120 give 80. A centre inside the box gives
                    // distance 0.
                    float px = cpx < (float)b.left ? (float)b.left : (cpx > (float)b.right ? (float)b.right : cpx);
                    float py = cpy < (float)b.top ? (float)b.top : (cpy > (float)b.bottom ? (float)b.bottom : cpy);
                    consider(px, py);
                }
            }
        }
    }
    return found;
}

void saveTail(Entity *g)
{
    if (ringTimer > 0.9f) ringTimer = 0.9f;
    // stateFlag separates a completed ring from a blocked one. A blocked ring has cleared it, so
    // she still finishes the gesture but nothing is committed.
    if (g->action == GIRL_ACT_SAVE_DONE && g->stateFlag) levelAction = LEVEL_ACTION_COMMIT;
    groundChecksB(g);
    // A ground check that moved her to any other action drops the ring along with it.
    if (g->action != GIRL_ACT_SAVE_PLACE && g->action != GIRL_ACT_SAVE_DONE) abandonSave();
}

int32_t act_SavePlace(Entity *g, GirlWork *)
{
    if (anyDirection(g, true)) {
        abandonSave();
        setAction(g, GIRL_ACT_IDLE);
        return 0;
    }
    if (g->stateFlag) {
        if (ringTimer >= 0.9f) {
            setAction(g, GIRL_ACT_SAVE_DONE);
        } else if (findSaveBlocker(g)) {
            g->savedRingTimer = ringTimer;
            g->stateFlag = 0;
            g->stateTimer = 15;
            sfx_Request(g, SND_SAVESPOTBLOCKED);
            rumble(12);
        } else {
            // The ring jumps to 0.05 and then grows by 0.035. After 25 such steps it passes 0.9,
            // saveTail holds it there, and the next step moves on to the finished pose.
            if (ringTimer < 0.05f) ringTimer = 0.05f;
            else ringTimer += 0.035f;
            anim_Step(g);
        }
        saveTail(g);
        return 0;
    }
    savePlacing = 0;
    if (g->stateTimer > 0) {
        // The blocked ring blinks at the blocker.
        g->stateTimer -= 1;
        savePlacing = 1;
        // From 15 the timer counts down to 0. Even values show the ring as it was when blocked;
        // the odd ones, 13 down to 1, flash it at 1.0 and mark the blocker, seven times in all.
        if (g->stateTimer % 2 == 0) {
            ringTimer = g->savedRingTimer;
        } else {
            ringTimer = 1.0f;
            fx_Spawn(nullptr, FX_BLOCKED_MARK, saveBlockerPos.x, saveBlockerPos.y, 0.0f, 0.0f);
        }
        groundChecksB(g);
        if (g->action != GIRL_ACT_SAVE_PLACE && g->action != GIRL_ACT_SAVE_DONE) abandonSave();
        return 0;
    }
    // After the blinking she plays out the gesture without a ring. stateFlag is 0 by now, so
    // saveTail asks for no commit.
    anim_StepThen(g, GIRL_ACT_SAVE_DONE);
    girl_ResetRing();
    saveTail(g);
    return 0;
}

int32_t act_SaveDone(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_IDLE);
    // The save is over, so ordinary input works again. Later tests win here too: a direction
    // replaces the look up.
    if (g->lastMoveY > 0) setAction(g, GIRL_ACT_LOOK_UP);
    girl_CheckCrouch(g);
    if (g->lastMoveX != 0) runStart(g, w);
    groundChecksB(g);
    return 0;
}

// ---- Appearing ------------------------------------------------------------------------------------------

int32_t act_Appear(Entity *g, GirlWork *)
{
    // Under the level's intro card she waits in the appearance.
    if (gameState == GAME_STATE_FRONT_END) anim_Step(g);
    else anim_StepThen(g, GIRL_ACT_APPEAR_END);
    return 0;
}

int32_t act_AppearEnd(Entity *g, GirlWork *)
{
    anim_StepThen(g, GIRL_ACT_IDLE);
    // The flag is raised as the appearance ends, and only if no checkpoint has been used.
    if (g->action == GIRL_ACT_IDLE && levelStats.checkpointsUsed == 0) noDamageFlag = 1;
    return 0;
}

// ---- Dying -----------------------------------------------------------------------------------------------

int32_t act_DeathHit(Entity *g, GirlWork *w)
{
    anim_StepThen(g, GIRL_ACT_DEATH_AIR);
    if (!floorTouch(g)) gravityUncapped(g, w);
    // A body still rising or barely falling after gravity goes straight to the air pose; a faster
    // one first plays the hit to its end.
    if (w->v.vy < 1.0f) setAction(g, GIRL_ACT_DEATH_AIR);
    return 0;
}

int32_t act_DeathAir(Entity *g, GirlWork *w)
{
    anim_StepHold(g);
    if (!floorTouch(g)) {
        gravityUncapped(g, w);
        hazard_CheckSpikes(g);
        return 0;
    }
    setAction(g, GIRL_ACT_DEATH_LANDED);
    // The box of the landed pose is used, because that is how she will lie from now on. Its ends
    // may reach over an edge.
    const SpriteFrame *f = frames_Get(g->type, GIRL_ACT_DEATH_LANDED, 0);
    bool foot = f && footTest(g, f->bodyBox);
    // Shattering takes health below 0; at exactly 0 the body stays whole, here and in the other
    // death handlers.
    if (g->health < 0 && (foot || anySpike(g))) girl_Shatter(g);
    hazard_CheckSpikes(g);
    return 0;
}

int32_t act_DeathLanded(Entity *g, GirlWork *)
{
    // Tested before the animation moves on, so the thud comes once, on the first step of the
    // landed pose.
    if (g->frame == 0 && g->frameTicks == 0) rumble(1);
    if (anim_StepHold(g)) girl_DeathAnimEnded();
    if (g->health < 0 && (footTestCurrent(g) || anySpike(g))) girl_Shatter(g);
    // The 1 goes through girl_RunAction to its caller. The resting and pinned deaths return it;
    // the hit, the fall and the impaling return 0.
    return 1;
}

int32_t act_Death(Entity *g, GirlWork *)
{
    if (anim_StepHold(g)) girl_DeathAnimEnded();
    // No spike test here, unlike act_DeathLanded: only a missing floor under either end of the box
    // breaks this pose.
    if (g->health < 0 && footTestCurrent(g)) girl_Shatter(g);
    return 1;
}

int32_t act_DeathSpikesAbove(Entity *g, GirlWork *)
{
    if (anim_StepHold(g)) girl_DeathAnimEnded();
    return 1;   // she hangs where she died
}

// Pinned on spike cells at one side: she hangs there until they are gone.
int32_t pinnedOnSpikes(Entity *g, bool behind)
{
    if (anim_StepHold(g)) girl_DeathAnimEnded();
    const SpriteFrame *f = currentFrame(g);
    if (!f || !f->bodyBox.present) return 1;
    const FrameBox &b = f->bodyBox;
    int32_t tx = math_TruncF(g->x), ty = math_TruncF(g->y);
    int32_t col;
    // The probe goes one unit past the box on the pinned side: a right edge at 95 gives 96 >> 5,
    // column 3. Finding the cell at either the top or the bottom of the box empty is enough to let
    // go.
    if (behind) col = ((g->facing == 0 ? b.x2 : b.x1Mirrored) + tx + 1) >> 5;
    else col = ((g->facing == 0 ? b.x1 : b.x2Mirrored) + tx - 1) >> 5;
    bool gone = map_LogicAt(col, (b.y1 + ty) >> 5) == TILE_EMPTY || map_LogicAt(col, (b.y2 + ty) >> 5) == TILE_EMPTY;
    if (g->health < 0 && gone) girl_Shatter(g);
    return 1;
}

int32_t act_DeathSpikesBehind(Entity *g, GirlWork *) { return pinnedOnSpikes(g, true); }
int32_t act_DeathSpikesFront(Entity *g, GirlWork *) { return pinnedOnSpikes(g, false); }

int32_t act_Impaled(Entity *g, GirlWork *w)
{
    if (anim_StepHold(g)) {
        // Dropping the reference ends the sideways pull. The downward slide stops by frame number
        // on its own.
        g->refBody = nullptr;
        girl_DeathAnimEnded();
    }
    w->v.vx = 0.0f;
    w->v.vy = 0.0f;
    // She slides down the spike, drawn toward its middle, and stays on it.
    float down = 0.0f, side = 0.0f;
    // Up to frame 4 she sinks 5 units per step, up to frame 14 half a unit, and after that not at
    // all. Position is moved directly because the speed has just been zeroed.
    if (g->frame <= 4) {
        down = 5.0f;
        side = 1.0f;
    } else if (g->frame <= 14) {
        down = 0.5f;
        side = 0.1f;
    }
    w->y += down;
    if (g->refBody && side > 0.0f) {
        // Within 5 units of the middle there is no pull, so she does not jitter from side to side.
        if (g->refBody->x < g->x - 5.0f) w->x -= side;
        else if (g->refBody->x > g->x + 5.0f) w->x += side;
    }
    return 0;
}

// ---- Dispatch ------------------------------------------------------------------------------------------------

typedef int32_t (*Handler)(Entity *g, GirlWork *w);

// By action - 1; null entries are the actions without a handler.
const Handler handlers[GIRL_ACT_COUNT] = {
    act_Idle,             // 1
    nullptr,              // 2
    act_Run,              // 3
    act_Jump,             // 4
    act_DoubleJump,       // 5
    act_Rise,             // 6
    act_Apex,             // 7
    act_Fall,             // 8
    act_Land,             // 9
    act_Skid,             // 10
    act_WallSlide,        // 11
    act_WallSlideDown,    // 12
    act_WallLeap,         // 13
    act_WallJump,         // 14
    act_WallGrab,         // 15
    act_Crouch,           // 16
    act_Crouched,         // 17
    act_StandUp,          // 18
    act_Slide,            // 19
    act_Sliding,          // 20
    act_SlideToCrouch,    // 21
    act_DashAttack,       // 22
    act_DashAttack2,      // 23
    act_DashAttack3,      // 24
    act_DashRecover,      // 25
    act_DashRecover2,     // 26
    act_DashRecover2,     // 27: the slide-to-stand behaves as 26
    act_Attack,           // 28
    nullptr,              // 29
    act_DownKick,         // 30
    act_SideKick,         // 31
    act_DownAttack,       // 32
    act_DownAttack2,      // 33
    act_DownAttack3,      // 34
    act_DownRecover,      // 35
    act_DownRecover,      // 36
    act_LookUp,           // 37
    act_UpAttack,         // 38
    act_ChargeDown,       // 39
    act_StandUpSlipping,  // 40
    act_Hurt,             // 41
    act_HurtAir,          // 42
    nullptr,              // 43
    nullptr,              // 44
    nullptr,              // 45
    nullptr,              // 46
    nullptr,              // 47: the spike overlay of 48
    act_Impaled,          // 48
    act_AirAttack,        // 49
    act_AirAttack2,       // 50
    act_AirAttack3,       // 51
    act_AirRecover,       // 52
    act_AirRecover,       // 53
    act_IdleSlipping,     // 54
    nullptr,              // 55
    nullptr,              // 56
    nullptr,              // 57
    nullptr,              // 58
    nullptr,              // 59
    act_SaveKneel,        // 60
    act_SavePlace,        // 61
    act_SaveDone,         // 62
    act_DeathSpikesAbove, // 63
    act_Death,            // 64
    act_DeathSpikesBehind, // 65
    act_DeathSpikesFront, // 66
    act_Appear,           // 67
    act_AppearEnd,        // 68
    act_DeathHit,         // 69
    act_DeathAir,         // 70
    act_DeathLanded,      // 71
};

// Blood kicked up from a floor cell that carries stains.
int32_t floorSplashCount(const Entity *e)
{
    // She has to stand on the floor without overlapping it, which rules out bodies sunk into a
    // cell.
    if (!e->contacts[CONTACT_FLOOR_TOUCH] || e->contacts[CONTACT_FLOOR_OVERLAP]) return 0;
    if (!mapGraphic) return 0;
    int32_t cx = math_TruncF(e->x) >> 5;
    // The row below the position: y at 95 lies in row 2, so row 3 is read. Positions outside the
    // map give no splash.
    int32_t cy = (math_TruncF(e->y) >> 5) + 1;
    if (!map_CellInside(cx, cy)) return 0;
    return mapGraphic[(int64_t)cy * mapWidth + cx] > 200 ? 1 : 0;
}

} // namespace

int32_t girl_RunAction(Entity *g, GirlWork *w)
{
    // Actions count from 1 and the table from 0. An action out of range or without a handler
    // leaves everything untouched, the frame included, and returns 0.
    if (g->action < 1 || g->action > GIRL_ACT_COUNT) return 0;
    Handler h = handlers[g->action - 1];
    if (!h) return 0;
    int32_t ended = h(g, w);
    // Motion's landings keep the animation position of an air swing; the
    // frame stays inside whatever action the handler left her in.
    clampFrame(g);
    return ended;
}

void blood_FloorSplash(Entity *e, float vx, float vy)
{
    if (floorSplashCount(e)) fx_Spawn(nullptr, FX_FLOOR_SPLASH, e->x, e->y, vx, vy);
}

void blood_FloorSplash3(Entity *e, float vx, float vy)
{
    // One test of the cell decides for all three splashes, which start at the same place and
    // speed.
    if (!floorSplashCount(e)) return;
    for (int i = 0; i < 3; i++) fx_Spawn(nullptr, FX_FLOOR_SPLASH, e->x, e->y, vx, vy);
}
