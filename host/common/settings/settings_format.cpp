#include "common/settings/settings_format.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "common/settings/numbers.h"

namespace quorvane {

namespace {

constexpr std::string_view kHeader =
    "# Settings of the Blur screen saver, read by quorvane at every start.\n"
    "# One field a line: name type value (type float, int32 or int8).\n";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// Returns an empty string when the field was added, else what was wrong.
std::string AddField(std::string_view name, std::string_view type, std::string_view value,
                     BMessage* into) {
  const std::string key(name);
  status_t status = B_OK;
  if (type == "float") {
    const std::optional<float> number = FloatNumber(value);
    if (!number) return "bad float value " + Quoted(value);
    status = into->AddFloat(key.c_str(), *number);
  } else if (type == "int32" || type == "int8") {
    const bool wide = type == "int32";
    const std::optional<long> number =
        wide ? SignedNumber(value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max())
             : SignedNumber(value, std::numeric_limits<int8>::min(), std::numeric_limits<int8>::max());
    if (!number) return "bad " + std::string(type) + " value " + Quoted(value);
    status = wide ? into->AddInt32(key.c_str(), static_cast<int32>(*number))
                  : into->AddInt8(key.c_str(), static_cast<int8>(*number));
  } else {
    return "unknown type " + Quoted(type) + " (expected float, int32 or int8)";
  }
  if (status != B_OK) return "field " + Quoted(name) + " appears with two different types";
  return {};
}

bool NameFitsText(const char* name) {
  if (name == nullptr || *name == '\0' || *name == '#') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (IsSpace(*c) || *c == '\n') return false;
  }
  return true;
}

std::string FieldLine(const char* name, const char* type, const char* value) {
  return std::string(name) + " " + type + " " + value + "\n";
}

// False for a type that the text form has no word for.
bool AppendValueLine(const BMessage& message, const char* name, type_code type, int32 index,
                     std::string* text) {
  char value[32];
  if (type == B_FLOAT_TYPE) {
    float number = 0;
    if (message.FindFloat(name, index, &number) != B_OK) return false;
    // The fewest digits that read back as this very float: 3.42, not
    // 3.42000008.
    *text += FieldLine(name, "float", ShortestText(number).c_str());
  } else if (type == B_INT32_TYPE) {
    int32 number = 0;
    if (message.FindInt32(name, index, &number) != B_OK) return false;
    std::snprintf(value, sizeof value, "%d", static_cast<int>(number));
    *text += FieldLine(name, "int32", value);
  } else if (type == B_INT8_TYPE) {
    int8 number = 0;
    if (message.FindInt8(name, index, &number) != B_OK) return false;
    std::snprintf(value, sizeof value, "%d", static_cast<int>(number));
    *text += FieldLine(name, "int8", value);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ParseSettingsText(std::string_view text, BMessage* into, SettingsDamage* damage) {
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;

    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty() || words.front().front() == '#') continue;
    std::string reason;
    if (line.find('\0') != std::string_view::npos) {
      reason = "the line holds a NUL byte";
    } else if (words.size() != 3) {
      reason = "expected 'name type value', found " + std::to_string(words.size()) +
               (words.size() == 1 ? " word" : " words");
    } else {
      reason = AddField(words[0], words[1], words[2], into);
    }
    if (!reason.empty()) {
      damage->line = lineNumber;
      damage->reason = std::move(reason);
      return false;
    }
  }
  return true;
}

bool FormatSettingsText(const BMessage& message, std::string* out, std::string* error) {
  std::string text(kHeader);
  const int32 fields = message.CountNames(B_ANY_TYPE);
  for (int32 i = 0; i < fields; ++i) {
    char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    if (message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) != B_OK) {
      *error = "cannot read field " + std::to_string(i) + " of the settings";
      return false;
    }
    if (!NameFitsText(name)) {
      *error = "the settings field name '" + std::string(name != nullptr ? name : "") +
               "' cannot be written to the settings file";
      return false;
    }
    for (int32 k = 0; k < count; ++k) {
      if (!AppendValueLine(message, name, type, k, &text)) {
        *error = "the settings field '" + std::string(name) +
                 "' has a type that the settings file cannot hold";
        return false;
      }
    }
  }
  *out = std::move(text);
  return true;
}

}  // namespace quorvane
