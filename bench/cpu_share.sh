#!/bin/bash
# What the saver costs the processor when it is paced to the display, beside
# its nearest peer, XScreenSaver's fireworkx, on a virtual X display (Xvfb).
# A measurement to run by hand, not a test; `--help` tells how to run it.
set -euo pipefail

me=cpu_share.sh
usage() {
  cat <<EOF
Usage: bench/cpu_share.sh [--full-screen] [--seconds S] [--quorvane PATH]

Measures quorvane beside XScreenSaver's fireworkx on Xvfb: each one's share
of one core and its processor time per frame shown.

Without --full-screen, both run side by side for S seconds in 640 x 480
windows on one 1600 x 900 Xvfb display, and each one's own processor time
is counted.

With --full-screen, for each of 1920 x 1080 and 3840 x 2160, quorvane fills
the screen of a fresh 24-bit Xvfb display, then fills that of a Wayland
compositor without a GPU (weston with its pixman renderer, nested in an Xvfb
of the same size, quorvane given WAYLAND_DISPLAY alone), then fireworkx
-root fills an Xvfb's, one after the other, for S seconds each. The X
server's time (and the compositor's) over the same seconds is counted with
the program's, since at these sizes putting the frames on the screen is a
large part of the cost; each run's figure is given beside fireworkx's and
beside quorvane's on X11. Six runs, each about S + 6 seconds; the Wayland
ones are left out where weston is not installed.

Options:
  --full-screen    the whole screen at the two sizes, one program at a time
  --seconds S      seconds to measure each run, after 5 s of warm-up
                   (a whole number above 0; default 60)
  --quorvane PATH  the quorvane program to measure
                   (default: build/bin/quorvane of this checkout)
  -h, --help       this text

Needs Xvfb, a C compiler and fireworkx (Debian: xvfb, gcc,
xscreensaver-data-extra), and for the Wayland runs weston. Exits 1 when something needed is missing, a
program ends early or no frame of it was counted, and 2 on a bad argument.
EOF
}

seconds=60
warm_up=5
full_screen=0
quorvane="$(cd "$(dirname "$0")/.." && pwd)/build/bin/quorvane"
fireworkx=/usr/libexec/xscreensaver/fireworkx
full_screen_sizes=(1920x1080 3840x2160)

bad_argument() { echo "$me: $1 (see --help)" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds=*) seconds="${1#*=}"; shift ;;
    --seconds) [ $# -ge 2 ] || bad_argument "--seconds needs a value"; seconds="$2"; shift 2 ;;
    --quorvane=*) quorvane="${1#*=}"; shift ;;
    --quorvane) [ $# -ge 2 ] || bad_argument "--quorvane needs a value"; quorvane="$2"; shift 2 ;;
    --full-screen) full_screen=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) bad_argument "unknown argument '$1'" ;;
  esac
done
case "$seconds" in ''|*[!0-9]*) bad_argument "--seconds takes a whole number above 0, not '$seconds'" ;; esac
[ "$((10#$seconds))" -gt 0 ] || bad_argument "--seconds takes a whole number above 0, not '$seconds'"
seconds=$((10#$seconds))
for tool in Xvfb cc; do
  command -v "$tool" >/dev/null || { echo "$me: $tool is not installed" >&2; exit 1; }
done
if ! [ -f "$quorvane" ] || ! [ -x "$quorvane" ]; then
  echo "$me: no program at $quorvane (give --quorvane)" >&2
  exit 1
fi
[ -x "$fireworkx" ] || { echo "$me: no $fireworkx (install xscreensaver-data-extra)" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Frames are counted where each program hands one to the window system: the
# saver presents each frame once (through its renderer or straight from the
# window's surface, whole or in parts), fireworkx puts each frame's image
# once (plainly, or through shared memory). Only the outermost of these calls
# counts a frame: SDL puts the surface's image with XShmPutImage inside
# SDL_UpdateWindowSurface, and that is one frame, not two. On Wayland a frame
# is a commit of a wl_surface (inside SDL_RenderPresent where GL draws it,
# where it is again one frame); libwayland's wl_surface_commit reaches
# wl_proxy_marshal_array_flags through its own exported name, so it can be
# caught there.
cat >"$work/count_frames.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

/* A counter in a shared file, so that it can be read while the program runs
   at the cost of one increment a frame. */
static volatile long long* counter(void) {
  static volatile long long* count;
  if (count != NULL) return count;
  const char* path = getenv("FRAME_COUNT_FILE");
  int fd = path != NULL ? open(path, O_RDWR | O_CREAT | O_TRUNC, 0644) : -1;
  if (fd >= 0 && ftruncate(fd, sizeof *count) == 0) {
    void* shared = mmap(NULL, sizeof *count, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (shared != MAP_FAILED) count = shared;
  }
  if (fd >= 0) close(fd);
  return count;
}

static __thread int depth;

static void enter(void) {
  if (depth++ == 0) {
    volatile long long* count = counter();
    if (count != NULL) ++*count;
  }
}

static void leave(void) { --depth; }

/* The library's own function of the same name as the one it is used in. */
#define NEXT(name) \
  static __typeof__(&name) next; \
  if (next == NULL) next = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

void SDL_RenderPresent(void* renderer) {
  NEXT(SDL_RenderPresent);
  enter();
  next(renderer);
  leave();
}

int SDL_UpdateWindowSurface(void* window) {
  NEXT(SDL_UpdateWindowSurface);
  enter();
  int result = next(window);
  leave();
  return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  NEXT(SDL_UpdateWindowSurfaceRects);
  enter();
  int result = next(window, rects, count);
  leave();
  return result;
}

struct wl_proxy;
union wl_argument;
/* wl_surface's commit request. */
enum { kSurfaceCommit = 6 };

void* wl_proxy_marshal_array_flags(struct wl_proxy* proxy, unsigned opcode, const void* interface,
                                   unsigned version, unsigned flags, union wl_argument* args) {
  NEXT(wl_proxy_marshal_array_flags);
  static const char* (*class_of)(struct wl_proxy*);
  if (class_of == NULL) class_of = (const char* (*)(struct wl_proxy*))dlsym(RTLD_DEFAULT, "wl_proxy_get_class");
  const int commit = opcode == kSurfaceCommit && class_of != NULL &&
                     __builtin_strcmp(class_of(proxy), "wl_surface") == 0;
  if (commit) enter();
  void* result = next(proxy, opcode, interface, version, flags, args);
  if (commit) leave();
  return result;
}

int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy,
              int dx, int dy, unsigned width, unsigned height) {
  NEXT(XPutImage);
  enter();
  int result = next(display, drawable, gc, image, sx, sy, dx, dy, width, height);
  leave();
  return result;
}

int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy,
                 int dx, int dy, unsigned width, unsigned height, int send_event) {
  NEXT(XShmPutImage);
  enter();
  int result = next(display, drawable, gc, image, sx, sy, dx, dy, width, height, send_event);
  leave();
  return result;
}
EOF
cc -shared -fPIC -O2 -o "$work/count_frames.so" "$work/count_frames.c" -ldl

hz=$(getconf CLK_TCK)
now() { date +%s.%N; }
# User + system time of a running process so far, in clock ticks; fails once it
# has ended, reaped or not. The fields are counted after the command name,
# which may hold spaces.
ticks() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  awk '$1 == "Z" { exit 1 } { print $12 + $13 }' <<<"${stat##*) }"
}
frames() { od -An -t d8 "$work/$1.frames" 2>/dev/null | tr -d ' ' | grep . || echo 0; }
forget() { local kept=() pid; for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done; pids=("${kept[@]}"); }
stop() {  # pid: asks it to end, then makes it
  kill "$1" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  forget "$1"
}
ended_early() {  # label [what ended, if not the label]
  echo "$me: ${2:-$1} ended early; what it said:" >&2
  if [ -s "$work/$1.log" ]; then cat "$work/$1.log" >&2; else echo "(nothing)" >&2; fi
  exit 1
}

# Whether the server started as process `pid` is ready, as the test after
# it tells: asked for up to ten seconds, or until the server has ended.
started() {
  local pid="$1"
  shift
  for _ in $(seq 100); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  "$@"
}

# A fresh Xvfb display of the size WIDTHxHEIGHT, 24-bit; sets xvfb_pid and
# DISPLAY. The server picks a free display itself and names it once it takes
# connections.
start_xvfb() {
  local number="$work/display.$RANDOM"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$number" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  started "$xvfb_pid" test -s "$number" || { echo "$me: Xvfb did not start; it said:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(tr -d '[:space:]' <"$number")"
  export DISPLAY
}

# Starts a command with its frames counted into $work/LABEL.frames and its
# output in $work/LABEL.log; sets launched.
launch() {  # label command...
  FRAME_COUNT_FILE="$work/$1.frames" LD_PRELOAD="$work/count_frames.so" "${@:2}" \
    >"$work/$1.log" 2>&1 &
  launched=$!
  pids+=("$launched")
}

# The saver with its default settings (a settings folder of its own, so that
# no one's own settings change what is measured) and without sound, in the
# environment env(1) makes of quorvane_env.
quorvane_env=()
launch_quorvane() {  # label options...
  mkdir -p "$work/$1.config"
  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/$1.config" \
    launch "$1" env "${quorvane_env[@]}" "$quorvane" "${@:2}"
}

if [ "$full_screen" = 0 ]; then
  start_xvfb 1600x900
  launch_quorvane quorvane --window
  quorvane_pid=$launched
  launch fireworkx "$fireworkx" -window -geometry 640x480+700+0
  fireworkx_pid=$launched

  sleep "$warm_up"
  q_ticks0=$(ticks "$quorvane_pid") || ended_early quorvane
  f_ticks0=$(ticks "$fireworkx_pid") || ended_early fireworkx
  q_frames0=$(frames quorvane); f_frames0=$(frames fireworkx)
  start=$(now)
  sleep "$seconds"
  q_ticks1=$(ticks "$quorvane_pid") || ended_early quorvane
  f_ticks1=$(ticks "$fireworkx_pid") || ended_early fireworkx
  q_frames1=$(frames quorvane); f_frames1=$(frames fireworkx)
  end=$(now)

  report() {  # name ticks frames
    awk -v name="$1" -v ticks="$2" -v frames="$3" -v hz="$hz" -v wall="$(awk "BEGIN { print $end - $start }")" 'BEGIN {
      cpu = ticks / hz
      printf "%-10s %6.2f %% of one core  %7.1f frames/s  %7.3f ms of processor per frame shown\n",
             name, 100 * cpu / wall, frames / wall, (frames > 0 ? 1000 * cpu / frames : 0)
    }'
  }
  echo "$(nproc) cores; both running side by side for $seconds s on Xvfb $DISPLAY, 640 x 480 windows"
  report quorvane $((q_ticks1 - q_ticks0)) $((q_frames1 - q_frames0))
  report fireworkx $((f_ticks1 - f_ticks0)) $((f_frames1 - f_frames0))
  awk -v q="$((q_ticks1 - q_ticks0))" -v qf="$((q_frames1 - q_frames0))" \
      -v f="$((f_ticks1 - f_ticks0))" -v ff="$((f_frames1 - f_frames0))" 'BEGIN {
    if (qf > 0 && ff > 0 && f > 0) printf "quorvane / fireworkx, processor time per frame: %.2f\n", (q / qf) / (f / ff)
  }'
  status=0
  [ $((q_frames1 - q_frames0)) -gt 0 ] || { echo "$me: no frame of quorvane was counted" >&2; status=1; }
  [ $((f_frames1 - f_frames0)) -gt 0 ] || { echo "$me: no frame of fireworkx was counted" >&2; status=1; }
  exit "$status"
fi

# A weston of the size WIDTHxHEIGHT on the Xvfb display started last, with
# its pixman renderer, as a desktop without a GPU runs; sets weston_pid and
# wayland_socket. Its runtime folder is the script's own.
start_weston() {
  local runtime="$work/runtime"
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  wayland_socket="quorvane-bench-$RANDOM"
  XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --idle-time=0 \
    --width="${1%x*}" --height="${1#*x}" --socket="$wayland_socket" >"$work/weston.log" 2>&1 &
  weston_pid=$!
  pids+=("$weston_pid")
  started "$weston_pid" test -S "$runtime/$wayland_socket" || { echo "$me: weston did not start; it said:" >&2; cat "$work/weston.log" >&2; exit 1; }
  # Its output's window, mapped and drawn once, before the client comes.
  sleep 1
}

# The compositor's time with that of the clients it started itself (its
# shell and its keyboard), in clock ticks.
compositor_ticks() {
  local total child
  total=$(ticks "$1") || return 1
  for child in $(pgrep -P "$1" 2>/dev/null); do
    total=$((total + $(ticks "$child" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# Full screen: each program alone on a server of its own, so that all of the
# server's time over the interval is spent on that program's frames.
declare -A per_frame share
missing_frames=0
runs=(quorvane wayland fireworkx)
if ! command -v weston >/dev/null; then
  runs=(quorvane fireworkx)
  echo "$me: weston is not installed: the Wayland runs are left out" >&2
fi
echo "$(nproc) cores; each program alone on a fresh display for $seconds s after $warm_up s of warm-up"
for size in "${full_screen_sizes[@]}"; do
  for run in "${runs[@]}"; do
    label="$run.$size"
    start_xvfb "$size"
    compositor_pid=""
    case "$run" in
      quorvane)
        name=quorvane
        launch_quorvane "$label"
        ;;
      wayland)
        name="quorvane on weston"
        start_weston "$size"
        compositor_pid=$weston_pid
        # Wayland alone, as a desktop without X runs it.
        quorvane_env=(-u DISPLAY WAYLAND_DISPLAY="$wayland_socket" XDG_RUNTIME_DIR="$work/runtime")
        launch_quorvane "$label"
        quorvane_env=()
        ;;
      fireworkx)
        name=fireworkx
        launch "$label" "$fireworkx" -root
        ;;
    esac
    pid=$launched

    sleep "$warm_up"
    p_ticks0=$(ticks "$pid") || ended_early "$label" "$name at ${size/x/ x }"
    x_ticks0=$(ticks "$xvfb_pid") || ended_early xvfb "Xvfb at ${size/x/ x }"
    c_ticks0=0
    if [ -n "$compositor_pid" ]; then
      c_ticks0=$(compositor_ticks "$compositor_pid") || ended_early weston "weston at ${size/x/ x }"
    fi
    frames0=$(frames "$label")
    start=$(now)
    sleep "$seconds"
    p_ticks1=$(ticks "$pid") || ended_early "$label" "$name at ${size/x/ x }"
    x_ticks1=$(ticks "$xvfb_pid") || ended_early xvfb "Xvfb at ${size/x/ x }"
    c_ticks1=0
    if [ -n "$compositor_pid" ]; then
      c_ticks1=$(compositor_ticks "$compositor_pid") || ended_early weston "weston at ${size/x/ x }"
    fi
    frames1=$(frames "$label")
    end=$(now)
    stop "$pid"
    [ -z "$compositor_pid" ] || stop "$compositor_pid"
    stop "$xvfb_pid"

    counted=$((frames1 - frames0))
    line=$(awk -v name="$name" -v size="${size/x/ x }" -v p="$((p_ticks1 - p_ticks0))" \
               -v c="$((c_ticks1 - c_ticks0))" -v x="$((x_ticks1 - x_ticks0))" \
               -v frames="$counted" -v hz="$hz" -v nested="${compositor_pid:+1}" \
               -v wall="$(awk "BEGIN { print $end - $start }")" 'BEGIN {
      p /= hz; c /= hz; x /= hz
      ms = frames > 0 ? 1000 * (p + c + x) / frames : 0
      each = frames > 0 ? 1000 / frames : 0
      if (nested)
        printf "%s\t%.1f %%\t%-18s %-11s %6.1f frames/s  %5.1f %% + weston %5.1f %% + X %5.1f %% = %5.1f %% of one core  %7.3f ms per frame shown (%.3f + weston %.3f + X %.3f)\n",
               ms, 100 * (p + c + x) / wall, name, size, frames / wall, 100 * p / wall, 100 * c / wall,
               100 * x / wall, 100 * (p + c + x) / wall, ms, p * each, c * each, x * each
      else
        printf "%s\t%.1f %%\t%-18s %-11s %6.1f frames/s  %5.1f %% + X %5.1f %% = %5.1f %% of one core  %7.3f ms per frame shown (%.3f + X %.3f)\n",
               ms, 100 * (p + x) / wall, name, size, frames / wall, 100 * p / wall, 100 * x / wall,
               100 * (p + x) / wall, ms, p * each, x * each
    }')
    IFS=$'\t' read -r per_frame["$label"] share["$label"] shown <<<"$line"
    echo "$shown"
    if [ "$counted" -le 0 ]; then
      echo "$me: no frame of $name was counted at $size" >&2
      missing_frames=1
    fi
  done
done

echo
echo "| screen | run | per shown frame (with X and compositor) | share of a core | / fireworkx | / quorvane on X11 |"
echo "| --- | --- | --- | --- | --- | --- |"
for size in "${full_screen_sizes[@]}"; do
  for run in "${runs[@]}"; do
    case "$run" in
      quorvane) name="quorvane on X11" ;;
      wayland) name="quorvane on Wayland (weston, pixman)" ;;
      fireworkx) name="fireworkx on X11" ;;
    esac
    awk -v size="${size/x/ x }" -v name="$name" -v m="${per_frame[$run.$size]}" \
        -v s="${share[$run.$size]}" -v f="${per_frame[fireworkx.$size]}" \
        -v q="${per_frame[quorvane.$size]}" 'BEGIN {
      printf "| %s | %s | %s | %s | %s | %s |\n", size, name, (m > 0 ? sprintf("%.3f ms", m) : "none counted"), s,
             (m > 0 && f > 0 ? sprintf("%.2f", m / f) : "-"), (m > 0 && q > 0 ? sprintf("%.2f", m / q) : "-")
    }'
  done
done
exit "$missing_frames"
