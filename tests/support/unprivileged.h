// Runs a check as a user without privileges. A root process reads a file whatever its mode, so
// "may not be read" can only be shown by someone else: when the tests run as root the check runs
// in a child process that has become "nobody" (uid and gid 65534). The check returns what went
// wrong ("" when nothing did); the folders it uses must be open to that user.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace test_support {

inline std::string as_unprivileged_user(const std::function<std::string()>& check) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(fds[0]);
    std::string result;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      result = "could not become an unprivileged user";
    } else {
      result = check();
    }
    if (!result.empty() && ::write(fds[1], result.data(), result.size()) < 0) _exit(2);
    _exit(result.empty() ? 0 : 1);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the check did not finish";
  return WEXITSTATUS(status) == 0 ? "" : out;
}

}  // namespace test_support
