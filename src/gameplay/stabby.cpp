// stabby.cpp — the stabby's think, its update and its attacks.
//
// It has no health bar in practice: every blow that gets through, spike
// cells, saws and spike objects kill it at once in a burst of blood.
#include "gameplay/stabby.h"

#include <cmath>

#include "gameplay/combat.h"
#include "gameplay/enemy.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/map.h"
#include "services/audio.h"

namespace {

enum { COMBO_STEPS = 90 };

// Kinds whose bodies count as blocking a side in stabby_Think. The move list below also has
// OBJ_UPSTRIKER and OBJ_INERT, so those two never make the think ask for a jump over them.
const uint32_t SIDE_BODY_KINDS = enemy_KindBit(OBJ_DASHER) | enemy_KindBit(OBJ_SHAMBLER) |
                                 enemy_KindBit(OBJ_BOMBER) | enemy_KindBit(OBJ_STABBY);
const uint32_t MOVE_LIVE_KINDS = enemy_KindBit(OBJ_SHAMBLER) | enemy_KindBit(OBJ_UPSTRIKER) |
                                 enemy_KindBit(OBJ_INERT) | enemy_KindBit(OBJ_DASHER) |
                                 enemy_KindBit(OBJ_BOMBER) | enemy_KindBit(OBJ_STABBY);

bool onFloor(const Entity *e) { return e->contacts[CONTACT_FLOOR_TOUCH] != 0; }

// Cells outside the map count as empty, so a sight line that runs past the map's border is not
// blocked there.
bool emptyCell(int32_t cx, int32_t cy)
{
    return !map_CellInside(cx, cy) || map_LogicAt(cx, cy) == TILE_EMPTY;
}

// Every cell of columns c0..c1 and rows r0..r1 empty (an empty range is).
bool clearCells(int32_t c0, int32_t c1, int32_t r0, int32_t r1)
{
    for (int32_t r = r0; r <= r1; r++)
        for (int32_t c = c0; c <= c1; c++)
            if (!emptyCell(c, r)) return false;
    return true;
}

bool isFloorAttack(int32_t a)
{
    return a == GIRL_ACT_DASH_ATTACK || a == GIRL_ACT_DASH_ATTACK_2 || a == GIRL_ACT_DASH_ATTACK_3 ||
           a == GIRL_ACT_DOWN_ATTACK || a == GIRL_ACT_DOWN_ATTACK_2 || a == GIRL_ACT_DOWN_ATTACK_3;
}

// Advances the swing count kept per entity id, just before an attack action starts. Ids outside
// the table are skipped, which keeps the write in bounds.
void newSwing(Entity *s)
{
    if (s->id >= 0 && s->id < MAX_LEVEL_ENTITIES) attackSerial[s->id] += 1;
}

// Five splatters where it stood; points, the combo hand-off, gone.
void deathBurst(Entity *s)
{
    enemy_Splatters(s, 5, s->x, s->y);
    enemy_AddPoints(s, 3);
    if (girl) girl->comboTimer = COMBO_STEPS;
    enemy_Score(s, 1, 1, 1, 1);
    entity_Remove(s);
    s->health = 0;
}

// A spike object met between two sub-steps: it already scored the kill.
bool subStepSpikes(Entity *s)
{
    // Runs as the hook in both move rule sets and returns true only once the stabby is dead and
    // removed, so the caller must not go on using it. The 60 units added to y only shift where the
    // blood appears.
    hazard_CheckSpikes(s);
    if (s->health > 0) return false;
    s->y += 60.0f;
    enemy_Splatters(s, 5, s->x, s->y);
    entity_Remove(s);
    s->health = 0;
    return true;
}

const EnemyMoveRules MOVE_RULES_UPRIGHT = { MOVE_LIVE_KINDS, 1, subStepSpikes };
const EnemyMoveRules MOVE_RULES_TUMBLING = { MOVE_LIVE_KINDS, 0, subStepSpikes };

// Shared by rise, apex and fall. The drop attack is tested last, so it can replace a landing
// action set just before it.
void airStep(Entity *s, MoveRecord &v)
{
    move_AirSteer(&v.vx, s);
    stabby_Land(s, &v);
    stabby_DropAttack(s);
}

// Running off a ledge turns into a hop down toward her or a jump up.
void ledgeJump(Entity *s, MoveRecord &v)
{
    // Reached when move_StartFall has just turned a run into a fall. More than 16 units above her,
    // it gets its upward speed here at once; otherwise the JUMP case supplies the push on the next
    // update.
    if (girl && girl->y > s->y + 16.0f) {
        s->action = STABBY_ACT_APEX;
        v.vy = -s->jumpImpulse;
        sfx_Request(s, SND_STABBY_JUMP_DOWN);
    } else {
        s->action = STABBY_ACT_JUMP;
        sfx_Request(s, SND_STABBY_JUMP_UP);
    }
}

// Runs one step of the current action. Speed changes go into v, the working velocity that the
// update later hands to the mover, and an action chosen here gets its own case only on the next
// update.
void actionStep(Entity *s, MoveRecord &v)
{
    switch (s->action) {
    case STABBY_ACT_IDLE:
        anim_Step(s);
        move_Decelerate(&v.vx, s);
        if (s->lastMoveX != 0) {
            move_Accelerate(&v.vx, s);
            enemy_SetAction(s, STABBY_ACT_RUN);
        } else {
            // The side attack starts only from here, so it needs a stabby standing with no latched
            // wish to move.
            stabby_SideAttack(s);
        }
        stabby_Deflect(s, &v);
        move_StartFall(s);
        stabby_Jump(s, &v);
        break;
    case STABBY_ACT_RUN:
        anim_Step(s);
        if (s->lastMoveX != 0) move_Accelerate(&v.vx, s);
        else enemy_SetAction(s, STABBY_ACT_IDLE);
        stabby_Deflect(s, &v);
        stabby_Jump(s, &v);
        // A jump that has just begun skips the ledge test; otherwise ledgeJump could start a
        // second one in the same step.
        if (s->action != STABBY_ACT_JUMP && s->action != STABBY_ACT_APEX) {
            move_StartFall(s);
            if (s->action == STABBY_ACT_FALL) ledgeJump(s, v);
        }
        break;
    case STABBY_ACT_JUMP:
        anim_StepThen(s, STABBY_ACT_RISE);
        // The impulse is subtracted on each step that is still on frame 0 after the animation
        // advances, so the length of that frame helps decide the height of the jump.
        if (s->action == STABBY_ACT_JUMP && s->frame == 0) v.vy -= s->jumpImpulse;
        stabby_Deflect(s, &v);
        break;
    case STABBY_ACT_RISE:
        if (s->vy > -1.0f) anim_StepThen(s, STABBY_ACT_APEX);
        else anim_Step(s);
        airStep(s, v);
        break;
    case STABBY_ACT_APEX:
        anim_StepThen(s, STABBY_ACT_FALL);
        airStep(s, v);
        break;
    case STABBY_ACT_FALL:
        anim_Step(s);
        hazard_CheckSpikes(s);
        airStep(s, v);
        break;
    case STABBY_ACT_LAND:
        anim_StepThen(s, STABBY_ACT_IDLE);
        break;
    case STABBY_ACT_SIDE_ATTACK:
        anim_StepThen(s, STABBY_ACT_IDLE);
        combat_ResolveAttack(s);
        stabby_Deflect(s, &v);
        break;
    case STABBY_ACT_DROP_ATTACK:
        // Sideways speed is cleared through the whole drop, so it comes straight down on the spot
        // it chose.
        v.vx = 0.0f;
        anim_StepThen(s, STABBY_ACT_DROP_FALL);
        move_Land(s, &v);
        break;
    case STABBY_ACT_DROP_FALL:
        v.vx = 0.0f;
        if (onFloor(s)) {
            anim_StepThen(s, STABBY_ACT_DROP_RECOVER);
            if (s->action == STABBY_ACT_DROP_RECOVER) sfx_Request(s, SND_STABBY_DA_RECOVER);
        } else {
            anim_Step(s);
        }
        // The strike is tested on each step of the fall, but not on one where a blow has already
        // reached the stabby; hitReaction settles that case later in the update.
        if (s->hitDir == 0) combat_ResolveAttack(s);
        break;
    case STABBY_ACT_DROP_RECOVER:
        v.vx = 0.0f;
        v.vy = 0.0f;
        anim_StepThen(s, STABBY_ACT_IDLE);
        break;
    case STABBY_ACT_KNOCKED:
        move_Decelerate(&v.vx, s);
        if (anim_StepHold(s)) enemy_SetAction(s, STABBY_ACT_IDLE);
        break;
    case STABBY_ACT_TUMBLE:
        anim_StepHold(s);
        // The animation's end is ignored here: only floor contact ends a tumble, however long the
        // flight lasts.
        if (onFloor(s)) enemy_SetAction(s, STABBY_ACT_IDLE);
        break;
    case STABBY_ACT_DEFLECT:
        anim_StepThen(s, STABBY_ACT_IDLE);
        move_Decelerate(&v.vx, s);
        stabby_Deflect(s, &v);
        break;
    default:
        break;
    }
}

void kickReaction(Entity *s, MoveRecord &v)
{
    Entity *g = girl;
    sfx_Request(s, SND_BOMBER_KICKED);
    enemy_SetAction(s, STABBY_ACT_TUMBLE);
    // A side kick sends it straight up at 30; other kicks throw it 20 sideways and 20 up, along
    // her facing. With facing 0 the sideways speed becomes -20.
    bool side = g && g->action == GIRL_ACT_SIDE_KICK;
    v.vx = side ? 0.0f : 20.0f;
    v.vy = side ? -30.0f : -20.0f;
    if (g && g->facing == 0) v.vx = -v.vx;
    s->kickDir = 0;
    s->hitTally = 0;
}

// Returns true when the update ends here (a guarded blow, or death).
bool hitReaction(Entity *s)
{
    Entity *g = girl;
    bool girlFloor = g && onFloor(g);
    // Two states shrug off a blow: deflecting, and dropping while she stands on the floor. If she
    // is in the air, a blow during the drop kills.
    if ((s->action == STABBY_ACT_DROP_FALL && girlFloor) || s->action == STABBY_ACT_DEFLECT) {
        if (s->action == STABBY_ACT_DROP_FALL && g && g->action == GIRL_ACT_UP_ATTACK) {
            // Her up attack turns the drop against it: thrown back up.
            s->vy = -1.5f * s->vy;
            // The new speeds are written to the entity itself because the update returns before
            // the mover, and changes to the working velocity would be lost. A fall speed of 10
            // becomes -15, half as fast again upward.
            enemy_SetAction(s, STABBY_ACT_TUMBLE);
            s->vx = g->facing ? 2.5f : -2.5f;
            badge_Award(BADGE_DEFLECT_STABBY);
            // Marks a tumble caused by her up attack. The update clears the mark once the action
            // is no longer TUMBLE, so the air kill badge needs a second blow during that same
            // flight.
            s->hitTally = 1;
        }
        s->hitDir = 0;
        return true;
    }
    enemy_Splatters(s, 5, s->x, s->y);
    enemy_AddPoints(s, 3);
    if (g) g->comboTimer = COMBO_STEPS;
    // The kill counts double after a downward charge of at least 22 frames, a dash of at least 5
    // frames, or when both are off the floor with the stabby tumbling.
    bool doubled = (g && g->action == GIRL_ACT_CHARGE_DOWN && g->chargeFrames > 21) || girlDashFrames > 4 ||
                   (s->action == STABBY_ACT_TUMBLE && g && !girlFloor);
    enemy_Score(s, 1, doubled ? 1 : 0, 1, 1);
    if (s->hitTally == 1) badge_Award(BADGE_AIR_STABBY_KILL);
    sfx_Request(g, SND_HIT_COMBO_UP);
    sfx_Request(g, SND_BOMBER_DEATH);
    s->health = 0;
    entity_Remove(s);
    s->hitDir = 0;
    return true;
}

}   // namespace

void stabby_Register()
{
    world_SetThink(OBJ_STABBY, stabby_Think);
    world_SetUpdate(OBJ_STABBY, stabby_Update);
}

void stabby_Think(Entity *s)
{
    if (!s->active) return;
    // While param is 1 it sleeps: only the wake test runs and no intents are set.
    if (s->param == 1) {
        actor_WakeInRadius(s, 5);
        return;
    }
    Entity *g = girl;
    BodyBox b, h;
    if (!g || !collide_BodyBoxAt(s, s->x, s->y, &b) || !collide_BodyBoxAt(g, g->x, g->y, &h)) return;

    bool freeL = true, freeR = true;
    enemy_EachNeighbour(grid_CellOf(s->x), grid_CellOf(s->y), [&](Entity *o) {
        if (o == s || !(SIDE_BODY_KINDS & enemy_KindBit(o->type))) return false;
        BodyBox ob;
        if (!collide_BodyBoxAt(o, o->x, o->y, &ob) || !enemy_SpansOverlap(b.top, b.bottom, ob.top, ob.bottom))
            return false;
        // A side is blocked when the stabby's edge lies within a neighbour's width. With its right
        // edge at 100, a body spanning 90 to 120 blocks the right, while one spanning 101 to 130
        // does not.
        if (ob.left <= b.right && b.right < ob.right) freeR = false;
        if (ob.left < b.left && b.left <= ob.right) freeL = false;
        return false;
    });
    int32_t pl, pr, pb, pa;
    actor_ProbeTiles(s, &pl, &pr, &pb, &pa);
    if (pl) freeL = false;
    if (pr) freeR = false;

    s->jump = 0;
    float adx = fabsf(g->x - s->x);
    // Leaps from mid range: at 140 units away and level with her it asks for a jump, at 120 or 170
    // it does not. This is only a wish; stabby_Jump still checks the floor and the path.
    if (onFloor(s) && adx > 128.0f && adx < 160.0f && g->y < s->y + 128.0f) s->jump = 1;

    // It walks until the gap between the boxes is 16 units or less. With its right edge at 100 it
    // moves for her left edge at 117 and stops for 116. A blocked side adds a jump but keeps the
    // walking intent.
    if (b.right < h.left - 16) {
        s->moveX = 1;
        s->moveY = 0;
        if (!freeR) s->jump = 1;
    } else if (h.right + 16 < b.left) {
        s->moveX = -1;
        s->moveY = 0;
        if (!freeL) s->jump = 1;
    } else {
        s->moveX = 0;
        s->moveY = 0;
        // Lined up with her but on another level: more than 16 units below its feet, or wholly
        // above its head.
        if (b.bottom < h.top - 16 || b.top > h.bottom) s->jump = 1;
    }

    if (g->y < s->y - 16.0f) {
        // With her above, it jumps at gaps rather than walking in. The row is the one just under
        // its feet: a bottom of 319 gives row 10. Moving slowly it tests the cell under its
        // leading edge; above half speed it also tests the next two cells ahead, so it takes off
        // early.
        int32_t r = (b.bottom + 1) >> 5, cL = b.left >> 5, cR = b.right >> 5;
        float half = s->maxSpeed / 2.0f;
        if (s->vx < 0.0f && !enemy_FirmCell(cL, r) && s->moveX < 0) s->jump = 1;
        else if (s->vx < -half && (!enemy_FirmCell(cL - 1, r) || !enemy_FirmCell(cL - 2, r))) s->jump = 1;
        else if (s->vx > 0.0f && !enemy_FirmCell(cR, r) && s->moveX > 0) s->jump = 1;
        else if (s->vx > half && (!enemy_FirmCell(cR + 1, r) || !enemy_FirmCell(cR + 2, r))) s->jump = 1;
    }
}

void stabby_SideAttack(Entity *s)
{
    Entity *g = girl;
    if (!g) return;
    float dx = g->x - s->x, dy = g->y - s->y;
    // Within 64 units, compared as squares. Offsets of 40 and 40 give 3200 and start the attack;
    // 50 and 40 give 4100 and do not.
    if (!(dx * dx + dy * dy < 4096.0f)) return;
    newSwing(s);
    enemy_SetAction(s, STABBY_ACT_SIDE_ATTACK);
    sfx_Request(s, SND_STABBY_SIDE_ATTACK);
}

void stabby_DropAttack(Entity *s)
{
    Entity *g = girl;
    if (!g) return;
    float dx = s->x - g->x;
    // She must be less than 20 units to either side and more than 96 below.
    if (!(dx * dx < 400.0f) || !(s->y < g->y - 96.0f)) return;
    BodyBox b, h;
    if (!collide_BodyBoxAt(s, s->x, s->y, &b) || !collide_BodyBoxAt(g, g->x, g->y, &h)) return;
    // The tile rows from its feet to her head must be empty, over the full width of its body.
    // Cells are 32 units, hence the shift by 5.
    if (!clearCells(b.left >> 5, b.right >> 5, b.bottom >> 5, h.top >> 5)) return;
    // A horizontal sliding door between its feet and her head.
    int32_t gr = b.bottom >> GRID_CELL_SHIFT;
    // The neighbouring cells are searched too, because a sliding door stays listed in the cell of
    // its home position while its body moves up to 88 units away.
    for (int32_t cy = gr - 1; cy <= gr + 1; cy++) {
        for (int32_t cx = (b.left >> GRID_CELL_SHIFT) - 1; cx <= (b.right >> GRID_CELL_SHIFT) + 1; cx++) {
            Entity **head = grid_Cell(cx, cy);
            if (!head) continue;
            for (Entity *o = *head; o; o = o->gridNext) {
                if (o->type != OBJ_DOOR_H && o->type != OBJ_DOOR_H_BACK) continue;
                BodyBox ob;
                if (!collide_BodyBoxAt(o, o->x, o->y, &ob)) continue;
                bool spans = (b.left >= ob.left && b.left <= ob.right) || (b.right >= ob.left && b.right <= ob.right);
                // With its feet at 200 and her head at 320, a door from 250 to 260 lies between
                // them and cancels the attack.
                bool between = (ob.top >= b.bottom && ob.top <= h.top) || (ob.bottom >= b.bottom && ob.bottom <= h.top);
                if (spans && between) return;
            }
        }
    }
    newSwing(s);
    enemy_SetAction(s, STABBY_ACT_DROP_ATTACK);
    sfx_Request(s, SND_STABBYDROPATTACK);
}

void stabby_Jump(Entity *s, MoveRecord *v)
{
    Entity *g = girl;
    if (!g || !onFloor(s) || !s->jump) return;
    BodyBox b, h;
    if (!collide_BodyBoxAt(s, s->x, s->y, &b) || !collide_BodyBoxAt(g, g->x, g->y, &h)) return;
    // The path is checked toward her: from its feet down to her head when she is lower, otherwise
    // from her feet up to its head.
    bool clear = s->y < g->y ? clearCells(b.left >> 5, b.right >> 5, b.bottom >> 5, h.top >> 5)
                             : clearCells(b.left >> 5, b.right >> 5, h.bottom >> 5, b.top >> 5);
    if (!clear) return;
    if (g->y > s->y + 16.0f) {
        s->action = STABBY_ACT_APEX;
        v->vy = -s->jumpImpulse;
        sfx_Request(s, SND_STABBY_JUMP_DOWN);
    } else {
        s->action = STABBY_ACT_JUMP;
        sfx_Request(s, SND_STABBY_JUMP_UP);
    }
    // The action was assigned directly, so the animation must be restarted here; the JUMP case
    // pushes off only on frame 0.
    enemy_ResetAnim(s);
}

void stabby_Land(Entity *s, MoveRecord *v)
{
    if (!onFloor(s)) return;
    enemy_SetAction(s, STABBY_ACT_LAND);
    // Downward speed is cleared in both the entity and the working velocity, because the RISE case
    // and the up attack reaction read the entity's own. Upward speed is kept.
    if (s->vy > 0.0f) s->vy = 0.0f;
    if (v->vy > 0.0f) v->vy = 0.0f;
}

void stabby_Deflect(Entity *s, MoveRecord *v)
{
    Entity *g = girl;
    if (!g || !isFloorAttack(g->action)) return;
    float dx = g->x - s->x, dy = g->y - s->y;
    // Within 128 units, and only when the two face each other. Once in DEFLECT, hitReaction
    // ignores blows.
    if (!(dx * dx + dy * dy <= 16384.0f)) return;
    bool facing = (g->facing == 0 && s->facing == 1 && s->x < g->x) || (g->facing == 1 && s->facing == 0 && s->x > g->x);
    if (!facing) return;
    enemy_SetAction(s, STABBY_ACT_DEFLECT);
    // Cancels any rise, including a jump impulse given earlier in the same step.
    if (v->vy < 0.0f) v->vy = 0.0f;
}

// Facing and gravity come first, then the action step, then kicks, blows and hazards, and the move
// last. Each stage may change the working velocity or end the update, so the order decides which
// one wins.
void stabby_Update(Entity *s)
{
    if (!enemy_WakeOrRemove(s, SND_STABBY_ACTIVATE)) return;

    EnemyWork w;
    enemy_Begin(s, &w);
    enemy_Latch(s);

    int32_t a = s->action;
    // Attacks and throws keep the facing they began with; otherwise it follows the walking intent,
    // or turns to her when there is none.
    bool keepsFacing = a == STABBY_ACT_SIDE_ATTACK || a == STABBY_ACT_DROP_ATTACK || a == STABBY_ACT_DROP_FALL ||
                       a == STABBY_ACT_DROP_RECOVER || a == STABBY_ACT_KNOCKED || a == STABBY_ACT_TUMBLE;
    if (!keepsFacing) {
        if (s->moveX == 1) s->facing = 1;
        else if (s->moveX == -1) s->facing = 0;
        else if (girl) s->facing = s->x <= girl->x ? 1 : 0;
    }
    if (s->counter > 0) s->counter -= 1;
    if (s->action != STABBY_ACT_DIE) {
        // Gravity is added before the action step, so an action can still override it, as
        // DROP_RECOVER does by zeroing the speed.
        w.v.vy += s->riseGravity;
        if (w.v.vy > s->maxFall) w.v.vy = s->maxFall;
    }
    if (s->stun > 0) s->stun -= 1;
    if (s->action != STABBY_ACT_TUMBLE) s->hitTally = 0;

    actionStep(s, w.v);

    // A kick is handled before a blow and switches the action to TUMBLE, so a blow arriving in the
    // same update no longer meets a guarded state.
    if (s->kickDir != 0) kickReaction(s, w.v);
    if (s->hitDir != 0) {
        hitReaction(s);
        return;
    }
    if (s->action != STABBY_ACT_DIE) {
        hazard_SawContact(s, &w.x, &w.y, &w.v);
        if (s->action == STABBY_ACT_DIE) {
            deathBurst(s);
            return;
        }
    }
    if (s->action == STABBY_ACT_TUMBLE && actor_BowlOver(s, &w.v)) return;
    const int32_t *k = s->spikeContacts;
    if (k[0] || k[1] || k[2] || k[3]) {
        deathBurst(s);
        return;
    }
    if (s->platform) hazard_CheckSpikes(s);

    // A true result ends the update at once, since the spike hook may already have removed the
    // stabby.
    if (enemy_MoveWalker(s, &w, s->action == STABBY_ACT_TUMBLE ? &MOVE_RULES_TUMBLING : &MOVE_RULES_UPRIGHT)) return;
    // Catches health lost other than through hitDir, such as the -10 set by a closing door's
    // crushWalker, if the move did not end the update first.
    if (s->health <= 0) {
        deathBurst(s);
        return;
    }
    if (s->y < 32.0f) s->y = 32.0f;
}
