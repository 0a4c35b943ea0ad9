// The editor extension: "clap.gui" calls checked for their order and passed to the editor, and the
// host's timer and file-descriptor callbacks that drive it.

#include "host/clap/ClapPluginAdapter.h"
#include "host/clap/ClapPluginEditor.h"

namespace host {

bool ClapPluginAdapter::guiIsApiSupported(const char* api, bool floating) const
{
    // False without a core or when the core has no editor, before the API check is even made.
    return core_ && core_->hasEditor() && ClapPluginEditor::isApiSupported(api, floating);
}

bool ClapPluginAdapter::guiPreferredApi(const char** api, bool* floating) const
{
    const char* own = ClapPluginEditor::platformApi();
    // Fails, leaving both outputs untouched, when either pointer is null, the platform has no API
    // or no core exists.
    if (api == nullptr || floating == nullptr || own == nullptr || !core_)
        return false;
    *api = own;
    *floating = false;
    return true;
}

bool ClapPluginAdapter::guiCreate(const char* api, bool floating)
{
    // A second create without destroy is refused; the first editor stays.
    if (!core_ || editor_ || !guiIsApiSupported(api, floating))
        return false;
    // create may return null; editor_ then stays empty, the call reports false and every later gui
    // call fails until a create succeeds.
    editor_ = ClapPluginEditor::create(*core_, host_, api, floating);
    return editor_ != nullptr;
}

void ClapPluginAdapter::guiDestroy()
{
    // Calling destroy with no editor is harmless, since reset on an empty pointer does nothing.
    editor_.reset();
}

bool ClapPluginAdapter::guiSetScale(double scale)
{
    // Each forwarding call below returns false when no editor exists, otherwise the editor's own
    // result.
    return editor_ && editor_->setScale(scale);
}

bool ClapPluginAdapter::guiGetSize(uint32_t* width, uint32_t* height) const
{
    return editor_ && editor_->getSize(width, height);
}

bool ClapPluginAdapter::guiCanResize() const
{
    return editor_ && editor_->canResize();
}

bool ClapPluginAdapter::guiAdjustSize(uint32_t* width, uint32_t* height) const
{
    return editor_ && editor_->adjustSize(width, height);
}

bool ClapPluginAdapter::guiSetSize(uint32_t width, uint32_t height)
{
    return editor_ && editor_->setSize(width, height);
}

bool ClapPluginAdapter::guiSetParent(const clap_window_t* window)
{
    return editor_ && editor_->setParent(window);
}

bool ClapPluginAdapter::guiSetTransient(const clap_window_t* window)
{
    return editor_ && editor_->setTransient(window);
}

bool ClapPluginAdapter::guiShow()
{
    return editor_ && editor_->show();
}

bool ClapPluginAdapter::guiHide()
{
    return editor_ && editor_->hide();
}

void ClapPluginAdapter::onTimer(clap_id timerId)
{
    // Host callbacks that arrive before create or after destroy are dropped.
    if (editor_)
        editor_->onTimer(timerId);
}

void ClapPluginAdapter::onFd(int fd, uint32_t flags)
{
    if (editor_)
        editor_->onFd(fd, flags);
}

} // namespace host
