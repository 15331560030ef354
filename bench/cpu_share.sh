#!/bin/bash
# What the saver costs the processor when it is paced to the display, beside
# its nearest peer, XScreenSaver's fireworkx, on the same virtual X display:
# each one's share of one core and its processor time per frame shown.
#
#   bench/cpu_share.sh [--seconds S] [--quorvane PATH]
#
# Needs Xvfb, a C compiler and fireworkx (Debian: xvfb, gcc,
# xscreensaver-data-extra). A measurement to run by hand, not a test.
set -euo pipefail

seconds=60
warm_up=5
quorvane="$(cd "$(dirname "$0")/.." && pwd)/build/bin/quorvane"
fireworkx=/usr/libexec/xscreensaver/fireworkx

while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a value}"; shift 2 ;;
    --quorvane) quorvane="${2:?--quorvane needs a value}"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "cpu_share.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
case "$seconds" in ''|*[!0-9]*|0) echo "cpu_share.sh: --seconds takes a whole number above 0" >&2; exit 2 ;; esac
for tool in Xvfb cc; do
  command -v "$tool" >/dev/null || { echo "cpu_share.sh: $tool is not installed" >&2; exit 1; }
done
[ -x "$quorvane" ] || { echo "cpu_share.sh: no program at $quorvane (give --quorvane)" >&2; exit 1; }
[ -x "$fireworkx" ] || { echo "cpu_share.sh: no $fireworkx (install xscreensaver-data-extra)" >&2; exit 1; }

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
# window's surface), fireworkx puts each frame's image once.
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

static void count_frame(void) {
  volatile long long* count = counter();
  if (count != NULL) ++*count;
}

void SDL_RenderPresent(void* renderer) {
  static void (*next)(void*);
  if (next == NULL) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  count_frame();
  next(renderer);
}

int SDL_UpdateWindowSurface(void* window) {
  static int (*next)(void*);
  if (next == NULL) next = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  count_frame();
  return next(window);
}

int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy,
              int dx, int dy, unsigned width, unsigned height) {
  static int (*next)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned);
  if (next == NULL) next = (int (*)(void*, unsigned long, void*, void*, int, int, int, int,
                                    unsigned, unsigned))dlsym(RTLD_NEXT, "XPutImage");
  count_frame();
  return next(display, drawable, gc, image, sx, sy, dx, dy, width, height);
}
EOF
cc -shared -fPIC -O2 -o "$work/count_frames.so" "$work/count_frames.c" -ldl

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

# The saver with its default settings, in its 640 x 480 window.
mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" FRAME_COUNT_FILE="$work/quorvane.frames" \
  LD_PRELOAD="$work/count_frames.so" "$quorvane" --window >"$work/quorvane.log" 2>&1 &
quorvane_pid=$!
pids+=($quorvane_pid)
FRAME_COUNT_FILE="$work/fireworkx.frames" LD_PRELOAD="$work/count_frames.so" \
  "$fireworkx" -window -geometry 640x480+700+0 >"$work/fireworkx.log" 2>&1 &
fireworkx_pid=$!
pids+=($fireworkx_pid)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # user + system, in clock ticks
frames() { od -An -t d8 "$1" 2>/dev/null | tr -d ' ' || echo 0; }

sleep "$warm_up"
for pid in $quorvane_pid $fireworkx_pid; do
  kill -0 "$pid" 2>/dev/null || { echo "cpu_share.sh: a program ended early:" >&2; cat "$work"/*.log >&2; exit 1; }
done
start=$(date +%s.%N)
q_ticks0=$(ticks $quorvane_pid); f_ticks0=$(ticks $fireworkx_pid)
q_frames0=$(frames "$work/quorvane.frames"); f_frames0=$(frames "$work/fireworkx.frames")
sleep "$seconds"
q_ticks1=$(ticks $quorvane_pid); f_ticks1=$(ticks $fireworkx_pid)
q_frames1=$(frames "$work/quorvane.frames"); f_frames1=$(frames "$work/fireworkx.frames")
end=$(date +%s.%N)

hz=$(getconf CLK_TCK)
report() {  # name ticks frames
  awk -v name="$1" -v ticks="$2" -v frames="$3" -v hz="$hz" -v wall="$(echo "$end - $start" | bc)" 'BEGIN {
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
