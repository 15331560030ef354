// What is kept of a program's messages: its last lines, however they come
// in and however much it says, each cut at a length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/last_lines.h"

namespace {

using quorvane::LastLines;

TEST(LastLines, KeepsTheLastLinesHoweverTheyArriveAndSaysHowManyWentBefore) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string kept;
  };
  const Case cases[] = {
      {"nothing", {}, ""},
      {"a line and one not ended", {"first\nsec", "ond"}, "first\nsecond"},
      {"a line in byte-sized pieces", {"a", "b", "\n", "c"}, "ab\nc"},
      {"more than it keeps", {"1\n2\n3\n4\n", "5\n"}, "... 2 earlier lines\n3\n4\n5\n"},
      {"one too many", {"1\n2\n3\n4\n"}, "... 1 earlier line\n2\n3\n4\n"},
      {"empty lines and a terminal's returns",
       {"\n\nfr 1\rfr 2\r\n", "\r\nlast\n"},
       "fr 1\nfr 2\nlast\n"},
      {"a long line, in one piece and in two", {"abcdefghij\nabcd", "efghij\n"},
       "abcdef ...\nabcdef ...\n"},
      {"a long line not ended", {"abcdefghij"}, "abcdef ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LastLines lines(3, 6);
    for (const std::string& piece : c.pieces) lines.Take(piece.data(), piece.size());
    EXPECT_EQ(lines.Text(), c.kept);
  }
}

}  // namespace
