#pragma once
// The faces of one editor on Linux: found through fontconfig, opened with FreeType once each and
// kept until the editor closes. The interface font is DejaVu Sans (fontconfig's nearest match when
// it is missing). [UI thread]

#include <map>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace gui {

class X11Fonts
{
public:
    static constexpr char kInterfaceFont[] = "DejaVu Sans";

    X11Fonts();
    ~X11Fonts();
    X11Fonts(const X11Fonts&) = delete;
    X11Fonts& operator=(const X11Fonts&) = delete;

    // The face of a family (empty: the interface font) and style; null when none can be opened.
    FT_Face face(const std::string& family, bool bold, bool italic);
    // The file fontconfig chose for a family and style ("" when none).
    static std::string fileFor(const std::string& family, bool bold, bool italic, int& index);

private:
    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_; // by family and style; null entries remember failures
};

} // namespace gui
