// zuridevizav-ctl macro: the macro store as the main window's macro list and
// the macro editor change it.

#include <cstdio>
#include <string>

#include "core/buttons/DeviceKeyTable.h"
#include "core/buttons/FuncStrings.h"
#include "core/common/Text.h"
#include "ctl/CoreCommandSupport.h"
#include "ctl/EventCodes.h"
#include "ctl/StoreFileCommands.h"

namespace zv::ctl {

namespace {

const char* EventKind(const MacroEvent& e) {
    if (e.code == kDelayCode) {
        return "d";
    }
    return (e.value & 1) ? "p" : "r";
}

// "p:KEY", "r:KEY" or "d:MS". KEY is a mouse button or a named device key, by
// code or by name (zuridevizav-ctl codes keys lists both); a delay is
// 1..12750 ms.
bool ParseEvent(const std::string& word, MacroEvent& event) {
    const auto fail = [&](const std::string& why) {
        Fail(kBadUsage, "bad event '" + word + "': " + why);
        return false;
    };
    // Rejects anything shorter than three characters, so "p:" alone fails and there is always at
    // least one character after the colon; the second character must be the colon.
    if (word.size() < 3 || word[1] != ':' || (word[0] != 'p' && word[0] != 'r' && word[0] != 'd')) {
        return fail("expected p:KEY, r:KEY or d:MS");
    }
    // The text after the "p:", "r:" or "d:" prefix: a millisecond count for a delay, otherwise a
    // key or button code or name.
    const std::string value = word.substr(2);
    if (word[0] == 'd') {
        int n = 0;
        // A delay value must be a whole number; anything ParseInt refuses ends here before the
        // range check.
        if (!ParseInt(value, n)) {
            return fail("a delay is a number of milliseconds");
        }
        // The range test uses kMaxDelayMs while the message spells the range out, so both must
        // change together.
        if (n < 1 || n > kMaxDelayMs) {
            return fail("a delay is 1..12750 ms");
        }
        // A delay keeps kDelayCode as its code and the milliseconds in value, e.g. "d:30" becomes
        // {kDelayCode, 0, 30}.
        event = {kDelayCode, 0, static_cast<uint16_t>(n)};
        return true;
    }
    // ParseEventCode takes the word either as a number or as a name, so "p:A" and the same key
    // given by its code both land here.
    const std::optional<int> code = ParseEventCode(value);
    if (!code) {
        return fail("no mouse button or key has that code or name; zuridevizav-ctl codes keys lists them");
    }
    // Press and release share the code and differ only in value, 1 for "p" and 0 for "r"; e.g.
    // "r:A" stores A's code with value 0, which EventKind later reads back through the low bit.
    event = {static_cast<uint8_t>(*code), 0, static_cast<uint16_t>(word[0] == 'p' ? 1 : 0)};
    return true;
}

// Writes one JSON object per store position, with a comma before every object but the first; names
// go through JsonString, and "events" is the count CountEvents finds in that entry's block, not
// the events themselves.
void PrintMacroListJson(const MacroStore& store) {
    std::printf("[");
    // The parallel arrays names, sectionNumbers, events and repeats are all read at the same index
    // i, so they must hold the same number of entries as Count().
    for (int i = 0; i < store.Count(); ++i) {
        std::printf(
            "%s{\"position\":%d,\"name\":%s,\"sectionNumber\":%d,\"events\":%d,\"repeatType\":%d,"
            "\"repeatTimes\":%d}",
            i ? "," : "", i, JsonString(store.names[i]).c_str(), store.sectionNumbers[i],
            CountEvents(store.events[i]), store.repeats[i].type, store.repeats[i].times);
    }
    std::printf("]\n");
}

int List(const AppState& state, bool json) {
    const MacroStore& store = state.macros;
    if (json) {
        PrintMacroListJson(store);
        return kDone;
    }
    // The text form prints the same fields as the JSON form, tab separated, with the position
    // first and repeat as type/times.
    for (int i = 0; i < store.Count(); ++i) {
        std::printf("%d\t%s\tsection %d\t%d events\trepeat %d/%d\n", i, ToUtf8(store.names[i]).c_str(),
                    store.sectionNumbers[i], CountEvents(store.events[i]), store.repeats[i].type,
                    store.repeats[i].times);
    }
    return kDone;
}

int Show(const AppState& state, const Args& args, bool json) {
    int pos = 0;
    if (args.size() != 1) {
        return Fail(kBadUsage, "usage: macro show POS [--json]");
    }
    // On a bad or out-of-range position this returns kBadUsage without printing anything more
    // here.
    if (!ParsePosition(args[0], state.macros.Count(), "macro", pos)) {
        return kBadUsage;
    }
    const MacroStore& store = state.macros;
    const EventBlock& block = store.events[pos];
    // Only the first count events of the block are printed; the rest of the fixed-size block is
    // not shown.
    const int count = CountEvents(block);
    if (json) {
        std::printf("{\"name\":%s,\"sectionNumber\":%d,\"repeatType\":%d,\"repeatTimes\":%d,\"events\":[",
                    JsonString(store.names[pos]).c_str(), store.sectionNumbers[pos], store.repeats[pos].type,
                    store.repeats[pos].times);
        // In JSON each event is a raw [code,value] pair, so a delay shows as [kDelayCode,
        // milliseconds] and a key press as [code, 1].
        for (int i = 0; i < count; ++i) {
            std::printf("%s[%d,%d]", i ? "," : "", block.events[i].code, block.events[i].value);
        }
        std::printf("]}\n");
        return kDone;
    }
    std::printf("name: %s\nsection: %d\nrepeat: %d/%d\n", ToUtf8(store.names[pos]).c_str(),
                store.sectionNumbers[pos], store.repeats[pos].type, store.repeats[pos].times);
    for (int i = 0; i < count; ++i) {
        const MacroEvent& e = block.events[i];
        // Delays print as d:MS, the same form ParseEvent reads; keys print as kind:code followed
        // by the code's name, so a line can be pasted back without the tab and name.
        if (e.code == kDelayCode) {
            std::printf("d:%d\n", e.value);
        } else {
            std::printf("%s:%d\t%s\n", EventKind(e), e.code, std::string(EventCodeName(e.code)).c_str());
        }
    }
    return kDone;
}

// The EVENT words from args[first] on into block; prints the error itself
// and answers the exit code (kDone when all were taken). Everything is parsed
// before the limits apply, so a typo is reported as such.
int ParseEvents(const AppState& state, const Args& args, size_t first, EventBlock& block) {
    // Collects every word first, so the count limits below are judged only after every word has
    // parsed.
    std::vector<MacroEvent> events;
    for (size_t i = first; i < args.size(); ++i) {
        MacroEvent e{};
        if (!ParseEvent(args[i], e)) {
            return kBadUsage;
        }
        events.push_back(e);
    }
    // A single event such as "p:A" is refused, and so is an empty list when first is at or past
    // the end.
    if (events.size() < 2) {
        return Fail(kBadUsage, "a macro needs at least two events");
    }
    // Too many events is refused through the working settings' warning rather than a usage
    // message, and block is left untouched.
    if (events.size() > size_t(kMaxSteps)) {
        return RefuseWithWarning(state.copies.working, Warning::EventLimit);
    }
    // The block is cleared before filling, so slots past the new events never keep old ones; block
    // is only written once every check has passed.
    block = EventBlock{};
    for (size_t i = 0; i < events.size(); ++i) {
        block.events[i] = events[i];
    }
    return kDone;
}

int New(AppState& state, const Args& args) {
    // At least a name and one event word are required here; ParseEvents then asks for a second
    // event.
    if (args.size() < 2) {
        return Fail(kBadUsage, "usage: macro new NAME EVENT...");
    }
    MacroRecord macro;
    // ArgToText turns the argument into the stored text form and returns false on failure, which
    // ends the command as a usage error.
    if (!ArgToText(args[0], macro.name)) {
        return kBadUsage;
    }
    if (macro.name.empty()) {
        return Fail(kBadUsage, "a macro needs a name");
    }
    // The events are parsed before the list-full check, so a typo is reported even when the store
    // has no room.
    if (const int parsed = ParseEvents(state, args, 1, macro.events); parsed != kDone) {
        return parsed;
    }
    if (state.macros.Count() >= kMaxMacros) {
        return RefuseWithWarning(state.copies.working, Warning::ListFull);
    }
    // AddEntry both adds the record to the in-memory store and writes the store file named by the
    // macro path; a failed write is a file error.
    if (const WriteResult written = AddEntry(state.macros, std::move(macro), state.paths.macro); !written) {
        return Fail(kFileError, "cannot write the macro store: " + written.Reason());
    }
    // Prints Count() - 1, the last position, once the add has grown the store.
    std::printf("%d\n", state.macros.Count() - 1);
    return kDone;
}

// macro edit POS EVENT...: the macro keeps its name and repeat values and
// takes the events, as the editor saves it.
int Edit(AppState& state, const Args& args) {
    int pos = 0;
    if (args.size() < 2) {
        return Fail(kBadUsage, "usage: macro edit POS EVENT...");
    }
    if (!ParsePosition(args[0], state.macros.Count(), "macro", pos)) {
        return kBadUsage;
    }
    MacroRecord macro;
    // The events go into a fresh record first; a parse failure leaves the stored macro and the
    // file alone.
    if (const int parsed = ParseEvents(state, args, 1, macro.events); parsed != kDone) {
        return parsed;
    }
    // Name, section number and repeat come from the stored entry at pos, so only the events
    // change.
    macro.name = state.macros.names[size_t(pos)];
    // The section number is taken through EntryNumber(pos) rather than read from sectionNumbers.
    macro.sectionNumber = state.macros.EntryNumber(pos);
    macro.repeat = state.macros.repeats[size_t(pos)];
    bool addToIndex = false;
    // SaveEntry writes the record back to the macro store file, with addToIndex passed as false.
    if (const EntrySave written = SaveEntry(macro, state.paths.macro, addToIndex); !written) {
        return Fail(kFileError, "cannot write the macro store: " + written.Reason());
    }
    return kDone;
}

// Describes the macro store to the shared export, import and delete runners.
const StoreFileCommands kMacroFiles{"macro", "macro", StoreName::Macros};

int RunMacro(const Args& input) {
    Args args = input;
    // --json is taken out wherever it stands, so the subcommand is whatever word is first after
    // that.
    const bool json = TakeFlag(args, "--json");
    if (args.empty()) {
        return Fail(kBadUsage, "usage: macro list|show|new|edit|export|import|delete ...");
    }
    const std::string sub = args.front();
    args.erase(args.begin());
    // Unknown subcommands are refused before any file is prepared or read.
    if (sub != "list" && sub != "show" && sub != "new" && sub != "edit" && sub != "export" &&
        sub != "import" && sub != "delete") {
        return Fail(kBadUsage, "unknown macro command '" + sub + "'");
    }
    // Only list and show print JSON, so the flag is refused for every other subcommand.
    if (json && sub != "list" && sub != "show") {
        return Fail(kBadUsage, "--json applies to list and show only");
    }
    // PrepareCoreCommand must succeed before LoadAppState fills the shared state.
    if (!PrepareCoreCommand()) {
        return kFileError;
    }
    static AppState state;  // large: kept off the stack
    if (!LoadAppState(state)) {
        return kFileError;
    }
    if (sub == "list") {
        // list accepts no words beyond the flag.
        return args.empty() ? List(state, json) : Fail(kBadUsage, "usage: macro list [--json]");
    }
    if (sub == "show") {
        return Show(state, args, json);
    }
    if (sub == "new") {
        return New(state, args);
    }
    if (sub == "edit") {
        return Edit(state, args);
    }
    if (sub == "export") {
        return RunStoreExport(state, args, kMacroFiles);
    }
    if (sub == "import") {
        return RunStoreImport(state, args, kMacroFiles);
    }
    // By now sub passed the check above and matched none of the six before it, so it can only be
    // "delete".
    return RunStoreDelete(state, args, kMacroFiles);
}

// The help text registered for "macro"; its wording should track the usage strings and limits in
// the functions above.
const CommandRegistration kMacroCommands{
    {"macro",
     "  macro list [--json]   (position, name, section, events and repeat of each macro)\n"
     "  macro show POS [--json]   (one macro with its events)\n"
     "  macro new NAME EVENT...   (EVENT: p:KEY press, r:KEY release, d:MS delay; KEY a code or name\n"
     "      from 'codes keys', e.g. p:A d:30 r:A; prints the new position)\n"
     "  macro edit POS EVENT...   (the macro at POS takes these events; name and repeat stay)\n"
     "  macro export POS FILE   (writes a .mac file)\n"
     "  macro import FILE   (adds the macro of a .mac file; prints its position)\n"
     "  macro delete POS   (refused while a button of any profile uses it)",
     &RunMacro}};

}  // namespace

}  // namespace zv::ctl
