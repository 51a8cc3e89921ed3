// cg_gallery.h — the gallery's nineteen artworks, painted at any size so
// that the extras sheet's thumbnails and previews show the same pictures
// as the full-size files.
#pragma once
#include "cg_image.h"

enum { CG_GALLERY_ARTWORKS = 19 };

// Width and height of artwork k's file.
extern const int cgGallerySize[CG_GALLERY_ARTWORKS][2];

// Paints artwork k over the whole canvas; the composition follows the
// canvas's size, so a canvas of the file's aspect shows the whole picture.
void cg_GalleryPaint(CgCanvas *c, int k);

// Artwork k shrunk into a w x h piece: cover crops the middle to fill it,
// otherwise the whole picture sits centred on ink. False without memory.
bool cg_GalleryMiniature(CgCanvas *out, int k, int w, int h, bool cover);
