#pragma once
// The per-editor owner of bitmaps made from the library's art resources, with the editor's device
// backing. Art is looked up as 1x and 2x ("_2x") resources and fitted to the backing scale.

#include "gui/Bitmap.h"
#include "gui/DeviceBacking.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class BitmapResourceList
{
public:
    // Uses `backing` (not owned), or makes and owns one at scale 1.
    explicit BitmapResourceList(DeviceBacking* backing = nullptr);
    ~BitmapResourceList();

    DeviceBacking& backing() { return *backing_; }

    // The bitmap of an art file name such as "IconUndo.png", loaded on first use and kept.
    // Throws EResource when neither resource exists and EBitmap when the art cannot be decoded.
    Bitmap& bitmap(const std::string& name);
    // A new empty bitmap owned by the list.
    Bitmap& create();

private:
    std::unique_ptr<DeviceBacking> ownedBacking_;
    DeviceBacking* backing_;
    std::map<std::string, std::unique_ptr<Bitmap>> named_;
    std::vector<std::unique_ptr<Bitmap>> unnamed_;
};

} // namespace gui
