#pragma once
// A preset menu entry: choosing it loads its preset through the editor's preset handler.

#include "gui/Menu.h"

#include <functional>
#include <string>

namespace editor {

class PresetMenuItem : public gui::MenuItem
{
public:
    using Loader = std::function<void(const std::string& path)>;

    PresetMenuItem(const std::string& text, std::string path, Loader loader)
        : gui::MenuItem(text)
        , path_(std::move(path))
        , loader_(std::move(loader))
    {
    }
    const std::string& path() const { return path_; }
    void choose() override
    {
        gui::MenuItem::choose();
        if (loader_)
            loader_(path_);
    }

private:
    std::string path_;
    Loader loader_;
};

} // namespace editor
