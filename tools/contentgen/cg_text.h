// cg_text.h — text drawn into the generated pictures with FreeType, in the
// same two faces the game's bitmap fonts are rasterised from.
#pragma once
#include "cg_image.h"

enum { CG_REGULAR = 0, CG_BOLD = 1 };

bool  cg_TextInit();    // opens both faces; false (reported) when FreeType or a face is missing
void  cg_TextDone();
// Width in pixels of text at a pixel size (the pen's travel, kerning included).
float cg_TextWidth(const char *text, float px, int face);
// Draws text with its baseline at y, starting at x.
void  cg_Text(CgCanvas *c, const char *text, float x, float y, float px, int face, CgColor col);
// Centred on cx, baseline y.
void  cg_TextCentred(CgCanvas *c, const char *text, float cx, float y, float px, int face, CgColor col);
// Centred in a box, both ways (by the capital height).
void  cg_TextInBox(CgCanvas *c, const char *text, float x, float y, float w, float h, float px, int face, CgColor col);
