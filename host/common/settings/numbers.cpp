#include "common/settings/numbers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

namespace {

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<int64_t> WholeNumber(std::string_view text, int64_t low, int64_t high) {
  if (text.empty() || !AllDigits(text)) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  if (status != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> DecimalNumber(std::string_view text, int maxDecimals) {
  // from_chars alone would also take exponents, "inf" and "nan".
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || !AllDigits(whole)) return std::nullopt;
  if (point != std::string_view::npos && (fraction.empty() || !AllDigits(fraction))) {
    return std::nullopt;
  }
  if (maxDecimals != kAnyDecimals && fraction.size() > static_cast<size_t>(maxDecimals)) {
    return std::nullopt;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  if (status != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<double> RoundedDecimal(std::string_view text, int decimals) {
  const std::optional<double> value = DecimalNumber(text);
  if (!value) return std::nullopt;
  // The number in units of the last decimal kept, as the digits say it.
  const size_t point = text.find('.');
  std::string digits(text.substr(0, point));
  std::string_view fraction;
  if (point != std::string_view::npos) fraction = text.substr(point + 1);
  for (int i = 0; i < decimals; ++i) {
    digits.push_back(static_cast<size_t>(i) < fraction.size() ? fraction[i] : '0');
  }
  const bool up = fraction.size() > static_cast<size_t>(decimals) && fraction[decimals] >= '5';
  uint64_t units = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, status] = std::from_chars(digits.data(), end, units);
  // So many digits that a double could not keep the last decimal anyway.
  if (status != std::errc() || stop != end) return value;
  return static_cast<double>(units + (up ? 1 : 0)) / std::pow(10.0, decimals);
}

std::optional<uint32_t> WindowId(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars would take a '-' for base 10 and nothing else around the
  // digits, so a sign is the only thing to refuse by hand.
  if (text.empty() || text[0] == '-') return std::nullopt;
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value, base);
  if (status != std::errc() || stop != end || value == 0 || value > UINT32_MAX) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// strtof and strtol want a terminated string; the word is copied so that a
// number running on into the rest of the line cannot be read.
std::optional<float> FloatNumber(std::string_view word) {
  const std::string text(word);
  char* end = nullptr;
  errno = 0;
  const float parsed = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return std::nullopt;
  if (errno == ERANGE && std::isinf(parsed)) return std::nullopt;
  return parsed;
}

std::optional<long> SignedNumber(std::string_view word, long low, long high) {
  const std::string text(word);
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
  if (parsed < low || parsed > high) return std::nullopt;
  return parsed;
}

std::string InvalidValue(std::string_view value, std::string_view name, std::string_view want) {
  return "invalid value '" + std::string(value) + "' for " + std::string(name) + ": give " +
         std::string(want);
}

namespace {

template <typename Number>
std::string ShortestOf(Number value) {
  char text[32];
  auto [end, status] = std::to_chars(text, text + sizeof text, value);
  return status == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

std::string ShortestText(double value) { return ShortestOf(value); }

std::string ShortestText(float value) { return ShortestOf(value); }

std::string FixedText(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace quorvane
