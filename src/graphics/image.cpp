// image.cpp — decoding pictures into RGBA8 buffers: LodePNG for ".png",
// libjpeg for the rest, then a nearest-neighbour shrink to the texture size
// limit. Any failure is fatal through the error log; the caller only has to
// stop using the picture.
#include "graphics/image.h"

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/glew.h>
#include <SDL.h>
#include <jpeglib.h>
#include <jerror.h>
#include <lodepng.h>

#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/log.h"

void *(*imageAlloc)(size_t bytes) = ::malloc;
int32_t imageMaxSide = IMAGE_MAX_SIDE;
thread_local ImageFailure *imageFailureNote = nullptr;

// Every failure line of the loader goes through here: to the error log, or,
// on a thread that decodes ahead of time, into its note for the main thread.
static void image_Fail(const char *message, const char *detail)
{
    if (imageFailureNote) {
        snprintf(imageFailureNote->message, sizeof imageFailureNote->message, "%s", message);
        snprintf(imageFailureNote->detail, sizeof imageFailureNote->detail, "%s", detail ? detail : "");
        imageFailureNote->failed = true;
        return;
    }
    log_Fatal(message, detail);
}

// LodePNG's own codes for the failures the game adds to its checks.
enum {
    PNG_ERROR_TOO_MANY_PIXELS = 92,
    PNG_ERROR_NO_MEMORY       = 83,
};

// LodePNG's code for a file it could not open.
enum { PNG_ERROR_OPEN = 78 };

static int32_t image_PngFailed(const char *path, unsigned error, const char *why = nullptr)
{
    char message[1024];
    snprintf(message, sizeof message, "Unable to PNG IMG_Load(%s): %u: %s\n", path, error, lodepng_error_text(error));
    image_Fail(message, why ? why : SDL_GetError());
    return (int32_t)error;
}

static int32_t image_JpegHeaderFailed(const char *path)
{
    image_Fail("ERROR init file:", path);
    return IMAGE_JPEG_HEADER_FAILED;
}

static int32_t image_JpegDecodeFailed(const char *path, unsigned status)
{
    char message[128];
    snprintf(message, sizeof message, "ERROR: pjpeg_decode_mcu() failed with status %u :", status);
    image_Fail(message, path);
    return IMAGE_JPEG_DECODE_FAILED;
}

// The header is checked before the pixels are decoded, so an absurd size in
// a damaged file never reaches the allocator.
static int32_t image_DecodePng(const uint8_t *file, size_t fileSize, const char *path, uint8_t **out,
                               int32_t *width, int32_t *height)
{
    unsigned char *decoded = nullptr;
    unsigned w = 0, h = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    unsigned error = lodepng_inspect(&w, &h, &state, file, fileSize);
    lodepng_state_cleanup(&state);
    unsigned side = (unsigned)imageMaxSide;
    if (!error && (w > side || h > side)) error = PNG_ERROR_TOO_MANY_PIXELS;
    if (!error) error = lodepng_decode32(&decoded, &w, &h, file, fileSize);
    if (!error && (w < 1 || h < 1 || w > side || h > side)) error = PNG_ERROR_TOO_MANY_PIXELS;
    if (error) {
        free(decoded);
        return image_PngFailed(path, error);
    }
    *out = decoded;
    *width = (int32_t)w;
    *height = (int32_t)h;
    return 0;
}

// libjpeg reports errors through a callback that must not return; the
// decoder jumps back to image_LoadJpeg instead of ending the program.
struct JpegErrorState {
    jpeg_error_mgr mgr;
    jmp_buf        jump;
};

static void image_JpegErrorExit(j_common_ptr cinfo)
{
    longjmp(((JpegErrorState *)cinfo->err)->jump, 1);
}

// Warnings mean damaged data: a file cut short decodes to a grey tail, which
// must not pass for a good picture.
static void image_JpegMessage(j_common_ptr cinfo, int level)
{
    if (level < 0) image_JpegErrorExit(cinfo);
}

static void image_JpegOutput(j_common_ptr) {}

// Baseline Huffman-coded 8-bit JPEGs in grey or YCbCr, the kinds the game's
// pictures are made as; progressive, arithmetic-coded, 12-bit and CMYK or
// other four-component files are refused.
static bool image_JpegAccepted(const jpeg_decompress_struct *c)
{
    if (c->progressive_mode || c->arith_code || c->data_precision != 8) return false;
    bool grey = c->num_components == 1 && c->jpeg_color_space == JCS_GRAYSCALE;
    bool colour = c->num_components == 3 && c->jpeg_color_space == JCS_YCbCr;
    if (!grey && !colour) return false;
    return c->image_width >= 1 && c->image_height >= 1 &&
           c->image_width <= (JDIMENSION)imageMaxSide && c->image_height <= (JDIMENSION)imageMaxSide;
}

static int32_t image_DecodeJpeg(const uint8_t *file, size_t fileSize, const char *path, uint8_t **out,
                                int32_t *width, int32_t *height)
{
    jpeg_decompress_struct cinfo;
    memset(&cinfo, 0, sizeof cinfo);
    JpegErrorState err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = image_JpegErrorExit;
    err.mgr.emit_message = image_JpegMessage;
    err.mgr.output_message = image_JpegOutput;

    // Written between setjmp and a possible longjmp, hence volatile.
    uint8_t *volatile buffer = nullptr;
    volatile bool headerAccepted = false;
    if (setjmp(err.jump)) {
        unsigned code = (unsigned)err.mgr.msg_code;
        jpeg_destroy_decompress(&cinfo);
        free(buffer);
        return headerAccepted ? image_JpegDecodeFailed(path, code) : image_JpegHeaderFailed(path);
    }

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file, (unsigned long)fileSize);
    jpeg_read_header(&cinfo, TRUE);
    if (!image_JpegAccepted(&cinfo)) {
        jpeg_destroy_decompress(&cinfo);
        return image_JpegHeaderFailed(path);
    }
    headerAccepted = true;

    cinfo.out_color_space = JCS_EXT_RGBA;   // grey comes out with r = g = b, alpha 255
    jpeg_start_decompress(&cinfo);
    int32_t w = (int32_t)cinfo.image_width, h = (int32_t)cinfo.image_height;
    if ((int32_t)cinfo.output_width != w || (int32_t)cinfo.output_height != h || cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return image_JpegDecodeFailed(path, JERR_BAD_IN_COLORSPACE);
    }

    size_t rowBytes = (size_t)w * 4;
    buffer = (uint8_t *)imageAlloc(rowBytes * (size_t)h);
    if (!buffer) {
        jpeg_destroy_decompress(&cinfo);
        return image_JpegDecodeFailed(path, JERR_OUT_OF_MEMORY);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = buffer + rowBytes * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) ERREXIT(&cinfo, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    *out = buffer;
    *width = w;
    *height = h;
    return 0;
}

// Nearest-neighbour shrink to fit MAX_TEXTURE_SIZE. A limit below 1 is no
// size at all, so such a setting leaves pictures as they are. Returns false
// only when the new buffer cannot be allocated (the old one is kept).
static bool image_Shrink(uint8_t **pixels, int32_t width, int32_t height, int32_t *uploadWidth, int32_t *uploadHeight)
{
    int32_t limit = MAX_TEXTURE_SIZE;
    *uploadWidth = width;
    *uploadHeight = height;
    if (limit < 1 || (width <= limit && height <= limit)) return true;

    float scale = fminf((float)limit / (float)width, (float)limit / (float)height);
    // The products are taken in double: in float, 5000 x 0.8192f rounds up
    // to 4096 and the picture would come out one pixel wider.
    int32_t newWidth = (int32_t)((double)width * (double)scale);
    int32_t newHeight = (int32_t)((double)height * (double)scale);
    if (newWidth > limit) newWidth = limit;
    if (newHeight > limit) newHeight = limit;
    // A long thin strip keeps at least one row or column instead of vanishing.
    if (newWidth < 1) newWidth = 1;
    if (newHeight < 1) newHeight = 1;

    uint8_t *shrunk = (uint8_t *)imageAlloc((size_t)newWidth * (size_t)newHeight * 4);
    if (!shrunk) return false;
    const uint8_t *src = *pixels;
    for (int32_t y = 0; y < newHeight; y++) {
        int32_t sy = (int32_t)((double)y / (double)scale + 0.5);
        if (sy > height - 1) sy = height - 1;
        uint8_t *dst = shrunk + (size_t)y * (size_t)newWidth * 4;
        const uint8_t *srcRow = src + (size_t)sy * (size_t)width * 4;
        for (int32_t x = 0; x < newWidth; x++) {
            int32_t sx = (int32_t)((double)x / (double)scale + 0.5);
            if (sx > width - 1) sx = width - 1;
            memcpy(dst + (size_t)x * 4, srcRow + (size_t)sx * 4, 4);
        }
    }
    free(*pixels);
    *pixels = shrunk;
    *uploadWidth = newWidth;
    *uploadHeight = newHeight;
    return true;
}

static bool image_IsPng(const char *path)
{
    size_t len = strlen(path);
    return len >= 4 && memcmp(path + len - 4, ".png", 4) == 0;   // case matters: ".PNG" is read as JPEG
}

// The decoding of a file in memory, before any shrink.
static int32_t image_DecodeFile(const uint8_t *file, size_t fileSize, const char *path, uint8_t **decoded,
                                int32_t *w, int32_t *h)
{
    return image_IsPng(path) ? image_DecodePng(file, fileSize, path, decoded, w, h)
                             : image_DecodeJpeg(file, fileSize, path, decoded, w, h);
}

// The shrink to the texture limit in force now, and the hand-over; takes
// the decoded buffer whatever happens.
static int32_t image_Finish(const char *path, uint8_t *decoded, int32_t w, int32_t h, uint8_t **pixels, int32_t *width,
                            int32_t *height, int32_t *uploadWidth, int32_t *uploadHeight)
{
    int32_t uw = 0, uh = 0;
    if (!image_Shrink(&decoded, w, h, &uw, &uh)) {
        free(decoded);
        return image_IsPng(path) ? image_PngFailed(path, PNG_ERROR_NO_MEMORY) : image_JpegDecodeFailed(path, JERR_OUT_OF_MEMORY);
    }
    *pixels = decoded;
    *width = w;
    *height = h;
    *uploadWidth = uw;
    *uploadHeight = uh;
    return 0;
}

int32_t image_Decode(const uint8_t *file, size_t fileSize, const char *path, uint8_t **pixels, int32_t *width,
                     int32_t *height, int32_t *uploadWidth, int32_t *uploadHeight)
{
    *pixels = nullptr;
    *width = *height = *uploadWidth = *uploadHeight = 0;
    uint8_t *decoded = nullptr;
    int32_t w = 0, h = 0;
    int32_t status = image_DecodeFile(file, fileSize, path, &decoded, &w, &h);
    if (status != 0) return status;
    return image_Finish(path, decoded, w, h, pixels, width, height, uploadWidth, uploadHeight);
}

// A picture file read whole; a failure gives the loader's line for it.
static int32_t image_ReadFile(const char *path, uint8_t **file, size_t *fileSize)
{
    if (bytes_LoadFile(path, file, fileSize, IMAGE_FILE_MAX)) return 0;
    const char *why = bytes_LoadFailure();
    bool refused = strcmp(why, "missing") != 0;
    if (image_IsPng(path)) return image_PngFailed(path, PNG_ERROR_OPEN, refused ? why : nullptr);
    char message[1024];
    snprintf(message, sizeof message, "Unable to JPG file open(%s): %d\n", path, 0);
    image_Fail(message, refused ? why : SDL_GetError());
    return IMAGE_JPEG_OPEN_FAILED;
}

// ---- decoding ahead ----------------------------------------------------------------
// Start-up names the pictures it is about to load; helper threads read and
// decode them while the main thread opens the window and builds its tables,
// and image_Load takes over a finished decoding instead of starting one. What
// a load gives for such a picture (pixels, status, failure line, and the
// moment that line is written) is what it gives without them: the shrink and
// the line are done by the load itself.

enum { PREFETCH_MAX = 64, PREFETCH_THREADS = 7 };
enum { SLOT_WAITING, SLOT_TAKEN, SLOT_CLAIMED };

struct PrefetchSlot {
    const char *path;      // the caller's string, alive while the slots are
    SDL_atomic_t state;    // SLOT_*: taken by a helper, or claimed by a load before any helper came to it
    SDL_sem *done;         // posted once by the helper that decoded it
    int32_t status;
    uint8_t *decoded;      // before the shrink; whoever takes it frees it
    int32_t w, h;
    ImageFailure failure;
    bool handed;           // a load took the result
};

// Run state: from image_Prefetch to image_EndPrefetch.
static PrefetchSlot prefetchSlots[PREFETCH_MAX];
static int32_t prefetchCount = 0;
static SDL_Thread *prefetchThreads[PREFETCH_THREADS];
static int32_t prefetchThreadCount = 0;
int32_t imagePrefetchUnclaimed = 0;

static int SDLCALL image_PrefetchWorker(void *)
{
    for (int32_t i = 0; i < prefetchCount; i++) {
        PrefetchSlot *s = &prefetchSlots[i];
        if (!SDL_AtomicCAS(&s->state, SLOT_WAITING, SLOT_TAKEN)) continue;
        s->failure.failed = false;
        imageFailureNote = &s->failure;
        SDL_ClearError();
        uint8_t *file = nullptr;
        size_t size = 0;
        s->status = image_ReadFile(s->path, &file, &size);
        if (s->status == 0) s->status = image_DecodeFile(file, size, s->path, &s->decoded, &s->w, &s->h);
        bytes_FreeFile(file);
        imageFailureNote = nullptr;
        SDL_SemPost(s->done);
    }
    return 0;
}

void image_Prefetch(const char *const *paths, int32_t count)
{
    image_EndPrefetch();
    if (count > PREFETCH_MAX) count = PREFETCH_MAX;
    for (int32_t i = 0; i < count; i++) {
        PrefetchSlot *s = &prefetchSlots[i];
        *s = {};
        s->path = paths[i];
        SDL_AtomicSet(&s->state, SLOT_WAITING);
        s->done = SDL_CreateSemaphore(0);
        if (!s->done) {
            count = i;   // the rest load as usual
            break;
        }
    }
    prefetchCount = count;
    int32_t threads = SDL_GetCPUCount() - 1;
    if (threads > PREFETCH_THREADS) threads = PREFETCH_THREADS;
    if (threads > count) threads = count;
    for (prefetchThreadCount = 0; prefetchThreadCount < threads; prefetchThreadCount++) {
        SDL_Thread *t = SDL_CreateThread(image_PrefetchWorker, "qg-pictures", nullptr);
        if (!t) break;
        prefetchThreads[prefetchThreadCount] = t;
    }
    // Without a helper nothing is decoded ahead: every load decodes its own.
    if (prefetchThreadCount == 0) image_EndPrefetch();
}

// A load of a picture named to image_Prefetch: true with the load's outcome
// when a helper decoded (or is decoding) it; false when the load is to
// decode it itself (not named, taken already, or no helper came to it yet).
static bool image_ClaimPrefetched(const char *path, int32_t *status, uint8_t **pixels, int32_t *width,
                                  int32_t *height, int32_t *uploadWidth, int32_t *uploadHeight)
{
    for (int32_t i = 0; i < prefetchCount; i++) {
        PrefetchSlot *s = &prefetchSlots[i];
        if (s->handed || strcmp(s->path, path) != 0) continue;
        if (SDL_AtomicCAS(&s->state, SLOT_WAITING, SLOT_CLAIMED)) {
            s->handed = true;
            return false;
        }
        if (SDL_AtomicGet(&s->state) != SLOT_TAKEN) continue;
        SDL_SemWait(s->done);
        s->handed = true;
        if (s->status != 0) {
            image_Fail(s->failure.message, s->failure.detail);
            *status = s->status;
            return true;
        }
        uint8_t *decoded = s->decoded;
        s->decoded = nullptr;
        *status = image_Finish(path, decoded, s->w, s->h, pixels, width, height, uploadWidth, uploadHeight);
        return true;
    }
    return false;
}

void image_EndPrefetch()
{
    for (int32_t i = 0; i < prefetchThreadCount; i++) SDL_WaitThread(prefetchThreads[i], nullptr);
    prefetchThreadCount = 0;
    imagePrefetchUnclaimed = 0;
    for (int32_t i = 0; i < prefetchCount; i++) {
        PrefetchSlot *s = &prefetchSlots[i];
        if (!s->handed) imagePrefetchUnclaimed++;
        free(s->decoded);
        SDL_DestroySemaphore(s->done);
        *s = {};
    }
    prefetchCount = 0;
}

int32_t image_Load(const char *path, uint8_t **pixels, int32_t *width, int32_t *height,
                   int32_t *uploadWidth, int32_t *uploadHeight)
{
    *pixels = nullptr;
    *width = *height = *uploadWidth = *uploadHeight = 0;
    // The failure lines carry SDL's error text; one left by an unrelated
    // earlier call would only mislead.
    SDL_ClearError();
    int32_t status = 0;
    if (image_ClaimPrefetched(path, &status, pixels, width, height, uploadWidth, uploadHeight)) return status;

    uint8_t *file = nullptr;
    size_t fileSize = 0;
    status = image_ReadFile(path, &file, &fileSize);
    if (status != 0) return status;
    status = image_Decode(file, fileSize, path, pixels, width, height, uploadWidth, uploadHeight);
    bytes_FreeFile(file);
    return status;
}

int32_t image_ReadPng(const char *path, uint8_t **file, size_t *fileSize, int32_t *width, int32_t *height)
{
    *file = nullptr;
    *fileSize = 0;
    *width = *height = 0;
    SDL_ClearError();
    if (!bytes_LoadFile(path, file, fileSize, IMAGE_FILE_MAX)) {
        const char *why = bytes_LoadFailure();
        return image_PngFailed(path, PNG_ERROR_OPEN, strcmp(why, "missing") != 0 ? why : nullptr);
    }
    unsigned w = 0, h = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    unsigned error = lodepng_inspect(&w, &h, &state, *file, *fileSize);
    lodepng_state_cleanup(&state);
    if (!error && (w < 1 || h < 1 || w > (unsigned)imageMaxSide || h > (unsigned)imageMaxSide)) error = PNG_ERROR_TOO_MANY_PIXELS;
    if (error) {
        bytes_FreeFile(*file);
        *file = nullptr;
        *fileSize = 0;
        return image_PngFailed(path, error);
    }
    *width = (int32_t)w;
    *height = (int32_t)h;
    return 0;
}

void image_UploadInto(unsigned int texture, const uint8_t *pixels, int32_t w, int32_t h, int32_t wrap, int32_t filter)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void image_Upload(unsigned int *texture, const uint8_t *pixels, int32_t w, int32_t h, int32_t wrap,
                  int32_t filter)
{
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
