/*
 * Declares the POSIX CriticalSection, whose pthread mutex is held inside the object, set up by the
 * constructor and destroyed with it.
 */
#pragma once
// A recursive pthread mutex.

#include "support/CriticalSection.h"

#include <pthread.h>

namespace support {

class PosixCriticalSection : public CriticalSection
{
public:
    PosixCriticalSection();
    ~PosixCriticalSection() override;
    void enter() override;
    void leave() override;

private:
    pthread_mutex_t mutex_;
};

} // namespace support
