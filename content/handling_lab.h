#pragma once
// The handling lab: scripted players that drive a car on an open flat ground, or onto
// the drift track's fast sweeper, through the same controls a player has (the world's input state), and what they
// measure. Used by the handling benchmark and by the handling goal tests; every run is deterministic (its own world,
// seeded reactions).
#include <cstdint>
#include <functional>
#include <string>

namespace tolvan {

class CarController;

enum class LabPlayer {
  Buttons,    // digital left/right, gas and handbrake: holds the turn, eases off a big slide;
              // on the sweeper it lets the turn go and eases the gas when running in
  Analogue,   // a stick and a progressive throttle, closed loop on the slide angle; on the
              // sweeper it asks for more slide and steers in when running wide
  PowerOver,  // no handbrake: full lock into the turn and full throttle, then as Analogue
  GasOnly,    // the handbrake kick, then the steering left centred and only the gas held
};

// What the player does partway through the window, at `manoeuvreAt`.
enum class LabManoeuvre {
  None,
  SwitchBack,  // a full press the other way with the gas held, then the slide the other way
  ExitLift,    // off the gas, steering centred
  ExitGas,     // gas held, steering centred
};

// Where the drive happens.
enum class LabGround {
  Flat,     // a flat open plane: the slide goes where it likes
  Sweeper,  // the drift track's 130 m bend, entered off a straight run-up; the window ends
            // where the bend does
};

struct LabDrive {
  int car = 0;
  float entryKmh = 80;
  LabPlayer player = LabPlayer::Buttons;
  int turn = 1;  // +1 right, -1 left (on the sweeper, the bend's own sense)
  LabGround ground = LabGround::Flat;
  uint32_t seed = 1;
  float window = 10;       // seconds measured from the entry
  float reaction = 0.15f;  // seconds from seeing the slide to acting on it
  LabManoeuvre manoeuvre = LabManoeuvre::None;
  float manoeuvreAt = 4;  // seconds into the window
  // The stick player's extra front wheel angle into the turn, in degrees (its line).
  float steerBias = 0;
  // 0..1: the throttle the button player holds through the slide, on an analogue pedal;
  // below 0 it works the gas button as it likes.
  float holdGas = -1;
  // Above 0: this many seconds into the window the player points the front wheels along
  // the front's travel and holds the gas (how a car comes out of a slide on the throttle).
  float letGoAt = 0;
  // Applied to the spawned car before it moves (assist settings and the like).
  std::function<void(CarController&)> setUp;
  // Called after every frame of the window (for looking at a run).
  std::function<void(int frame, const CarController&)> trace;
};

// A drive of `car` entering at `entryKmh` with `player`, the car set up by `setUp`; the
// rest as LabDrive's defaults.
LabDrive LabDriveFor(int car, float entryKmh, LabPlayer player, std::function<void(CarController&)> setUp);

struct LabResult {
  float bandSeconds = 0;    // 30–60° off the travel at 25 km/h or more
  float longestBand = 0;    // longest unbroken stretch of the same
  float longestFast = 0;    // longest unbroken 35–50° at 40 km/h or more
  float maxAngle = 0;       // degrees, at 40 km/h or more
  float entryKmh = 0;       // speed when the entry began
  float exitKmh = 0;        // speed at the end of the window
  bool spun = false;        // swung past 100° off the travel
  bool kicked = false;      // reached 30° within 3 s of the entry
  float straightened = -1;  // seconds from letting go (or the exit manoeuvre) until under 15° (-1: never)
  float switched = -1;      // seconds from the switch-back's press until 5° the other way (-1: never)
  float leftBand = -1;      // seconds from the kick's end until the slide leaves 30–60° (-1: never)
  float meanAngle = 0;      // degrees: the mean slide from 1 s in until the manoeuvre, at 25 km/h or more
  float pathRadius = 0;     // metres: the mean radius of the travel over the same stretch
  // On the sweeper: seconds from the kick until the car leaves the bend (the window when
  // it does not), the furthest it ran outside the road's centre line and inside it, in
  // metres, and whether it touched a barrier.
  float bendSeconds = 0;
  float wide = 0;
  float inside = 0;
  bool hit = false;
};

// Accelerates in a straight line to the entry speed, enters the slide and plays the
// window out.
LabResult RunLabDrive(const LabDrive& drive);

struct LabStraight {
  float zeroTo100 = 0;        // seconds; 0 when not reached in 30 s
  float topSpeed = 0;         // km/h after 40 s of full throttle
  float brakingDistance = 0;  // metres from 100 km/h to a standstill
};
// Straight at `kmh` with the gas held, the player taps left and right for `tapSeconds`
// each, a second or so apart, for 10 s: true when the car spun.
bool RunLabTaps(int car, float kmh, float tapSeconds, uint32_t seed, const std::function<void(CarController&)>& setUp);

LabStraight RunLabStraight(int car, const std::function<void(CarController&)>& setUp = {});

// Number of cars the lab knows: the car list, then cars with handling not yet in it.
int LabCarCount();
std::string LabCarName(int car);

}  // namespace tolvan
