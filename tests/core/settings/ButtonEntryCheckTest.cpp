// Button entries that a device helper would misread: what validation repairs
// and what the settings check reports.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "core/settings/ProfileConfigFile.h"
#include "core/settings/SettingsCheck.h"
#include "support/TempDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

struct EntryCase {
    const char* label;
    std::function<void(ButtonAssignment&)> damage;  // applied to entry 2 of profile 0
    uint8_t loadedFunction;                         // functionType after the validated load
    uint8_t loadedSteps;                            // stepCount after the validated load
    const char* problem;                            // part of the one reported problem; nullptr: none
};

TEST(ButtonEntryCheck, OverlongStepsAreRepairedOtherOddBytesOnlyReported) {
    test::TempDir tmp("zv_bec_");
    const fs::path path = tmp / "ZurideVizav";
    SettingsCopies defaults;
    GetAllSetting(defaults, path);
    const IniDocument pristine = LoadIniDocument(path).document;

    // Stores holding macro section 4 and recoil id 2 only.
    IniDocument macros;
    macros.WriteString(u"MacroProfile4", u"Name", u"m");
    IniDocument recoil;
    recoil.WriteString(u"BulletProfile2", u"Name", u"r");

    const auto macro = [](int source, int steps) {
        return [=](ButtonAssignment& e) {
            e.functionType = 166;
            e.sourceIndex = source;
            e.stepCount = uint8_t(steps);
        };
    };
    const EntryCase cases[] = {
        {"default entry", [](ButtonAssignment&) {}, 162, 0, nullptr},
        {"92 steps is the limit", macro(4, 92), 166, 92, nullptr},
        {"93 steps", macro(4, 93), 162, 0, "holds 93 steps (at most 92); button 3 takes its default"},
        {"255 steps on a plain function", [](ButtonAssignment& e) { e.stepCount = 255; }, 162, 0,
         "holds 255 steps"},
        {"reserved byte 3", [](ButtonAssignment& e) { e.reserved3 = 1; }, 162, 0,
         "has reserved bytes that are not zero"},
        {"reserved byte 375", [](ButtonAssignment& e) { e.reserved374[1] = 9; }, 162, 0,
         "has reserved bytes that are not zero"},
        {"macro -1 names none", macro(-1, 0), 166, 0, nullptr},
        {"macro not in the store", macro(7, 3), 166, 3, "names macro 7, which the macro store does not hold"},
        {"negative macro", macro(-5, 0), 166, 0, "names macro -5, which no store can hold"},
        {"recoil in the store",
         [](ButtonAssignment& e) {
             e.functionType = 167;
             e.sourceIndex = 2;
         },
         167, 0, nullptr},
        {"recoil not in the store",
         [](ButtonAssignment& e) {
             e.functionType = 167;
             e.sourceIndex = 4;
         },
         167, 0, "names recoil sequence 4, which the recoil store does not hold"},
        // Plain functions carry 0 or -1; the index means nothing there.
        {"plain function with an index", [](ButtonAssignment& e) { e.sourceIndex = 55; }, 162, 0, nullptr},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.label);
        IniDocument doc = pristine;
        ButtonAssignment entry{};
        ASSERT_TRUE(doc.GetStruct(u"Profile0Setting", u"ButtonAssigned2", &entry, sizeof entry));
        c.damage(entry);
        doc.WriteStruct(u"Profile0Setting", u"ButtonAssigned2", &entry, sizeof entry);
        ASSERT_TRUE(SaveIniDocument(path, doc));

        auto copies = std::make_unique<SettingsCopies>();
        GetAllSetting(*copies, path);
        const ButtonAssignment& loaded = copies->working.Profiles[0].ButtonAssigned[2];
        EXPECT_EQ(loaded.functionType, c.loadedFunction);
        EXPECT_EQ(loaded.stepCount, c.loadedSteps);
        EXPECT_LE(loaded.stepCount, kMaxSteps);

        // Given the settings the full load validated, the check without the
        // stores finds what it finds reading them itself.
        EXPECT_EQ(CheckSettingsDocument(doc, copies->working), CheckSettingsDocument(doc));
        const auto problems = CheckSettingsDocument(doc, &macros, &recoil);
        if (!c.problem) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("Profile0Setting: ButtonAssigned2"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        // Without the stores only what the entry itself shows is reported.
        const bool needsStore = std::strstr(c.problem, "store does not hold") != nullptr;
        EXPECT_EQ(CheckSettingsDocument(doc).size(), needsStore ? 0u : 1u);
    }
}

}  // namespace
}  // namespace zv
