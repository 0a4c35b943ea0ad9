#pragma once
// Writes the factory archive in the "FS/ISB/3" layout that the plug-in extracts: a 53-byte header
// (magic, length and Adler-32 of everything after byte 28, file count) and 76-byte entry records,
// each file followed by one zlib stream of its content, each folder by its children and an end
// record.

#include <string>
#include <vector>

struct ArchiveNode
{
    std::string name;
    bool folder = false;
    std::string content; // files
    std::vector<ArchiveNode> children; // folders
};

// The archive of the top-level folders `roots`. False (with `error`) for a name that does not fit a
// record or that would leave its folder when extracted.
bool buildFactoryArchive(const std::vector<ArchiveNode>& roots, std::string& archive, std::string& error);
