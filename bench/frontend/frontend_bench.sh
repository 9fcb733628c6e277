#!/usr/bin/env bash
# Front-end figures under Xvfb with Mesa's llvmpipe on two cores, side by side with a bare SDL2 +
# OpenGL program that clears a 1280x720 window (bench/frontend/minimal_window.cpp):
#   - time from process start to the first frame (ours: the first menu frame), both programs;
#   - frames per second of the menu and of every level at 1280x720 (the slowest level is the busiest);
#   - peak memory of the game.
# Usage: bench/frontend/frontend_bench.sh [BUILD_DIR]   (default build-bench-frontend)
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build-bench-frontend}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUSGAME_BENCH=OFF >/dev/null
cmake --build "$dir" --target busgame frontend_minimal_window >/dev/null

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 121 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
    kill "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
  done
  [ -n "${DISPLAY:-}" ] || { echo "frontend_bench: Xvfb cannot start" >&2; exit 1; }
fi
export LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy
pin=(taskset -c 0,1)
now() { date +%s.%N; }
sub() { python3 -c "print(f'{$1 - $2:.3f}')"; }
field() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" | head -1; }

# Three runs each; the median start-up time counts.
median() { sort -n | sed -n 2p; }
mini_first=(); game_first=()
for i in 1 2 3; do
  t0=$(now); out=$("${pin[@]}" "$dir/src/frontend/frontend_minimal_window")
  mini_first+=("$(sub "$(echo "$out" | field first_frame_unix)" "$t0")")
done
script=$(mktemp)
levels_script=$(mktemp)
trap 'cleanup; rm -f "$script" "$levels_script"' EXIT
{ for _ in $(seq 240); do echo "step 1"; done; echo "scene"; echo "window stats"; } > "$script"
for i in 1 2 3; do
  t0=$(now); out=$("${pin[@]}" "$dir/busgame" --window --memory-store --script "$script" 2>/dev/null || true)
  menu_at=$(echo "$out" | field first_menu_frame_unix)
  if [ -z "$menu_at" ] || [ "$menu_at" = "0.000" ]; then echo "frontend_bench: the menu never showed ($out)" >&2; exit 1; fi
  game_first+=("$(sub "$menu_at" "$t0")")
done
m=$(printf '%s\n' "${mini_first[@]}" | median)
g=$(printf '%s\n' "${game_first[@]}" | median)
echo "first frame: minimal ${m}s, busgame menu ${g}s, ratio $(python3 -c "print(f'{$g/$m:.2f}')")"

mini_fps=$("${pin[@]}" "$dir/src/frontend/frontend_minimal_window" 600 | field fps)
echo "minimal window: $mini_fps fps"

{
  for _ in $(seq 240); do echo "step 1"; done
  echo "render 300"
  for n in $(seq 1 10); do
    echo "set var MainUIManager.mode 1"
    echo "set var MainUIManager.levelNo $n"
    echo "load GamePlay"
    echo "step 30"
    echo "scene"
    echo "render 300"
  done
  echo "window stats"
} > "$levels_script"
out=$(/usr/bin/time -f "maxrss_kb %M" "${pin[@]}" "$dir/busgame" --window --memory-store --script "$levels_script" 2>&1 || true)
menu_fps=$(echo "$out" | grep '^frames' | head -1 | field fps)
echo "menu: $menu_fps fps"
n=0
slowest=""
while read -r line; do
  n=$((n + 1))
  fps=$(echo "$line" | field fps)
  echo "level $n: $fps fps"
  if [ -z "$slowest" ] || python3 -c "import sys; sys.exit(0 if $fps < $slowest else 1)"; then slowest=$fps; busiest=$n; fi
done < <(echo "$out" | grep '^frames' | tail -n +2)
echo "busiest level: $busiest at $slowest fps"
echo "peak memory: $(echo "$out" | field maxrss_kb | python3 -c "import sys; print(f'{int(sys.stdin.read())/1024:.1f}')") MB"
echo "$out" | grep -i error >&2 || true
