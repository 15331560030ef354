// hack_description: writes XScreenSaver's description of the hack from its
// template, with each setting's option, range and default filled in from the
// one place the program keeps them, so the daemon's sliders offer exactly
// what the program takes.
//
//   hack_description TEMPLATE OUT
//
// In the template, @FIELD.option@, @FIELD.low@, @FIELD.high@ and
// @FIELD.default@ stand for a setting's (FIELD is its name in the settings
// file: palpower, num_p), and @booleans@ for a checkbox for each flag of the
// run that its row offers to the dialog. Any other @...@ is an error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/settings/numbers.h"
#include "common/settings/saver_settings.h"
#include "run/options.h"

namespace {

using quorvane::SettingFacts;

// Each on a line of its own, indented as the template's elements are.
std::string Booleans() {
  quorvane::Options unused;
  std::string elements;
  for (const quorvane::OptionRow& row : quorvane::RunSyntax(&unused).options) {
    if (row.hackId.empty()) continue;
    if (!elements.empty()) elements += "\n\n  ";
    elements += "<boolean id=\"" + row.hackId + "\" _label=\"" + row.hackLabel +
                "\" arg-set=\"" + std::string(row.name) + "\"/>";
  }
  return elements;
}

bool Fill(const std::string& key, std::string* value) {
  if (key == "booleans") {
    *value = Booleans();
    return true;
  }
  for (const SettingFacts* setting : quorvane::kSettings) {
    const std::string prefix = std::string(setting->field) + ".";
    if (key.rfind(prefix, 0) != 0) continue;
    const std::string part = key.substr(prefix.size());
    if (part == "option") {
      *value = setting->option;
    } else if (part == "low") {
      *value = quorvane::FixedText(setting->low, setting->decimals);
    } else if (part == "high") {
      *value = quorvane::FixedText(setting->high, setting->decimals);
    } else if (part == "default") {
      *value = quorvane::FixedText(setting->fallback, setting->decimals);
    } else {
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hack_description TEMPLATE OUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "hack_description: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string source = text.str();
  std::string filled;
  for (size_t at = 0; at < source.size();) {
    const size_t open = source.find('@', at);
    if (open == std::string::npos) {
      filled += source.substr(at);
      break;
    }
    const size_t close = source.find('@', open + 1);
    std::string value;
    if (close == std::string::npos || !Fill(source.substr(open + 1, close - open - 1), &value)) {
      std::cerr << "hack_description: " << argv[1] << ": unknown placeholder at byte " << open
                << "\n";
      return 1;
    }
    filled += source.substr(at, open - at) + value;
    at = close + 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << filled;
  out.close();
  if (!out) {
    std::cerr << "hack_description: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
