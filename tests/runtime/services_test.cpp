#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/world.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Notes each poll with its frame; runs an optional action inside the poll.
struct Recorder : FrameService {
  std::string name;
  std::vector<std::string>* log = nullptr;
  std::function<void()> during;
  FrameServices::Registration reg;
  void Poll(World& w) override {
    log->push_back(name + "@" + std::to_string(w.time().frameCount));
    if (during) during();
  }
};

// Starts and updates note themselves beside the polls, to show where the poll sits.
struct Stepper : Component {
  std::vector<std::string>* log = nullptr;
  void Start() override { log->push_back("start@" + std::to_string(world().time().frameCount)); }
  void Update() override { log->push_back("update@" + std::to_string(world().time().frameCount)); }
};

TEST(FrameServices, EachIsPolledOncePerFrameInOrderBeforeStarts) {
  std::vector<std::string> log;
  World w;
  Recorder a, b;
  a.name = "a", b.name = "b";
  a.log = b.log = &log;
  a.reg = w.services().Add(a);
  b.reg = w.services().Add(b);
  w.CreateObject("S").AddComponent<Stepper>().log = &log;
  w.Frame(kDt);
  w.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "start@1", "update@1", "a@2", "b@2", "update@2"}));
  EXPECT_EQ(w.services().Find<Recorder>(), &a);
}

TEST(FrameServices, RemovalAndAdditionDuringAPollAreSafe) {
  std::vector<std::string> log;
  World w;
  auto a = std::make_unique<Recorder>(), b = std::make_unique<Recorder>(), c = std::make_unique<Recorder>();
  a->name = "a", b->name = "b", c->name = "c";
  a->log = b->log = c->log = &log;
  // a destroys b (registration and all) and adds c; then a removes itself.
  a->during = [&] {
    b.reset();
    c->reg = w.services().Add(*c);
    a->reg.Reset();
  };
  a->reg = w.services().Add(*a);
  b->reg = w.services().Add(*b);
  w.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a@1"}));  // b gone, c waits a frame
  w.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "c@2"}));
  EXPECT_EQ(w.services().size(), 1u);
}

TEST(FrameServices, AWorldDestroyedWithServicesRegisteredLeavesTheirRegistrationsInert) {
  std::vector<std::string> log;
  Recorder a;
  a.name = "a";
  a.log = &log;
  {
    World w;
    a.reg = w.services().Add(a);
    w.Frame(kDt);
    EXPECT_TRUE(a.reg.active());
  }
  EXPECT_FALSE(a.reg.active());
  a.reg.Reset();  // after its world: nothing to take it out of, and no fault
  EXPECT_EQ(log, (std::vector<std::string>{"a@1"}));
}

}  // namespace
}  // namespace tolvan
