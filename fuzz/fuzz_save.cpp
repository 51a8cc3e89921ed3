// Fuzzes the save-file readers: the input is taken as a scores.bin image, as
// a legacy stats.bin image and as a checkpoint slot of level 3. Whatever the
// bytes, every record and progress value must end inside its range.
#include <cstdint>
#include <cstdlib>

#include "frontend/progress.h"
#include "gameplay/level.h"
#include "runtime/log.h"
#include "runtime/save.h"

namespace {

void CheckRanges()
{
    for (const LevelRecord &r : levelRecords) {
        if (r.bestRank < RANK_S || r.bestRank > RANK_D || r.highScore < 0 || r.bestTime < 0 ||
            r.bestTime > SAVE_NO_TIME || r.bestPages < 0 || r.pagesTotal < 0)
            abort();
    }
    const int32_t *tables[] = { badgeState, tutorialState, levelState, easyLevelState, galleryState };
    const int32_t sizes[] = { BADGE_COUNT, PROGRESS_TUTORIALS, PROGRESS_LEVELS, PROGRESS_EASY_LEVELS, PROGRESS_GALLERY };
    for (int t = 0; t < 5; t++)
        for (int32_t i = 0; i < sizes[t]; i++)
            if (tables[t][i] < PROGRESS_SEEN || tables[t][i] > PROGRESS_LOCKED) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    progress_Reset();
    save_ParseScores(data, size, "fuzz");
    CheckRanges();
    progress_Reset();
    save_ParseStats(data, size, "fuzz");
    CheckRanges();
    currentLevel = 3;
    if (save_ParseCheckpoint(data, size, "fuzz") &&
        (currentLevel != 3 || levelStats.deaths < 0 || levelStats.checkpointsUsed < 0))
        abort();
    return 0;
}
