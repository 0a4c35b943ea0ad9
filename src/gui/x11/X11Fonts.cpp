/*
 * Finds font files through fontconfig and opens them with FreeType, caching each face by family
 * and style for the object's lifetime. face() builds the cache key, asks fileFor for the matched
 * file and its index within the file, opens it and requires a Unicode charmap. A failed lookup is
 * cached as null and is not retried. The destructor closes every cached face before the library.
 */
#include "gui/x11/X11Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace gui {

X11Fonts::X11Fonts()
{
    // On failure library_ stays null, so face() returns null for every request.
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
}

X11Fonts::~X11Fonts()
{
    for (auto& entry : faces_)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    if (library_ != nullptr)
        FT_Done_FreeType(library_);
}

std::string X11Fonts::fileFor(const std::string& family, bool bold, bool italic, int& index)
{
    index = 0;
    // fontconfig's configuration is loaded once per process and never released (a host may hold it
    // for other plug-ins too).
    if (FcInit() != FcTrue)
        return {};
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return {};
    // The cache key in face() uses the family as given, so "" and kInterfaceFont get separate
    // cache entries even when they resolve to the same file.
    const std::string name = family.empty() ? std::string(kInterfaceFont) : family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration substitution and then default substitution complete the pattern before
    // matching.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::string file;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
            file = reinterpret_cast<const char*>(path);
            // The index selects a face inside a collection file; it stays 0 if the match carries
            // none.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

FT_Face X11Fonts::face(const std::string& family, bool bold, bool italic)
{
    if (library_ == nullptr)
        return nullptr;
    // Examples: ("Sans", bold, upright) gives "Sans|b", ("Sans", regular, italic) gives "Sans|i",
    // and bold italic gives "Sans|bi".
    const std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
    if (auto it = faces_.find(key); it != faces_.end())
        return it->second;
    FT_Face face = nullptr;
    int index = 0;
    const std::string file = fileFor(family, bold, italic, index);
    // An empty file leaves face null, and that null is cached below.
    if (!file.empty() && FT_New_Face(library_, file.c_str(), index, &face) != 0)
        face = nullptr;
    // A face without a Unicode map cannot show our text.
    if (face != nullptr && FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        // A face without a Unicode charmap is closed and cached as null.
        FT_Done_Face(face);
        face = nullptr;
    }
    faces_[key] = face;
    return face;
}

} // namespace gui
