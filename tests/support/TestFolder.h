#pragma once
// A fresh folder under the system's temporary folder for one test, removed afterwards. Its path ends
// with the system's separator.

#include <string>

class TestFolder
{
public:
    explicit TestFolder(const std::string& tag);
    ~TestFolder();
    const std::string& path() const { return path_; }
    // Creates a file holding `content` in the folder; returns its path.
    std::string writeFile(const std::string& name, const std::string& content = "x") const;

private:
    std::string path_;
};

// Sets a file's last-write time in seconds since 1970-01-01 UTC.
bool setModificationTime(const std::string& path, long long seconds);
