// Numbers as a person types them on a command line or into the settings
// file: the one reader that every command and the settings use. It lies
// with the settings, the lowest of its users, where the options above them
// reach it too.
#ifndef QUORVANE_HOST_COMMON_SETTINGS_NUMBERS_H
#define QUORVANE_HOST_COMMON_SETTINGS_NUMBERS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

inline constexpr int kAnyDecimals = -1;

// Digits only: no sign, spaces or prefix. Empty, out of range or anything
// else gives nothing.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t low, int64_t high);

// Digits, and perhaps a decimal point with more digits: "3", "2.5"; not
// "3." or ".5". No exponent, sign, "inf" or "nan", and at most maxDecimals
// digits after the point (kAnyDecimals: any number of them).
std::optional<double> DecimalNumber(std::string_view text, int maxDecimals = kAnyDecimals);

// A DecimalNumber with any number of decimals, rounded to `decimals` of them
// by its digits as written, half away from zero: "2.345" is 2.35, although
// the double nearest 2.345 lies below it. Nothing where DecimalNumber gives
// nothing.
std::optional<double> RoundedDecimal(std::string_view text, int decimals);

// An X11 window id as XScreenSaver and xwininfo write it: decimal, or
// hexadecimal after 0x; never 0, at most 32 bits.
std::optional<uint32_t> WindowId(std::string_view text);

// The numbers of the settings file, as C's strtof and strtol read them
// (a sign, exponents, "nan"), so that files written by hand or by older
// versions read as they always have: the whole word and nothing else, within
// range. A float that underflows is still the nearest float; one that
// overflows is refused.
std::optional<float> FloatNumber(std::string_view word);
std::optional<long> SignedNumber(std::string_view word, long low, long high);

// The one wording for a value that is not what its option or setting takes:
// "invalid value 'V' for NAME: give WANT".
std::string InvalidValue(std::string_view value, std::string_view name, std::string_view want);

// The shortest text that reads back as the same double: 0.05, 3600, 2.5.
std::string ShortestText(double value);
// The same for a float: the fewest digits that strtof reads back as it.
std::string ShortestText(float value);

// A decimal with a fixed number of decimals: FixedText(1, 2) is "1.00".
std::string FixedText(double value, int decimals);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SETTINGS_NUMBERS_H
