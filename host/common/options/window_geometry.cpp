#include "common/options/window_geometry.h"

#include <cstdint>

#include "common/settings/numbers.h"

namespace quorvane {

namespace {

constexpr int64_t kLargest = 32767;  // what an X coordinate or size can be

// The digits at the front of `text`, taken off it; nothing where there are
// none or the number is past `low`..kLargest.
std::optional<int32_t> TakeNumber(std::string_view* text, int64_t low) {
  size_t digits = 0;
  while (digits < text->size() && (*text)[digits] >= '0' && (*text)[digits] <= '9') ++digits;
  const std::optional<int64_t> number = WholeNumber(text->substr(0, digits), low, kLargest);
  text->remove_prefix(digits);
  if (!number) return std::nullopt;
  return static_cast<int32_t>(*number);
}

// "+N" or "-N" at the front of `text`, taken off it.
bool TakeOffset(std::string_view* text, int32_t* offset, bool* fromFarEdge) {
  if (text->empty() || ((*text)[0] != '+' && (*text)[0] != '-')) return false;
  *fromFarEdge = (*text)[0] == '-';
  text->remove_prefix(1);
  const std::optional<int32_t> number = TakeNumber(text, 0);
  if (number) *offset = *number;
  return number.has_value();
}

}  // namespace

std::optional<standin::WindowGeometry> ReadWindowGeometry(std::string_view text) {
  standin::WindowGeometry geometry;
  if (!text.empty() && text[0] == '=') text.remove_prefix(1);
  if (!text.empty() && text[0] != '+' && text[0] != '-') {
    const std::optional<int32_t> width = TakeNumber(&text, 1);
    if (!width || text.empty() || (text[0] != 'x' && text[0] != 'X')) return std::nullopt;
    text.remove_prefix(1);
    const std::optional<int32_t> height = TakeNumber(&text, 1);
    if (!height) return std::nullopt;
    geometry.sized = true;
    geometry.width = *width;
    geometry.height = *height;
  }
  if (!text.empty()) {
    if (!TakeOffset(&text, &geometry.x, &geometry.fromRight) ||
        !TakeOffset(&text, &geometry.y, &geometry.fromBottom) || !text.empty()) {
      return std::nullopt;
    }
    geometry.placed = true;
  }
  if (!geometry.sized && !geometry.placed) return std::nullopt;
  return geometry;
}

}  // namespace quorvane
