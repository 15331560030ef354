#include "common/numbers.h"

#include <algorithm>
#include <charconv>

namespace quorvane {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<int64_t> WholeNumber(const std::string& text, int64_t low, int64_t high) {
  if (!AllDigits(text)) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  if (status != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> DecimalNumber(const std::string& text) {
  // from_chars alone would also take exponents, "inf" and "nan".
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "0" : text.substr(point + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
  double value = 0;
  auto [stop, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string InvalidValue(const std::string& value, const std::string& option,
                         const std::string& want) {
  return "invalid value '" + value + "' for " + option + ": give " + want;
}

std::string WholeRange(int64_t low, int64_t high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

std::optional<float> ReadPalpower(const std::string& text, std::string* error) {
  std::optional<double> value = DecimalNumber(text);
  if (!value || *value < kMinPalpower || *value > kMaxPalpower) {
    *error = InvalidValue(text, "--palpower", "a contrast from 1.00 to 5.00");
    return std::nullopt;
  }
  return static_cast<float>(*value);
}

std::optional<int32_t> ReadParticles(const std::string& text, std::string* error) {
  std::optional<int64_t> value = WholeNumber(text, kMinParticles, kMaxParticles);
  if (!value) {
    *error = InvalidValue(text, "--particles", WholeRange(kMinParticles, kMaxParticles));
    return std::nullopt;
  }
  return static_cast<int32_t>(*value);
}

}  // namespace quorvane
