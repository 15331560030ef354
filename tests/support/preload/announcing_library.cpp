// A library that says so on standard error as soon as it is loaded: put in a
// folder under the name of a library the program needs, it shows whether the
// program ever looks there.
#include <unistd.h>

namespace {

__attribute__((constructor)) void Announce() {
  static constexpr char kLine[] = "announcing library loaded\n";
  (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
}

}  // namespace
