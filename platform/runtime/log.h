#pragma once
// The engine log. Lines go to the sink (stderr by default) and are kept in a short
// history that tests and the automation can read.
#include <deque>
#include <functional>
#include <string>

namespace tolvan {

class Log {
 public:
  void Write(const std::string& line);
  void Error(const std::string& line) { Write("error: " + line); }
  void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  const std::deque<std::string>& history() const { return history_; }
  bool Contains(const std::string& line) const;
  size_t Count(const std::string& line) const;
  void Clear() { history_.clear(); }

 private:
  std::function<void(const std::string&)> sink_;
  std::deque<std::string> history_;
  static constexpr size_t kHistory = 4096;
};

}  // namespace tolvan
