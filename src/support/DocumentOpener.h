#pragma once
// Opens a document or a web address with the system's default handler (the help file, the maker's
// web pages). The target is handed over as one argument, never through a shell.

#include <string>

namespace support {

// [main-thread] False when the target is empty or the system refused it.
bool openDocument(const std::string& target);

} // namespace support
