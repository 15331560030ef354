// The argument and environment lists that posix_spawn takes, made from the
// strings of a test: shared by the foreground and the background runs.
#ifndef QUORVANE_TESTS_SUPPORT_SPAWN_ARGUMENTS_H
#define QUORVANE_TESTS_SUPPORT_SPAWN_ARGUMENTS_H

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace desktop_test {

// A change to this value takes the variable out of the environment: no
// variable's value can hold a NUL, so none is mistaken for it.
inline const std::string kUnset("\0", 1);

// This process's environment with `changes` set (or replaced, or with
// kUnset taken out) in it.
inline std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (changes.count(text.substr(0, text.find('='))) == 0) merged.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value != kUnset) merged.push_back(name + "=" + value);
  }
  return merged;
}

// The words as the null-ended array of pointers that exec wants; valid while
// the words are.
inline std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_SPAWN_ARGUMENTS_H
