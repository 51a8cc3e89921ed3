// girl.cpp — the heroine's controls and her whole step, stage by stage: the
// death flow and its respawn request, slow motion while she dies, hits,
// spike cells, the intent latch, her action's handler (girl_actions.cpp),
// turning, pickups and the goal, slow motion near airborne enemies, saws,
// settling, the sub-stepped move and the end-of-step bookkeeping.
#include "gameplay/girl.h"

#include <cmath>
#include <cstring>

#include "frontend/pause.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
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
#include "runtime/replay.h"
#include "runtime/rumble.h"
#include "runtime/save.h"
#include "services/audio.h"

// Level state.
int32_t deathCountdown = 0;
int32_t respawnPrompt = 0;
int32_t girlInvulnTimer = 0;
int32_t girlPrevHealth = 0;
int32_t moveXHistory[4];
int32_t moveXHistoryIndex = 0;
int32_t slowMoFrames = 0;
int32_t comboHold = 0;
int32_t savePlacing = 0;
FxPoint saveBlockerPos;

// Step state: the level end already ran in this step.
static int32_t levelEndedThisStep = 0;

namespace {

enum {
    RUMBLE_LANDING = 1,
    RUMBLE_DEATH = 2,
    RUMBLE_DAMAGE = 3,
};

constexpr int32_t MAX_SUBSTEPS = 4096;   // far beyond any speed the game reaches

void rumble(int preset)
{
    if (preset >= 0 && preset < RUMBLE_PRESET_COUNT) rumbleRequest[preset] = 1;
}

void resetAnim(Entity *e)
{
    e->frame = 0;
    e->frameTicks = 0;
    e->frameTime = 0.0f;
}

void setAction(Entity *e, int action)
{
    e->action = action;
    resetAnim(e);
}

bool touch(const Entity *e, int flag) { return e->contacts[flag] != 0; }

bool isDeathAction(int a)
{
    return a == GIRL_ACT_IMPALED || a == GIRL_ACT_DEATH_SPIKES_ABOVE || a == GIRL_ACT_DEATH ||
           a == GIRL_ACT_DEATH_SPIKES_BEHIND || a == GIRL_ACT_DEATH_SPIKES_FRONT || a == GIRL_ACT_DEATH_HIT ||
           a == GIRL_ACT_DEATH_AIR || a == GIRL_ACT_DEATH_LANDED;
}

// Health 0 or less is dead, but exactly 0 also marks a body that has
// already shattered (its countdown runs from then on). A blow that leaves
// exactly 0 would skip the dying flow that starts that countdown and leave
// her waiting forever, so such a blow dies like one that goes below 0.
void dieBelowZero(Entity *g)
{
    if (g->health == 0 && deathCountdown == 0) g->health = -1;
}

bool keepsFacing(int a)
{
    return a == GIRL_ACT_IMPALED || a == GIRL_ACT_SLIDING || a == GIRL_ACT_SLIDE || a == GIRL_ACT_WALL_GRAB ||
           a == GIRL_ACT_WALL_JUMP || a == GIRL_ACT_WALL_SLIDE || a == GIRL_ACT_WALL_SLIDE_DOWN ||
           a == GIRL_ACT_WALL_LEAP;
}

// Visits the entities of the 3 x 3 grid cells around (x, y), row by row and
// each row left to right; cells outside the grid are skipped.
template <typename Fn>
void forCells3x3(float x, float y, Fn fn)
{
    int cx = grid_CellOf(x), cy = grid_CellOf(y);
    for (int row = cy - 1; row <= cy + 1; row++) {
        for (int col = cx - 1; col <= cx + 1; col++) {
            Entity **head = grid_Cell(col, row);
            if (!head) continue;
            for (Entity *o = *head; o; ) {
                Entity *next = o->gridNext;
                fn(o);
                o = next;
            }
        }
    }
}

// ---- Stage 2: the respawn request ---------------------------------------

// Returns true when the step ends here.
bool respawnRequest(Entity *g)
{
    if (!(g->health <= 0 && deathCountdown == 1)) return false;
    if (g->latchFlag <= 0) {
        respawnPrompt = 1;
        return false;
    }
    if (levelStats.checkpointsUsed > 0) {
        levelStats.deaths += 1;
        deathCountdown = 0;
        g->latchFlag = 0;
        if (g->health < 0) sprites_RecordTrail();
        levelAction = LEVEL_ACTION_RESPAWN;
    } else {
        levelAction = LEVEL_ACTION_RESTART;
    }
    return true;
}

// ---- Stage 10: hits ---------------------------------------------------------

void takeHit(Entity *g, GirlWork *w)
{
    girl_ResetRing();
    savePlacing = 0;
    if (g->counter == 0 && g->health > 0) {
        fx_Spawn(nullptr, FX_GIRL_HIT, g->x, g->y - 60.0f, -g->hitSprayX, -g->hitSprayY);
        if (touch(g, CONTACT_FLOOR_TOUCH)) {
            g->action = GIRL_ACT_HURT;
            w->v.vx = (float)g->hitDir * 24.0f;
        } else {
            g->action = GIRL_ACT_HURT_AIR;
            w->v.vx = (float)g->hitDir * 12.0f;
            w->v.vy = -4.0f;
        }
        g->counter = GIRL_HIT_COOLDOWN;
        resetAnim(g);
        if (girlInvulnTimer == 0) {
            g->health -= GIRL_HIT_DAMAGE;
            dieBelowZero(g);
            hurtFlashTimer = 30;
            if (g->health <= 0) {
                sfx_Request(g, SND_GIRLDEATH);
                setAction(g, GIRL_ACT_DEATH_HIT);
                g->facing = g->hitSprayX >= 0.0f ? 1 : 0;
            } else {
                sfx_Request(g, SND_GIRLHIT);
                g->stun = GIRL_STUN_AFTER_HIT;
                girlInvulnTimer = GIRL_INVULN_AFTER_HIT;
            }
        }
    }
    g->hitDir = 0;
}

// ---- Stage 11: spike cells ----------------------------------------------------

int32_t bodyTop(const Entity *g)
{
    const SpriteFrame *f = frames_Get(g->type, g->action, g->frame);
    return (f && f->bodyBox.present) ? f->bodyBox.y1 : 0;
}

void spikeCells(Entity *g, GirlWork *w)
{
    deathCountdown = 0;
    hazard_SpikeTileContact(g, &w->v);
    dieBelowZero(g);
    const int32_t *s = g->spikeContacts;
    const int32_t left = s[0], right = s[1], above = s[2], below = s[3];

    if (g->health > 0) {
        float len = sqrtf(g->spikeVx * g->spikeVx + g->spikeVy * g->spikeVy);
        float q = (len > 0.0f ? g->spikeVy / len : g->spikeVy) * -10.0f;
        if (below && left == right) {
            fx_Spawn(g, FX_GIRL_SPIKE_VERTICAL, 0.0f, 0.0f, 0.0f, q);
        } else if (above && left == right) {
            fx_Spawn(g, FX_GIRL_SPIKE_VERTICAL, 0.0f, (float)bodyTop(g), 0.0f, q);
        } else if (left || right) {
            // Pushed one unit off the spiked wall so the next step does not touch it again.
            fx_Spawn(g, FX_GIRL_SPIKE_SIDE, 0.0f, (float)bodyTop(g) * 0.5f, 0.0f, -q);
            int side = left ? CONTACT_LEFT_TOUCH : CONTACT_RIGHT_TOUCH;
            g->x += left ? 1.0f : -1.0f;
            g->contacts[side] = 0;
            g->prevContacts[side] = 0;
            if (touch(g, CONTACT_FLOOR_TOUCH) || below) g->y -= 1.0f;
            w->x = g->x;
            w->y = g->y;
        }
    } else {
        // The splatter flies back along the speed she ran in with (the
        // working velocity was stopped by the fatal contact).
        if (right && above == below) {
            fx_Spawn(nullptr, FX_GIRL_SPLATTER, g->x, g->y - 60.0f, -g->vx, -g->vy);
            fx_Spawn(nullptr, FX_GIRL_DRIP_COLUMN, g->x, g->y - 50.0f, -1.0f, 0.0f);
        } else if (left && above == below) {
            fx_Spawn(nullptr, FX_GIRL_SPLATTER, g->x, g->y - 60.0f, -g->vx, -g->vy);
            fx_Spawn(nullptr, FX_GIRL_DRIP_COLUMN, g->x, g->y - 50.0f, 1.0f, 0.0f);
        } else if (above && left == right) {
            fx_Spawn(nullptr, FX_GIRL_SPLATTER, g->x, g->y - 54.0f, -g->vx, -g->vy);
            fx_Spawn(nullptr, FX_GIRL_DRIP_ROW, g->x, g->y - 80.0f, 0.0f, 0.0f);
        } else {
            fx_Spawn(g, FX_GIRL_SPIKE_VERTICAL, 0.0f, 0.0f, g->spikeVx, g->spikeVy);
            g->health = -10;
        }
        sfx_Request(g, SND_GIRLDEATH);
        int a;
        if (right && above == below) a = g->facing == 0 ? GIRL_ACT_DEATH_SPIKES_BEHIND : GIRL_ACT_DEATH_SPIKES_FRONT;
        else if (left && above == below) a = g->facing == 0 ? GIRL_ACT_DEATH_SPIKES_FRONT : GIRL_ACT_DEATH_SPIKES_BEHIND;
        else if (above && !below) a = GIRL_ACT_DEATH_SPIKES_ABOVE;
        else a = GIRL_ACT_DEATH;
        setAction(g, a);
    }

    if ((left || right || above || below) && g->platform) {
        g->platform = nullptr;
        g->contacts[CONTACT_FLOOR_TOUCH] = 0;
        g->prevContacts[CONTACT_FLOOR_TOUCH] = 0;
    }
}

// ---- Stage 12: the intent latch -------------------------------------------------

void latchIntents(Entity *g)
{
    g->prevMoveX = g->lastMoveX;
    g->stateSeen = g->lastMoveY;
    g->prevAttackPhase = g->attackPhase;
    g->prevJumpPhase = g->jumpPhase;
    if (touch(g, CONTACT_FLOOR_TOUCH)) {
        slowMoFrames = 0;
        if (g->action != GIRL_ACT_JUMP) g->jumpHold = 0;
    }
    g->lastMoveX = g->moveX;
    g->lastMoveY = g->moveY;
    if (g->attack == 0) g->attackPhase = 0;
    else if (g->attackPhase > 0) g->attackPhase += 1;
    else g->attackArmed = 1;
    if (g->jump == 0 && g->jumpHold == 0) g->jumpPhase = 0;
    if (g->action != GIRL_ACT_CHARGE_DOWN) g->chargeFrames = 0;
}

// ---- Stage 14: turning ------------------------------------------------------------

void turn(Entity *g, GirlWork *w)
{
    if (keepsFacing(g->action) || g->stun > 0) return;
    if (g->lastMoveX == 1) {
        if (g->facing == 0) w->x += 4.0f;
        g->facing = 1;
    } else if (g->lastMoveX == -1) {
        if (g->facing == 1) w->x -= 4.0f;
        g->facing = 0;
    }
}

// ---- Stage 15: pickups --------------------------------------------------------------

void takeBubble(Entity *g, Entity *b, const GirlWork *w)
{
    sfx_Request(g, SND_POP_BUBBLE);
    fx_Spawn(nullptr, FX_SPLATTER, b->x, b->y, w->v.vx, w->v.vy);
    if (w->v.vx * w->v.vx + w->v.vy * w->v.vy < 1.0f) fx_Spawn(nullptr, FX_SPLATTER, b->x, b->y, 0.0f, -5.0f);
    b->health = 0;
    b->combo = 1;
    b->pendingPoints = GIRL_POWER >= GIRL_POWER_FULL ? 6 : 3;
    score_RegisterHit(b, 0, 0, 1, 0);
}

void takePage(Entity *g, Entity *p)
{
    sfx_Request(g, SND_PAGEPICKUP);
    swirlPos.x = p->x;
    swirlPos.y = p->y;
    swirlTimer = 0.0f;
    p->health = 0;
    p->combo = 1;
    p->pendingPoints = 100;
    score_RegisterHit(p, 0, 0, 0, 0);
    badge_Award(BADGE_PAGES_NOTICE);
}

// Nothing here tests her health: a dying heroine falling through a goal
// still ends the level.
void pickups(Entity *g, const GirlWork *w)
{
    BodyBox mine;
    if (!collide_BodyBoxAt(g, g->x, g->y, &mine)) return;
    forCells3x3((float)math_TruncF(w->x), (float)math_TruncF(w->y), [&](Entity *o) {
        if (o == g) return;
        if (o->type != OBJ_BUBBLE && o->type != OBJ_PAGE && o->type != OBJ_GOAL) return;
        BodyBox theirs;
        if (!collide_BodyBoxAt(o, o->x, o->y, &theirs) || !collide_BoxesMeet(mine, theirs)) return;
        if (o->type == OBJ_BUBBLE) takeBubble(g, o, w);
        else if (o->type == OBJ_PAGE) takePage(g, o);
        else if (currentLevel != 11) girl_FinishLevel();
    });
}

// ---- Stage 16: slow motion near airborne enemies ------------------------------------------

bool slowMoCandidateKind(const Entity *o)
{
    switch (o->type) {
    case OBJ_SHAMBLER: return o->action == 8 || o->action == 42 || o->action == 44;
    case OBJ_BOMBER: return o->action != 44 && o->action != 45 && o->action != 46;
    case OBJ_STABBY: return o->action == 42;
    default: return false;
    }
}

void slowMotion(Entity *g, const GirlWork *w)
{
    Entity *best = nullptr;
    float bestD2 = 0.0f;
    if (!touch(g, CONTACT_FLOOR_TOUCH) && !touch(g, CONTACT_WALL_GRAB)) {
        forCells3x3((float)math_TruncF(w->x), (float)math_TruncF(w->y), [&](Entity *o) {
            if (o == g || o->health <= 0 || touch(o, CONTACT_FLOOR_TOUCH) || !slowMoCandidateKind(o)) return;
            float dx = o->x - g->x;
            float dy = o->y - g->y;
            if (dx * dx >= 14400.0f) return;
            if (!(o->y - 35.0f < g->y)) return;
            if (g->facing == 0 ? o->x > g->x : o->x < g->x) return;
            float d2 = dx * dx + dy * dy;
            if (!(d2 > 1600.0f && d2 < 320000.0f)) return;
            if (slowMoFrames == 0) slowMoFrames = 120;
            if (!best || d2 < bestD2) {
                best = o;
                bestD2 = d2;
            }
        });
    }
    if (best && slowMoFrames > 1 && g->action != GIRL_ACT_CHARGE_DOWN) {
        float e = sqrtf(bestD2) - 80.0f;
        if (e < 1.0f) e = 1.0f;
        if (e > 40.0f) e = 10000000.0f;
        if (timeScale > 0.25f) {
            timeScale -= 2.0f / e;
            if (timeScale < 0.25f) timeScale = 0.25f;
        }
        slowMoFrames -= 1;
    } else if (timeScale < 1.0f) {
        timeScale += 0.05f;
        if (timeScale > 1.0f) timeScale = 1.0f;
    }
}

// ---- Stage 20: movement --------------------------------------------------------------------

struct Chains {
    Entity *bodies, *pickups, *doors;
};

bool sliding(const Entity *g) { return g->action == GIRL_ACT_SLIDE || g->action == GIRL_ACT_SLIDING; }

Chains buildChains(Entity *g, const GirlWork *w)
{
    Chains c = {};
    Entity **bt = &c.bodies, **pt = &c.pickups, **dt = &c.doors;
    auto add = [](Entity ***tail, Entity *o) {
        **tail = o;
        *tail = &o->chainNext;
    };
    forCells3x3(w->x, w->y, [&](Entity *o) {
        if (o == g) return;
        bool alive = o->health > 0;
        switch (o->type) {
        case OBJ_GIRL:
        case OBJ_UPSTRIKER:
        case OBJ_DASHER:
        case OBJ_GHOST:
            if (alive || (o->action == 46 && o->frame < 6)) add(&bt, o);
            break;
        case OBJ_SHAMBLER:
            if ((alive || (o->action == 46 && o->frame < 4)) && !sliding(g)) add(&bt, o);
            break;
        case OBJ_INERT:
        case OBJ_FLOOR_SWITCH:
        case OBJ_WALL_SWITCH:
        case OBJ_BOMBER:
        case OBJ_STABBY:
            if (alive && !sliding(g)) add(&bt, o);
            break;
        case OBJ_GOAL:
            if (o->action == 3) add(&bt, o);
            else add(&pt, o);
            break;
        case OBJ_PAGE:
        case OBJ_SAVESPOT:
        case OBJ_BUBBLE:
            add(&pt, o);
            break;
        case OBJ_BREAKABLE_DOOR:
            add(&dt, o);
            break;
        case OBJ_DOOR_V:
        case OBJ_DOOR_H:
        case OBJ_DOOR_H_BACK:
            if (g->health > 0) add(&dt, o);
            break;
        default:
            break;
        }
    });
    *bt = nullptr;
    *pt = nullptr;
    *dt = nullptr;
    return c;
}

// The sub-stepped move. Returns true when the plunge's blow or a spike
// changed her action mid-move: she stays where that sub-step put her and
// the rest of the step waits for the next one.
bool subStepMove(Entity *g, GirlWork *w, const Chains &c)
{
    g->vx = w->v.vx;
    g->vy = w->v.vy;
    float s = sqrtf(w->v.vx * w->v.vx + w->v.vy * w->v.vy);
    int32_t n = 0;
    if (s > 0.0f) n = s < (float)MAX_SUBSTEPS ? math_TruncF(s + 1.0f) : MAX_SUBSTEPS;
    if (n <= 0) return false;
    float sx = w->v.vx / (float)n;
    float sy = w->v.vy / (float)n;
    w->x = g->x;
    w->y = g->y;
    const int32_t *k = g->contacts;
    for (int32_t i = 0; i < n; i++) {
        w->x += sx;
        w->y += sy;
        collide_SenseContacts(g, w->x, w->y, c.doors);
        if ((k[CONTACT_LEFT_OVERLAP] != 0) != (k[CONTACT_RIGHT_OVERLAP] != 0)) break;
        if (k[CONTACT_CEIL_OVERLAP] && !k[CONTACT_FLOOR_OVERLAP]) {
            if (g->vy < 0.0f) g->vy = 0.0f;
            break;
        }
        if (k[CONTACT_FLOOR_OVERLAP] && !k[CONTACT_CEIL_OVERLAP]) {
            if (g->vy > 0.0f) g->vy = 0.0f;
            break;
        }
        if (actor_CollideBodies(g, c.bodies)) {
            w->x -= sx;
            sx = 0.0f;
            if (g->onIce) g->vx = w->v.vx * -0.75f;
        }
        g->x = w->x;
        g->y = w->y;
        if (g->vy > 0.0f && k[CONTACT_FLOOR_TOUCH]) {
            g->vy = 0.0f;
            break;
        }
        if (g->action == GIRL_ACT_CHARGE_DOWN) {
            girl_DownAttackHits(g, c.bodies);
            hazard_CheckSpikes(g);
            if (g->action != GIRL_ACT_CHARGE_DOWN) {
                grid_Relink(g);
                return true;
            }
        }
    }
    return false;
}

void movement(Entity *g, GirlWork *w)
{
    Chains c = buildChains(g, w);
    if (subStepMove(g, w, c)) return;

    int32_t *k = g->contacts;
    k[CONTACT_CEIL_OVERLAP] = k[CONTACT_LEFT_OVERLAP] = k[CONTACT_RIGHT_OVERLAP] = k[CONTACT_FLOOR_OVERLAP] = 0;
    collide_SenseContacts(g, g->x, g->y, c.doors);
    if (k[CONTACT_CEIL_OVERLAP] || k[CONTACT_LEFT_OVERLAP] || k[CONTACT_RIGHT_OVERLAP] || k[CONTACT_FLOOR_OVERLAP]) {
        // Stuck: the whole step is undone.
        g->action = entityPrev.action;
        g->facing = entityPrev.facing;
        g->frame = entityPrev.frame;
        g->frameTicks = entityPrev.frameTicks;
        g->frameTime = entityPrev.frameTime;
        g->x = g->prevX;
        g->y = g->prevY;
        g->vx = g->prevVx;
        g->vy = g->prevVy;
        memcpy(g->contacts, g->prevContacts, sizeof g->contacts);
    }
    grid_Relink(g);

    if (g->jumpPuff && g->canDoubleJump == 0) fx_Spawn(nullptr, FX_PUFF, g->x, g->y, 0.0f, 0.0f);
    if (GIRL_POWER > GIRL_POWER_CAP) GIRL_POWER = GIRL_POWER_CAP;
    if (g->comboTimer > 0 && timeScale == 1.0f && comboHold == 0) {
        g->comboTimer -= 1;
        if (g->comboTimer == 0) g->combo = 1;
    }
    comboHold = 0;
    if (g->action == GIRL_ACT_LAND && g->frame == 0 && g->frameTicks == 0) rumble(RUMBLE_LANDING);
}

int32_t girlPowerHook() { return GIRL_POWER; }

} // namespace

// ---- Shared with the handlers -------------------------------------------------------

void girl_ResetRing()
{
    checkpointPos.x = checkpointMarker.x;
    checkpointPos.y = checkpointMarker.y;
    ringTimer = 0.9f;
}

void girl_Shatter(Entity *g)
{
    g->health = 0;
    if (deathCountdown == 0) g->latchFlag = 0;   // a confirm pressed before the countdown is forgotten
    deathCountdown = GIRL_DEATH_COUNTDOWN;
    fx_Spawn(g, FX_GIRL_SHATTER, g->x, g->y, -g->hitSprayX, 8.0f - g->hitSprayY);
}

void girl_DeathAnimEnded()
{
    if (deathCountdown == 0 && girl) girl->latchFlag = 0;
    deathCountdown = 1;
}

void girl_FinishLevel()
{
    if (levelEndedThisStep) return;   // a second goal touched in the same step changes nothing
    levelEndedThisStep = 1;
    replay_Encode();
    music_Play(MUSIC_LEVEL_END);
    save_ClearCheckpoint(currentLevel, easyMode);
    overlayTimer = 0.0f;
    savePlacing = 0;
    if (girl) {
        Entity *g = girl;
        g->moveX = g->moveY = g->attack = g->jump = 0;
        g->lastMoveX = g->lastMoveY = 0;
        g->jumpPhase = 0;
        g->attackPhase = 0;
    }
    GIRL_POWER = 0;
    flameTimer = 0.0f;
    flameSpeed = 0.0f;
    if (easyMode) results_FinishEasy();
    else results_FinishLevel();
    menuScreen = gameState == GAME_STATE_REPLAY ? SCREEN_REPLAY_RESULTS : SCREEN_RESULTS;
    gameState = GAME_STATE_FRONT_END;
}

// ---- The two entry points ----------------------------------------------------------------

void girl_Register()
{
    worldHooks.girlReadControls = girl_ReadControls;
    worldHooks.girlUpdate = girl_Update;
    if (!motionHooks.soundRequest) motionHooks.soundRequest = sfx_Request;
    if (!motionHooks.girlPower) motionHooks.girlPower = girlPowerHook;
    if (!motionHooks.scoreRegisterHit) motionHooks.scoreRegisterHit = score_RegisterHit;
    // A body is stopped by an attack box only while that swing has not yet
    // resolved it; the swing tables know which swings those are.
    if (!motionHooks.swingIsFresh) motionHooks.swingIsFresh = combat_SwingIsFresh;
}

void girl_ReadControls()
{
    if (menuKeys.pauseEdge) {
        sfxRequest[SND_MENU_SELECTED] = 1;
        pauseReturnState = gameState;
        gameState = GAME_STATE_FRONT_END;
        menuScreen = SCREEN_PAUSE;
    }
    if (deathCountdown > 1) deathCountdown -= 1;
    Entity *g = girl;
    if (!g) return;
    if (g->health <= 0) {
        if (deathCountdown == 1 && menuKeys.confirmEdge) g->latchFlag += 1;
        return;
    }
    if (g->stun > 0) {
        g->moveY = 0;
        g->attack = 0;
        g->jump = 0;
        return;
    }
    const InputFrame *c = activeControls;
    int32_t mx = c ? c->moveX : 0;
    g->moveX = mx;
    moveXHistory[moveXHistoryIndex & 3] = mx;
    moveXHistoryIndex = (moveXHistoryIndex + 1) & 3;
    g->moveY = c ? -c->moveY : 0;
    g->attack = c ? c->attack : 0;
    g->jump = c ? c->jump : 0;
}

void girl_Update()
{
    Entity *g = girl;
    if (!g) return;
    levelEndedThisStep = 0;

    entityPrev = *g;
    respawnPrompt = 0;
    if (respawnRequest(g)) return;
    dieBelowZero(g);   // a blow dealt outside her step (a saw in her last one)

    if (girlPrevHealth > 0) {
        if (g->health <= 0) rumble(RUMBLE_DEATH);
        else if (g->health < girlPrevHealth) rumble(RUMBLE_DAMAGE);
    }
    girlPrevHealth = g->health;

    // The game slows while the dying body touches something (not while it
    // hangs on spikes at its side).
    bool pinned = g->action == GIRL_ACT_DEATH_SPIKES_BEHIND || g->action == GIRL_ACT_DEATH_SPIKES_FRONT;
    bool touching = touch(g, CONTACT_FLOOR_TOUCH) || touch(g, CONTACT_CEIL_TOUCH) ||
                    ((touch(g, CONTACT_LEFT_TOUCH) || touch(g, CONTACT_RIGHT_TOUCH)) && !pinned);
    if (g->health == 0 || (g->health < 0 && touching)) {
        if (timeScale > 0.5f) {
            timeScale -= 0.1f;
            if (timeScale < 0.5f) timeScale = 0.5f;
        }
    }

    g->jumpPuff = 0;
    girlDashing = 0;

    if (g->health <= 0) {
        g->platform = nullptr;
        g->spin = 0.0f;
        GIRL_POWER = 0;
        if (!isDeathAction(g->action))
            setAction(g, touch(g, CONTACT_FLOOR_TOUCH) ? GIRL_ACT_DEATH : GIRL_ACT_DEATH_AIR);
        if (g->health == 0) return;   // the body is finished
    }

    if (g->health < 100) noDamageFlag = 0;

    if (!touch(g, CONTACT_FLOOR_TOUCH)) {
        g->platform = nullptr;
    } else {
        g->hitTally = 0;
        g->swingHits = 0;
    }

    if (girlInvulnTimer > 0) girlInvulnTimer -= 1;
    if (g->counter > 0) g->counter -= 1;
    if (g->dashTimer > 0) g->dashTimer -= 1;
    GirlWork w = { g->x, g->y, { g->vx, g->vy } };
    memcpy(g->prevContacts, g->contacts, sizeof g->contacts);
    if (g->stun > 0) g->stun -= 1;

    if (g->hitDir != 0) takeHit(g, &w);
    if (g->health > 0 && girlInvulnTimer == 0) spikeCells(g, &w);

    latchIntents(g);
    if (girl_RunAction(g, &w)) return;

    turn(g, &w);
    pickups(g, &w);
    slowMotion(g, &w);

    if (g->health > 0) hazard_SawContact(g, &w.x, &w.y, &w.v);
    if (g->platform) hazard_CheckSpikes(g);

    g->prevX = g->x;
    g->prevY = g->y;
    g->prevVx = g->vx;
    g->prevVy = g->vy;
    // She stays out of the grid from the settling to the end of the move.
    grid_Unlink(g);
    move_StepWalker(g, &w.v, &entityPrev, w.x, w.y, g->prevX, g->prevY, g->vx, g->vy);

    if (g->health < 0 && g->action == entityPrev.action && g->frame == entityPrev.frame &&
        g->frameTicks == entityPrev.frameTicks && entityPrev.action != GIRL_ACT_IMPALED)
        girl_Shatter(g);

    movement(g, &w);
}
