// Whether this display's GL is a graphics card's or Mesa's emulation on the
// processor, asked of quorvane-gl-probe, a program of its own in
// <prefix>/libexec/quorvane: loading the driver to ask would leave it
// (libLLVM, its worker threads) in the saver's process for the whole run.
#ifndef QUORVANE_PLATFORM_SRC_SDL_GL_PROBE_H
#define QUORVANE_PLATFORM_SRC_SDL_GL_PROBE_H

#include <chrono>
#include <string>

namespace standin::sdl {

enum class GlKind {
  kReal,      // a renderer that is not emulated
  kEmulated,  // llvmpipe, softpipe, swrast
  kNone,      // no usable GL: the probe found none, failed, crashed or named nothing
  kUnknown,   // no answer to be had: the probe is not installed
};

// Runs the probe on the display SDL's `videoDriver` opened (nullptr: what
// the environment names), no longer than `timeout`; a probe still going
// then is killed and taken for emulated GL, as a driver that slow is no
// one's to draw with. The probe runs in a process group of its own, which
// is ended with it: nothing it started outlives the answer. The renderer's
// name goes into *renderer where known.
GlKind ProbeGl(const char* videoDriver, std::chrono::milliseconds timeout, std::string* renderer);

// Mesa's names of its renderers that run on the processor.
bool IsEmulatedRenderer(const std::string& renderer);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_GL_PROBE_H
