/*
 * Gives physics tests a world that advances in fixed steps of 1/60 s, helpers that spawn a body
 * and return a reference for further tuning, and a component that logs contact callbacks. A test
 * builds its scene, sets velocities, steps with Frames and then checks the logs or the bodies.
 */
#pragma once
// A headless world with physics and small helpers to place bodies and walls.
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/runtime/world.h"

namespace tolvan::testing_physics {

// Remembers what a component's object was told.
class Recorder : public Component {
 public:
  std::vector<Collision> hits;
  // Copied as strings, so they stay readable after the other object is destroyed.
  std::vector<std::string> entered, exited;  // names of the other objects
  std::vector<std::string> enteredTags;
  void OnCollisionEnter(const Collision& c) override { hits.push_back(c); }
  void OnTriggerEnter(Object& o) override {
    entered.push_back(o.name);
    enteredTags.push_back(o.tag);
  }
  void OnTriggerExit(Object& o) override { exited.push_back(o.name); }
};

struct PhysicsFixture {
  World world;
  // Must stay declared below world: members initialise in declaration order, and InstallPhysics
  // needs a constructed world.
  PhysicsWorld& physics = InstallPhysics(world);

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  // Gets a collider but no Rigidbody, so nothing moves it.
  Object& StaticBox(const std::string& name, Vec3 pos, Vec3 size) {
    Object& o = world.CreateObject(name);
    o.transform().localPosition = pos;
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
  Rigidbody& Ball(const std::string& name, Vec3 pos, float radius = 0.5f, float mass = 1.0f) {
    Object& o = world.CreateObject(name);
    o.transform().localPosition = pos;
    o.AddComponent<SphereCollider>().radius = radius;
    auto& rb = o.AddComponent<Rigidbody>();
    rb.mass = mass;
    return rb;
  }
  Rigidbody& Crate(const std::string& name, Vec3 pos, Vec3 size, float mass = 10.0f) {
    Object& o = world.CreateObject(name);
    o.transform().localPosition = pos;
    o.AddComponent<BoxCollider>().size = size;
    auto& rb = o.AddComponent<Rigidbody>();
    rb.mass = mass;
    return rb;
  }
};

}  // namespace tolvan::testing_physics
