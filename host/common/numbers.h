// Numbers as a user types them on the command line, and the saver's two
// settings read from such words: shared by `run` and `record`.
#ifndef QUORVANE_HOST_COMMON_NUMBERS_H
#define QUORVANE_HOST_COMMON_NUMBERS_H

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane {

inline constexpr int32_t kMinParticles = 0;
inline constexpr int32_t kMaxParticles = 1000;
inline constexpr double kMinPalpower = 1.0;
inline constexpr double kMaxPalpower = 5.0;

// Digits only: no sign, spaces or prefix. Out of range, empty or anything
// else gives nothing.
std::optional<int64_t> WholeNumber(const std::string& text, int64_t low, int64_t high);

// Digits with an optional decimal point and more digits: "3", "2.5". No
// exponents, signs, "inf" or "nan".
std::optional<double> DecimalNumber(const std::string& text);

// "invalid value 'V' for OPTION: give WANT", one line.
std::string InvalidValue(const std::string& value, const std::string& option,
                         const std::string& want);
// "a whole number from LOW to HIGH".
std::string WholeRange(int64_t low, int64_t high);

// The contrast, 1.00 to 5.00; the particle count, 0 to 1000. On a wrong
// word *error names the option and what it takes.
std::optional<float> ReadPalpower(const std::string& text, std::string* error);
std::optional<int32_t> ReadParticles(const std::string& text, std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_NUMBERS_H
