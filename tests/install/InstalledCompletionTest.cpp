// The installed bash completion, sourced into a plain bash as the
// completion loader does, asked what it offers after each kind of word.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "InstalledPrefix.h"
#include "support/TempDir.h"

namespace zv::test {
namespace {

namespace fs = std::filesystem;

using Words = std::set<std::string>;

// Wraps the word in single quotes for bash; each quote inside becomes '\'' (close, escaped quote,
// reopen), so it's turns into 'it'\''s'.
std::string ShellQuote(const std::string& word) {
    std::string out = "'";
    for (const char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// What the completion offers for the command line `words`, the last word being
// the one under the cursor.
Words Complete(const std::vector<std::string>& words) {
    const fs::path script = Prefix() / "share" / "bash-completion" / "completions" / "zuridevizav-ctl";
    std::string array;
    for (const std::string& w : words) {
        array += ShellQuote(w) + " ";
    }
    // PREFIX/bin goes ahead of PATH, so any zuridevizav-ctl the script runs is the installed one.
    // COMP_CWORD is the index of the last word, and every call passes at least the program name.
    // The completion function is called directly, and printf writes one line per COMPREPLY entry.
    const std::string program = "PATH=" + ShellQuote((Prefix() / "bin").string()) + ":\"$PATH\"\n" +
                                "source " + ShellQuote(script.string()) + "\n" + "COMP_WORDS=(" + array +
                                ")\n" + "COMP_CWORD=" + std::to_string(words.size() - 1) + "\n" +
                                "_zuridevizav_ctl\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    // Without rc or profile files, only the sourced script defines completion in this shell.
    const RunResult r = test::Run("bash", {"--norc", "--noprofile", "-c", QString::fromStdString(program)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Words offered;
    std::istringstream lines(r.out);
    // An empty COMPREPLY still makes printf print one blank line, so blank lines are skipped and
    // nothing offered yields an empty set.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            offered.insert(line);
        }
    }
    return offered;
}

// Unlike Complete, this keeps a blank line as an empty word.
Words Lines(const std::string& text) {
    Words lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.insert(line);
    }
    return lines;
}

TEST(InstalledCompletion, CommandsAndSubCommandsAreThoseOfHelp) {
    Words commands{"--help", "--version"};
    Words macroSubs;
    // A form such as "macro show POS [--json]" reads as command "macro" and sub-command "show";
    // sub-commands are collected only for macro.
    for (const std::string& form : HelpForms()) {
        std::istringstream words(form);
        std::string command, sub;
        words >> command >> sub;
        commands.insert(command);
        if (command == "macro") {
            macroSubs.insert(sub);
        }
    }
    EXPECT_EQ(Complete({"zuridevizav-ctl", ""}), commands);
    EXPECT_EQ(Complete({"zuridevizav-ctl", "ma"}), Words{"macro"});
    EXPECT_EQ(Complete({"zuridevizav-ctl", "macro", ""}), macroSubs);
}

TEST(InstalledCompletion, ArgumentsByTheirPlaceInTheForm) {
    // The fields the installed program lists for the header are the words expected after "set -".
    const Words header = Lines(RunLinked("zuridevizav-ctl", {"--list-fields", "header"}).out);
    ASSERT_TRUE(header.count("Totle")) << "the header fields include Totle";
    const Words profileSlots{"0", "1", "2", "3", "4", "5"};
    Words setArguments = profileSlots;
    setArguments.insert("-");
    Words levels;
    // Seven levels: DPI_Value[0] through DPI_Value[6].
    for (int i = 0; i < 7; ++i) {
        levels.insert("DPI_Value[" + std::to_string(i) + "]");
    }
    // Each case is a command line whose last word is under the cursor, and the exact set the
    // completion must offer; an empty set means nothing may be offered.
    const struct {
        std::vector<std::string> words;
        Words offered;
    } cases[] = {
        {{"zuridevizav-ctl", "set", ""}, setArguments},
        {{"zuridevizav-ctl", "set", "-", ""}, header},
        {{"zuridevizav-ctl", "set", "2", "DPI_Va"}, levels},
        {{"zuridevizav-ctl", "set", "2", "Profil_Name", ""}, Words{}},
        {{"zuridevizav-ctl", "apply", ""}, profileSlots},
        {{"zuridevizav-ctl", "profile", "reset", ""}, profileSlots},
        {{"zuridevizav-ctl", "button", "0", ""}, {"1", "2", "3", "4", "5", "6", "7"}},
        {{"zuridevizav-ctl", "button", "0", "3", "208", "--"}, {"--sub", "--macro", "--recoil"}},
        {{"zuridevizav-ctl", "button", "0", "3", "208", "--macro", ""}, Words{}},
        {{"zuridevizav-ctl", "macro", "list", ""}, {"--json"}},
        {{"zuridevizav-ctl", "recoil", "show", "3", "--j"}, {"--json"}},
        {{"zuridevizav-ctl", "unknown", ""}, Words{}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& w : c.words) {
            line += w + " ";
        }
        EXPECT_EQ(Complete(c.words), c.offered) << line;
    }
}

TEST(InstalledCompletion, FileArgumentsCompleteNamesWithSpaces) {
    TempDir dir("zv_completion_");
    // The file only has to exist, and its name holds a space.
    std::ofstream(dir / "my profile.ini") << "x";
    const std::string typed = (dir / "my").string();
    // One whole path is expected, so the completion must not split the name at its space.
    EXPECT_EQ(Complete({"zuridevizav-ctl", "profile", "export", "0", typed}),
              Words{(dir / "my profile.ini").string()});
    EXPECT_EQ(Complete({"zuridevizav-ctl", "macro", "import", typed}),
              Words{(dir / "my profile.ini").string()});
}

}  // namespace
}  // namespace zv::test
