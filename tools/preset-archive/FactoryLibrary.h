#pragma once
// The factory preset library in its readable form: one text file per folder of the preset menu
// ("FactoryPresets.txt" for the presets at the top, "_3 Medium.txt" for the folder "_3 Medium"),
// one section per preset, and one line per parameter that differs from its default, written as the
// editor shows it:
//
//   [Medium Hall 1]
//   Space = 1.9 sec
//   Post EQ Band 1 Shape = Low Cut
//
// Values are parsed by the parameters themselves, so a file can only hold what the editor accepts.

#include <string>
#include <vector>

struct FactoryPreset
{
    std::string name;
    std::vector<float> values; // every parameter, in index order
};

struct FactoryFolder
{
    std::string name; // empty for the presets at the top of the library
    std::vector<FactoryPreset> presets;
};

// Reads every "*.txt" of `directory`. Returns false and fills `error` ("file:line: reason") on the
// first problem: an unknown parameter, a value the parameter does not accept, a duplicate name.
bool readFactoryLibrary(const std::string& directory, std::vector<FactoryFolder>& folders, std::string& error);

// The 352-byte binary preset: "QWvo", version 4, the count and the values.
std::string encodeBinaryPreset(const std::vector<float>& values);
