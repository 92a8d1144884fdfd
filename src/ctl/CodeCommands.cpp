// zuridevizav-ctl codes: what `button` and `macro new` accept, with the texts
// the app shows for them - the button function codes in both languages of
// the skin, and the mouse buttons and device keys a macro event names.

#include <cstdio>
#include <string>

#include "core/buttons/ButtonAssignment.h"
#include "core/buttons/FuncStrings.h"
#include "core/settings/DataPaths.h"
#include "core/settings/IniFile.h"
#include "core/skin/SkinFile.h"
#include "ctl/CoreCommandSupport.h"
#include "ctl/EventCodes.h"
#include "ctl/Json.h"

namespace zv::ctl {

namespace {

// Passed to SkinFileForLanguage to choose the language file whose function names fill each column.
constexpr int kCzech = 0;  // the settings' language numbers
constexpr int kEnglish = 1;

// The function codes in menu order: the plain functions, then each category
// with its sub-items (given to `button` with --sub).
struct FunctionCode {
    int code;
    // Sub items carry their category so that the text listing indents them and the JSON gets a
    // "subOf" member.
    int category;  // 0, or the category code whose --sub it is
};

// Walks every code from kFuncPrimary to kFuncGameKeyLast. After each category code it adds that
// category's sub items. A code whose first sub item is 0 has none, and the sub != 0 test ends the
// inner loop at once.
std::vector<FunctionCode> FunctionCodes() {
    std::vector<FunctionCode> codes;
    for (int code = kFuncPrimary; code <= kFuncGameKeyLast; ++code) {
        codes.push_back({code, 0});
        for (int sub = CategorySubItems(code).first; sub != 0 && sub <= CategorySubItems(code).last; ++sub) {
            codes.push_back({sub, code});
        }
    }
    return codes;
}

std::string Note(const FunctionCode& f) {
    // A sub item is checked first, so it gets the "with code" note even if its number is in
    // another rule's range.
    if (f.category != 0) {
        return "with code " + std::to_string(f.category) + " as --sub";
    }
    if (CategorySubItems(f.code).first != 0) {
        return "needs --sub " + std::to_string(CategorySubItems(f.code).first) + ".." +
               std::to_string(CategorySubItems(f.code).last);
    }
    if (f.code == kFuncMacro) {
        return "needs --macro POS";
    }
    if (f.code == kFuncRecoil) {
        return "needs --recoil POS";
    }
    // The loop never goes past kFuncGameKeyLast for a top-level code, so the lower bound alone
    // picks out the game keys here.
    if (f.code >= kFuncGameKeyFirst) {
        return "only while the profile's gaming mode is on";
    }
    return {};
}

// Text padded with spaces to `width` characters (not bytes: the Czech texts
// hold two-byte letters).
std::string Pad(const std::string& utf8, size_t width) {
    size_t characters = 0;
    for (const unsigned char c : utf8) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), that is, one per
        // character: "Levé" has 5 bytes but 4 characters.
        characters += (c & 0xC0) != 0x80;
    }
    // At least one space is always added, so text as wide as the column or wider still has a gap
    // before the next one. Pad("CODE", 7) adds 3 spaces.
    return utf8 + std::string(characters < width ? width - characters : 1, ' ');
}

int PrintFunctions(const IniDocument& english, const IniDocument& czech, bool json, Json& out) {
    if (!json) {
        std::printf("Button functions (button SLOT BUTTON CODE):\n");
        std::printf("  %s%s%s\n", Pad("CODE", 7).c_str(), Pad("English", 23).c_str(), "Czech");
    }
    Json list = Json::array();
    for (const FunctionCode& f : FunctionCodes()) {
        const std::string en = ToUtf8(GetFuncString(english, f.code));
        const std::string cs = ToUtf8(GetFuncString(czech, f.code));
        if (json) {
            Json item = {{"code", f.code}, {"en", en}, {"cs", cs}};
            if (f.category != 0) {
                item["subOf"] = f.category;
            }
            list.push_back(std::move(item));
            continue;
        }
        // Sub items are indented by two spaces under their category code.
        const std::string code = (f.category ? "  " : "") + std::to_string(f.code);
        const std::string note = Note(f).empty() ? std::string() : "(" + Note(f) + ")";
        std::printf("  %s%s%s%s\n", Pad(code, 7).c_str(), Pad(en, 23).c_str(),
                    note.empty() ? cs.c_str() : Pad(cs, 25).c_str(), note.c_str());
    }
    // The list is stored even in text mode, where it is empty and out is never printed.
    out["functions"] = std::move(list);
    return kDone;
}

int PrintKeys(bool json, Json& out) {
    if (!json) {
        std::printf(
            "Macro event keys (macro new: p:KEY, r:KEY - KEY the code or the name, in any case;\n"
            "a number is always read as a code, so the key \"1\" is p:17 or r:17):\n");
    }
    Json list = Json::array();
    for (const NamedEventCode& key : EventCodes()) {
        if (json) {
            list.push_back({{"code", key.code}, {"name", std::string(key.name)}});
        } else {
            std::printf("  %-5d %s\n", key.code, std::string(key.name).c_str());
        }
    }
    out["keys"] = std::move(list);
    return kDone;
}

int RunCodes(const Args& input) {
    Args args = input;
    // "--json" is taken out first, so it may come before or after the topic word.
    const bool json = TakeFlag(args, "--json");
    const std::string which = args.empty() ? "" : args[0];
    // At most one word is allowed, and it must be "functions" or "keys"; with no word both
    // sections are printed.
    if (args.size() > 1 || (!which.empty() && which != "functions" && which != "keys")) {
        return Fail(kBadUsage, "usage: codes [functions|keys] [--json]");
    }
    Json out = Json::object();
    if (which != "keys") {
        SetProgramFolder(ExecutableFolder());
        const IniLoadResult english = LoadIniDocument(SkinFileForLanguage(kEnglish));
        const IniLoadResult czech = LoadIniDocument(SkinFileForLanguage(kCzech));
        // A language file that cannot be read only produces a note. The table is still printed
        // from whatever document the load returned, and the command still ends with kDone.
        if (english.status != IniReadStatus::Ok || czech.status != IniReadStatus::Ok) {
            std::fprintf(stderr,
                         "zuridevizav-ctl: note: the language files beside the program could not be read; "
                         "the function names are missing\n");
        }
        PrintFunctions(english.document, czech.document, json, out);
    }
    // The blank line separates the two sections only when both are printed as text.
    if (which.empty() && !json) {
        std::printf("\n");
    }
    if (which != "functions") {
        PrintKeys(json, out);
    }
    if (json) {
        // In JSON mode one object holding both sections is printed at the end, in place of the
        // text tables.
        std::fputs(JsonText(out).c_str(), stdout);
    }
    return kDone;
}

const CommandRegistration kCodeCommands{
    {"codes",
     "  codes [functions|keys] [--json]   (the function codes of 'button' and the keys of 'macro new',\n"
     "      with their names in English and Czech)",
     &RunCodes}};

}  // namespace

}  // namespace zv::ctl
