#pragma once
// An event with owned handlers. Firing calls the primary handler first, then the further handlers
// from the last added to the first. The event is not polymorphic: owners embed it.
//
// Handlers are made with the helpers below:
//   event.setHandler(NotifyEvent::handler(this, &Owner::onChanged));   // void onChanged(void* sender)
//   event.addHandler(NotifyEvent::handler(this, &Owner::refresh));     // void refresh()
//   event.addHandler(NotifyEvent::function([](void* sender) { ... }));
// and removed with a probe that `equals` the installed handler:
//   event.removeHandler(*NotifyEvent::handler(this, &Owner::refresh));
//
// [single thread] An event belongs to the thread of its owner. Handlers may add or remove handlers of
// the event that is firing; a handler removed while the event fires is destroyed after the firing.
// A handler may also destroy the event (with its owner): the firing then stops after that handler.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace support {

class NotifyEvent
{
public:
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual void invoke(void* sender) = 0;
        // True when both handlers call the same member of the same object (or are the same function).
        virtual bool equals(const Handler& other) const = 0;
    };

    // Calls `object->member(sender)`.
    template <class T> class HandlerImpl : public Handler
    {
    public:
        using Member = void (T::*)(void* sender);
        HandlerImpl(T* object, Member member)
            : object_(object)
            , member_(member)
        {
        }
        void invoke(void* sender) override { (object_->*member_)(sender); }
        bool equals(const Handler& other) const override
        {
            auto* o = dynamic_cast<const HandlerImpl*>(&other);
            return o != nullptr && o->object_ == object_ && o->member_ == member_;
        }

    private:
        T* object_;
        Member member_;
    };

    // Calls `object->member()`; the sender is dropped.
    template <class T> class HandlerImpl0 : public Handler
    {
    public:
        using Member = void (T::*)();
        HandlerImpl0(T* object, Member member)
            : object_(object)
            , member_(member)
        {
        }
        void invoke(void*) override { (object_->*member_)(); }
        bool equals(const Handler& other) const override
        {
            auto* o = dynamic_cast<const HandlerImpl0*>(&other);
            return o != nullptr && o->object_ == object_ && o->member_ == member_;
        }

    private:
        T* object_;
        Member member_;
    };

    // Calls a function object with the sender (or with no argument when it takes none).
    // Function objects that cannot be compared equal only themselves.
    template <class F> class HandlerImplFunc : public Handler
    {
    public:
        explicit HandlerImplFunc(F function)
            : function_(std::move(function))
        {
        }
        void invoke(void* sender) override
        {
            if constexpr (std::is_invocable_v<F&, void*>)
                function_(sender);
            else
                function_();
        }
        bool equals(const Handler& other) const override
        {
            if (&other == this)
                return true;
            if constexpr (std::equality_comparable<F>) {
                auto* o = dynamic_cast<const HandlerImplFunc*>(&other);
                return o != nullptr && o->function_ == function_;
            } else {
                return false;
            }
        }

    private:
        F function_;
    };

    template <class T> static std::unique_ptr<Handler> handler(T* object, void (T::*member)(void*))
    {
        return std::make_unique<HandlerImpl<T>>(object, member);
    }
    template <class T> static std::unique_ptr<Handler> handler(T* object, void (T::*member)())
    {
        return std::make_unique<HandlerImpl0<T>>(object, member);
    }
    template <class F> static std::unique_ptr<Handler> function(F function)
    {
        return std::make_unique<HandlerImplFunc<std::decay_t<F>>>(std::move(function));
    }

    NotifyEvent() = default;
    NotifyEvent(const NotifyEvent&) = delete;
    NotifyEvent& operator=(const NotifyEvent&) = delete;
    ~NotifyEvent();

    // Replaces (and destroys) the primary handler; null clears it.
    void setHandler(std::unique_ptr<Handler> handler);

    // Adds a further handler; it will be called before those added earlier.
    void addHandler(std::unique_ptr<Handler> handler);

    // Removes and destroys the most recently added further handler that equals `probe`
    // (the primary handler included when it matches). Returns whether one was found.
    bool removeHandler(const Handler& probe);

    std::size_t handlerCount() const { return (primary_ ? 1 : 0) + handlers_.size(); }

    // Calls the primary handler, then the further handlers from the last added to the first.
    void fire(void* sender);

private:
    void retire(std::unique_ptr<Handler> handler);

    std::unique_ptr<Handler> primary_;
    std::vector<std::unique_ptr<Handler>> handlers_;
    // One frame per fire() in progress (innermost first); the destructor marks them all, so that a
    // handler may destroy the event's owner (and the event) while it fires.
    struct FireFrame
    {
        bool destroyed;
        FireFrame* outer;
    };
    FireFrame* frames_ = nullptr;
    int firing_ = 0;
    std::size_t cursor_ = 0; // index of the further handler being called while firing
    std::vector<std::unique_ptr<Handler>> retired_; // removed while firing; destroyed afterwards
};

} // namespace support
