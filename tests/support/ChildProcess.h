#pragma once
// Running a test's body in a forked child under resource limits, so that a case which runs away
// in time or memory fails by itself instead of taking the test program down.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace Tarnwell::Testing {

// The exit code of body run in a child process once limit has set the child's limits (90 when
// it cannot, 92 when body throws); a signal, a limit's among them, is reported as 128 + its number.
inline int InChild(const std::function<bool()>& limit, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!limit()) _exit(90);
        int code = 91;
        try {
            code = body();
        } catch (...) {
            code = 92;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace Tarnwell::Testing
