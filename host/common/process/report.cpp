#include "common/process/report.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace quorvane {

namespace {

void AppendEscaped(unsigned char byte, std::string* text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  text->append("\\x");
  text->push_back(kDigits[byte >> 4]);
  text->push_back(kDigits[byte & 0xf]);
}

// The length of the well-formed UTF-8 sequence that starts text[at] (no
// overlong form, no surrogate, nothing past U+10FFFF), with its code point;
// 0 when the byte there starts none.
size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t* point) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  char32_t least = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    least = 0x80;
    *point = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    least = 0x800;
    *point = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    least = 0x10000;
    *point = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    *point = (*point << 6) | (byte(i) & 0x3f);
  }
  if (*point < least || *point > 0x10ffff || (*point >= 0xd800 && *point <= 0xdfff)) return 0;
  return length;
}

// Characters a terminal acts on rather than shows: the C1 controls, U+0080
// to U+009F, which some terminals obey in their UTF-8 form too (U+009B is
// CSI); and the invisible format characters, which reorder or hide what is
// shown after them: the bidirectional marks, embeddings, overrides and
// isolates, the zero-width ones, the line and paragraph separators, the word
// joiner and invisible operators, the byte order mark, the interlinear
// annotation marks and the tags.
bool ActedOn(char32_t point) {
  return point <= 0x9f || point == 0xad || point == 0x061c || point == 0x180e ||
         (point >= 0x200b && point <= 0x200f) || (point >= 0x2028 && point <= 0x202e) ||
         (point >= 0x2060 && point <= 0x206f) || point == 0xfeff ||
         (point >= 0xfff9 && point <= 0xfffb) || (point >= 0xe0000 && point <= 0xe007f);
}

}  // namespace

std::string Shown(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\n') || byte == 0x7f) {
        AppendEscaped(byte, &shown);
      } else {
        shown.push_back(static_cast<char>(byte));
      }
      ++at;
      continue;
    }
    char32_t point = 0;
    const size_t length = Utf8SequenceAt(text, at, &point);
    if (length == 0) {
      AppendEscaped(byte, &shown);
      ++at;
      continue;
    }
    if (ActedOn(point)) {
      for (size_t i = 0; i < length; ++i) {
        AppendEscaped(static_cast<unsigned char>(text[at + i]), &shown);
      }
    } else {
      shown.append(text.substr(at, length));
    }
    at += length;
  }
  return shown;
}

void Say(std::string_view line) {
  // One write per message, so lines from different threads never interleave.
  std::string text = "quorvane: ";
  text.append(Shown(line));
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string Because(const std::string& what, int code) { return what + ": " + std::strerror(code); }

}  // namespace quorvane
