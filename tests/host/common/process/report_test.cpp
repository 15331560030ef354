// What a message shows of the bytes it echoes: the controls a terminal
// obeys and whatever is not well-formed UTF-8 as \xNN, the rest as given.
#include "common/process/report.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(Shown, EscapesWhatATerminalWouldObeyAndKeepsTheRest) {
  const struct {
    const char* name;
    std::string given;
    std::string shown;
  } cases[] = {
      {"plain text", "/tmp/a b.png", "/tmp/a b.png"},
      {"a line break stays", "one\ntwo", "one\ntwo"},
      {"C0 controls", std::string("\x01\t\r\x1b\x1f", 5), "\\x01\\x09\\x0d\\x1b\\x1f"},
      {"a NUL byte", std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"letters of other scripts", "f\xc3\xbcnf \xe2\x82\xac \xf0\x9f\x98\x80",
       "f\xc3\xbcnf \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"C1 in UTF-8, first and last", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      {"the first letter past C1", "\xc2\xa0", "\xc2\xa0"},
      {"a lone C1 byte", "\x9b" "31m", "\\x9b31m"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a sequence cut short at the end", "a\xe2\x82", "a\\xe2\\x82"},
      {"a sequence cut short by a control", "\xe2\x1b[2J", "\\xe2\\x1b[2J"},
      {"bytes no UTF-8 holds", "\xfe\xff", "\\xfe\\xff"},
      // Invisible characters that reorder or hide what follows them.
      {"a right-to-left override", "evil\xe2\x80\xaegnp.exe", "evil\\xe2\\x80\\xaegnp.exe"},
      {"the bidirectional marks and embeddings, first and last",
       "\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xad\xd8\x9c",
       "\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xad\\xd8\\x9c"},
      {"the isolates, first and last", "\xe2\x81\xa6\xe2\x81\xa9",
       "\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
      {"zero-width space, joiner, word joiner and byte order mark",
       "a\xe2\x80\x8b\xe2\x80\x8d\xe2\x81\xa0\xef\xbb\xbf",
       "a\\xe2\\x80\\x8b\\xe2\\x80\\x8d\\xe2\\x81\\xa0\\xef\\xbb\\xbf"},
      {"a soft hyphen, a line separator and a tag", "\xc2\xad\xe2\x80\xa8\xf3\xa0\x80\x81",
       "\\xc2\\xad\\xe2\\x80\\xa8\\xf3\\xa0\\x80\\x81"},
      {"the letters and marks beside them stay",
       "\xe2\x80\x8a\xe2\x80\x90\xe2\x81\x9f\xef\xbb\xbe\xd8\xa8",
       "\xe2\x80\x8a\xe2\x80\x90\xe2\x81\x9f\xef\xbb\xbe\xd8\xa8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(c.given), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace quorvane
