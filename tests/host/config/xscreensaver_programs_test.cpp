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
    EXPECT_EQ(edit.saver.number, c.number);
    // Taking it out again gives back the file byte for byte.
    const ProgramsEdit undone = RemoveFromPrograms(edit.text);
    ASSERT_EQ(undone.outcome, Outcome::kChanged) << undone.error;
    EXPECT_EQ(undone.text, c.undone.empty() ? c.before : c.undone);
    ASSERT_EQ(undone.removed.size(), 1u);
    EXPECT_EQ(undone.removed[0].number, c.number);
    // And the second time there is nothing to do.
    const ProgramsEdit again = AddToPrograms(edit.text);
    EXPECT_EQ(again.outcome, Outcome::kUnchanged);
    EXPECT_EQ(again.saver.number, c.number);
  }
}

TEST(AddToPrograms, FindsTheSaverInEveryFormTheListWritesIt) {
  const struct {
    std::string list;
    int number;
    std::string entry;
    bool disabled = false;
    int line = 1;
  } cases[] = {
      {"programs: a \\n\\\n" + kEnds, 2, "quorvane -root", false, 2},
      {"programs: \\\n-\t\tquorvane -root \\n\\\n a \\n\n", 1, "-\t\tquorvane -root", true, 2},
      {"programs: a \\n b \\n\\\n  GL: \"Quorvane\" /usr/bin/quorvane --root -palpower 3 \\n\n", 3,
       "GL: \"Quorvane\" /usr/bin/quorvane --root -palpower 3", false, 2},
      {"programs:\tquorvane -delay 100 -root\n", 1, "quorvane -delay 100 -root"},
      // An enabled one is the one named, though a disabled one comes first.
      {"programs: \\\n - quorvane -root \\n\\\n a \\n\\\n /usr/bin/quorvane -root \\n\n", 3,
       "/usr/bin/quorvane -root", false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const ProgramsEdit edit = AddToPrograms(c.list);
    EXPECT_EQ(edit.outcome, Outcome::kUnchanged);
    EXPECT_EQ(edit.saver.number, c.number);
    EXPECT_EQ(edit.saver.text, c.entry);
    EXPECT_EQ(edit.saver.disabled, c.disabled);
    EXPECT_EQ(edit.saver.line, c.line);
  }
}

// Only the entry adding makes, enabled or disabled, every copy of it, each
// said with its number; the user's own entries that run quorvane stay, and
// so does every part of another entry, the "\n" that ends it included.
TEST(RemoveFromPrograms, TakesOutOnlyTheEntryAddingMakes) {
  const struct {
    const char* what;
    std::string before;
    std::string after;  // empty: nothing to take out
    std::vector<int> removed;
    std::vector<int> kept = {};
  } cases[] = {
      {"on the setting's own line", "mode:\tone\nprograms:\tquorvane -root\nlock:\tFalse\n",
       "mode:\tone\nprograms:\nlock:\tFalse\n", {1}},
      {"on the setting's own line, the list going on",
       "programs:\tquorvane -root \\n\\\n a \\n\n", "programs:\t\\\n a \\n\n", {1}},
      {"every copy, a disabled one too",
       "programs: \\\n" + kGoesOn + " a \\n\\\n-\tquorvane  -root \\n\\\n b \\n\\\n\n",
       "programs: \\\n a \\n\\\n b \\n\\\n\n", {1, 3}},
      {"an entry over two lines",
       "programs: \\\n a \\n\\\n quorvane \\\n -root \\n\\\n b \\n\n",
       "programs: \\\n a \\n\\\n b \\n\n", {2}},
      {"the user's own variants stay",
       "programs: \\\n  \"Quorvane bright\" quorvane -root -palpower 4.80 \\n\\\n" + kGoesOn +
           "- GL: /opt/old/bin/quorvane --root -fps \\n\\\n\n",
       "programs: \\\n  \"Quorvane bright\" quorvane -root -palpower 4.80 \\n\\\n"
       "- GL: /opt/old/bin/quorvane --root -fps \\n\\\n\n",
       {2}, {1, 3}},
      {"the \\n of the entry before, on the saver's line, stays",
       "programs: \\\n  maze -root \\\n  \\n quorvane -root \\n\\\n  pyro -root \\n\n",
       "programs: \\\n  maze -root \\\n  \\n \\\n  pyro -root \\n\n", {2}},
      {"on the line of the entry after it",
       "programs: a \\n quorvane -root \\n b \\n\n", "programs: a \\n  b \\n\n", {2}},
      {"sharing the setting's line", "programs: quorvane -root \\n a \\n\n",
       "programs:  a \\n\n", {1}},
      {"not there", kDaemonsOwn, "", {}},
      {"only variants there", "programs: \\\n quorvane -root -palpower 2 \\n\\\n\n", "", {},
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramsEdit edit = RemoveFromPrograms(c.before);
    EXPECT_EQ(edit.outcome, c.after.empty() ? Outcome::kUnchanged : Outcome::kChanged)
        << edit.error;
    EXPECT_EQ(edit.text, c.after);
    std::vector<int> removed, kept;
    for (const ListedEntry& entry : edit.removed) removed.push_back(entry.number);
    for (const ListedEntry& entry : edit.kept) kept.push_back(entry.number);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(kept, c.kept);
  }
}

// The list as XScreenSaver's daemon reads ~/.xscreensaver, whose reader is
// its own and not Xrm's: a line ending in a backslash goes on however many
// come before it, "\\n" is no end of an entry, the name in any case.
TEST(ProgramsEdits, ReadTheListAsTheDaemonDoes) {
  const struct {
    const char* what;
    std::string before;
    int number;          // the saver's, once added
    std::string after;   // where the added text is not simply kEnds at the end
  } cases[] = {
      {"a file that ends in \\n\\ without a line break: the backslash goes on",
       "programs: \\\n  a -root \\n\\\n  b -root \\n\\", 3,
       "programs: \\\n  a -root \\n\\\n  b -root \\n\\\n" + kEnds},
      {"two backslashes before the line break go on too",
       "programs: \\\n  a -root \\\\\n  b -root \\n\n", 2,
       "programs: \\\n  a -root \\\\\n  b -root \\n\\\n" + kEnds},
      {"a backslash before \\n makes it no end of an entry", "programs: a \\\\n b \\n\n", 2,
       "programs: a \\\\n b \\n\\\n" + kEnds},
      {"the name in capitals", "Programs: a \\n\n", 2, "Programs: a \\n\\\n" + kEnds},
      {"a comment that goes on takes the next line in",
       "# old list: \\\nprograms: x \\n\nprograms: a \\n b \\n\n", 3,
       "# old list: \\\nprograms: x \\n\nprograms: a \\n b \\n\\\n" + kEnds},
      {"escapes in the entries", "programs: a\\tb \\n \\\"c\\\" d \\n\n", 3,
       "programs: a\\tb \\n \\\"c\\\" d \\n\\\n" + kEnds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramsEdit edit = AddToPrograms(c.before);
    ASSERT_EQ(edit.outcome, Outcome::kChanged) << edit.error;
    EXPECT_EQ(edit.saver.number, c.number);
    EXPECT_EQ(edit.text, c.after);
    // Taken out again, and added again: one copy, at the same place.
    const ProgramsEdit undone = RemoveFromPrograms(edit.text);
    ASSERT_EQ(undone.outcome, Outcome::kChanged) << undone.error;
    ASSERT_EQ(undone.removed.size(), 1u);
    EXPECT_EQ(undone.removed[0].number, c.number);
    const ProgramsEdit again = AddToPrograms(undone.text);
    ASSERT_EQ(again.outcome, Outcome::kChanged) << again.error;
    EXPECT_EQ(again.saver.number, c.number);
  }
}

// Where no added line would come out as one more entry, nothing is added
// and the user is told what to add by hand: the daemon drops the last two
// characters of a file whose last line has no line break when the first of
// them is a backslash, so no line after it keeps this list as it is.
TEST(AddToPrograms, RefusesAnEndNoLineCanFollow) {
  const ProgramsEdit edit = AddToPrograms("programs: a \\n sleep 1 \\x");
  EXPECT_EQ(edit.outcome, Outcome::kWrong);
  EXPECT_NE(edit.error.find("line 1"), std::string::npos) << edit.error;
  EXPECT_NE(edit.error.find("by hand"), std::string::npos) << edit.error;
  EXPECT_EQ(edit.text, "");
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
  EXPECT_EQ(AddToPrograms(file).saver.number, 3);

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
  EXPECT_EQ(edit.saver.number, static_cast<int>(entries) + 1);
  EXPECT_EQ(edit.text.substr(0, file.size() - 2), file.substr(0, file.size() - 2));
}

}  // namespace
}  // namespace quorvane
