#pragma once

namespace wave {

class Producer;

// Holds the producer that a stage reads its input from.
class Consumer
{
public:
    Producer* input() const { return input_; }
    // [audio-thread or main-thread, between cycles]
    void setInput(Producer* input) { input_ = input; }

protected:
    Producer* input_ = nullptr;
};

} // namespace wave
