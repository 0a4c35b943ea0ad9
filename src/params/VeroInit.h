#pragma once
// Fills the product record: a reverb (type 8) with flags 0x1812, code "QWvo", name "Verro". The first
// base of VeroParameters, so the record is filled before any parameter exists.

struct GenericPluginInfo;

class VeroInit
{
public:
    static constexpr unsigned kProductFlags = 0x1812;

    explicit VeroInit(GenericPluginInfo& info);
};
