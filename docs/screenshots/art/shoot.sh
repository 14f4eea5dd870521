#!/usr/bin/env bash
# Takes the art screenshots: splash, menu car, the five cars, the six rims, a gate and the
# track side. Usage: shoot.sh TOLVAN OUTDIR TAG   (needs DISPLAY; writes OUTDIR/TAG_*.png)
set -euo pipefail
bin=$1 out=$2 tag=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --data-dir "$data" prefs set PolicyAgreed 1 >/dev/null
"$bin" --data-dir "$data" prefs set TR_COINS 100000 >/dev/null 2>&1 || true
s=$(mktemp)
{
  echo "frames 40"
  echo "screenshot $out/${tag}_splash.png"
  echo "wait 7"
  echo "tap PickLanguageButtonEnglish"
  echo "wait 2"
  echo "screenshot $out/${tag}_menu_car.png"
  echo "tap PlayButton"
  echo "wait 3"
  for i in 1 2 3 4 5; do
    echo "screenshot $out/${tag}_car$i.png"
    echo "tap SwitchRightSelection"
    echo "wait 1.5"
  done
  echo "tap RimsSettings"
  echo "wait 1.5"
  for i in 1 2 3 4 5 6; do
    echo "screenshot $out/${tag}_rim$i.png"
    echo "tap NextRim"
    echo "wait 1"
  done
  echo "tap ConfirmRims"
  echo "wait 1"
  echo "tap PlayButton"
  echo "wait 1.2"
  echo "tap NextChannel"
  echo "tap Level1"
  echo "tap TVPlay"
  echo "wait-until active_scene==\"DriftTrack\" 60"
  echo "wait 9"
  echo "screenshot $out/${tag}_level_start.png"
  echo "autopilot on"
  echo "wait 3"
  echo "screenshot $out/${tag}_track1.png"
  echo "wait 4"
  echo "screenshot $out/${tag}_track2.png"
  echo "wait 0.6"
  echo "screenshot $out/${tag}_gate.png"
  echo "wait 4.4"
  echo "screenshot $out/${tag}_track3.png"
} >"$s"
"$bin" --data-dir "$data" --size 1280x720 --script "$s"
rm -f "$s"
