#pragma once
// A BinaryDataReader on a file it opens (UTF-8 path) and owns. A file that cannot be opened gives a
// reader whose stream has failed.

#include "presets/BinaryDataReader.h"

#include <fstream>
#include <memory>
#include <string>

namespace presets {

class BinaryFileReader : public BinaryDataReader
{
public:
    explicit BinaryFileReader(const std::string& path);
    ~BinaryFileReader() override;

private:
    std::unique_ptr<std::fstream> file_;
};

} // namespace presets
