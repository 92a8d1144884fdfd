/*
 * Entry point of zuridevizav-ctl. Commands register by name into a shared table through
 * CommandRegistration objects, and main looks up the first argument there and runs that command on
 * the remaining arguments. The usage text is built from the registered usage lines, and Fail and
 * ParseInt are the shared helpers commands use to report errors and read integer words.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "core/settings/FirstStartLanguage.h"
#include "ctl/Command.h"

namespace zv::ctl {

namespace {

// A function-local static, so the table exists before the first CommandRegistration in any file is
// constructed during static initialisation, whatever order the files are initialised in.
std::map<std::string, CommandInfo>& Registry() {
    static std::map<std::string, CommandInfo> commands;
    return commands;
}

// The manual page is generated from this text (help2man): "Commands:" and
// "Exit status:" become its sections, so keep those headings.
void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: zuridevizav-ctl COMMAND ...\n"
                 "Reads and changes the mouse settings of ZurideVizav without a window.\n"
                 "\n"
                 "Commands:\n");
    // The map is ordered by name, so commands print alphabetically; a command without a usage
    // line, such as --version, is left out.
    for (const auto& [name, info] : Registry()) {
        if (info.usage) {
            std::fprintf(out, "%s\n", info.usage);
        }
    }
    std::fprintf(out,
                 "\n"
                 "Exit status:\n"
                 "  0   done\n"
                 "  1   bad usage or value; nothing written\n"
                 "  2   a file that cannot be read or written\n"
                 "  3   refused by a rule\n");
}

}  // namespace

CommandRegistration::CommandRegistration(CommandInfo info) {
    // emplace keeps the first registration when two commands share a name.
    Registry().emplace(info.name, info);
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "zuridevizav-ctl: %s\n", message.c_str());
    return code;
}

bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) {
        return false;
    }
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    // The prefix counts only with at least one digit after it: "0x" alone stays decimal and fails
    // at the x.
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) {
        return false;
    }
    long long n = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return false;
        }
        n = n * base + d;
        if (n > 0xFFFFFFFFLL) {
            return false;
        }
    }
    if (negative) {
        n = -n;
    }
    // Hex words may name any 32-bit pattern (colours); decimal must fit int32.
    if (base == 16 && !negative && n > 0x7FFFFFFFLL) {
        // For example "0xFF000000" is 4278190080 and is stored as -16777216, and "-0x10" gives
        // -16; decimal "2147483648" is not wrapped and fails the range check below.
        n -= 0x100000000LL;
    }
    if (n < INT32_MIN || n > INT32_MAX) {
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

}  // namespace zv::ctl

int main(int argc, char** argv) {
    using namespace zv::ctl;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? kBadUsage : kDone;
    }
    const auto it = Registry().find(argv[1]);
    if (it == Registry().end()) {
        Fail(kBadUsage, std::string("unknown command '") + argv[1] + "'");
        PrintUsage(stderr);
        return kBadUsage;
    }
    // A settings file the command line writes first speaks the user's
    // language, as the window's first start would.
    zv::SetFirstStartLanguage(zv::LanguageFromEnvironment());
    return it->second.run(Args(argv + 2, argv + argc));
}
