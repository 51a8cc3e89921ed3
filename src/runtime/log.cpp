// log.cpp — the error log.
#include "runtime/log.h"

#include <cstdio>

#include "runtime/config.h"
#include "runtime/game.h"

// Appends text lines to the error log, dropping a line silently when the file cannot be opened. A
// fatal line also counts itself and sets gameState, then returns, so the caller must stop its own
// work.
const char *logFilePath = "errorLog.txt";
int logFatalCount = 0;

void log_Write(const char *message, const char *detail)
{
    FILE *f = fopen(logFilePath, "at+");
    if (!f) return;
    fprintf(f, "%s %s\n", message ? message : "", detail ? detail : "");
    fclose(f);
}

void log_Fatal(const char *message, const char *detail)
{
    log_Write(message, detail);
    logFatalCount++;
    gameState = quitState;
}

void log_Debug(const char *message, const char *detail)
{
    if (!DEBUG_FLAG) return;
    log_Write(message, detail);
}

void log_FrameTimes()
{
    FILE *f = fopen(logFilePath, "at+");
    if (!f) return;
    // Whole part and sixths, not decimals: 100 prints as 16.4.
    fprintf(f, "WAIT_TIME_DELAY %d.%d\n", WAIT_TIME_DELAY / 6, WAIT_TIME_DELAY % 6);
    for (int i = 0; i < FRAME_TIMES_COUNT; i++) fprintf(f, "%d ", (int)frameTimes[i]);
    fprintf(f, "\n");
    fclose(f);
}
