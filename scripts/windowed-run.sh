#!/usr/bin/env bash
# The scripted windowed run: the game in a real window on a virtual display (Xvfb), drawn by SDL's "opengl"
# renderer (Mesa's software GL where no GPU driver works), measured beside the upload floor (bench/window:
# a minimal program uploading and presenting a new full frame at 60 fps) in one run. Cases: the floor at
# 540x960 and 1080x1920; the largest level (Classic 1417, hard) at rest with its pulses and the preview ring;
# the first-session menu with its particles; a group of the largest level dragged back and forth at
# 540x960 and 1080x1920. Each case runs for RUN seconds (default 16); the figures are taken between the
# game's --stats lines (or the floor's own count) after WARM seconds (default 8: loading and the level's
# opening are over), with the process's CPU (every thread) read from /proc over the same span.
#   bash scripts/windowed-run.sh            (uses the release tree build/; builds pelmora and upload_floor)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUN=${RUN:-16}
WARM=${WARM:-8}
command -v Xvfb >/dev/null || bash scripts/setup.sh
cmake --build "$BUILD" --target pelmora upload_floor -- -j"${JOBS:-8}" >/dev/null
PROGRAM="$PWD/$BUILD/app/pelmora"
FLOOR="$PWD/$BUILD/bench/window/upload_floor"
OUT=$(mktemp -d /tmp/pelmora-windowed.XXXXXX)

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 2200x4000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$OUT"' EXIT
sleep 1
export DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }  # user + system ticks, all threads

# floor SIZE
floor() {
  "$FLOOR" "$1" 10
}

# game NAME SIZE SCRIPT ARGS...: runs the game for RUN s and prints the figures between WARM and the end.
game() {
  local name=$1 size=$2 script=$3
  shift 3
  local dir="$OUT/$name"
  mkdir -p "$dir"
  printf '%s' "$script" > "$dir/script.txt"
  bash scripts/runs/consented.sh "$dir/data" >/dev/null
  (cd "$dir" && exec "$PROGRAM" --size "$size" --data-dir "$dir/data" --seconds "$RUN" --script script.txt --stats "$@" \
    > run.log 2>&1) &
  local pid=$!
  sleep "$WARM"
  # The child of the subshell is the program itself (exec).
  local c0 t0 c1 t1
  c0=$(cpu_of $pid); t0=$(date +%s.%N)
  sleep $((RUN - WARM - 2))
  c1=$(cpu_of $pid); t1=$(date +%s.%N)
  wait $pid || true
  local cores
  cores=$(echo "($c1 - $c0) / $ticks / ($t1 - $t0)" | bc -l)
  # Presented frames and damaged pixels between the --stats line nearest WARM and the last one before the end.
  awk -v warm="$WARM" -v name="$name" -v cores="$cores" '
    /^stats: / {
      steps = $2; wall = $5; cpu = $8; engine = $11; present = $14
      match($0, /, [0-9]+ frames presented/); f = substr($0, RSTART + 2, RLENGTH - 2); sub(/ .*/, "", f)
      match($0, /, [0-9]+ damaged pixels/); d = substr($0, RSTART + 2, RLENGTH - 2); sub(/ .*/, "", d)
      if (!have && wall >= warm) { have = 1; s0 = steps; w0 = wall; c0 = cpu; e0 = engine; p0 = present; f0 = f; d0 = d }
      if (have) { s1 = steps; w1 = wall; c1 = cpu; e1 = engine; p1 = present; f1 = f; d1 = d }
    }
    END {
      if (!have || s1 == s0) { print name ": no stats"; exit }
      n = s1 - s0; fr = f1 - f0; t = w1 - w0
      printf "%-28s %5.1f steps/s %5.1f presented/s  CPU %.3f cores (%.2f ms/step; /proc %.3f cores)  engine %.3f ms/step  presenting %.3f ms/step  damaged %d px/presented frame\n",
        name, n / t, fr / t, (c1 - c0) / t, (c1 - c0) * 1000 / n, cores, (e1 - e0) * 1000 / n, (p1 - p0) * 1000 / n,
        (fr > 0 ? (d1 - d0) / fr : 0)
    }' "$dir/run.log"
  grep -E "^\[error\]|script" "$dir/run.log" | head -3 || true
}

# A group of the largest level's tray held and moved between two points over the board, back and forth.
drag_script() {  # WIDTH HEIGHT
  local w=$1 h=$2 s="" t=6
  s+="AT $t press $((w * 50 / 100)),$((h * 12 / 100))\n"
  t=$((t + 1))
  while [ $t -lt $((RUN - 1)) ]; do
    s+="AT $t move $((w * 30 / 100)),$((h * 55 / 100)) 0.5\n"
    s+="AT $t.5 move $((w * 70 / 100)),$((h * 45 / 100)) 0.5\n"
    t=$((t + 1))
  done
  s+="AT $((RUN - 1)) release\n"
  printf "$s"
}

floor 540x960
floor 1080x1920
game "largest level at rest" 540x960 "" --mode Classic --level 1417
game "first-session menu" 540x960 ""
game "drag, largest level" 540x960 "$(drag_script 540 960)" --mode Classic --level 1417
game "drag, largest level" 1080x1920 "$(drag_script 1080 1920)" --mode Classic --level 1417
