#pragma once
// Safe replacement of a file: write the new content to a temporary file beside it, then move that
// over the target. A write that fails halfway leaves the user's file as it was.

#include <string>

namespace presets {

// The temporary path used for `target`.
std::string temporaryPathFor(const std::string& target);

// [main-thread] Moves `temporary` over `target` (replacing it). False when the move failed; the
// temporary file is then removed.
bool replaceFile(const std::string& temporary, const std::string& target);

} // namespace presets
