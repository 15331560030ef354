// Which of SDL's renderers draws a window: GL where it is a graphics
// card's, SDL's software renderer where GL is emulated on the processor or
// missing. The probe program is asked first (gl_probe.h), once a process;
// only where it is not installed is GL loaded here to be asked. The
// software renderer is also the sign that the pictures are the processor's
// to make, which the window systems' shared memory then takes (see
// picture_sinks.h). Used on the display's thread, once SDL's video has
// started.
#ifndef QUORVANE_PLATFORM_SRC_SDL_RENDERER_CHOICE_H
#define QUORVANE_PLATFORM_SRC_SDL_RENDERER_CHOICE_H

#include <SDL.h>

namespace standin::sdl {

// Names SDL's software renderer where the probe found GL emulated or none,
// unless a renderer was named already (by the user); keeps the software
// renderer's pixels in the window system where that was named.
void ChooseRenderer();

// SDL's software renderer asked for, by the user or for GL that is
// emulated.
bool SoftwareWanted();

// A renderer for the window, with the monitor's vsync where it has it;
// null, with SDL's error, where none can be made. Where no renderer was
// named and SDL made one of GL, GL is asked here whether it is emulated,
// and the software renderer is made in its place if it is.
SDL_Renderer* MakeRenderer(SDL_Window* window);

// The renderer is SDL's software one.
bool IsSoftware(SDL_Renderer* renderer);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_RENDERER_CHOICE_H
