/*
 * Implements CriticalSection with a recursive pthread mutex. The factory returns one, and enter
 * and leave lock and unlock it, so a thread may enter again as long as each enter is matched by a
 * leave.
 */
#include "support/posix/PosixCriticalSection.h"

namespace support {

std::unique_ptr<CriticalSection> CriticalSection::create()
{
    return std::make_unique<PosixCriticalSection>();
}

PosixCriticalSection::PosixCriticalSection()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex_, &attributes);
    // The attributes are only needed during initialisation, so they are released right after it.
    pthread_mutexattr_destroy(&attributes);
}

PosixCriticalSection::~PosixCriticalSection()
{
    pthread_mutex_destroy(&mutex_);
}

void PosixCriticalSection::enter()
{
    pthread_mutex_lock(&mutex_);
}

void PosixCriticalSection::leave()
{
    pthread_mutex_unlock(&mutex_);
}

} // namespace support
