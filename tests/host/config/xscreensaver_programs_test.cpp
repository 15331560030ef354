#include "config/xscreensaver_programs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quorvane {
namespace {

using Outcome = ProgramsEdit::Outcome;

// The saver's line as the daemon lays its entries out.
const std::string kGoesOn = "\t\t\t\tquorvane -root\t\t\t\t    \\n\\\n";
const std::string kEnds = "\t\t\t\tquorvane -root\t\t\t\t    \\n\n";

// What xscreensaver-settings writes, cut short: the last entry's "\n\" runs
// into an empty line.
const std::string kDaemonsOwn =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:11:00\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "\n"
    "\n"
    "pointerHysteresis:  10\n";

struct AddCase {
  const char* what;
  std::string before;
  std::string after;
  int number;
  // What taking it out gives, where it is not the file as it was: the end
  // of an entry, and the line break after it, are kept.
  std::string undone = "";
};

TEST(AddToPrograms, PutsTheEntryLastAndKeepsEveryOtherLine) {
  const AddCase cases[] = {
      {"the daemon's own file: a line before the empty one, none changed", kDaemonsOwn,
       "# XScreenSaver Preferences File\ntimeout:\t0:11:00\n\n"
       "programs:\t\t\t\t\t\t\t\t      \\\n"
       "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
       "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n" +
           kGoesOn + "\n\npointerHysteresis:  10\n",
       3},
      {"a list that ends on its last entry's \\n: that line goes on",
       "programs: \\\n  a --root \\n\\\n  b --root \\n   \nlock: False\n",
       "programs: \\\n  a --root \\n\\\n  b --root \\n   \\\n" + kEnds + "lock: False\n", 3},
      {"an entry on the setting's own line, not ended",
       "mode:\tone\nprograms:\t/opt/x/bin/other --root\ntimeout:\t1:00:00\n",
       "mode:\tone\nprograms:\t/opt/x/bin/other --root \\n\\\n" + kEnds + "timeout:\t1:00:00\n",
       2, "mode:\tone\nprograms:\t/opt/x/bin/other --root \\n\ntimeout:\t1:00:00\n"},
      {"an empty list", "programs:\n", "programs:\\\n" + kEnds, 1},
      {"the last line without a line break", "programs: \\\n  a --root \\n",
       "programs: \\\n  a --root \\n\\\n" + kEnds, 2, "programs: \\\n  a --root \\n\n"},
      {"indented, among comments that name it",
       "! programs: not this\n# programs:\n  programs: a \\n\\\n\tb \\n\\\n\n",
       "! programs: not this\n# programs:\n  programs: a \\n\\\n\tb \\n\\\n" + kGoesOn + "\n", 3},
      {"a setting whose value holds the word is not the list",
       "textLiteral: \\\nprograms: x\nprograms: a \\n\n",
       "textLiteral: \\\nprograms: x\nprograms: a \\n\\\n" + kEnds, 2},
      {"other programs of similar names are not the saver",
       "programs: \\\n quorvane --window \\n\\\n quorvane-old -root \\n\\\n \"Q\" xquorvane -root "
       "\\n\\\n\n",
       "programs: \\\n quorvane --window \\n\\\n quorvane-old -root \\n\\\n \"Q\" xquorvane -root "
       "\\n\\\n" + kGoesOn + "\n",
       4},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramsEdit edit = AddToPrograms(c.before);
    ASSERT_EQ(edit.outcome, Outcome::kChanged) << edit.error;
    EXPECT_EQ(edit.text, c.after);
    EXPECT_EQ(edit.number, c.number);
    // Taking it out again gives back the file byte for byte.
    const ProgramsEdit undone = RemoveFromPrograms(edit.text);
    ASSERT_EQ(undone.outcome, Outcome::kChanged) << undone.error;
    EXPECT_EQ(undone.text, c.undone.empty() ? c.before : c.undone);
    EXPECT_EQ(undone.number, c.number);
    // And the second time there is nothing to do.
    const ProgramsEdit again = AddToPrograms(edit.text);
    EXPECT_EQ(again.outcome, Outcome::kUnchanged);
    EXPECT_EQ(again.number, c.number);
  }
}

TEST(AddToPrograms, FindsTheSaverInEveryFormTheListWritesIt) {
  const struct {
    std::string list;
    int number;
    std::string entry;
  } cases[] = {
      {"programs: a \\n\\\n" + kEnds, 2, "quorvane -root"},
      {"programs: \\\n-\t\tquorvane -root \\n\\\n a \\n\n", 1, "-\t\tquorvane -root"},
      {"programs: a \\n b \\n\\\n  GL: \"Quorvane\" /usr/bin/quorvane --root -palpower 3 \\n\n", 3,
       "GL: \"Quorvane\" /usr/bin/quorvane --root -palpower 3"},
      {"programs:\tquorvane -delay 100 -root\n", 1, "quorvane -delay 100 -root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const ProgramsEdit edit = AddToPrograms(c.list);
    EXPECT_EQ(edit.outcome, Outcome::kUnchanged);
    EXPECT_EQ(edit.number, c.number);
    EXPECT_EQ(edit.entry, c.entry);
  }
}

TEST(RemoveFromPrograms, TakesOutOnlyTheSaversLines) {
  const struct {
    const char* what;
    std::string before;
    Outcome outcome;
    std::string after;
  } cases[] = {
      {"on the setting's own line", "mode:\tone\nprograms:\tquorvane --root\nlock:\tFalse\n",
       Outcome::kChanged, "mode:\tone\nprograms:\nlock:\tFalse\n"},
      {"on the setting's own line, the list going on",
       "programs:\tquorvane --root \\n\\\n a \\n\n", Outcome::kChanged,
       "programs:\t\\\n a \\n\n"},
      {"two of them, and disabled ones count",
       "programs: \\\n" + kGoesOn + " a \\n\\\n- quorvane --root \\n\\\n b \\n\\\n\n",
       Outcome::kChanged, "programs: \\\n a \\n\\\n b \\n\\\n\n"},
      {"an entry over two lines",
       "programs: \\\n a \\n\\\n quorvane \\\n -root \\n\\\n b \\n\n", Outcome::kChanged,
       "programs: \\\n a \\n\\\n b \\n\n"},
      {"not there", kDaemonsOwn, Outcome::kUnchanged, ""},
      {"sharing its line with another", "programs: a \\n quorvane -root \\n\n", Outcome::kWrong,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramsEdit edit = RemoveFromPrograms(c.before);
    EXPECT_EQ(edit.outcome, c.outcome) << edit.error;
    if (c.outcome == Outcome::kChanged) {
      EXPECT_EQ(edit.text, c.after);
    }
    if (c.outcome == Outcome::kWrong) {
      EXPECT_NE(edit.error.find("line 1"), std::string::npos);
    }
  }
}

TEST(ProgramsEdits, RefuseAFileWithoutOneList) {
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {"", "it has no programs: setting"},
      {"timeout:\t0:10:00\n# programs: a\n", "it has no programs: setting"},
      {"*programs: a \\n\n", "it has no programs: setting"},
      {"programs: a \\n\nlock: False\nprograms: b \\n\n",
       "it has more than one programs: setting (lines 1 and 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const ProgramsEdit& edit : {AddToPrograms(c.file), RemoveFromPrograms(c.file)}) {
      EXPECT_EQ(edit.outcome, Outcome::kWrong);
      EXPECT_EQ(edit.error, c.error);
      EXPECT_EQ(edit.text, "");
    }
  }
}

TEST(ProgramsFileFromDefaults, TakesTheSystemsListAsTheDaemonWritesIt) {
  const std::string defaults =
      "! XScreenSaver's defaults\n"
      "*timeout:\t0:10:00\n"
      "*programs:\t\t\t\t\t\t\t\t      \\\n"
      "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
      "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"
      "*lock:\tFalse\n";
  std::string file;
  std::string error;
  ASSERT_TRUE(ProgramsFileFromDefaults(defaults, &file, &error)) << error;
  const std::string list =
      "programs:\t\t\t\t\t\t\t\t      \\\n"
      "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
      "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"
      "\n";
  ASSERT_GE(file.size(), list.size());
  EXPECT_EQ(file.substr(file.size() - list.size()), list);
  EXPECT_EQ(file.find("lock"), std::string::npos);
  EXPECT_EQ(file.find("timeout"), std::string::npos);
  EXPECT_EQ(AddToPrograms(file).number, 3);

  EXPECT_FALSE(ProgramsFileFromDefaults("*timeout: 0:10:00\nprograms: a\n", &file, &error));
  EXPECT_EQ(error, "it has no *programs: setting");
}

// Debian's own defaults, where XScreenSaver is installed: every entry of
// theirs is in the made file's list, and the saver comes after them.
TEST(ProgramsFileFromDefaults, KeepsEveryEntryOfTheInstalledDefaults) {
  std::ifstream installed("/etc/X11/app-defaults/XScreenSaver");
  if (!installed) GTEST_SKIP() << "XScreenSaver is not installed";
  std::stringstream defaults;
  defaults << installed.rdbuf();
  std::string file;
  std::string error;
  ASSERT_TRUE(ProgramsFileFromDefaults(defaults.str(), &file, &error)) << error;
  size_t entries = 0;
  for (size_t at = file.find("\\n"); at != std::string::npos; at = file.find("\\n", at + 1)) {
    ++entries;
  }
  EXPECT_GT(entries, 100u);
  const ProgramsEdit edit = AddToPrograms(file);
  ASSERT_EQ(edit.outcome, Outcome::kChanged) << edit.error;
  EXPECT_EQ(edit.number, static_cast<int>(entries) + 1);
  EXPECT_EQ(edit.text.substr(0, file.size() - 2), file.substr(0, file.size() - 2));
}

}  // namespace
}  // namespace quorvane
