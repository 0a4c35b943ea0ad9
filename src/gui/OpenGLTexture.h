#pragma once
// A bitmap's OpenGL texture. Names are created and deleted only on the render thread: destroying a
// texture (on any thread) queues its name in the registry, and the renderer deletes queued names at the
// start of its next frame.

#include "gui/ITexture.h"

#include <memory>
#include <mutex>
#include <vector>

namespace gui {

class OpenGLTextureRegistry
{
public:
    // [render thread]
    void add(unsigned name);
    // [any thread] Moves the name from the live list to the deletion queue.
    void release(unsigned name);
    // [render thread] The names queued for deletion (the queue is emptied).
    std::vector<unsigned> takeDeleted();
    // [render thread] Every name, live or queued (both lists are emptied): the context is going away.
    std::vector<unsigned> takeAll();
    std::size_t liveCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<unsigned> live_;
    std::vector<unsigned> deleted_;
};

class OpenGLTexture : public ITexture
{
public:
    explicit OpenGLTexture(std::shared_ptr<OpenGLTextureRegistry> registry)
        : registry_(std::move(registry))
    {
    }
    ~OpenGLTexture() override
    {
        if (name_ != 0)
            registry_->release(name_);
    }

    const std::shared_ptr<OpenGLTextureRegistry>& registry() const { return registry_; }
    unsigned name() const { return name_; }
    // [render thread]
    void setName(unsigned name)
    {
        name_ = name;
        registry_->add(name);
    }

private:
    std::shared_ptr<OpenGLTextureRegistry> registry_;
    unsigned name_ = 0;
};

} // namespace gui
