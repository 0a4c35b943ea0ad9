#pragma once
// The "CuSV" block: the plug-in's custom values, an ordered map of string keys to string values.
// Layout: header "CuSV" version 1, a count, then count pairs of strings in ascending key order.
// Reserved keys: "_PerTrackIndex" (state chunk), "AUTHOR", "DESCRIPTION" and "TAGS" (preset metadata).

#include <map>
#include <string>

namespace presets {

class BinaryDataReader;
class BinaryDataWriter;

using CustomValueMap = std::map<std::string, std::string>;

// The key under which the state chunk keeps the per-track index.
inline constexpr char kPerTrackIndexKey[] = "_PerTrackIndex";

void writeCustomValues(BinaryDataWriter& writer, const CustomValueMap& values);

// The block is optional. When the next four bytes are not "CuSV" the stream is put back where the
// tag began (failure state cleared), `values` is left alone and the result is false. Otherwise
// the result is true: `values` is replaced by the entries read, or, when the entries are damaged,
// left alone with the stream failed (a count larger than the remaining bytes can hold fails at once).
bool readCustomValues(BinaryDataReader& reader, CustomValueMap& values);

} // namespace presets
