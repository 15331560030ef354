// Bytes a terminal would obey, given everywhere the program echoes what it
// was given: an argument, a path, XSCREENSAVER_WINDOW and a line of the
// settings file. The program's messages show them as \xNN, so that a title
// sequence or a screen clear reaches the terminal as text, and keep the
// rest of what was given as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

// An xterm title, a screen clear and a carriage return that would write
// over the start of the line.
const std::string kObeyed = "\x1b]0;pwned\x07\x1b[2J\r";
const std::string kShown = "\\x1b]0;pwned\\x07\\x1b[2J\\x0d";
// The same as one word of the settings file, which ends at white space.
const std::string kObeyedWord = "\x1b]0;pwned\x07\x1b[2J";
const std::string kShownWord = "\\x1b]0;pwned\\x07\\x1b[2J";

struct Echo {
  const char* name;
  // The run's arguments, given its settings folder.
  std::function<std::vector<std::string>(const std::string& config)> args;
  std::map<std::string, std::string> env = {};
  // A settings file put in place first, when not empty.
  std::string settings = {};
  // The settings folder under the test's folder, when not empty.
  std::string folder = {};
  // What standard error must hold where the bytes were.
  std::string shown = kShown;
};

std::vector<Echo> Echoes() {
  using Args = std::vector<std::string>;
  return {
      {"an argument", [](const std::string&) { return Args{"--frames", "1" + kObeyed}; }},
      {"an unknown option", [](const std::string&) { return Args{"--" + kObeyed}; }},
      {"a path given as an argument",
       [](const std::string& config) {
         return Args{"record", "--frames", "1", "--out", config + "/none/" + kObeyed + ".png"};
       }},
      {"the settings folder's path",
       [](const std::string&) { return Args{"--offscreen", "--frames", "1"}; }, {}, {},
       "settings" + kObeyed},
      {"XSCREENSAVER_WINDOW", [](const std::string&) { return Args{"--frames", "1"}; },
       {{"XSCREENSAVER_WINDOW", "0x" + kObeyed}}},
      {"a value in the settings file",
       [](const std::string&) { return Args{"--offscreen", "--frames", "1"}; }, {},
       "palpower float " + kObeyedWord + "\nnum_p int32 250\n", {}, kShownWord},
      {"a name in the settings file",
       [](const std::string&) { return Args{"--offscreen", "--frames", "1"}; }, {},
       "p" + kObeyedWord + " float 1\np" + kObeyedWord + " int32 2\n", {}, kShownWord},
      // CSI as one C1 byte, in its UTF-8 form and alone, as no UTF-8 text
      // holds it; DEL; and letters of other scripts, which stay.
      {"C1 controls, DEL and bytes that are not UTF-8",
       [](const std::string&) {
         return Args{"--frames", "f\xc3\xbcnf \xc2\x9b" "31m \x9b" "31m \x7f \xff\xfe"};
       },
       {}, {}, {}, "f\xc3\xbcnf \\xc2\\x9b31m \\x9b31m \\x7f \\xff\\xfe"},
      // A right-to-left override shows the name "clip<U+202E>exe.png" as
      // "clipgnp.exe" and reorders the rest of the line; an isolate, a byte
      // order mark and a zero-width space hide in it.
      {"format characters that reorder or hide the text",
       [](const std::string& config) {
         return Args{"record", "--frames", "1", "--out",
                     config + "/none/clip\xe2\x80\xae" "exe.png\xe2\x81\xa6\xef\xbb\xbf"
                              "\xe2\x80\x8b.png"};
       },
       {}, {}, {},
       "/none/clip\\xe2\\x80\\xaeexe.png\\xe2\\x81\\xa6\\xef\\xbb\\xbf\\xe2\\x80\\x8b.png"},
  };
}

// A byte that a terminal takes as a control: C0 but the line break, DEL,
// and C1 alone or as UTF-8; or a format character that reorders the line.
std::string FirstControlIn(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte >= 0x80 && byte <= 0x9f &&
                    (i == 0 || static_cast<unsigned char>(text[i - 1]) == 0xc2 ||
                     static_cast<unsigned char>(text[i - 1]) < 0x80);
    const bool reorders = text.compare(i, 3, "\xe2\x80\xae") == 0;
    if ((byte < 0x20 && byte != '\n') || byte == 0x7f || c1 || reorders) {
      return "byte " + std::to_string(byte) + " at " + std::to_string(i);
    }
  }
  return "";
}

TEST(TerminalBytesFaults, EchoedValuesAreShownEscapedAndTheMessagesStayWhole) {
  for (const Echo& echo : Echoes()) {
    SCOPED_TRACE(echo.name);
    TempFolder test;
    const std::string config = echo.folder.empty() ? test.path() : test / echo.folder;
    fs::create_directories(config);
    if (!echo.settings.empty()) {
      fs::create_directories(config + "/Quorvane");
      WriteTextFile(config + "/Quorvane/Blur.settings", echo.settings);
    }
    std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", config},
                                              {"HOME", config},
                                              {"DISPLAY", ""},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"XSCREENSAVER_WINDOW", ""}};
    for (const auto& [name, value] : echo.env) env[name] = value;

    const ProgramResult result = RunProgram(kProgram, echo.args(config), env);

    ASSERT_FALSE(result.err.empty()) << "nothing was said";
    EXPECT_EQ(FirstControlIn(result.err), "") << result.err;
    EXPECT_NE(result.err.find(echo.shown), std::string::npos) << result.err;
    // Every message is still a line of its own that starts with the
    // program's name.
    for (const std::string& line : Lines(result.err)) {
      EXPECT_EQ(line.rfind("quorvane: ", 0), 0u) << line;
    }
    EXPECT_EQ(result.err.back(), '\n');
  }
}

}  // namespace
