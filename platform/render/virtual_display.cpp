/*
 * Runs Xvfb as a child process and points this process's DISPLAY at it. Start tries display
 * numbers until a socket appears under /tmp/.X11-unix, and only then records the child and changes
 * the environment. Stop ends the child and restores the former DISPLAY, so X clients should
 * connect after Start and finish before Stop.
 */
#include "platform/render/virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace tolvan {

namespace {
bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}
}  // namespace

std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return dir + "/Xvfb";
  if (access("/usr/bin/Xvfb", X_OK) == 0) return "/usr/bin/Xvfb";
  return {};
}

bool VirtualDisplay::Start(int width, int height, std::string& error) {
  // Stopping an earlier server first means the DISPLAY saved below is the caller's, not that
  // server's.
  Stop();
  std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    error = "Xvfb is not installed (scripts/install-deps.sh installs it)";
    return false;
  }
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Display numbers are spread by process id so parallel test runs rarely collide.
  int base = 100 + static_cast<int>(getpid() % 400);
  // Process id 12345 gives base 445, so numbers 445 to 504 are tried.
  for (int k = 0; k < 60; ++k) {
    int n = base + k;
    std::string sock = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (Exists(sock) || Exists(lock)) continue;
    std::string disp = ":" + std::to_string(n);
    pid_t pid = fork();
    if (pid < 0) {
      error = "cannot start Xvfb: fork failed";
      return false;
    }
    if (pid == 0) {
      int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execl(xvfb.c_str(), "Xvfb", disp.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
      // Reached only when execl fails; _exit skips the exit handlers and stdio buffers inherited
      // from the parent.
      _exit(127);
    }
    bool up = false, died = false;
    // Waits up to about 5 seconds: 200 polls of 25 ms.
    for (int i = 0; i < 200 && !up && !died; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) died = true;
      up = Exists(sock);
    }
    if (!up) {
      // A child that died was already reaped above, so its id may have been reused and must not be
      // signalled.
      if (!died) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      continue;  // likely raced another server for this number
    }
    pid_ = pid;
    display_ = disp;
    const char* old = std::getenv("DISPLAY");
    hadDisplay_ = old != nullptr;
    oldDisplay_ = old ? old : "";
    setenv("DISPLAY", disp.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return true;
  }
  error = "Xvfb would not start on any display number";
  return false;
}

void VirtualDisplay::Stop() {
  // Makes repeated calls harmless, and keeps -1 from kill, where it means every process.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  if (hadDisplay_)
    setenv("DISPLAY", oldDisplay_.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace tolvan
