#pragma once
// An ordered array of parameters (not owned). In a plug-in's own collection a parameter's position
// is its index: the CLAP parameter id, the position in the state chunk and in preset files.

#include <cstddef>
#include <vector>

namespace params {

class AbstractPluginParameter;

class ParameterCollection
{
public:
    ParameterCollection() = default;
    virtual ~ParameterCollection() = default;
    ParameterCollection(const ParameterCollection&) = delete;
    ParameterCollection& operator=(const ParameterCollection&) = delete;

    // [main-thread] Appends the parameter and returns its position.
    virtual int addParameter(AbstractPluginParameter* parameter)
    {
        parameters_.push_back(parameter);
        return static_cast<int>(parameters_.size()) - 1;
    }

    // [any-thread] The collection never changes once the plug-in is built.
    int size() const { return static_cast<int>(parameters_.size()); }
    // The parameter at `position`, or null outside 0 .. size() - 1.
    AbstractPluginParameter* parameter(int position) const
    {
        return position >= 0 && position < size() ? parameters_[static_cast<std::size_t>(position)] : nullptr;
    }
    AbstractPluginParameter* operator[](int position) const { return parameter(position); }

    std::vector<AbstractPluginParameter*>::const_iterator begin() const { return parameters_.begin(); }
    std::vector<AbstractPluginParameter*>::const_iterator end() const { return parameters_.end(); }

private:
    std::vector<AbstractPluginParameter*> parameters_;
};

} // namespace params
