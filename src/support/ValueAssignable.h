#pragma once
// A sink for values of one type. Properties, adapters, converters and the listeners of parameters
// all take values through it, so sinks can be chained.
//
// Sources that want to be known to the sink (plug-in parameters) call `assignFrom(source, value)`
// instead of `assign(value)`: a ParameterChangeForwarder listener reports `source` as the sender of
// the change, every other sink ignores it. Parameters therefore notify their listeners with
//   listener->assignFrom(this, value);

namespace support {

template <class T> class ValueAssignable
{
public:
    virtual ~ValueAssignable() = default;
    virtual void assign(const T& value) = 0;
    virtual void assignFrom(void* source, const T& value)
    {
        (void)source;
        assign(value);
    }
};

} // namespace support
