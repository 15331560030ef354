// Writes a mask picture as an 8-bit, 256-colour, run-length-encoded PCX file.
#ifndef QUORVANE_TOOLS_PCX_WRITER_H
#define QUORVANE_TOOLS_PCX_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "mask_picture.h"

// The whole file: a version 5 header of 128 bytes, the pixel stream (runs
// end at each row's end), the marker 12 and the 768-byte palette.
std::vector<uint8_t> encode_pcx(const MaskPicture& picture);

// Writes bytes to path through a temporary file beside it, so a failed write
// never leaves a half-written image in place. On failure returns false and
// says why in error.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

#endif  // QUORVANE_TOOLS_PCX_WRITER_H
