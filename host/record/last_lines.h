// The last lines a program wrote, taken in pieces of any size as they come:
// a few lines, each cut at a length, however much the program says. What
// went wrong is in a program's last lines, and a program that says the same
// thing for every frame must not fill the memory or a disk.
#ifndef QUORVANE_HOST_RECORD_LAST_LINES_H
#define QUORVANE_HOST_RECORD_LAST_LINES_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace quorvane {

class LastLines {
 public:
  // Keeps the last `lines` lines that are not empty, each cut after
  // `lineBytes` bytes.
  LastLines(size_t lines, size_t lineBytes) : lines_(lines), lineBytes_(lineBytes) {}

  // A line ends at '\n' or '\r' (a line a terminal would have overwritten).
  void Take(const char* data, size_t size);

  // The lines kept, one a line, with "... N earlier lines" first when some
  // were let go; a line not ended yet comes last. Empty when it said nothing.
  std::string Text() const;

 private:
  void EndLine();

  const size_t lines_;
  const size_t lineBytes_;
  std::deque<std::string> kept_;
  std::string open_;  // the line under way
  bool cut_ = false;  // the line under way is longer than it is kept
  uint64_t dropped_ = 0;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_LAST_LINES_H
