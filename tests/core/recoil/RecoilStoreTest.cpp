/*
 * Checks the recoil store file and the step structure each sequence is kept in. Each shot is five
 * events written into a 368-byte structure, stored as hex text with a checksum. The tests cover
 * byte-exact preset creation, encoding and decoding, shot counts, and deleting, exporting and
 * importing entries. They also cover free ids and default names, bad index values, undecodable
 * steps, and loading a sequence into a button entry. RecoilTable holds parallel names, ids and
 * steps, and functions such as LoadStore, SaveStore and RemoveEntry read or rewrite the file from
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <cstdio>
#include <vector>

#include "../TempSettingsDir.h"
#include "core/common/Text.h"
#include "core/recoil/RecoilStore.h"

namespace zv {
namespace {

using RecoilStoreTest = test::TempSettingsDir;

// The structure text of 368 bytes given by their leading bytes.
std::string StructText(const std::vector<int>& leading) {
    // Writes each of the 368 bytes as two uppercase hex digits, with zeros past the given bytes,
    // then a checksum byte equal to the sum mod 256. For {1, 2} that is "0102", then 366 pairs of
    // "00", then "03".
    std::string text;
    int sum = 0;
    char hex[3];
    for (int i = 0; i < 368; ++i) {
        const int b = i < static_cast<int>(leading.size()) ? leading[i] : 0;
        sum += b;
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    std::snprintf(hex, sizeof hex, "%02X", sum % 256);
    return text + hex;
}

// The index section maps positions 0 to 7 to sections 0 to 7. Each preset presses code 2 + i, and
// its one shot has delay 40, stored vertical vertical[i] and horizontal byte 50, which decodes as
// {40, 0, -vertical[i]}.
TEST_F(RecoilStoreTest, ANewStoreHoldsTheEightPresetsByteForByte) {
    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    const char* names[] = {"VECTOR", "UZI", "TOMPSON", "UNP9", "AKR", "M16", "SCAR-L", "M4"};
    const int vertical[] = {27, 18, 30, 28, 30, 28, 22, 30};
    std::string expected = "[Setting]\r\n0=0\r\nTotal=8\r\n";
    for (int i = 1; i < 8; ++i) {
        expected += std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    }
    for (int i = 0; i < 8; ++i) {
        expected +=
            "[BulletProfile" + std::to_string(i) + "]\r\nName=" + names[i] +
            "\r\nBulletNum=1\r\nMacro=" + StructText({2 + i, 0, 1,   0, 255, 0, 1,  0, 2 + i,       0,
                                                      0,     0, 255, 0, 40,  0, 12, 0, vertical[i], 50}) +
            "\r\n";
    }
    EXPECT_EQ(ReadBytes(paths.bullet), expected);

    RecoilTable table;
    LoadStore(table, paths.bullet);
    ASSERT_EQ(table.Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const auto shots = DecodeRecoilSteps(table.steps[i], DerivedShotCount(table.steps[i]));
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0], (RecoilShot{40, 0, -vertical[i]}));
    }
}

TEST(RecoilSteps, EncodesShotsAsFiveEventsEach) {
    // Each shot takes 20 bytes. Shot {100, -3, -7} stores delay 100 at byte 14, the vertical
    // negated as 7 at byte 18, and the horizontal plus 50 as 47 at byte 19. The next shot {0, 50,
    // -50} gives 50 and 100 in those last two places.
    const RecoilSteps steps = EncodeRecoilSteps(8, {{100, -3, -7}, {0, 50, -50}});
    const auto* b = reinterpret_cast<const uint8_t*>(&steps);
    const std::vector<int> expected = {1, 0, 1, 0, 255, 0, 1, 0, 1, 0, 0, 0, 255, 0, 100, 0, 12, 0, 7,  47,
                                       1, 0, 1, 0, 255, 0, 1, 0, 1, 0, 0, 0, 255, 0, 0,   0, 12, 0, 50, 100};
    EXPECT_EQ(std::vector<int>(b, b + 40), expected);
    EXPECT_EQ(std::vector<int>(b + 40, b + 368), std::vector<int>(328, 0));
    // Two shots of five events each give 10 events, and the shot count is derived back from that.
    EXPECT_EQ(CountEvents(steps), 10);
    EXPECT_EQ(DerivedShotCount(steps), 2);
    EXPECT_EQ(DecodeRecoilSteps(steps, 2), (std::vector<RecoilShot>{{100, -3, -7}, {0, 50, -50}}));
    // Presets press with id + 2, every other id with 1.
    EXPECT_EQ(EncodeRecoilSteps(3, {{1, 0, 0}}).events[0].code, 5);
    EXPECT_EQ(EncodeRecoilSteps(-1, {{1, 0, 0}}).events[0].code, 1);
}

TEST(RecoilSteps, ShotCountsOutsideOneToEightAreLimited) {
    // Every event carries the move code, so the count derived from these steps goes beyond 8 and
    // is limited to 8.
    RecoilSteps many{};
    for (auto& e : many.events) {
        e.code = kRecoilMoveCode;
    }
    struct Case {
        int stored;
        const RecoilSteps* steps;
        int usable;
    };
    const RecoilSteps empty{};
    // A stored count from 1 to 8 is used as it is, and one above 8 becomes 8. A count below 1
    // falls back to what the steps hold, but never below 1: no steps gives 1, and all move events
    // give 8.
    const Case cases[] = {{-1, &empty, 1}, {0, &empty, 1},  {-5, &empty, 1},
                          {-1, &many, 8},  {12, &empty, 8}, {3, &empty, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(UsableShotCount(c.stored, *c.steps), c.usable) << c.stored;
    }
    // DecodeRecoilSteps limits its requested count the same way, so 40 gives 8 shots and 0 gives
    // 1.
    EXPECT_EQ(DecodeRecoilSteps(many, 40).size(), 8u);
    EXPECT_EQ(DecodeRecoilSteps(empty, 0).size(), 1u);
    // Columns beyond the stored shots decode from zero bytes.
    EXPECT_EQ(DecodeRecoilSteps(empty, 1)[0], (RecoilShot{0, -50, 0}));
}

// Builds twelve entries in memory only, named "Pa" to "Pl", with ids 0 to 11 and one shot each
// whose delay is the index.
RecoilTable TwelveProfiles() {
    RecoilTable t;
    for (int i = 0; i < 12; ++i) {
        t.names.push_back(u"P" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
        t.ids[i] = i;
        t.steps[i] = EncodeRecoilSteps(i, {{i, 0, 0}});
    }
    return t;
}

TEST_F(RecoilStoreTest, DeletingRewritesTheStoreWithoutRepeatKeys) {
    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    RecoilTable table = TwelveProfiles();
    // Entry 3 is refused as a preset and the table is left at 12 entries. Entry 9 is removed, and
    // the later entries move down, so ids[9] becomes 10.
    EXPECT_EQ(RemoveEntry(table, 3, paths.bullet), StoreRemoveResult::Preset);
    EXPECT_EQ(table.Count(), 12);
    EXPECT_EQ(RemoveEntry(table, 9, paths.bullet), StoreRemoveResult::Removed);
    EXPECT_EQ(table.Count(), 11);
    EXPECT_EQ(table.ids[9], 10);
    // The file is rewritten from the table: Total 11, no section 9, and each section has BulletNum
    // -1 with no ReaptTimes or ReaptType key.
    const IniDocument doc = LoadIniDocument(paths.bullet).document;
    EXPECT_EQ(doc.GetInt(u"Setting", u"Total", 0), 11);
    EXPECT_FALSE(doc.HasSection(u"BulletProfile9"));
    for (int i = 0; i < 11; ++i) {
        const std::u16string section = RecoilSectionName(table.ids[i]);
        EXPECT_EQ(doc.GetInt(section, u"BulletNum", 0), -1);
        EXPECT_FALSE(doc.Find(section, u"ReaptTimes").has_value());
        EXPECT_FALSE(doc.Find(section, u"ReaptType").has_value());
    }
}

TEST_F(RecoilStoreTest, ExportAndImportRoundTripWithASuffixedName) {
    RecoilTable table = TwelveProfiles();
    ASSERT_TRUE(SaveStore(table, paths.bullet));
    const auto file = dir / "x.mmac";
    // The export file holds a single "BulletProfile" section.
    ASSERT_TRUE(ExportEntry(table, 10, file));
    EXPECT_EQ(LoadIniDocument(file).document.GetInt(u"BulletProfile", u"BulletNum", 0), -1);
    // "Pk" already exists, so the import is named "Pk-1". It takes the lowest free id, 12, keeps
    // the steps of entry 10, and is saved so a fresh load shows the same names.
    ASSERT_EQ(ImportEntry(table, file, paths.bullet), StoreImportResult::Imported);
    EXPECT_EQ(table.names[12], u"Pk-1");
    EXPECT_EQ(table.ids[12], 12);
    EXPECT_EQ(std::memcmp(&table.steps[12], &table.steps[10], sizeof(RecoilSteps)), 0);
    RecoilTable reread;
    LoadStore(reread, paths.bullet);
    EXPECT_EQ(reread.names, table.names);
    EXPECT_EQ(std::memcmp(&reread.steps[12], &table.steps[10], sizeof(RecoilSteps)), 0);

    // A file without a recoil section is not refused: it adds a sequence
    // without name and shots, which the lists and buttons show by its default
    // name; the note says so.
    WriteBytes(dir / "foreign.mmac", "[MacroProfile]\r\nName=Combo\r\n");
    // The import still succeeds, with an empty name and all-zero steps, and `reason` carries the
    // note.
    const auto imported = ImportEntry(table, dir / "foreign.mmac", paths.bullet);
    EXPECT_EQ(imported, StoreImportResult::Imported);
    EXPECT_FALSE(imported.reason.empty());
    ASSERT_EQ(table.Count(), 14);
    EXPECT_EQ(table.names[13], u"");
    const RecoilSteps none{};
    EXPECT_EQ(std::memcmp(&table.steps[13], &none, sizeof(RecoilSteps)), 0);
    EXPECT_EQ(ImportEntry(table, dir / "missing.mmac", paths.bullet), StoreImportResult::FileMissing);
}

TEST_F(RecoilStoreTest, TableLimitsIdsNamesAndLabels) {
    RecoilTable table;
    // Ids 0 to 7 and 10 are taken, so 8 is the lowest free id. Names "Recoil 1" to "Recoil 9" are
    // taken, so the default is "Recoil 10".
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
        table.ids[table.Count()] = id;
        table.names.push_back(u"Recoil " + std::u16string(1, static_cast<char16_t>(u'1' + table.Count())));
    }
    EXPECT_EQ(FreeRecoilId(table), 8);
    EXPECT_EQ(DefaultRecoilName(table, u"Recoil"), u"Recoil 10");  // 1..9 are taken
    while (table.Count() < kMaxRecoilProfiles) {
        table.ids[table.Count()] = 100 + table.Count();
        table.names.push_back(u"x");
    }
    // The full table is refused as StoreFull even though "any.mmac" was never written, so the size
    // check happens before the file is read.
    EXPECT_EQ(ImportEntry(table, dir / "any.mmac", paths.bullet), StoreImportResult::StoreFull);

    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    // Position 3 exists among the eight presets, while -1 and 30 give -1.
    EXPECT_EQ(StoreIndexAt(paths.bullet, -1), -1);
    EXPECT_EQ(StoreIndexAt(paths.bullet, 3), 3);
    EXPECT_EQ(StoreIndexAt(paths.bullet, 30), -1);
    // A stored entry gives its own name and -1 gives the bare word. Position 19, not in the store,
    // gives the word followed by 20.
    EXPECT_EQ(StoredEntryName(paths.bullet, kRecoilStoreKind, 2, u"Recoil"), u"TOMPSON");
    EXPECT_EQ(StoredEntryName(paths.bullet, kRecoilStoreKind, -1, u"Recoil"), u"Recoil");
    EXPECT_EQ(StoredEntryName(paths.bullet, kRecoilStoreKind, 19, u"Recoil"), u"Recoil 20");
}

TEST_F(RecoilStoreTest, AbsurdTotalsLoadAtMostAHundredProfiles) {
    // Total is cut to kMaxRecoilProfiles and only position 0 has a key, which points it at section
    // 3. The other positions take their own number, so ids[98] is 99.
    WriteBytes(paths.bullet, "[Setting]\r\nTotal=2147483647\r\n0=3\r\n");
    RecoilTable table;
    LoadStore(table, paths.bullet);
    // Position 3 would name section 3 a second time: listed once.
    EXPECT_EQ(table.Count(), kMaxRecoilProfiles - 1);
    EXPECT_EQ(table.ids[0], 3);
    EXPECT_EQ(table.ids[98], 99);
    WriteBytes(paths.bullet, "[Setting]\r\nTotal=-2\r\n");
    // A negative Total loads nothing.
    LoadStore(table, paths.bullet);
    EXPECT_EQ(table.Count(), 0);
}

TEST_F(RecoilStoreTest, AStoreWithoutIndexKeepsItsPresetsAndUndecodableSteps) {
    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    IniDocument doc = LoadIniDocument(paths.bullet).document;
    doc.DeleteSection(u"Setting");
    // Turning the first hex digit from '0' to 'F' makes the first byte 0xF1, which no longer
    // matches the checksum.
    std::string bad = StructText({1, 2});
    bad[0] = 'F';
    doc.WriteString(u"BulletProfile12", u"Name", u"mine");
    doc.WriteString(u"BulletProfile12", u"Macro", AsciiToUtf16(bad));
    WriteBytes(paths.bullet, doc.Serialize());

    RecoilTable table;
    // With no index section, the sections found are listed: the presets first, then section 12.
    // The damage is reported, and the file as it was read is copied beside it with ".damaged"
    // added.
    LoadStore(table, paths.bullet);
    ASSERT_EQ(table.Count(), kPresetCount + 1);
    EXPECT_EQ(table.ids[kPresetCount], 12);
    EXPECT_EQ(table.names[kPresetCount], u"mine");
    EXPECT_FALSE(table.damage.empty());
    EXPECT_EQ(ReadBytes(paths.bullet.string() + ".damaged"), doc.Serialize());

    // The rewrite creates a new index with Total 9. The undecodable Macro text and the preset
    // texts are written back exactly as read.
    ASSERT_TRUE(SaveStore(table, paths.bullet));
    const IniDocument rewritten = LoadIniDocument(paths.bullet).document;
    EXPECT_EQ(rewritten.GetInt(u"Setting", u"Total", -1), kPresetCount + 1);
    EXPECT_EQ(rewritten.GetString(u"BulletProfile12", u"Macro", u""), AsciiToUtf16(bad));
    EXPECT_EQ(rewritten.GetString(u"BulletProfile7", u"Macro", u""),
              doc.GetString(u"BulletProfile7", u"Macro", u""));
}

TEST_F(RecoilStoreTest, ApplyCopiesTheSequenceIntoTheButton) {
    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    ButtonAssignment entry{};
    entry.functionType = kFuncRecoil;
    entry.sourceIndex = 0;
    // Returns the step count copied into the entry. Preset 0 gives 5, the five events of its one
    // shot. An id not in the store gives 0, and -1 leaves the entry's own count of 7.
    EXPECT_EQ(LoadRecoilIntoButton(entry, LoadIniDocument(paths.bullet).document), 5);
    entry.sourceIndex = 55;  // deleted
    EXPECT_EQ(LoadRecoilIntoButton(entry, LoadIniDocument(paths.bullet).document), 0);
    entry.sourceIndex = -1;
    entry.stepCount = 7;
    EXPECT_EQ(LoadRecoilIntoButton(entry, LoadIniDocument(paths.bullet).document), 7);
}

}  // namespace
}  // namespace zv
