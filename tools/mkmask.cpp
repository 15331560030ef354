// mkmask: draws a 256 x 256 mask image from a description file and writes it
// as the run-length-encoded PCX file that the Blur effect reads.
#include <cstdio>
#include <cstring>
#include <string>

#include "mask_desc.h"
#include "pcx_writer.h"

namespace {

void usage(FILE* to) {
  fprintf(to,
          "usage: mkmask <description> <output.pcx>\n"
          "Draws the description (its format is explained in tools/mask_desc.h and\n"
          "at the top of data/*.desc) and writes it as an 8-bit PCX image.\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    usage(stdout);
    return 0;
  }
  if (argc != 3) {
    usage(stderr);
    return 2;
  }

  MaskPicture picture;
  std::string error;
  // Drawn in full before anything is written: a bad description leaves the
  // old image as it was.
  if (!draw_description_file(argv[1], picture, error) || !write_file(argv[2], encode_pcx(picture), error)) {
    fprintf(stderr, "mkmask: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
