#pragma once
// A private X display (Xvfb) for drawing without a screen: render tests and the
// frame-rate benchmark start one, point DISPLAY at it, and stop it when done.
#include <string>

namespace tolvan {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  ~VirtualDisplay() { Stop(); }
  // Starts Xvfb on a free display number with a width×height×24 screen, sets DISPLAY
  // and asks Mesa for its software rasteriser. False (with the reason) when Xvfb is
  // missing or will not start.
  bool Start(int width, int height, std::string& error);
  void Stop();
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }

 private:
  int pid_ = -1;
  std::string display_;
  std::string oldDisplay_;
  bool hadDisplay_ = false;
};

// Path of the Xvfb program, or empty when it is not installed.
std::string FindXvfb();

}  // namespace tolvan
