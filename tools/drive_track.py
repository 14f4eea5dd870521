#!/usr/bin/env python3
"""Drives the player car once round the drift track through `tolvan --control -`, with
only `dump` and `steer`/`throttle`: it steers at the racing line 15 m ahead (the dump's
car.racing_line) and slows for the bend it sees coming. Usage: drive_track.py [TOLVAN]"""
import json, math, subprocess, sys, tempfile

def bearing(p, q): return math.degrees(math.atan2(q[0] - p[0], q[2] - p[2]))
def turn(a, b): return (b - a + 180) % 360 - 180  # degrees from heading a to heading b

def main(binary):
    with tempfile.TemporaryDirectory() as data:
        game = subprocess.Popen([binary, "--headless", "--data-dir", data, "--control", "-"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        def send(*lines): game.stdin.write("\n".join(lines) + "\n"); game.stdin.flush()
        def look():  # the car and the game time, as the game answers a dump
            send("dump car time")
            while not (line := game.stdout.readline()).startswith("{"):
                if not line or line.startswith("line "): sys.exit("drive_track: " + (line or "tolvan ended"))
            d = json.loads(line)
            return d["car"], d["time"]
        send("frames 1", "tap OnClickContinueButton", "wait 7", "tap PickLanguageButtonEnglish", "tap PlayButton", "frames 20", "load DriftTrack", "wait 1")
        (car, start), passed, last, worst = look(), 0, None, 0.0
        n = car["racing_line"]["count"]
        while passed < n and (now := look())[1] - start < 120:
            car, line = now[0], now[0]["racing_line"]
            if last is not None:  # line points passed since the last look; going back counts against
                passed += (line["index"] - last + n // 2) % n - n // 2
            last, ahead = line["index"], line["ahead"]
            worst = max(worst, math.dist(car["position"][::2], ahead[0][::2]) - 5)  # metres off the line, roughly
            bend = abs(turn(bearing(car["position"], ahead[0]), bearing(ahead[0], ahead[5])))
            over = car["speed_kmh"] - (70 - 0.6 * bend)  # km/h above the speed for the bend ahead
            steer = max(-1.0, min(1.0, turn(car["heading_deg"], bearing(car["position"], ahead[2])) / 25))
            send(f"steer {steer:.3f}", f"throttle {1 if over < 0 else -0.3 if over > 10 else 0.2}", "frames 3")
        lap = passed >= n and worst < 10
        print(f"drive_track: {'a lap' if lap else 'no lap'} in {now[1] - start:.0f} s of game time, {passed} of {n}"
              f" racing-line points, at most {worst:.1f} m off the line")
        game.stdin.close()
        return 0 if game.wait() == 0 and lap else 1

if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/tolvan"))
