#pragma once
// How hard a tyre slides over the road, for what the slide leaves behind (smoke, rubber
// on the road): the speed of its contact patch over the ground, from the sideways slide
// and from wheelspin or a locked wheel alike. A tyre gripping through a bend slides a
// little; a drift at speed, a burnout or a handbrake lock slides metres a second.
namespace tolvan {

class Wheel;
class Rigidbody;

// Metres per second the wheel's contact patch slides over the ground; 0 in the air.
float TyreSlideSpeed(const Wheel& wheel, const Rigidbody& body);

// 0..1: nothing below a grip-driving slide of 1.5 m/s, full from 8 m/s (a 35° drift at
// 50 km/h); linear between, so smoke and marks grow with the slide.
float TyreSlideStrength(float slideSpeed);

}  // namespace tolvan
