// log.h — errorLog.txt and the fatal path. The log is opened, appended and
// closed for every line, so it is never held open and survives a crash.
#pragma once

extern const char *logFilePath;   // "errorLog.txt" in the working directory (run state)
extern int logFatalCount;         // fatal lines since start-up; a run that had any exits with status 1 (run state)

void log_Fatal(const char *message, const char *detail); // logs "%s %s\n", then gameState := quitState; returns
void log_Debug(const char *message, const char *detail); // logs the same line only while DEBUG_FLAG is set
void log_FrameTimes();                                   // WAIT_TIME_DELAY and the 256 measured frame times
void log_Write(const char *message, const char *detail); // the plain "%s %s\n" append used by the others
