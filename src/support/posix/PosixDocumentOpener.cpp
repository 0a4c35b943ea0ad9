#include "support/DocumentOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace support {

bool openDocument(const std::string& target)
{
    // A target starting with "-" would read as an option of the opener.
    if (target.empty() || target[0] == '-')
        return false;
    // xdg-open receives the target as a single argument; no shell parses it.
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // Some handlers keep xdg-open running until they close: reap it off the main thread, so that the
    // editor never waits and no zombie stays behind.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace support
