#include "addin/ui/help.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvane::ui {
namespace {

// Writes all of `size` bytes, or as many as the pipe takes.
void write_all(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0 && errno != EINTR) return;
    if (n > 0) {
      p += n;
      size -= static_cast<std::size_t>(n);
    }
  }
}

}  // namespace

HelpLaunch start_help_viewer(const std::string& viewer, const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {false, "the file does not exist"};
  if (viewer.empty()) return {false, "no help viewer is set"};

  // Everything the children need is made before forking.
  std::vector<char*> argv = {const_cast<char*>(viewer.c_str()), const_cast<char*>(path.c_str()), nullptr};
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {false, std::strerror(errno)};

  // The viewer is a grandchild: the child that starts it ends at once and is
  // reaped here, so the viewer never stays a zombie of the host.  An exec
  // that fails writes its errno into the pipe; one that succeeds closes it.
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {false, std::strerror(error)};
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t viewer_pid = ::fork();
    if (viewer_pid == 0) {
      ::execvp(argv[0], argv.data());
      const int error = errno;
      write_all(report[1], &error, sizeof error);
      ::_exit(127);
    }
    if (viewer_pid < 0) {
      const int error = errno;
      write_all(report[1], &error, sizeof error);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof error)) return {false, viewer + ": " + std::strerror(error)};
  return {true, {}};
}

std::string help_not_opened_message(const std::string& path, const std::string& reason) {
  return "Ezin izan da laguntza ireki (" + path + "): " + reason + ".";
}

}  // namespace quorvane::ui
