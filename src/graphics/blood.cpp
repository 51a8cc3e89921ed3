// blood.cpp — placeholder until the blood-pixel and emitter behaviours land
// (see blood.h): the splat animations are final, the rest only ages.
#include "graphics/blood.h"

// Until their real behaviour is in, a pixel or an emitter just lives out its
// life, so the pools' occupancy over time is already the game's.
static void blood_Age(int32_t *life)
{
    if (*life > 0) *life -= 1;
    else *life = 0;
}

void blood_UpdatePixel(BloodPixel *p, int32_t) { blood_Age(&p->life); }
void blood_UpdateStuck(BloodPixel *p, int32_t) { blood_Age(&p->life); }
void blood_UpdateSliding(BloodPixel *p, int32_t) { blood_Age(&p->life); }
void blood_UpdatePixelB(BloodPixel *p, int32_t) { blood_Age(&p->life); }
void blood_UpdateStuckB(BloodPixel *p, int32_t) { blood_Age(&p->life); }
void blood_UpdateSlidingB(BloodPixel *p, int32_t) { blood_Age(&p->life); }
void blood_UpdateDebris(BloodPixel *p, int32_t) { blood_Age(&p->life); }

void emitter_Kind1(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind3(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind4(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind6(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind7(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind9(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind10(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind11(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind12(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind15(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind16(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind17(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind18(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind19(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind20(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind21(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind31(FxEmitter *e) { blood_Age(&e->life); }
void emitter_Kind32(FxEmitter *e) { blood_Age(&e->life); }

// ---- splat animations -------------------------------------------------------

void splat_AnimKind27(FxSplat *s)
{
    s->life -= 1;
    s->frame = 11 - (s->life >> 2);
}

void splat_AnimKind28(FxSplat *s)
{
    s->life -= 1;
    s->frame = 5 - (s->life >> 1);
}

void splat_AnimKind29(FxSplat *s)
{
    s->life -= 1;
    s->frame = 5 - s->life / 3;
}

void splat_AnimKind30(FxSplat *s)
{
    s->life -= 1;
    s->frame = 5 - s->life;
}

void splat_AnimDrip(FxSplat *s)
{
    s->life -= 1;
    s->frame = (s->kind == SPLAT_DRIP_SMALL ? 7 : 9) - (s->life >> 2);
}

void splat_SpawnDrip(int32_t kind, float x, float y, int32_t variant)
{
    float dx, dy;
    int32_t life;
    switch (kind) {
    case SPLAT_DRIP_SMALL: dx = 6.0f; dy = 18.0f; life = 28; break;
    case SPLAT_DRIP_MEDIUM: dx = 12.0f; dy = 33.0f; life = 36; break;
    case SPLAT_DRIP_LARGE: dx = 18.0f; dy = 39.0f; life = 36; break;
    default: return;
    }
    for (int32_t i = 0; i < FX_SPLATS; i++) {
        FxSplat *s = &splatPool[i];
        if (s->life != 0) continue;
        *s = FxSplat{};
        s->life = life;
        s->kind = kind;
        s->frame = 0;
        s->x = x - dx;
        s->y = y - dy;
        s->variant = variant;
        s->behaviour = splat_AnimDrip;
        return;
    }
}
