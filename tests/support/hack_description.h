// The hack's description as the build writes it for XScreenSaver's settings
// dialog (share/xscreensaver/config/quorvane.xml), read as the dialog reads
// it: its elements and their attributes.
#ifndef QUORVANE_TESTS_SUPPORT_HACK_DESCRIPTION_H
#define QUORVANE_TESTS_SUPPORT_HACK_DESCRIPTION_H

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace hack_description {

inline const std::string kPath = QUORVANE_BIN_DIR "/../share/xscreensaver/config/quorvane.xml";

inline std::string Text() {
  std::ifstream in(kPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The element that starts with `start`, up to its "/>"; "" where there is none.
inline std::string Element(const std::string& xml, const std::string& start) {
  const size_t at = xml.find(start);
  if (at == std::string::npos) return "";
  return xml.substr(at, xml.find("/>", at) + 2 - at);
}

// Every element that starts with `start`, in order.
inline std::vector<std::string> Elements(const std::string& xml, const std::string& start) {
  std::vector<std::string> found;
  for (size_t at = xml.find(start); at != std::string::npos; at = xml.find(start, at + 1)) {
    found.push_back(xml.substr(at, xml.find("/>", at) + 2 - at));
  }
  return found;
}

// An attribute's value in an element; "(none)" where it has none.
inline std::string Attribute(const std::string& element, const std::string& name) {
  std::smatch match;
  const std::regex attribute("\\s" + name + "=\"([^\"]*)\"");
  return std::regex_search(element, match, attribute) ? match[1].str() : "(none)";
}

}  // namespace hack_description

#endif  // QUORVANE_TESTS_SUPPORT_HACK_DESCRIPTION_H
