// main.cpp — writes the complete demo Content/ tree under the directory given
// on the command line (the current directory when none is given).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "contentgen.h"

// Runs a fixed list of generator groups that write files below one root directory. main stores the
// root in cgRoot before any group runs, and cg_Path prefixes it to each relative name.
// cg_WriteText passes its string to cg_WriteFile, which gets its path from cg_Path and reports
// failure through its bool result.
char cgRoot[1024] = ".";

// Cuts the string at each slash in turn, so "./a/b.png" tries "." and then "./a"; the last
// component is left for the caller to create.
static bool cg_MakeDirs(char *path)
{
    // Starting one past the beginning keeps an absolute path's leading slash from being cut to an
    // empty name.
    for (char *p = path + 1; *p; p++) {
        if (*p != '/') continue;
        *p = 0;
        if (mkdir(path, 0755) != 0 && errno != EEXIST) {
            fprintf(stderr, "contentgen: cannot create %s\n", path);
            *p = '/';
            return false;
        }
        *p = '/';
    }
    return true;
}

const char *cg_Path(const char *relative)
{
    // The buffer is shared by all calls, so a returned pointer holds its path only until the next
    // call.
    static char full[2048];
    snprintf(full, sizeof full, "%s/%s", cgRoot, relative);
    cg_MakeDirs(full);
    return full;
}

bool cg_WriteFile(const char *relative, const void *data, size_t size)
{
    const char *path = cg_Path(relative);
    FILE *f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "contentgen: cannot write %s\n", path);
        return false;
    }
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    // Buffered bytes may reach the disk only at close, so a full disk can first show up here.
    if (fclose(f) != 0) ok = false;
    if (!ok) fprintf(stderr, "contentgen: write failed for %s\n", path);
    return ok;
}

bool cg_WriteText(const char *relative, const char *text)
{
    return cg_WriteFile(relative, text, strlen(text));
}

int main(int argc, char **argv)
{
    if (argc > 1) snprintf(cgRoot, sizeof cgRoot, "%s", argv[1]);
    struct Group { const char *name; bool (*run)(); };
    static const Group groups[] = {
        { "window art", cg_WindowArt },
        { "levels", cg_Levels },
        { "sprites", cg_Sprites },
        { "fonts", cg_Fonts },
        { "screens", cg_Screens },
        { "gallery", cg_Gallery },
        { "effects", cg_Effects },
        { "videos", cg_Videos },
        { "hud", cg_Hud },
        { "labels", cg_Labels },
        { "themes", cg_Themes },
        { "parallax", cg_Parallax },
        { "post-processing", cg_PostFx },
        { "level end pictures", cg_LevelEndPictures },
        { "credits", cg_Credits },
        { "audio", cg_Audio },
        { "tutorial art", cg_TutorialArt },
        { "bench level", cg_BenchLevel },
    };
    // Groups run in table order, and the first failure ends the run with exit status 1, leaving
    // files already written in place.
    for (const Group &g : groups) {
        if (!g.run()) {
            fprintf(stderr, "contentgen: %s failed\n", g.name);
            return 1;
        }
    }
    return 0;
}
