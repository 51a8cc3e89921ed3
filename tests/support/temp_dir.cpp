/*
 * Makes a uniquely named directory under /tmp for a test and reads, writes and copies files for
 * it, with failures told by the return value.
 */
#include "support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempDir::TempDir()
{
    char tmpl[] = "/tmp/qgtest.XXXXXX";
    char *p = mkdtemp(tmpl);
    path = p ? p : "/tmp";
}

TempDir::~TempDir()
{
    // If mkdtemp failed, path is the shared /tmp itself, which must not be deleted.
    if (path != "/tmp") {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
}

std::string ReadFileText(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return "";
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool WriteFileText(const std::string &path, const std::string &text)
{
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f << text;
    return (bool)f;
}

bool FileExists(const std::string &path) { return std::filesystem::exists(path); }

bool CopyTree(const std::string &from, const std::string &to)
{
    std::error_code ec;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
    return !ec;
}
