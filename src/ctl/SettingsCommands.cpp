// zuridevizav-ctl load | set: the settings record without a window.

#include <cstdio>
#include <string>

#include "core/common/Text.h"
#include "core/mainwindow/MainWindowRules.h"
#include "core/settings/DataPaths.h"
#include "core/settings/FieldChangeRules.h"
#include "core/settings/SettingsCheck.h"
#include "core/settings/SettingsFields.h"
#include "ctl/Command.h"
#include "ctl/CoreCommandSupport.h"
#include "ctl/Json.h"
#include "ctl/SettingsSession.h"

namespace zv::ctl {

// Runs the full load and reports every problem on stderr without stopping; readable and wrote tell
// callers whether the settings could be read and whether the load's own writes succeeded.
LoadedSettings LoadSettingsForCommand() {
    LoadedSettings loaded;
    // When preparation fails, the settings are marked unreadable and nothing is loaded.
    if (!PrepareCoreCommand()) {
        loaded.readable = false;
        return loaded;
    }
    // The command's paths must be set before GetAllSetting reads them.
    loaded.state->paths = CommandPaths();
    loaded.report = GetAllSetting(*loaded.state);
    const FullLoadReport& settings = loaded.report.settings;
    const std::string path = MouseSettingsPath().string();
    // An unreadable settings file leaves readable false while the state keeps defaults.
    if (settings.status == IniReadStatus::Unreadable) {
        loaded.readable = false;
        Fail(kFileError, "cannot read " + settings.readError + "; using defaults");
    } else if (settings.status == IniReadStatus::Ok && settings.document) {
        for (const std::string& problem :
             CheckSettingsDocument(*settings.document, loaded.state->Working())) {
            // Failing with kDone prints each problem but does not count as an error.
            Fail(kDone, path + ": " + problem);
        }
    }
    ReportStoreDamage(loaded.report);
    // An unreadable macro or recoil store is reported but leaves readable and wrote as they are.
    if (loaded.report.macroStatus == IniReadStatus::Unreadable) {
        Fail(kFileError, "cannot read the macro store " + loaded.report.macroError);
    }
    if (loaded.report.recoilStatus == IniReadStatus::Unreadable) {
        Fail(kFileError, "cannot read the recoil store " + loaded.report.recoilError);
    }
    // A failed write during the load, of the settings or of the seeded recoil store, clears wrote.
    if (settings.writeFailed) {
        loaded.wrote = false;
        Fail(kFileError, "cannot write " + settings.writeError);
    }
    if (loaded.report.seedFailed) {
        loaded.wrote = false;
        Fail(kFileError, "cannot write the recoil store: " + loaded.report.seedError);
    }
    return loaded;
}

namespace {

// Two upper-case hex digits per byte, high nibble first; e.g. byte 0x3A becomes "3A", so size
// bytes give size * 2 characters.
std::string HexBytes(const uint8_t* bytes, size_t size) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    return out;
}

// Walks a field table and writes each field of record under its name: scalars as values, array
// fields as JSON arrays, and button entries as objects with their steps in hex.
void WriteFields(JsonWriter& json, std::span<const FieldInfo> table, const void* record) {
    for (const FieldInfo& f : table) {
        switch (f.kind) {
            case FieldKind::Int:
                if (!f.isArray()) {
                    json.Int(f.name, *IntAt(record, f, 0));
                    break;
                }
                json.BeginArray(f.name);
                for (int i = 0; i < f.count; ++i) {
                    json.Int(*IntAt(record, f, i));
                }
                json.EndArray();
                break;
            case FieldKind::Text:
                if (!f.isArray()) {
                    json.String(f.name, TextOf(record, f, 0));
                    break;
                }
                json.BeginArray(f.name);
                for (int i = 0; i < f.count; ++i) {
                    json.String(TextOf(record, f, i));
                }
                json.EndArray();
                break;
            case FieldKind::Buttons: {
                json.BeginArray(f.name);
                for (int i = 0; i < f.count; ++i) {
                    const ButtonAssignment& b = *ButtonAt(record, f, i);
                    json.BeginObject();
                    json.Int("buttonNumber", b.buttonNumber);
                    json.Int("functionType", b.functionType);
                    json.Int("stepCount", b.stepCount);
                    json.String("steps", HexBytes(b.steps, sizeof b.steps));
                    json.Int("repeatType", b.repeatType);
                    json.Int("repeatTimes", b.repeatTimes);
                    json.Int("sourceIndex", b.sourceIndex);
                    json.EndObject();
                }
                json.EndArray();
                break;
            }
        }
    }
}

int RunLoad(const Args& args) {
    if (!args.empty()) {
        return Fail(kBadUsage, "load takes no arguments");
    }
    LoadedSettings loaded = LoadSettingsForCommand();
    // Even with the settings unreadable, defaults are printed, unless there is no settings path at
    // all.
    if (MouseSettingsPath().empty()) {
        return kFileError;  // no settings folder: there is nothing to show, not even defaults
    }
    loaded.report.settings.document.reset();  // checked; its memory serves the text below
    JsonWriter json;
    json.BeginObject();
    // The header fields first, then one object per profile in "Profiles", each in record order.
    WriteFields(json, HeaderFields(FieldOrder::InRecord), &loaded.state->Working());
    json.BeginArray("Profiles");
    for (const ProfileSettings& p : loaded.state->Working().Profiles) {
        json.BeginObject();
        WriteFields(json, ProfileFields(FieldOrder::InRecord), &p);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    std::fputs(json.Text().c_str(), stdout);
    // The JSON is printed either way; the exit code still shows whether reading and the load's
    // writes succeeded.
    return loaded.readable && loaded.wrote ? kDone : kFileError;
}

// "name" or "name[i]".
bool SplitField(const std::string& text, std::string& name, int& index) {
    // Without a bracket the whole text is the name and index -1 marks a scalar.
    const size_t open = text.find('[');
    if (open == std::string::npos) {
        name = text;
        index = -1;
        return true;
    }
    // The text must end in ']' with at least one character between the brackets: "a[]" fails while
    // "a[5]" passes.
    if (text.back() != ']' || open + 2 > text.size() - 1) {
        return false;
    }
    name = text.substr(0, open);
    // The index must parse and be non-negative; an empty name such as "[3]" gets through here and
    // fails later in FindField.
    return ParseInt(text.substr(open + 1, text.size() - open - 2), index) && index >= 0;
}

bool ParseHexBytes(const std::string& text, uint8_t* out, size_t size) {
    // Exactly two hex digits per byte are required; any other length is refused.
    if (text.size() != size * 2) {
        return false;
    }
    for (size_t i = 0; i < size; ++i) {
        int v = 0;
        // Each pair is given to ParseInt with a "0x" prefix.
        if (!ParseInt("0x" + text.substr(2 * i, 2), v)) {
            return false;
        }
        out[i] = static_cast<uint8_t>(v);
    }
    return true;
}

int RunSet(const Args& args) {
    if (args.size() != 3) {
        return Fail(kBadUsage, "usage: set SLOT FIELD VALUE");
    }
    // "-" selects the header fields instead of a profile's.
    const bool header = args[0] == "-";
    int slot = -1;
    if (!header && (!ParseInt(args[0], slot) || slot < 0 || slot >= kProfileCount)) {
        return Fail(kBadUsage, "slot '" + args[0] + "' must be 0.." + std::to_string(kProfileCount - 1) +
                                   ", or - for the header");
    }
    std::string name;
    int index = -1;
    if (!SplitField(args[1], name, index)) {
        return Fail(kBadUsage, "field '" + args[1] + "' is not NAME or NAME[i]");
    }
    const FieldInfo* field =
        FindField(header ? HeaderFields(FieldOrder::InRecord) : ProfileFields(FieldOrder::InRecord), name);
    if (!field) {
        return Fail(kBadUsage,
                    std::string("no field '") + name + "' in the " + (header ? "header" : "profile"));
    }
    // Array fields need an index and scalar fields take none; the index must be below the field's
    // count, so with count 4, "X[4]" is refused.
    if (field->isArray() != (index >= 0) || index >= field->count) {
        return Fail(kBadUsage, field->isArray()
                                   ? name + " needs an index 0.." + std::to_string(field->count - 1)
                                   : name + " takes no index");
    }
    // Scalars always use entry 0.
    const int entry = index < 0 ? 0 : index;
    const std::string& text = args[2];

    // Parse and check before loading, so a bad value never touches the file.
    FieldValue value;
    switch (field->kind) {
        case FieldKind::Int:
            if (!ParseInt(text, value.number)) {
                return Fail(kBadUsage, args[1] + ": '" + text + "' is not an integer");
            }
            break;
        case FieldKind::Text:
            if (!IsValidUtf8(text)) {
                return Fail(kBadUsage, args[1] + ": the value is not valid UTF-8");
            }
            value.text = Utf8ToUtf16(text);
            break;
        case FieldKind::Buttons:
            // The hex digits fill value.button byte for byte; the message's 380 bytes is sizeof
            // value.button.
            if (!ParseHexBytes(text, reinterpret_cast<uint8_t*>(&value.button), sizeof value.button)) {
                return Fail(kBadUsage, args[1] + ": expects the entry's 380 bytes as 760 hex digits");
            }
            break;
    }
    // CheckFieldValue judges the parsed value against the field before any load.
    if (const FieldChangeVerdict valid = CheckFieldValue(*field, entry, value, text); !valid.Allowed()) {
        return Fail(kBadUsage, args[1] + ": " + valid.reason);
    }

    // A profile's name follows the rules of the main window's name field: it
    // takes at most 49 characters, and a name another profile has is refused
    // with the window's warning.
    const bool profileName = !header && std::string_view(field->name) == "Profil_Name";
    // The length counted is value.text.size() in UTF-16 units, and at most kNameChars - 1 are
    // allowed.
    if (profileName && value.text.size() > size_t(kNameChars - 1)) {
        return Fail(kRefused, "A profile name holds at most " + std::to_string(kNameChars - 1) +
                                  " characters; this one has " + std::to_string(value.text.size()) +
                                  ". Choose a shorter one.");
    }

    // The settings are loaded only after every argument check has passed.
    LoadedSettings loaded = LoadSettingsForCommand();
    // Only readability is checked here; a failed write during the load does not stop the set.
    if (!loaded.readable) {
        return Fail(kFileError, "nothing written");
    }
    MouseSettings& s = loaded.state->Working();
    // A profile name goes through CommitProfileRename first, and a name another profile already
    // has is refused with the window's warning.
    if (profileName && CommitProfileRename(s, slot, value.text) == RenameResult::Duplicate) {
        return RefuseWithWarning(s, Warning::NameTaken);
    }
    // The header is addressed as slot -1.
    const FieldChangeVerdict verdict = ApplyFieldChange(s, header ? -1 : slot, *field, entry, value);
    if (!verdict.Allowed()) {
        // Out-of-range values count as usage errors; every other refusal ends with kRefused.
        return Fail(verdict.kind == FieldChangeVerdict::Kind::OutOfRange ? kBadUsage : kRefused,
                    verdict.reason);
    }
    // The command has held the write lock since it read the file, so the file
    // is as read: the save goes into that document instead of a second read.
    const std::shared_ptr<IniDocument>& read = loaded.report.settings.document;
    // Without a kept document the settings are saved straight to the path; with one, they are
    // written into it and the document is saved.
    const WriteResult written = [&] {
        if (!read) {
            return SaveSettings(s, MouseSettingsPath());
        }
        SaveSettings(s, *read);
        return SaveIniDocument(MouseSettingsPath(), *read);
    }();
    if (!written) {
        return Fail(kFileError, "cannot write " + written.Reason());
    }
    return kDone;
}

// The load and set commands registered with their help lines.
const CommandRegistration kLoad{{"load", "  load   (the full load; prints the settings as JSON)", &RunLoad}};
// The set help line describes the same slot range and field forms that RunSet checks.
const CommandRegistration kSet{
    {"set", "  set SLOT FIELD VALUE   (SLOT 0..5 or - for the header; FIELD or FIELD[i])", &RunSet}};

}  // namespace

}  // namespace zv::ctl
