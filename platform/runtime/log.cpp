/*
 * Passes each line to the sink, if one is set, and keeps the latest 4096 for whole-line lookups;
 * beyond that the oldest line goes first.
 */
#include "platform/runtime/log.h"

#include <algorithm>
#include <iostream>

namespace tolvan {

void Log::Write(const std::string& line) {
  if (sink_) {
    sink_(line);
  }
  history_.push_back(line);
  if (history_.size() > kHistory) history_.pop_front();
}

bool Log::Contains(const std::string& line) const {
  return std::find(history_.begin(), history_.end(), line) != history_.end();
}

size_t Log::Count(const std::string& line) const {
  return static_cast<size_t>(std::count(history_.begin(), history_.end(), line));
}

}  // namespace tolvan
