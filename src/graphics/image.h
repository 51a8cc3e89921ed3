// image.h — pictures from Content/ as RGBA8 pixel buffers, rows top first,
// ready for glTexImage2D(GL_RGBA, GL_UNSIGNED_BYTE). Names ending in ".png"
// are PNG files; every other name is read as a baseline JPEG.
#pragma once
#include <cstddef>
#include <cstdint>

// A picture whose pixels a loader keeps to upload again later.
struct LoadedImage {
    uint8_t *pixels;   // RGBA8 as image_Load handed it out (after any shrink); free() it
    int32_t  width;    // size in the file, before any shrink
    int32_t  height;
};

enum {
    IMAGE_MAX_SIDE = 16384,       // wider or taller pictures are refused before decoding
    IMAGE_FILE_MAX = 64 << 20,    // larger picture files are refused before reading (the largest sheet is ~5 MB)

    IMAGE_JPEG_OPEN_FAILED   = -1,   // the file cannot be opened
    IMAGE_JPEG_HEADER_FAILED = -2,   // not a JPEG, or a kind of JPEG the game does not take
    IMAGE_JPEG_DECODE_FAILED = -3,   // the image data is damaged or cut short, or no memory for it
};

// Decodes path into a malloc'd RGBA8 buffer of uploadWidth x uploadHeight,
// shrunk to fit MAX_TEXTURE_SIZE (a setting below 1 shrinks nothing).
// Returns 0, or LodePNG's error code for a PNG, or a negative IMAGE_JPEG_*
// status; every failure has gone through log_Fatal and leaves *pixels null.
int32_t image_Load(const char *path, uint8_t **pixels, int32_t *width, int32_t *height,
                   int32_t *uploadWidth, int32_t *uploadHeight);

// image_Load's decoding of a file already in memory; path names the picture
// in the failure lines and chooses PNG or JPEG by its ending.
int32_t image_Decode(const uint8_t *file, size_t fileSize, const char *path, uint8_t **pixels, int32_t *width,
                     int32_t *height, int32_t *uploadWidth, int32_t *uploadHeight);

// A PNG file read whole and its header checked, without decoding: the size
// in the file. 0, or the status and fatal line image_Load would give for a
// missing, refused or damaged header; the caller frees *file (bytes_FreeFile).
int32_t image_ReadPng(const char *path, uint8_t **file, size_t *fileSize, int32_t *width, int32_t *height);

// Decoding ahead: helper threads read and decode the named pictures (paths
// stay alive until image_EndPrefetch), and image_Load takes over a helper's
// decoding of a named path once, giving exactly what it would have given on
// its own (the shrink to MAX_TEXTURE_SIZE and any failure line come at the
// load). Any path not named, or loaded again, decodes as usual.
void image_Prefetch(const char *const *paths, int32_t count);
// Waits for the helpers and frees what no load took; imagePrefetchUnclaimed
// counts those named paths (run state, for the start-up's own check).
void image_EndPrefetch();
extern int32_t imagePrefetchUnclaimed;

// What a failed load would have written to the error log, kept instead of
// written while imageFailureNote points here (a decoding thread's own).
struct ImageFailure {
    bool failed;
    char message[1100];
    char detail[1100];
};
extern thread_local ImageFailure *imageFailureNote;

// The largest side a picture may have, IMAGE_MAX_SIDE (run state); the
// fuzzer lowers it so that every input decodes quickly.
extern int32_t imageMaxSide;

// The allocator of image_Load's own pixel buffers (malloc); tests swap it to
// make an allocation fail.
extern void *(*imageAlloc)(size_t bytes);

// Makes a new texture of w x h RGBA8 pixels with the given wrap mode and
// filter for both directions (the game's textures are GL_NEAREST but for the
// fonts). Needs a current GL context; the caller keeps the pixels.
void image_Upload(unsigned int *texture, const uint8_t *pixels, int32_t w, int32_t h, int32_t wrap,
                  int32_t filter);
// The same upload into a texture made earlier (the name stays, so display
// lists compiled with it show the new pixels).
void image_UploadInto(unsigned int texture, const uint8_t *pixels, int32_t w, int32_t h, int32_t wrap, int32_t filter);
