#pragma once
// Arrays of owned parameter sets. ParameterSetAutoArray creates its sets at construction, named
// prefix + " " + 1 ... count ("Post EQ Band 1" ... "Post EQ Band 6"), in that order, so their
// parameters take consecutive indexes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace params {

class GenericParameterResponder;

template <class S> class ParameterSetArray
{
public:
    ParameterSetArray() = default;
    virtual ~ParameterSetArray() = default;
    ParameterSetArray(const ParameterSetArray&) = delete;
    ParameterSetArray& operator=(const ParameterSetArray&) = delete;

    // [main-thread, construction] Takes ownership of a set.
    S& add(std::unique_ptr<S> set)
    {
        sets_.push_back(std::move(set));
        return *sets_.back();
    }

    int size() const { return static_cast<int>(sets_.size()); }
    S& operator[](int position) const { return *sets_[static_cast<size_t>(position)]; }
    // The set at `position`, or null outside the array.
    S* at(int position) const
    {
        return position >= 0 && position < size() ? sets_[static_cast<size_t>(position)].get() : nullptr;
    }

    auto begin() const { return sets_.begin(); }
    auto end() const { return sets_.end(); }

private:
    std::vector<std::unique_ptr<S>> sets_;
};

template <class S> class ParameterSetAutoArray : public ParameterSetArray<S>
{
public:
    static constexpr int kDefaultCount = 6;

    ParameterSetAutoArray(GenericParameterResponder& plugin, const std::string& prefix, int count = kDefaultCount)
    {
        for (int number = 1; number <= count; ++number)
            this->add(std::make_unique<S>(plugin, prefix + " " + std::to_string(number)));
    }
};

} // namespace params
