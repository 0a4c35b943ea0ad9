/*
 * Keeps the bitmaps of one resource list. Named art is loaded once and cached by name, unnamed
 * bitmaps are appended to a vector, and each bitmap is built with the list's device backing,
 * whether borrowed or owned.
 */
#include "gui/BitmapResourceList.h"

namespace gui {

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
    // If load throws, the new bitmap is dropped before it reaches the map, so a later call with
    // the same name tries again.
    b->load(name);
    return *named_.emplace(name, std::move(b)).first->second;
}

Bitmap& BitmapResourceList::create()
{
    unnamed_.push_back(std::make_unique<Bitmap>(backing_));
    return *unnamed_.back();
}

} // namespace gui
