#pragma once

namespace wave {

class Environment;

// Anything that lives in a block graph: it knows the environment of its graph.
class Component
{
public:
    explicit Component(Environment* environment)
        : environment_(environment)
    {
    }
    Environment* environment() const { return environment_; }

protected:
    Environment* environment_;
};

} // namespace wave
