/*
 * A three-item list parameter over ItemEnableState, indices 0 ... 2 with Unused as the default,
 * whose styleCode turns the current state into an editor icon code.
 */
#pragma once
// The state of an EQ band ("Disabled,Enabled,Unused"), with the editor's icon codes.

#include "params/ItemEnableState.h"
#include "params/TypedPluginParameter.h"

namespace params {

class EQStateParameter : public TypedPluginParameter<ItemEnableState>
{
public:
    static constexpr const char* kValueNames = "Disabled,Enabled,Unused";

    // Both constructors pass the same range 0 ... 2, default and names; this one accepts any owner
    // type the base constructor takes.
    template <class Owner>
    EQStateParameter(Owner& owner, std::string name)
        : TypedPluginParameter<ItemEnableState>(
            owner, std::move(name), 0, 2, static_cast<int>(ItemEnableState::Unused), kValueNames)
    {
    }
    explicit EQStateParameter(std::string name)
        : TypedPluginParameter<ItemEnableState>(
            std::move(name), 0, 2, static_cast<int>(ItemEnableState::Unused), kValueNames)
    {
    }

    // Disabled 8, Enabled 7, Unused 9.
    int styleCode() const override
    {
        switch (itemValue()) {
        case ItemEnableState::Disabled:
            return 8;
        case ItemEnableState::Enabled:
            return 7;
        default:
            // Unused, and any value not matched above, shows 9.
            return 9;
        }
    }
};

} // namespace params
