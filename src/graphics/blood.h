// blood.h — the per-step behaviours that fx_Update runs for every live
// record of the effect pools: the blood pixels' flight, sticking, sliding and
// drying, the falling debris, the emitter patterns and the splat animations.
//
// Pixels read the logic layer through map_LogicAt and stain the graphic
// layer through map_GraphicCell, so no pixel touches a cell outside the
// map; every loop here is bounded (the collision march by the velocity's
// length). Every random value is one rand_Next() in the stated order.
#pragma once
#include <cstdint>

#include "graphics/fx.h"

// Pixel behaviours (pixel, its slot in its ring). Family A is everyone's
// blood but the heroine's; family B hers.
void blood_UpdatePixel(BloodPixel *p, int32_t slot);     // flight A
void blood_UpdateStuck(BloodPixel *p, int32_t slot);     // stuck to a ceiling A
void blood_UpdateSliding(BloodPixel *p, int32_t slot);   // sliding down a wall A
void blood_UpdatePixelB(BloodPixel *p, int32_t slot);
void blood_UpdateStuckB(BloodPixel *p, int32_t slot);
void blood_UpdateSlidingB(BloodPixel *p, int32_t slot);
void blood_UpdateDebris(BloodPixel *p, int32_t slot);

// Emitter behaviours, one per effect pattern (named after the first FxKind using it).
void emitter_Kind1(FxEmitter *e);
void emitter_Kind3(FxEmitter *e);
void emitter_Kind4(FxEmitter *e);
void emitter_Kind6(FxEmitter *e);    // also FX_GIB_BURST
void emitter_Kind7(FxEmitter *e);
void emitter_Kind9(FxEmitter *e);
void emitter_Kind10(FxEmitter *e);
void emitter_Kind11(FxEmitter *e);
void emitter_Kind12(FxEmitter *e);
void emitter_Kind15(FxEmitter *e);
void emitter_Kind16(FxEmitter *e);
void emitter_Kind17(FxEmitter *e);
void emitter_Kind18(FxEmitter *e);
void emitter_Kind19(FxEmitter *e);
void emitter_Kind20(FxEmitter *e);
void emitter_Kind21(FxEmitter *e);
void emitter_Kind31(FxEmitter *e);
void emitter_Kind32(FxEmitter *e);

// Splat animations: life drops by one, the frame follows from it.
void splat_AnimKind27(FxSplat *s);   // puff
void splat_AnimKind28(FxSplat *s);   // hit flash
void splat_AnimKind29(FxSplat *s);   // impact
void splat_AnimKind30(FxSplat *s);   // blocked mark
void splat_AnimDrip(FxSplat *s);     // the three drip sizes

// A drip animation (kind 1..3 = SPLAT_DRIP_SMALL..LARGE) at a point in the
// first free splat slot from slot 0; none free, or another kind: nothing.
void splat_SpawnDrip(int32_t kind, float x, float y, int32_t variant);
