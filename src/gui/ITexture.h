#pragma once
// A renderer's copy of a bitmap's pixels (a texture), owned by the bitmap through its texture slot.

namespace gui {

class ITexture
{
public:
    virtual ~ITexture() = default;
};

} // namespace gui
