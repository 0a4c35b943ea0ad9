#pragma once
// Fills the product record: a reverb (type 8) with flags 0x1912, code "QWvo", name "Verro". The first
// base of VeroParameters, so the record is filled before any parameter exists. Besides mono and
// stereo, the binary presets and the discovery identifier, the product keeps the preset cache (0x100)
// for the favorites of its preset menu.

namespace product {
struct GenericPluginInfo;
}

namespace params {

class VeroInit
{
public:
    static constexpr unsigned kProductFlags = 0x1912;

    explicit VeroInit(product::GenericPluginInfo& info);
};

} // namespace params
