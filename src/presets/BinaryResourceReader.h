#pragma once
// A BinaryDataReader over a copy of a named resource of the library. Throws EResource
// ("Resource not found") when the resource is missing.

#include "presets/BinaryDataReader.h"

#include <memory>
#include <string>

namespace presets {

class BinaryResourceReader : public BinaryDataReader
{
public:
    explicit BinaryResourceReader(const std::string& name);
    ~BinaryResourceReader() override;

private:
    std::unique_ptr<std::istream> resource_;
};

} // namespace presets
