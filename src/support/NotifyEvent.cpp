#include "support/NotifyEvent.h"

namespace support {

NotifyEvent::~NotifyEvent()
{
    for (FireFrame* f = frames_; f != nullptr; f = f->outer)
        f->destroyed = true;
}

void NotifyEvent::retire(std::unique_ptr<Handler> handler)
{
    if (firing_ > 0 && handler)
        retired_.push_back(std::move(handler));
}

void NotifyEvent::setHandler(std::unique_ptr<Handler> handler)
{
    std::unique_ptr<Handler> old = std::move(primary_);
    primary_ = std::move(handler);
    retire(std::move(old));
}

void NotifyEvent::addHandler(std::unique_ptr<Handler> handler)
{
    if (handler)
        handlers_.push_back(std::move(handler));
}

bool NotifyEvent::removeHandler(const Handler& probe)
{
    for (std::size_t i = handlers_.size(); i-- > 0;) {
        if (handlers_[i]->equals(probe)) {
            std::unique_ptr<Handler> removed = std::move(handlers_[i]);
            handlers_.erase(handlers_.begin() + std::ptrdiff_t(i));
            if (firing_ > 0 && i < cursor_)
                --cursor_; // keep the firing loop on the handler it was about to call
            retire(std::move(removed));
            return true;
        }
    }
    if (primary_ && primary_->equals(probe)) {
        setHandler(nullptr);
        return true;
    }
    return false;
}

void NotifyEvent::fire(void* sender)
{
    FireFrame frame { false, frames_ };
    frames_ = &frame;
    ++firing_;
    if (primary_) {
        primary_->invoke(sender);
        if (frame.destroyed)
            return;
    }
    // Walk from the newest handler down. Handlers added meanwhile sit above the cursor and are not
    // called this time; removing one below the cursor moves the cursor with it.
    const std::size_t outerCursor = cursor_;
    cursor_ = handlers_.size();
    while (cursor_ > 0) {
        --cursor_;
        handlers_[cursor_]->invoke(sender);
        if (frame.destroyed)
            return; // the event is gone: touch nothing of it
    }
    cursor_ = outerCursor;
    frames_ = frame.outer;
    if (--firing_ == 0)
        retired_.clear();
}

} // namespace support
