// Helpers shared by the drawing layer and its window; not part of the
// layer's interface.
#ifndef QUORVANE_DISPLAY_ZNDRW_INTERNAL_H
#define QUORVANE_DISPLAY_ZNDRW_INTERNAL_H

#include <SupportDefs.h>

#include <cstddef>

// Bytes of one frame in the current mode: the back buffer, the save area and
// the part of the display memory that the layer owns.
size_t zndrw_FrameBytes();

// The display space for a width and depth, from the layer's mode table.
// False when the table has no such cell.
bool zndrw_ModeFor(int32 width, int32 bpp, uint32* space);

// Tells the user why the display cannot be used and ends the process: there
// is nothing left to run on.
[[noreturn]] void zndrw_Fail(const char* text);

#endif  // QUORVANE_DISPLAY_ZNDRW_INTERNAL_H
