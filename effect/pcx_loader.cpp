#include "pcx_loader.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frame_geometry.h"
#include "zndrw_be.h"

namespace {

constexpr long kHeaderBytes = 128;

// Past the end of the file getc yields EOF, whose low byte 255 is what the
// decoder reads there: a short stream decodes as runs of 255.
uint8 next_byte(FILE* file) { return static_cast<uint8>(getc(file)); }

void decode(FILE* file, uint8* dest, int32 count) {
  int32 produced = 0;
  while (produced < count) {
    const uint8 code = next_byte(file);
    if (code < 192) {
      dest[produced++] = code;
      continue;
    }
    // A run of length 0 still consumes its value byte.
    int32 run = code & 63;
    const uint8 value = next_byte(file);
    // The rest of a run that passes the count is dropped.
    while (run > 0 && produced < count) {
      dest[produced++] = value;
      run--;
    }
  }
}

// A pipe, socket or device in place of a picture would block the open or the
// reads with the screen taken, and could never hold an image anyway.
bool is_special_file(const char* path) {
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(path, error).type();
  return type == std::filesystem::file_type::fifo || type == std::filesystem::file_type::socket ||
         type == std::filesystem::file_type::block || type == std::filesystem::file_type::character;
}

}  // namespace

void loadpcx_with(const char* path, uint8* dest, int32 count, pcx_palette_sink setpal) {
  FILE* file = is_special_file(path) ? nullptr : fopen(path, "rb");
  if (file == nullptr) {
    printf("Could not open %s\n", path);
    return;
  }

  uint8 pal[kPaletteBytes];
  fseek(file, -kPaletteBytes, SEEK_END);
  if (fread(pal, 1, sizeof pal, file) < sizeof pal) {
    // A broken image is no reason to end the whole process: the run goes on
    // with an empty mask, as it does when the file is missing.
    printf("Error reading palette\n");
    fclose(file);
    return;
  }
  setpal(pal);

  fseek(file, kHeaderBytes, SEEK_SET);
  decode(file, dest, count);
  fclose(file);
}

void loadpcx(const char* path, uint8* dest, int32 count) { loadpcx_with(path, dest, count, drw_SetPal); }
