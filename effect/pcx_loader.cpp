#include "pcx_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

// Opened once, without waiting, and then looked at through the open file: a
// pipe, socket, device or folder in place of a picture, even one put there
// after any look at the name, would block the open or the reads with the
// screen taken, and could never hold an image anyway.
FILE* open_picture(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

void loadpcx_with(const char* path, uint8* dest, int32 count, pcx_palette_sink setpal) {
  FILE* file = open_picture(path);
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
