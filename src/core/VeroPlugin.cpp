#include "core/VeroPlugin.h"

VeroPlugin::VeroPlugin()
    : VeroParameters(*this, info_)
{
    finishParameterTable();
    presetExcludedParameters_ = presetExcludedParameterIndexes();
}

VeroPlugin::~VeroPlugin() = default;
