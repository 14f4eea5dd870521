#pragma once
// What the ground under a wheel is made of, read from the object it belongs to: its tag
// when that names a surface ("Asphalt", "Sand", "Grass"), else its name the same way;
// anything else drives as asphalt.
namespace tolvan {

class Collider;

enum class SurfaceKind { Asphalt, Sand, Grass };

struct SurfaceGrip {
  float grip = 1;     // times the tyre's grip on asphalt
  float rolling = 0;  // rolling drag, newtons per newton of load
};

SurfaceKind SurfaceOf(const Collider* ground);
SurfaceGrip GripOf(SurfaceKind kind);

}  // namespace tolvan
