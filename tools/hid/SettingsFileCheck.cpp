#include "SettingsFileCheck.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/common/Text.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv::hid {

namespace {

void Add(std::string& problems, const std::string& what) {
    if (!problems.empty()) {
        problems += "; ";
    }
    problems += what;
}

}  // namespace

SettingsFileCheck CheckSettingsFile(const std::filesystem::path& path) {
    SettingsFileCheck check;
    const IniLoadResult loaded = LoadIniDocument(path);
    if (loaded.status != IniReadStatus::Ok) {
        check.problems =
            loaded.status == IniReadStatus::Missing ? "file missing" : "unreadable: " + loaded.error;
        return check;
    }
    const IniDocument& doc = loaded.document;
    if (!doc.HasSection(u"Setting")) {
        Add(check.problems, "section Setting missing");
    }
    // The record is large; keep it off the stack.
    auto settings = std::make_unique<MouseSettings>();
    ResetSettings(*settings);
    LoadSettings(*settings, doc);
    const int profiles = settings->Totle < 0 ? 0 : std::min(settings->Totle, kProfileCount);
    for (int i = 0; i < profiles; ++i) {
        const std::u16string section = ProfileSectionName(settings->ProfileSection[i], false);
        if (!doc.HasSection(section)) {
            Add(check.problems, "section " + Utf16ToUtf8(section) + " missing");
            continue;
        }
        for (int j = 0; j < kButtonCount; ++j) {
            ButtonAssignment entry{};
            const std::string key = "ButtonAssigned" + std::to_string(j);
            if (!doc.GetStruct(section, AsciiToUtf16(key), &entry, sizeof entry)) {
                Add(check.problems, Utf16ToUtf8(section) + "/" + key + " bad structure");
            }
        }
    }
    // Validation reports some routine refills as changes, so compare instead:
    // a file the app wrote whole reads back unchanged by validation.
    auto validated = std::make_unique<MouseSettings>(*settings);
    ValidateSettings(*validated);
    if (std::memcmp(validated.get(), settings.get(), sizeof(MouseSettings)) != 0) {
        Add(check.problems, "values out of range");
    }
    check.valid = check.problems.empty();
    return check;
}

}  // namespace zv::hid
