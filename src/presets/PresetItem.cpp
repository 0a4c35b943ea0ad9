/*
 * Holds one preset file's path and modification time; the name is taken from the path and serves
 * as label until numbered.
 */
#include "presets/PresetItem.h"

#include "support/Paths.h"

using support::fileNameOf;

namespace presets {

PresetItem::PresetItem(std::string path, int64_t modificationTime)
    : path_(std::move(path))
    , modificationTime_(modificationTime)
{
    name_ = fileNameOf(path_);
    label_ = name_;
}

void PresetItem::setNumber(int32_t bank, int32_t program)
{
    bank_ = bank;
    program_ = program;
    // Bank 1, program 5, name "Lead" gives "(1/5) Lead".
    label_ = "(" + std::to_string(bank) + "/" + std::to_string(program) + ") " + name_;
}

} // namespace presets
