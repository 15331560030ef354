// Each command's --help lists its options from its table's rows: every row
// has its entry, and the help names no option the command does not take.
#include "common/options/help.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/options.h"
#include "config/config.h"
#include "record/options.h"
#include "run/options.h"
#include "support/run_program.h"

namespace quorvane {
namespace {

TEST(OptionList, PutsEachRowsHelpAtTheColumnAndTheReadersOwnOptionsLast) {
  bool flag = false;
  std::optional<std::string> text;
  std::optional<int32_t> number;
  const CommandSyntax syntax{
      "test",
      {
          Flag("--quiet", &flag).Help("no progress line"),
          Text("--out", &text).Help("FILE", "where to write;\n  - is standard output"),
          Whole("--a-long-option", 0, 9, &number).Help("NUMBER", "starts on the line below"),
          Flag("--install", &flag).Help("taken").Under("Taken and unused:"),
          Flag("--mono", &flag).SharesHelp(),
      }};
  EXPECT_EQ(OptionList(syntax, 16),
            "  --quiet       no progress line\n"
            "  --out FILE    where to write;\n"
            "                  - is standard output\n"
            "  --a-long-option NUMBER\n"
            "                starts on the line below\n"
            "Taken and unused:\n"
            "  --install, --mono\n"
            "                taken\n"
            "  -h, --help    show this text and exit\n"
            "  --version     show the version and exit\n");
}

TEST(OneDashLabels, SpellsEveryRowWithOneDashAndItsValue) {
  bool flag = false;
  std::optional<uint32_t> window;
  const CommandSyntax syntax{"test",
                             {
                                 Flag("--root", &flag).Help("into the root window"),
                                 WindowIdOption("--window-id", &window).Help("ID", "into ID"),
                                 Flag("--mono", &flag).SharesHelp(),
                             },
                             {},
                             OptionDashes::kOneOrTwo};
  EXPECT_EQ(OneDashLabels(syntax), "-root, -window-id ID, -mono");
}

TEST(Wrapped, BreaksAtSpacesWithinTheWidth) {
  struct Case {
    std::string text;
    size_t width;
    std::string wrapped;
  };
  const Case cases[] = {
      {"", 10, ""},
      {"one two three", 7, "one two\nthree\n"},
      {"one two three", 13, "one two three\n"},
      {"one two three", 12, "one two\nthree\n"},
      // A word wider than the line is not cut.
      {"a overlong b", 5, "a\noverlong\nb\n"},
      {"one  two ", 20, "one two\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "' in " + std::to_string(c.width));
    EXPECT_EQ(Wrapped(c.text, c.width), c.wrapped);
  }
}

// A command's help and its table, as the program has them.
struct CommandHelp {
  std::string command;  // as the help's lines name it: "" for the run
  std::string text;
  CommandSyntax syntax;
};

std::vector<CommandHelp> EveryCommand() {
  // The rows are read here, never their targets.
  static Options run;
  static RecordGiven record;
  static BenchOptions bench;
  static std::optional<int32_t> benchParticles;
  static ConfigRequest config;
  return {
      {"", UsageText(), RunSyntax(&run)},
      {"record", RecordUsageText(), RecordSyntax(&record)},
      {"bench", BenchUsageText(), BenchSyntax(&bench, &benchParticles)},
      {"config", ConfigUsageText(), ConfigSyntax(&config)},
  };
}

// The names a command answers to: its rows' and the reader's own.
std::set<std::string> NamesOf(const CommandSyntax& syntax) {
  std::set<std::string> names = {std::string(kHelpOption), std::string(kShortHelpOption),
                                 std::string(kVersionOption)};
  for (const OptionRow& row : syntax.options) names.insert(std::string(row.name));
  return names;
}

TEST(CommandHelp, EveryRowHasItsEntryAndEveryEntryIsARow) {
  for (const CommandHelp& command : EveryCommand()) {
    SCOPED_TRACE("'" + command.command + "'");
    const std::set<std::string> names = NamesOf(command.syntax);
    for (const OptionRow& row : command.syntax.options) {
      SCOPED_TRACE(std::string(row.name));
      EXPECT_TRUE(!row.help.empty() || row.sharesHelp) << "a row without help";
      EXPECT_EQ(row.valueName.empty(), row.kind == ValueKind::kNone)
          << "a value's name for exactly the options that take a value";
    }
    // The entries are the lines that start with options, each perhaps with
    // its value's name, joined by commas: "  --visual V, --install, --mono".
    const std::regex entry(R"(^(  |, )(--?[a-z][a-z0-9-]*)( [A-Z][A-Z0-9=]*)?)");
    std::set<std::string> entries;
    for (const std::string& line : Lines(command.text)) {
      if (line.rfind("  -", 0) != 0) continue;
      std::smatch found;
      for (std::string rest = line; std::regex_search(rest, found, entry);
           rest = found.suffix()) {
        const std::string name = found[2];
        EXPECT_TRUE(names.count(name)) << "an entry of no row: " << line;
        EXPECT_TRUE(entries.insert(name).second) << "listed twice: " << name;
      }
    }
    EXPECT_EQ(entries, names);
  }
}

TEST(CommandHelp, NamesNoOptionItsCommandDoesNotTake) {
  const std::vector<CommandHelp> commands = EveryCommand();
  // A word that starts with a dash and a letter, where a word starts.
  const std::regex option(R"((^|[\s(\["|,])(--?[a-z][a-z0-9-]*))");
  for (const CommandHelp& command : commands) {
    SCOPED_TRACE("'" + command.command + "'");
    for (const std::string& line : Lines(command.text)) {
      // A line that names another command speaks of that one's options.
      const CommandHelp* about = &command;
      for (const CommandHelp& other : commands) {
        if (!other.command.empty() && line.find("quorvane " + other.command) != std::string::npos) {
          about = &other;
        }
      }
      const std::set<std::string> names = NamesOf(about->syntax);
      const bool oneDash = about->syntax.dashes == OptionDashes::kOneOrTwo;
      for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) {
        std::string name = (*it)[2];
        // Two dashes only: "ffmpeg -i" in an example is not the command's.
        if (name.rfind("--", 0) != 0) {
          if (name == kShortHelpOption) continue;
          if (!oneDash) continue;
          name = "-" + name;
        }
        EXPECT_TRUE(names.count(name)) << name << " in: " << line;
      }
    }
  }
}

TEST(CommandHelp, FitsAnEightyColumnTerminal) {
  for (const CommandHelp& command : EveryCommand()) {
    for (const std::string& line : Lines(command.text)) {
      EXPECT_LE(line.size(), 80u) << "'" << command.command << "': " << line;
    }
  }
}

}  // namespace
}  // namespace quorvane
