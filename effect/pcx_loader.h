// Reads an 8-bit, 256-colour run-length-encoded PCX image into a buffer of
// raw pixel bytes and puts the file's palette on the display.
#ifndef QUORVANE_EFFECT_PCX_LOADER_H
#define QUORVANE_EFFECT_PCX_LOADER_H

#include <SupportDefs.h>

// Where a loader hands the file's 768-byte palette: drw_SetPal in a run.
typedef void (*pcx_palette_sink)(const uint8* pal);

// Decodes count bytes of the pixel stream into dest[0..count-1], from the
// first byte after the (unchecked) 128-byte header; a stream that ends early
// fills the rest with 255. The palette, the file's last 768 bytes, goes to
// the display first. A file that cannot be opened as a plain file (missing,
// unreadable, or a folder, pipe or device in its place), or is too short to
// hold a palette, is reported on standard output and leaves dest and the
// display as they were; nothing in the file's place can make it wait.
void loadpcx(const char* path, uint8* dest, int32 count);

// The same, with the palette handed to setpal instead of the display.
void loadpcx_with(const char* path, uint8* dest, int32 count, pcx_palette_sink setpal);

#endif  // QUORVANE_EFFECT_PCX_LOADER_H
