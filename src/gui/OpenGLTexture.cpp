/*
 * Keeps two lists of texture names under one mutex: names added by add are live, and release moves
 * a live name to a deletion queue. takeDeleted drains the queue, and takeAll drains both lists.
 */
#include "gui/OpenGLTexture.h"

#include <algorithm>

namespace gui {

void OpenGLTextureRegistry::add(unsigned name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    live_.push_back(name);
}

void OpenGLTextureRegistry::release(unsigned name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = std::find(live_.begin(), live_.end(), name);
    // A name that is not live, because it was already released or never added, is ignored, so it
    // cannot be queued twice.
    if (it != live_.end()) {
        live_.erase(it);
        deleted_.push_back(name);
    }
}

std::vector<unsigned> OpenGLTextureRegistry::takeDeleted()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<unsigned> out;
    out.swap(deleted_);
    return out;
}

std::vector<unsigned> OpenGLTextureRegistry::takeAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<unsigned> out;
    out.swap(deleted_);
    // Queued names come first, then the live ones.
    out.insert(out.end(), live_.begin(), live_.end());
    live_.clear();
    return out;
}

std::size_t OpenGLTextureRegistry::liveCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return live_.size();
}

} // namespace gui
