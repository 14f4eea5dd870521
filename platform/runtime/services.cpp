// The per-frame service registry. Removal leaves a hole that the next poll closes, so a
// service may take itself (or another) out while the registry is being walked.
#include "platform/runtime/services.h"

#include <algorithm>

namespace tolvan {

struct FrameServices::Entries {
  std::vector<FrameService*> list;  // registration order; null where one was removed
  bool polling = false;
  bool holes = false;

  void Remove(FrameService* s) {
    auto it = std::find(list.begin(), list.end(), s);
    if (it == list.end()) return;
    *it = nullptr;
    holes = true;
  }
  void Compact() {
    if (!holes || polling) return;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    holes = false;
  }
};

FrameServices::FrameServices() : entries_(std::make_shared<Entries>()) {}
FrameServices::~FrameServices() = default;

FrameServices::Registration& FrameServices::Registration::operator=(Registration&& o) noexcept {
  if (this != &o) {
    Reset();
    entries_ = std::move(o.entries_);
    service_ = o.service_;
    o.service_ = nullptr;
  }
  return *this;
}

void FrameServices::Registration::Reset() {
  if (auto e = entries_.lock()) {
    e->Remove(service_);
    e->Compact();
  }
  entries_.reset();
  service_ = nullptr;
}

bool FrameServices::Registration::active() const { return service_ && !entries_.expired(); }

FrameServices::Registration FrameServices::Add(FrameService& service) {
  entries_->list.push_back(&service);
  return Registration(entries_, &service);
}

void FrameServices::PollAll(World& w) {
  Entries* e = entries_.get();
  e->polling = true;
  size_t n = e->list.size();
  for (size_t i = 0; i < n; ++i)
    if (FrameService* s = e->list[i]) s->Poll(w);
  e->polling = false;
  e->Compact();
}

size_t FrameServices::size() const {
  return std::count_if(entries_->list.begin(), entries_->list.end(), [](FrameService* s) { return s != nullptr; });
}

const std::vector<FrameService*>& FrameServices::list() const { return entries_->list; }

}  // namespace tolvan
