/*
 * Implements the receiving side of XDND for one window and, when set, a full-screen top-level.
 * setAccepting advertises the protocol on those windows. handleEvent then takes the source's
 * client messages in order: Enter, repeated Position, then Drop or Leave. Enter records the source
 * and whether it offers text/uri-list, and Position stores the point and replies with Status. Drop
 * asks for the selection into a property, and the later SelectionNotify reads it, sends Finished
 * and passes the local path to the callback. The messages share source_, offersUris_ and
 * awaitingData_, which reset() clears.
 */
#include "gui/x11/X11DropTarget.h"

#include "gui/x11/UriList.h"
#include "gui/x11/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace gui {

namespace {

// Protocol version written into the aware property on each accepting window.
constexpr long kVersion = 5;
// The most a uri-list may hold before it is refused (in 32-bit units, as X counts).
constexpr long kMaxListUnits = 64 * 1024;

// Recovers the Xlib display from the opaque pointer the header keeps, so the header needs no Xlib
// include.
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

// Interns the atoms the protocol uses, creating any that are absent; it is built anew in each
// method that needs it rather than stored.
struct Atoms
{
    explicit Atoms(Display* d)
    {
        aware = XInternAtom(d, "XdndAware", False);
        enter = XInternAtom(d, "XdndEnter", False);
        position = XInternAtom(d, "XdndPosition", False);
        status = XInternAtom(d, "XdndStatus", False);
        leave = XInternAtom(d, "XdndLeave", False);
        drop = XInternAtom(d, "XdndDrop", False);
        finished = XInternAtom(d, "XdndFinished", False);
        selection = XInternAtom(d, "XdndSelection", False);
        typeList = XInternAtom(d, "XdndTypeList", False);
        copy = XInternAtom(d, "XdndActionCopy", False);
        uriList = XInternAtom(d, "text/uri-list", False);
        // Property on our own window into which the selection owner writes the dropped list.
        property = XInternAtom(d, "VERRO_DROPPED_URIS", False);
    }
    Atom aware, enter, position, status, leave, drop, finished, selection, typeList, copy, uriList, property;
};

// Sends one 32-bit client message to the source with our window in l[0] and four message-specific
// longs after it. The trap keeps a source that has already gone from ending the process with an X
// error.
void sendToSource(Display* d, Window source, Window target, Atom type, long l1, long l2, long l3, long l4)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    event.xclient.window = source;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(target);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    X11ErrorTrap trap(d); // the source may be gone
    XSendEvent(d, source, False, NoEventMask, &event);
}

// The buffer is zeroed and gethostname gets one byte less, so a truncated name still ends in a
// NUL; on failure the host is empty.
std::string hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

X11DropTarget::X11DropTarget(void* display, unsigned long window, Dropped dropped)
    : display_(display)
    , window_(window)
    , dropped_(std::move(dropped))
{
}

// Sets or removes the aware property on the child and, when nonzero, the top-level, so a source
// finds us on either. Xlib takes format-32 data as longs, hence the long version. Turning
// acceptance off also forgets a drag in progress, without telling its source.
void X11DropTarget::setAccepting(bool accepting, unsigned long topLevel)
{
    accepting_ = accepting;
    topLevel_ = topLevel;
    Display* d = dpy(display_);
    const Atoms atoms(d);
    X11ErrorTrap trap(d);
    for (const unsigned long w : { window_, topLevel }) {
        if (w == 0)
            continue;
        if (accepting) {
            const long version = kVersion;
            XChangeProperty(d, Window(w), atoms.aware, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(&version), 1);
        } else {
            XDeleteProperty(d, Window(w), atoms.aware);
        }
    }
    if (!accepting)
        reset();
}

// Forgets the drag only; target_, version_ and the last position stay, and nothing is sent.
void X11DropTarget::reset()
{
    source_ = 0;
    offersUris_ = false;
    awaitingData_ = false;
}

// Answers the drop with Finished (bit 0 set and the copy action when accepted, else 0 and None),
// then forgets the drag; with no source nothing is sent.
void X11DropTarget::finish(bool accepted)
{
    Display* d = dpy(display_);
    const Atoms atoms(d);
    if (source_ != 0)
        sendToSource(d, Window(source_), Window(target_), atoms.finished, accepted ? 1 : 0,
            accepted ? long(atoms.copy) : long(None), 0, 0);
    reset();
}

bool X11DropTarget::handleEvent(XEvent& event)
{
    Display* d = dpy(display_);
    if (event.type == SelectionNotify) {
        const Atoms atoms(d);
        // Only the reply to our own Drop request, for our window and the XDND selection, is ours.
        if (!awaitingData_ || event.xselection.requestor != Window(window_)
            || event.xselection.selection != atoms.selection)
            return false;
        std::string list;
        // A property of None means the owner could not convert; the empty list yields an empty
        // path and a refused Finished.
        if (event.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            X11ErrorTrap trap(d);
            // Reads at most 65536 units (262144 bytes) and deletes the property when all was read.
            // A 300000-byte list leaves after = 37856, so the list stays empty and the property is
            // deleted explicitly below.
            if (XGetWindowProperty(d, Window(window_), event.xselection.property, 0, kMaxListUnits, True,
                    AnyPropertyType, &type, &format, &count, &after, &data)
                    == Success
                && data != nullptr) {
                // An over-long list is refused rather than cut (a cut entry could name another file).
                if (format == 8 && after == 0)
                    list.assign(reinterpret_cast<const char*>(data), count);
                XFree(data);
            }
            if (after != 0)
                XDeleteProperty(d, Window(window_), event.xselection.property);
        }
        const std::string path = localPathFromUriList(list, hostName());
        const int x = x_, y = y_;
        // Finished goes out and the state is reset before the callback runs, so the source is
        // answered first.
        finish(!path.empty());
        if (dropped_)
            dropped_(path, x, y);
        return true;
    }
    // Only 32-bit client messages addressed to our window or the registered top-level are handled;
    // the rest go back to the caller.
    if (event.type != ClientMessage || event.xclient.format != 32
        || (event.xclient.window != Window(window_) && (topLevel_ == 0 || event.xclient.window != Window(topLevel_))))
        return false;
    const Atoms atoms(d);
    const Atom type = event.xclient.message_type;
    const long* l = event.xclient.data.l;
    // Enter discards any earlier drag. It is consumed even when not accepting, and with no source
    // stored the later messages are then ignored.
    if (type == atoms.enter) {
        reset();
        if (!accepting_)
            return true;
        source_ = static_cast<unsigned long>(l[0]);
        target_ = event.xclient.window;
        // The source's version is the top byte of l[1]; e.g. 0x05000001 gives version 5 with bit 0
        // set.
        version_ = int((static_cast<unsigned long>(l[1]) >> 24) & 0xFF);
        if (l[1] & 1) {
            // More than three types: the full list is on the source window.
            Atom actual = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            X11ErrorTrap trap(d);
            // Reads up to 1024 atoms of the source's type list; if the window is gone the trap
            // absorbs the error and offersUris_ stays false.
            if (XGetWindowProperty(d, Window(source_), atoms.typeList, 0, 1024, False, XA_ATOM, &actual, &format,
                    &count, &after, &data)
                    == Success
                && data != nullptr) {
                const auto* types = reinterpret_cast<const Atom*>(data);
                offersUris_ = format == 32 && std::find(types, types + count, atoms.uriList) != types + count;
                XFree(data);
            }
        } else {
            // Otherwise up to three types sit in l[2] to l[4].
            offersUris_ = Atom(l[2]) == atoms.uriList || Atom(l[3]) == atoms.uriList || Atom(l[4]) == atoms.uriList;
        }
        return true;
    }
    if (type == atoms.position) {
        if (source_ == 0 || static_cast<unsigned long>(l[0]) != source_)
            return true;
        // Root x is in the high 16 bits of l[2] and y in the low 16; e.g. 0x012C00C8 gives 300 and
        // 200.
        const int rootX = int((static_cast<unsigned long>(l[2]) >> 16) & 0xFFFF);
        const int rootY = int(static_cast<unsigned long>(l[2]) & 0xFFFF);
        Window child = 0;
        {
            X11ErrorTrap trap(d);
            XTranslateCoordinates(d, DefaultRootWindow(d), Window(window_), rootX, rootY, &x_, &y_, &child);
        }
        // Bit 0 of the Status flags is acceptance. It is refused while a drop's data is still
        // awaited.
        const bool accept = accepting_ && offersUris_ && !awaitingData_;
        // Bit 1: positions are wanted all over the window (no quiet rectangle).
        sendToSource(d, Window(source_), Window(target_), atoms.status, (accept ? 1 : 0) | 2, 0, 0,
            accept ? long(atoms.copy) : long(None));
        return true;
    }
    if (type == atoms.leave) {
        // Leave is ignored once data is awaited, since Finished still needs source_.
        if (source_ != 0 && static_cast<unsigned long>(l[0]) == source_ && !awaitingData_)
            reset();
        return true;
    }
    if (type == atoms.drop) {
        // A repeated Drop while data is awaited is swallowed.
        if (source_ == 0 || static_cast<unsigned long>(l[0]) != source_ || awaitingData_)
            return true;
        // A drop that cannot be taken is answered with Finished at once, as no data will be
        // fetched.
        if (!accepting_ || !offersUris_) {
            finish(false);
            return true;
        }
        awaitingData_ = true;
        // Sources of version 1 or later put the drop time in l[2]; it is passed to
        // XConvertSelection.
        const Time time = version_ >= 1 ? Time(static_cast<unsigned long>(l[2])) : CurrentTime;
        // The old property is cleared first so the SelectionNotify reads only this conversion.
        XDeleteProperty(d, Window(window_), atoms.property);
        XConvertSelection(d, atoms.selection, atoms.uriList, atoms.property, Window(window_), time);
        // Flushed so the request reaches the server now; the answer arrives later through the
        // event loop.
        XFlush(d);
        return true;
    }
    return false;
}

} // namespace gui
