// The parameters extension: the core's parameter set as the host sees it. Identifiers are the
// parameter indexes 0 to count - 1; every other identifier is refused without touching anything.
// Flags: every automatable parameter says so; list parameters are stepped enumerations; the Bypass
// parameter carries the bypass flag.

#include "host/clap/ClapPluginAdapter.h"

#include "params/AbstractPluginParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

using params::AbstractPluginParameter;

namespace host {

namespace {

// Copies `text` into a buffer of `capacity` bytes, cut at a character boundary and terminated.
void copyText(const std::string& text, char* buffer, size_t capacity)
{
    if (capacity == 0)
        return;
    size_t length = std::min(text.size(), capacity - 1);
    // Never end inside a UTF-8 sequence: back off over continuation bytes.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xc0) == 0x80)
            --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

uint32_t ClapPluginAdapter::parameterCount() const
{
    return core_ ? static_cast<uint32_t>(core_->parameterCount()) : 0;
}

bool ClapPluginAdapter::parameterInfo(uint32_t index, clap_param_info_t* info) const
{
    if (!core_ || info == nullptr || index >= parameterCount())
        return false;
    const AbstractPluginParameter& parameter = *core_->parameter(static_cast<int>(index));
    *info = clap_param_info_t {};
    info->id = index;
    info->flags = 0;
    if (parameter.isAutomatable())
        info->flags |= CLAP_PARAM_IS_AUTOMATABLE;
    // List parameters are menus of named items: hosts show the names (value_to_text of each index).
    if (parameter.isList())
        info->flags |= CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
    // Hosts link their own bypass button to this one instead of adding a second bypass.
    if (&parameter == core_->bypassParameter)
        info->flags |= CLAP_PARAM_IS_BYPASS;
    info->cookie = nullptr;
    copyText(parameter.hostName(), info->name, sizeof info->name);
    copyText(parameter.moduleName(), info->module, sizeof info->module);
    info->min_value = parameter.minimum();
    info->max_value = parameter.maximum();
    info->default_value = parameter.defaultValue();
    return true;
}

bool ClapPluginAdapter::parameterValue(clap_id id, double* value) const
{
    if (!core_ || value == nullptr || id >= parameterCount())
        return false;
    *value = core_->parameter(static_cast<int>(id))->value();
    return true;
}

bool ClapPluginAdapter::valueToText(clap_id id, double value, char* buffer, uint32_t capacity) const
{
    if (!core_ || buffer == nullptr || capacity == 0 || id >= parameterCount() || std::isnan(value))
        return false;
    const AbstractPluginParameter& parameter = *core_->parameter(static_cast<int>(id));
    const float plain = static_cast<float>(std::clamp(value, double(parameter.minimum()), double(parameter.maximum())));
    try {
        copyText(parameter.valueText(plain), buffer, capacity);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ClapPluginAdapter::textToValue(clap_id id, const char* text, double* value) const
{
    if (!core_ || text == nullptr || value == nullptr || id >= parameterCount())
        return false;
    float parsed = 0.0f;
    try {
        if (!core_->parameter(static_cast<int>(id))->parse(text, parsed))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    *value = parsed;
    return true;
}

} // namespace host
