// The mask-image loader on any bytes at all: a mask image is a file in the
// user's own folder, which may hold anything. The loader must stay inside
// its destination and read the palette it hands over only within the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "frame_geometry.h"
#include "pcx_loader.h"

namespace {

uint8 gPaletteSum = 0;

// Touches every byte, so a palette that is not all there is caught.
void TakePalette(const uint8* pal) {
  for (int i = 0; i < kPaletteBytes; ++i) gPaletteSum = static_cast<uint8>(gPaletteSum + pal[i]);
}

// The input lives in memory and is opened by name, as a run opens its image,
// without a trip to the disk for every input.
const char* InputPath() {
  static char path[64];
  if (path[0] == '\0') {
    const int fd = memfd_create("pcx-input", MFD_CLOEXEC);
    if (fd < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  }
  return path;
}

int InputDescriptor() {
  const char* path = InputPath();
  return std::atoi(std::strrchr(path, '/') + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = InputDescriptor();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  // Exactly the mask's size, so the first byte past it is out of bounds.
  auto mask = std::make_unique<uint8[]>(kMaskBytes);
  loadpcx_with(InputPath(), mask.get(), kMaskBytes, TakePalette);
  // Also a destination smaller than the stream: runs must stop at its end.
  auto small = std::make_unique<uint8[]>(3);
  loadpcx_with(InputPath(), small.get(), 3, TakePalette);
  return 0;
}
