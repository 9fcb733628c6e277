#!/usr/bin/env bash
# Front-end figures as the player sees them, under Xvfb with Mesa's llvmpipe on two cores
# (taskset -c 0,1, LP_NUM_THREADS=2, 1280x720), side by side with a bare SDL2 + OpenGL program that
# clears a 1280x720 window (bench/frontend/minimal_window.cpp), in one run:
#   - time from process start to the first frame (ours: the first menu frame), both programs;
#   - frame times (median, 99th percentile, worst) of the bare window, of the menu and of every level
#     while the autopilot drives it with its briefing closed and its intro over (levels 1 and 4 open on
#     a 10 s intro seen from a camera of its own); the level's worst frame also covers the
#     way there (menu presses, the background load, the briefing);
#   - peak memory of the game (resident set, Mesa included);
#   - over all the runs: each figure's median of the runs and its best run, and the goals judged on
#     the medians.
# Usage: bench/frontend/frontend_bench.sh [BUILD_DIR]   (default build-bench-frontend)
#   REPEAT=N runs the whole measurement N times (default 3) to show the noise; JOBS=N compile jobs
#   (default 2); DRIVE_FRAMES=N frames measured while driving (default 600, 10 s of game time);
#   BUILD=0 measures the build directory as it is.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build-bench-frontend}
repeat=${REPEAT:-3}
drive_frames=${DRIVE_FRAMES:-600}
if [ "${BUILD:-1}" != 0 ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUSGAME_BENCH=OFF >/dev/null
  cmake --build "$dir" --parallel "${JOBS:-2}" --target busgame frontend_minimal_window >/dev/null
fi

xvfb_pid=""
tmp=$(mktemp -d)
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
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

echo "conditions: taskset -c 0,1, LP_NUM_THREADS=2, llvmpipe, Xvfb 1280x720x24, $(nproc) cores on the machine," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"

# The levels script: the menu, then each level played by the console's autopilot from the menu
# (its buttons, the loading panel's background load, the briefing's close), frame times to files.
levels_script="$tmp/levels.txt"
{
  echo "set save levels int 10"
  echo "set ads interstitial fill off"
  for _ in $(seq 120); do echo "step 1"; done
  echo "render 300 $tmp/menu.txt"
  for n in $(seq 1 10); do
    echo "load MainMenu"
    echo "step 2"
    echo "autopilot $n"
    # Enough for the way to the level, the intro of levels 1 and 4, and then DRIVE_FRAMES of driving.
    case $n in 1 | 4) way=1200 ;; *) way=600 ;; esac
    echo "render $((drive_frames + way)) $tmp/level$n.txt"
    echo "get autopilot"
    echo "autopilot off"
  done
  echo "window stats"
} > "$levels_script"

first_script="$tmp/first.txt"
{ for _ in $(seq 240); do echo "step 1"; done; echo "window stats"; } > "$first_script"

stats() {  # FILE [FROM_FRAME [UNTIL_FRAME]] -> "median_ms M p99_ms P worst_ms W fps F frames N"
  python3 - "$@" <<'EOF'
import math, sys
path = sys.argv[1]
start = int(sys.argv[2]) if len(sys.argv) > 2 else 0
until = int(sys.argv[3]) if len(sys.argv) > 3 else 10**18
rows = [l.split() for l in open(path) if l.strip()]
ms = [float(r[1]) for r in rows if start <= int(r[0]) < until]
if not ms:
    print("no frames"); sys.exit()
s = sorted(ms)
rank = lambda q: s[min(len(s), max(1, math.ceil(q * len(s)))) - 1]
print(f"median_ms {rank(0.5):.2f} p99_ms {rank(0.99):.2f} worst_ms {s[-1]:.2f} fps {1000 / rank(0.5):.1f} frames {len(s)}")
EOF
}
field() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" | head -1; }

for run in $(seq 1 "$repeat"); do
  echo "== run $run of $repeat"
  # First frames: three starts of each program, alternating; the median counts.
  mini_first=(); game_first=()
  for i in 1 2 3; do
    t0=$(now); out=$("${pin[@]}" "$dir/src/frontend/frontend_minimal_window")
    mini_first+=("$(python3 -c "print(f'{$(echo "$out" | field first_frame_unix) - $t0:.3f}')")")
    t0=$(now); out=$("${pin[@]}" "$dir/busgame" --window --memory-store --script "$first_script" 2>/dev/null || true)
    menu_at=$(echo "$out" | field first_menu_frame_unix)
    if [ -z "$menu_at" ] || [ "$menu_at" = "0.000" ]; then echo "frontend_bench: the menu never showed ($out)" >&2; exit 1; fi
    game_first+=("$(python3 -c "print(f'{$menu_at - $t0:.3f}')")")
  done
  m=$(printf '%s\n' "${mini_first[@]}" | sort -n | sed -n 2p)
  g=$(printf '%s\n' "${game_first[@]}" | sort -n | sed -n 2p)
  ratio=$(python3 -c "print(f'{$g/$m:.2f}')")
  echo "first frame: bare window ${m}s, busgame menu ${g}s, ratio $ratio"
  echo "first $ratio" >> "$tmp/runs"

  bare=$("${pin[@]}" "$dir/src/frontend/frontend_minimal_window" 600 | grep '^frames')
  echo "bare window: $bare"
  echo "bare $(echo "$bare" | field median_ms)" >> "$tmp/runs"

  out=$(/usr/bin/time -f "maxrss_kb %M" "${pin[@]}" "$dir/busgame" --window --memory-store --strict \
    --script "$levels_script" 2>"$tmp/stderr" || true)
  cat "$tmp/stderr" >> "$tmp/all_stderr"
  echo "menu: $(stats "$tmp/menu.txt")"
  mapfile -t phases < <(echo "$out" | grep -E '^(menu|locked|loading|briefing|intro|driving|stop|end|off) [0-9]+$')
  worst_fps=""
  for n in $(seq 1 10); do
    phase=${phases[$((n - 1))]:-none 0}
    from=${phase#* }
    if [ "$from" = "0" ]; then
      echo "level $n: never drove (autopilot: $phase)"
      continue
    fi
    drive=$(stats "$tmp/level$n.txt" "$from" $((from + drive_frames)))
    all_worst=$(stats "$tmp/level$n.txt" 0 $((from + drive_frames)) | field worst_ms)
    echo "level $n driving: $drive; worst frame from the menu on (load included) ${all_worst} ms"
    echo "level $n $(echo "$drive" | field median_ms) $(echo "$drive" | field p99_ms) $all_worst" >> "$tmp/runs"
    fps=$(echo "$drive" | field fps)
    if [ -z "$worst_fps" ] || python3 -c "import sys; sys.exit(0 if $fps < $worst_fps else 1)"; then
      worst_fps=$fps; busiest=$n
    fi
  done
  echo "busiest level: $busiest at $worst_fps fps median"
  peak=$(field maxrss_kb < "$tmp/stderr" | python3 -c "import sys; print(f'{int(sys.stdin.read())/1024:.1f}')")
  echo "peak memory: $peak MB"
  echo "peak $peak" >> "$tmp/runs"
  echo "window stats: $(echo "$out" | grep '^frames' | tail -1)"
done

# Over the runs. The machine's speed drifts from run to run (other guests on the host slow the bare
# window as much as the game), so each figure is the median of the runs, with the best run beside
# it; the goals are judged on the medians.
python3 - "$tmp/runs" "$repeat" <<'EOF'
import statistics, sys
runs = int(sys.argv[2])
bare, first, peak, levels = [], [], [], {}
for r in (l.split() for l in open(sys.argv[1]) if l.strip()):
    if r[0] == "bare": bare.append(float(r[1]))
    elif r[0] == "first": first.append(float(r[1]))
    elif r[0] == "peak": peak.append(float(r[1]))
    elif r[0] == "level": levels.setdefault(int(r[1]), []).append(tuple(map(float, r[2:5])))
med = statistics.median
verdict = lambda ok: "met" if ok else "NOT met"
print(f"== over {runs} run(s): median of the runs (best run)")
if bare:
    print(f"bare window: median_ms {med(bare):.2f} ({min(bare):.2f}), fps {1000 / med(bare):.0f} ({1000 / min(bare):.0f})")
rows = {}
for n, v in sorted(levels.items()):
    m, p99, worst = med(x[0] for x in v), med(x[1] for x in v), max(x[2] for x in v)
    rows[n] = (m, p99, worst)
    best = min(x[0] for x in v)
    print(f"level {n}: median_ms {m:.2f} ({best:.2f}), fps {1000 / m:.1f} ({1000 / best:.1f}), "
          f"p99 {p99 / m:.2f}x the median, worst frame with the load {worst:.2f} ms (of every run)")
if rows:
    busiest = max(rows, key=lambda n: rows[n][0])
    m = rows[busiest][0]
    print(f"goal, busiest level (level {busiest}) at least 120 fps: {1000 / m:.1f} fps, {verdict(1000 / m >= 120)}")
    print(f"goal, 99th percentile at most 1.5x the median, every level: "
          f"{verdict(all(r[1] <= 1.5 * r[0] for r in rows.values()))} (highest {max(r[1] / r[0] for r in rows.values()):.2f}x)")
    print(f"goal, no frame over 50 ms, load included: {verdict(all(r[2] <= 50 for r in rows.values()))} "
          f"(worst {max(r[2] for r in rows.values()):.2f} ms)")
if peak: print(f"goal, peak memory at most 150 MB: {max(peak):.1f} MB, {verdict(max(peak) <= 150)}")
if first: print(f"goal, first menu frame at most 2x the bare window's: {med(first):.2f}x, {verdict(med(first) <= 2)}")
EOF
grep -i error "$tmp/all_stderr" >&2 || true
