#pragma once
// The first entry of a "text/uri-list" (what X11 drag sources offer for dropped files) as a local
// path. Only "file:" addresses on this machine count: "file:///a%20b", "file://localhost/a" or
// "file://<this host>/a" give "/a b" and "/a"; percent escapes are decoded. Anything else gives ""
// (another scheme or host, a relative or empty path, a bad escape, an escaped NUL, a raw "?" or "#",
// a "." or ".." segment, a path longer than kMaxUriPath).

#include <cstddef>
#include <string>

namespace gui {

inline constexpr std::size_t kMaxUriPath = 4096;

std::string localPathFromUriList(const std::string& list, const std::string& hostName = std::string());

} // namespace gui
