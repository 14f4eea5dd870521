#pragma once
// Services polled once a frame by their world, at one fixed point of the frame order
// (World::Frame). This is where work done off the main thread (a download, an ad network's
// report) is handed back to game code, so game code only ever sees it on the main thread.
//
// The registry does not own its services: whoever makes a service keeps it and holds the
// registration; dropping the registration (or the service with it) takes the service out.
// A registration outliving its world is harmless.
#include <cstddef>
#include <memory>
#include <vector>

namespace tolvan {

class World;

class FrameService {
 public:
  virtual ~FrameService() = default;
  virtual void Poll(World& w) = 0;
};

class FrameServices {
  struct Entries;

 public:
  // Keeps a service registered while it lives; movable, not copyable.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& o) noexcept = default;
    Registration& operator=(Registration&& o) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { Reset(); }
    void Reset();
    // True while the service is registered with a live world.
    bool active() const;

   private:
    friend class FrameServices;
    Registration(std::weak_ptr<Entries> entries, FrameService* service)
        : entries_(std::move(entries)), service_(service) {}
    std::weak_ptr<Entries> entries_;
    FrameService* service_ = nullptr;
  };

  FrameServices();
  FrameServices(const FrameServices&) = delete;
  FrameServices& operator=(const FrameServices&) = delete;
  ~FrameServices();

  // Polled from the next frame on, after the services registered before it.
  [[nodiscard]] Registration Add(FrameService& service);
  // Polls each registered service once, in registration order. A service added during the
  // poll waits for the next frame; one removed during the poll is not polled after that.
  void PollAll(World& w);
  size_t size() const;

  // The first registered service of type T: how game code finds the backend the app
  // plugged in behind an interface (a web client, an ad network); null when none is.
  template <class T>
  T* Find() const {
    for (FrameService* s : list())
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

 private:
  const std::vector<FrameService*>& list() const;
  std::shared_ptr<Entries> entries_;
};

}  // namespace tolvan
