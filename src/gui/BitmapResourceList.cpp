#include "gui/BitmapResourceList.h"

#include "gui/ArtLibrary.h"
#include "support/ResourceService.h"

namespace gui {

void Bitmap::load(const std::string& name)
{
    // The 2x art is used when it exists and the scale is not 1 or there is no 1x art.
    const std::string doubleName = doubleResolutionName(name);
    const bool useDouble = resourceExists(doubleName) && (scale() != 1.0f || !resourceExists(name));
    setArt(ArtLibrary::art(useDouble ? doubleName : name), useDouble ? 2 : 1);
}

BitmapResourceList::BitmapResourceList(DeviceBacking* backing)
{
    if (backing == nullptr) {
        ownedBacking_ = std::make_unique<DeviceBacking>(1.0f);
        backing = ownedBacking_.get();
    }
    backing_ = backing;
}

BitmapResourceList::~BitmapResourceList()
{
    named_.clear();
    unnamed_.clear();
}

Bitmap& BitmapResourceList::bitmap(const std::string& name)
{
    auto it = named_.find(name);
    if (it != named_.end())
        return *it->second;
    auto b = std::make_unique<Bitmap>(backing_);
    b->load(name);
    return *named_.emplace(name, std::move(b)).first->second;
}

Bitmap& BitmapResourceList::create()
{
    unnamed_.push_back(std::make_unique<Bitmap>(backing_));
    return *unnamed_.back();
}

} // namespace gui
