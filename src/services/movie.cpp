// movie.cpp — the video player over our video runtime (platform/vidplay).
#include "services/movie.h"

#include <cstdlib>

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/vidplay.h"
#include "runtime/config.h"

// Run state.
int32_t  movieOn = 1;
VidPlay *movieHandle = nullptr;
uint8_t *moviePixels = nullptr;
uint32_t movieTexture = 0;

// Indexed by MovieNumber, so the order has to follow the enum. Entry 0 is null for MOVIE_NONE, and
// the range check in movie_Open keeps it from reaching vid_Open.
static const char *const movieFiles[MOVIE_COUNT] = {
    nullptr,
    "Content/Videos/cs_1.bik", "Content/Videos/cs_2.bik", "Content/Videos/cs_3.bik",
    "Content/Videos/cs_4.bik", "Content/Videos/cs_5.bik", "Content/Videos/cs_6.bik",
    "Content/Videos/cs_7.bik", "Content/Videos/cs_8.bik",
    "Content/Videos/tr_pageflip.bik", "Content/Videos/tr_pageback.bik",
};

// May be called again: buffer and texture are made only when missing. Without a GL context it
// still returns 1, frames are decoded to memory alone, and a later call can add the texture.
int32_t movie_Init()
{
    // A 1280-wide texture needs a texture limit of 2048.
    if (MAX_TEXTURE_SIZE < 2048) {
        movieOn = 0;
        return 0;
    }
    // Set before any video thread could start, for runtimes that name their threads.
    setenv("RAD_NO_SET_THREAD_NAMES", "1", 1);
    if (!moviePixels) moviePixels = (uint8_t *)calloc(MOVIE_BYTES, 1);
    if (!moviePixels) {
        movieOn = 0;
        return 0;
    }
    movieOn = 1;
    if (SDL_GL_GetCurrentContext() && movieTexture == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        // The texture has a single level. GL's default minifying filter expects mipmaps and would
        // leave it incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Allocates the storage once; movie_NextFrame then replaces the texels in place.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, MOVIE_W, MOVIE_H, 0, GL_RGBA, GL_UNSIGNED_BYTE, moviePixels);
        movieTexture = tex;
    }
    return 1;
}

void movie_Close()
{
    vid_Close(movieHandle);
    movieHandle = nullptr;
}

// A number outside 1..10 opens and closes nothing: the volume is set again on the video already
// open and its frame count is returned.
int32_t movie_Open(int n)
{
    if (movieOn == 0) return -1;
    if (n >= MOVIE_CS_1 && n <= MOVIE_PAGEBACK) {
        // The video this one replaces is closed, so that none is left
        // decoding and holding the sound device.
        movie_Close();
        movieHandle = vid_Open(movieFiles[n]);
    }
    if (!movieHandle) return -1;
    int32_t volume = 0;
    // With full volume at 32768, SND_SFX_VOL 1.0 gives 16633. A later change of SND_SFX_VOL does
    // not reach the open video until movie_Open runs again.
    if (SOUND_FLAG) volume = (int32_t)(SND_SFX_VOL * 0.5076f * (float)VID_FULL_VOLUME);
    vid_SetVolume(movieHandle, 0, volume);
    return vid_FrameCount(movieHandle);
}

int32_t movie_TrackVolume()
{
    return vid_Volume(movieHandle, 0);
}

// Made for polling: a call before the next frame is due decodes nothing and just returns the
// count.
int32_t movie_NextFrame()
{
    if (movieOn == 0 || !movieHandle || !moviePixels) return -1;
    if (vid_CurrentFrame(movieHandle) >= vid_FrameCount(movieHandle)) return -1;
    if (vid_FrameDue(movieHandle)) {
        if (vid_DecodeFrame(movieHandle, moviePixels, MOVIE_W, MOVIE_H, MOVIE_PITCH, MOVIE_BYTES)) {
            // Sets the alpha bytes (offsets 3, 7, 11...) to opaque, so blending cannot let the
            // background through.
            for (int32_t i = 3; i < MOVIE_BYTES; i += 4) moviePixels[i] = 255;
            if (movieTexture) {
                glBindTexture(GL_TEXTURE_2D, movieTexture);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, MOVIE_W, MOVIE_H, GL_RGBA, GL_UNSIGNED_BYTE, moviePixels);
            }
        }
    }
    return vid_FrameCount(movieHandle) - vid_CurrentFrame(movieHandle);
}

// Needs no open video: after movie_Close the last uploaded frame stays in the texture and is still
// drawn.
void movie_Draw()
{
    if (movieOn == 0 || movieTexture == 0) return;
    glBindTexture(GL_TEXTURE_2D, movieTexture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f); glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex2f((float)MOVIE_W, 0.0f);
    glTexCoord2f(1.0f, 1.0f); glVertex2f((float)MOVIE_W, (float)MOVIE_H);
    glTexCoord2f(0.0f, 1.0f); glVertex2f(0.0f, (float)MOVIE_H);
    glEnd();
}

void movie_Shutdown()
{
    movie_Close();
    vid_Shutdown();
    // Deleting needs a current context; the number is forgotten either way, so movie_Init can make
    // a new texture.
    if (movieTexture && SDL_GL_GetCurrentContext()) {
        GLuint tex = movieTexture;
        glDeleteTextures(1, &tex);
    }
    movieTexture = 0;
    free(moviePixels);
    moviePixels = nullptr;
}
