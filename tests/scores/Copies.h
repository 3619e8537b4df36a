#pragma once
// Copies of the program at once, as forked children of a test: two players' copies saving their
// scores or statistics at the same moment.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace scorestest {

// A child's wait status in words, for a failure message.
inline std::string StatusText(int status)
{
    if (WIFSIGNALED(status)) return std::string("killed by signal ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "no child";
}

// Runs body in a child process and returns its wait status (-1 when none ran). The child ends
// with body's result and runs no destructor of the parent's objects.
inline int RunInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

// Forks 'copies' children that all start 'copy' (with their number) at once, when the parent
// closes the pipe they wait on; a child exits 0 when 'copy' returns true. Every child must exit
// with 0. A child runs no destructor of the parent's objects.
inline void RunCopiesAtOnce(int copies, const std::function<bool(int)>& copy)
{
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < copies; ++i) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);  // all start when the parent closes the pipe
            _exit(copy(i) ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << StatusText(status);
    }
}

}  // namespace scorestest
