// temp_dir.h — a scratch directory per test, removed afterwards, and small
// file helpers for fixtures.
#pragma once
#include <string>

struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};

std::string ReadFileText(const std::string &path);        // empty when missing
bool WriteFileText(const std::string &path, const std::string &text);
bool FileExists(const std::string &path);
// Copies a directory tree (cp -r); true on success.
bool CopyTree(const std::string &from, const std::string &to);
