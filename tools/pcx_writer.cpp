#include "pcx_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr uint8_t kPaletteMarker = 12;
constexpr int kLongestRun = 63;  // the count's six bits

void put16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xff);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

void write_header(std::vector<uint8_t>& out) {
  out.assign(kHeaderBytes, 0);
  out[0] = 10;  // manufacturer: ZSoft
  out[1] = 5;   // version 5: 256-colour palette at the end
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel per plane
  put16(out, 4, 0);              // window: xmin, ymin, xmax, ymax
  put16(out, 6, 0);
  put16(out, 8, MASK_SIDE - 1);
  put16(out, 10, MASK_SIDE - 1);
  put16(out, 12, 72);            // resolution in dots per inch
  put16(out, 14, 72);
  out[65] = 1;                   // colour planes
  put16(out, 66, MASK_SIDE);     // bytes per line: even, no padding needed
  put16(out, 68, 1);             // palette type: colour
}

void encode_row(std::vector<uint8_t>& out, const uint8_t* row) {
  int x = 0;
  while (x < MASK_SIDE) {
    const uint8_t value = row[x];
    int run = 1;
    while (x + run < MASK_SIDE && run < kLongestRun && row[x + run] == value) run++;
    // A lone byte below 192 goes as itself; anything else would read as a
    // run code, so it goes as a run (of 1 if need be).
    if (run > 1 || value >= 192) out.push_back(static_cast<uint8_t>(0xc0 | run));
    out.push_back(value);
    x += run;
  }
}

}  // namespace

std::vector<uint8_t> encode_pcx(const MaskPicture& picture) {
  std::vector<uint8_t> out;
  write_header(out);
  for (int y = 0; y < MASK_SIDE; y++) encode_row(out, &picture.pixels[static_cast<size_t>(y) * MASK_SIDE]);
  out.push_back(kPaletteMarker);
  out.insert(out.end(), picture.palette.begin(), picture.palette.end());
  return out;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string temporary = path + ".tmp";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + temporary + ": " + strerror(errno);
    return false;
  }
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_errno = errno;
  if (fclose(file) != 0 || !written) {
    error = "cannot write " + temporary + ": " + strerror(written ? errno : write_errno);
    remove(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + strerror(errno);
    remove(temporary.c_str());
    return false;
  }
  return true;
}
