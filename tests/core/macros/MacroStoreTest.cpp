/*
 * Exercises the macro store through its free functions: loading and saving the whole store file,
 * removing, exporting, importing and saving single entries, and the helpers that choose default
 * names and free section numbers. Each TEST_F runs in the TempSettingsDir fixture, whose
 * paths.macro and dir give a scratch store file and folder. Files are written as raw CRLF bytes
 * with Crlf and WriteBytes and compared byte for byte with ReadBytes, so key order and line
 * endings are part of what is checked. A store file holds a [Setting] index, made of Total plus
 * position=section keys, and one [MacroProfileN] section per macro.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../TempSettingsDir.h"
#include "core/macros/MacroStore.h"

namespace zv {
namespace {

using MacroStoreTest = test::TempSettingsDir;

// Gives a Macro value that LoadStore decodes into an event block. Changing its first character
// makes the checksum fail, which later tests use to build an undecodable value.
std::string ZeroStruct() {
    return std::string(738, '0');
}

// The index lists positions 0 and 2 only. Position 1 has no key, so the load falls back to section
// 1 for it, and the rewrite adds the missing key while keeping the file's section order.
TEST_F(MacroStoreTest, LoadsListOrderFromTheIndexAndRewritesItUnchanged) {
    const std::string file =
        Crlf({"[Setting]", "Total=3", "0=5", "2=3", "[MacroProfile5]", "Name=Five", "Macro=" + ZeroStruct(),
              "ReaptTimes=2", "ReaptType=1", "[MacroProfile1]", "Name=One", "Macro=" + ZeroStruct(),
              "ReaptTimes=0", "ReaptType=0", "[MacroProfile3]", "Name=Three", "Macro=" + ZeroStruct(),
              "ReaptTimes=0", "ReaptType=0"});
    WriteBytes(paths.macro, file);
    MacroStore store;
    LoadStore(store, paths.macro);
    ASSERT_EQ(store.Count(), 3);
    EXPECT_EQ(store.names[0], u"Five");
    EXPECT_EQ(store.names[1], u"One");  // missing key "1": section number 1
    EXPECT_EQ(store.sectionNumbers[1], 1);
    EXPECT_EQ(store.names[2], u"Three");
    // ReaptType=1 and ReaptTimes=2 from section 5 land in repeats[0], the first listed position,
    // not in slot 5.
    EXPECT_EQ(store.repeats[0].type, 1);
    EXPECT_EQ(store.repeats[0].times, 2);
    // The rewritten file must equal the input except for the new 1=1 line, which goes between 0=5
    // and 2=3 in index order.
    ASSERT_TRUE(SaveStore(store, paths.macro));
    EXPECT_EQ(ReadBytes(paths.macro), Crlf({"[Setting]",
                                            "Total=3",
                                            "0=5",
                                            "1=1",
                                            "2=3",
                                            "[MacroProfile5]",
                                            "Name=Five",
                                            "Macro=" + ZeroStruct(),
                                            "ReaptTimes=2",
                                            "ReaptType=1",
                                            "[MacroProfile1]",
                                            "Name=One",
                                            "Macro=" + ZeroStruct(),
                                            "ReaptTimes=0",
                                            "ReaptType=0",
                                            "[MacroProfile3]",
                                            "Name=Three",
                                            "Macro=" + ZeroStruct(),
                                            "ReaptTimes=0",
                                            "ReaptType=0"}));
}

// Every damaged file must load with Count kept in range. A missing file gives 0. Sections without
// a [Setting] index are still counted. A Total above kMaxMacros is cut to kMaxMacros, and a
// negative or non-numeric Total gives 0.
TEST_F(MacroStoreTest, DamagedStoresLoadWithoutOverrunning) {
    struct Case {
        const char* what;
        std::string file;
        int count;
    };
    const Case cases[] = {
        {"no file", "", 0},
        {"no Setting section", Crlf({"[MacroProfile0]", "Name=x"}), 1},
        {"absurd total", Crlf({"[Setting]", "Total=100000"}), kMaxMacros},
        {"negative total", Crlf({"[Setting]", "Total=-4"}), 0},
        {"text total", Crlf({"[Setting]", "Total=many"}), 0},
    };
    for (const Case& c : cases) {
        // Removing the file first makes the "no file" case start without any store, not with the
        // previous case's file.
        std::filesystem::remove(paths.macro);
        if (!c.file.empty()) {
            WriteBytes(paths.macro, c.file);
        }
        MacroStore store;
        LoadStore(store, paths.macro);
        EXPECT_EQ(store.Count(), c.count) << c.what;
    }
}

// Neither Macro value decodes: one fails its checksum and the other is the short text 1100. Each
// must leave its event block all zero. events[0] is filled beforehand to prove the load clears old
// events rather than keeping them.
TEST_F(MacroStoreTest, ABadEventValueGivesAnEmptyMacro) {
    std::string bad = ZeroStruct();
    bad[0] = '1';  // checksum no longer matches
    WriteBytes(paths.macro, Crlf({"[Setting]", "Total=2", "[MacroProfile0]", "Macro=" + bad,
                                  "[MacroProfile1]", "Macro=1100"}));
    MacroStore store;
    store.events[0].events[0] = {9, 0, 1};
    LoadStore(store, paths.macro);
    EXPECT_EQ(CountEvents(store.events[0]), 0);
    EXPECT_EQ(CountEvents(store.events[1]), 0);
    // Section 0 has no Name key, so its name loads as empty.
    EXPECT_EQ(store.names[0], u"");
}

// Removing position 0 shifts b and c down, drops MacroProfile0 from the file and writes Total=2.
// The vacated last slot must be reset to section number -1 with zero event codes.
TEST_F(MacroStoreTest, DeletingTheFirstOfThreeDropsItsSection) {
    MacroStore store;
    store.names = {u"a", u"b", u"c"};
    for (int i = 0; i < 3; ++i) {
        store.sectionNumbers[i] = i;
        store.events[i].events[0] = {static_cast<uint8_t>(20 + i), 0, 1};
    }
    ASSERT_TRUE(SaveStore(store, paths.macro));
    ASSERT_EQ(RemoveEntry(store, 0, paths.macro), StoreRemoveResult::Removed);
    EXPECT_EQ(store.sectionNumbers[2], -1);
    EXPECT_EQ(store.events[2].events[0].code, 0);
    MacroStore reread;
    LoadStore(reread, paths.macro);
    ASSERT_EQ(reread.Count(), 2);
    EXPECT_EQ(reread.names[0], u"b");
    // Shifted entries keep their own sections: b still lives in section 1, and c's event code 22
    // moves with it to position 1.
    EXPECT_EQ(reread.sectionNumbers[0], 1);
    EXPECT_EQ(reread.events[1].events[0].code, 22);
    const IniDocument doc = LoadIniDocument(paths.macro).document;
    EXPECT_FALSE(doc.HasSection(u"MacroProfile0"));
    EXPECT_EQ(doc.GetInt(u"Setting", u"Total", -1), 2);
}

// DefaultMacroName returns the prefix with the lowest unused number counted from 1, and
// FreeSectionNumber returns the lowest section number not in use. With Macro 1 and Macro 3 taken
// and sections 0 and 2 used, both pick the gap.
TEST_F(MacroStoreTest, DefaultNamesAndSectionNumbersTakeTheFirstFreeOne) {
    MacroStore store;
    store.names = {u"Macro 1", u"Macro 3"};
    store.sectionNumbers[0] = 0;
    store.sectionNumbers[1] = 2;
    EXPECT_EQ(DefaultMacroName(store, u"Macro"), u"Macro 2");
    EXPECT_EQ(FreeSectionNumber(store), 1);
    store.names.clear();
    // Names M 1 to M 100 and sections 0 to 99 leave nothing free, so both helpers report failure:
    // an empty name and -1.
    for (int k = 1; k <= 100; ++k) {
        std::string n = "M " + std::to_string(k);
        store.names.emplace_back(n.begin(), n.end());
        store.sectionNumbers[k - 1] = k - 1;
    }
    EXPECT_EQ(DefaultMacroName(store, u"M"), u"");
    EXPECT_EQ(FreeSectionNumber(store), -1);
}

// Export replaces only the [MacroProfile] section of an existing .mac file and keeps unrelated
// sections such as [Other]. Import appends a copy at the end, in the first free section, with a
// name made unique by appending -1: A is taken and A-1 is taken, so the copy becomes A-1-1.
TEST_F(MacroStoreTest, ExportThenImportAppendsACopyWithSuffixedName) {
    MacroStore store;
    store.names = {u"A", u"A-1"};
    store.sectionNumbers[0] = 0;
    store.sectionNumbers[1] = 1;
    store.events[0].events[0] = {17, 0, 1};
    store.events[0].events[1] = {kDelayCode, 0, 30};
    store.events[0].events[2] = {17, 0, 0};
    // repeats takes {type, times} in that order, giving type 1 and times 5.
    store.repeats[0] = {1, 5};
    const auto file = dir / "a.mac";
    WriteBytes(file, Crlf({"; mine", "[Other]", "k=v", "[MacroProfile]", "Name=old"}));
    ASSERT_TRUE(ExportEntry(store, 0, file));
    const IniDocument exported = LoadIniDocument(file).document;
    EXPECT_EQ(exported.GetString(u"Other", u"k", u""), u"v");
    EXPECT_EQ(exported.GetString(u"MacroProfile", u"Name", u""), u"A");

    // ImportEntry also writes the store to paths.macro, which the reread at the end confirms.
    ASSERT_EQ(ImportEntry(store, file, paths.macro), StoreImportResult::Imported);
    ASSERT_EQ(store.Count(), 3);
    EXPECT_EQ(store.names[2], u"A-1-1");
    EXPECT_EQ(store.sectionNumbers[2], 2);
    EXPECT_EQ(CountEvents(store.events[2]), 3);
    EXPECT_EQ(store.repeats[2].type, 1);
    EXPECT_EQ(store.repeats[2].times, 5);
    MacroStore reread;
    LoadStore(reread, paths.macro);
    EXPECT_EQ(reread.names, store.names);
}

// The full-store check comes before the file is read. A missing file still reports StoreFull while
// all kMaxMacros slots are taken, and reports FileMissing only once the store is cleared.
TEST_F(MacroStoreTest, ImportRefusesAFullStoreAndReadsAnEmptyFileAsAnEmptyMacro) {
    MacroStore store;
    for (int i = 0; i < kMaxMacros; ++i) {
        store.names.push_back(u"x");
        store.sectionNumbers[i] = i;
    }
    EXPECT_EQ(ImportEntry(store, dir / "none.mac", paths.macro), StoreImportResult::StoreFull);
    store.Clear();
    EXPECT_EQ(ImportEntry(store, dir / "none.mac", paths.macro), StoreImportResult::FileMissing);
    // A file without a macro section (a recoil export here) is not refused: it
    // adds a macro without name and events, and says so in a note.
    WriteBytes(dir / "foreign.mac", Crlf({"[BulletProfile]", "Name=Spray", "BulletNum=-1"}));
    const auto imported = ImportEntry(store, dir / "foreign.mac", paths.macro);
    EXPECT_EQ(imported, StoreImportResult::Imported);
    EXPECT_NE(imported.reason.find("MacroProfile"), std::string::npos) << imported.reason;
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(store.names[0], u"");
    const EventBlock none{};
    // The memcmp against a value-initialised EventBlock checks that every byte of the imported
    // block is zero.
    EXPECT_EQ(std::memcmp(&store.events[0], &none, sizeof none), 0);
    MacroStore reread;
    LoadStore(reread, paths.macro);
    EXPECT_EQ(reread.names, store.names);
}

// SaveEntry clears registerInIndex once it has added the section to the index. The second save,
// given the same flag, therefore only rewrites the section, and the index lists section 4 exactly
// once.
TEST_F(MacroStoreTest, EditorSaveRegistersANewMacroOnce) {
    MacroRecord macro;
    macro.name = u"New";
    macro.sectionNumber = 4;
    macro.events.events[0] = {20, 0, 1};
    bool registerInIndex = true;
    ASSERT_TRUE(SaveEntry(macro, paths.macro, registerInIndex));
    EXPECT_FALSE(registerInIndex);
    ASSERT_TRUE(SaveEntry(macro, paths.macro, registerInIndex));
    // Only the first 60 characters are compared, which covers the index and the start of the
    // section. In this file the key 0=4 comes before Total=1.
    EXPECT_EQ(
        ReadBytes(paths.macro).substr(0, 60),
        Crlf({"[Setting]", "0=4", "Total=1", "[MacroProfile4]", "Name=New", "ReaptTimes=0"}).substr(0, 60));
    // StoreIndexAt reads the section number at an index position from the file, and gives -1 where
    // that position has no key.
    EXPECT_EQ(StoreIndexAt(paths.macro, 0), 4);
    EXPECT_EQ(StoreIndexAt(paths.macro, 1), -1);
    EXPECT_EQ(ReadMacroRecord(paths.macro, 4).name, u"New");
}

// A damaged store in, the bytes after one load and one rewrite out: nothing
// the file held is dropped, the damage is told, and the file as read is kept
// beside it.
TEST_F(MacroStoreTest, DamagedStoresAreRepairedWithoutLosingWhatTheyHold) {
    std::string bad = ZeroStruct();
    bad[0] = '1';  // the checksum no longer matches
    // Builds one [MacroProfileN] block, with the Macro key before the repeat keys as SaveStore
    // writes a loaded entry.
    auto section = [&](int n, const std::string& name, const std::string& macro) {
        return Crlf({"[MacroProfile" + std::to_string(n) + "]", "Name=" + name, "Macro=" + macro,
                     "ReaptTimes=0", "ReaptType=0"});
    };
    // Rewrite loads the file and then calls SaveStore. NewMacro loads it and then saves a new
    // entry into the first free section through SaveEntry, which shows the repaired index that
    // SaveEntry writes.
    enum class Action { Rewrite, NewMacro };
    struct Case {
        const char* what;
        std::string file;
        Action action;
        std::string expected;
        bool damaged;
    };
    // The damaged cases cover several repairs. A missing index is rebuilt from the sections in
    // ascending order. Unlisted sections are appended. A repeated index entry is kept once. An
    // undecodable Macro keeps its text. Non-INI text becomes an empty store. A negative Total is
    // discarded. Only the intact store gives no damage note and no copy.
    const Case cases[] = {
        {"intact store", Crlf({"[Setting]", "Total=1", "0=2"}) + section(2, "a", ZeroStruct()),
         Action::Rewrite, Crlf({"[Setting]", "Total=1", "0=2"}) + section(2, "a", ZeroStruct()), false},
        {"no index: rebuilt from the sections in ascending order",
         section(3, "c", ZeroStruct()) + section(1, "b", ZeroStruct()), Action::Rewrite,
         Crlf({"[Setting]", "Total=2", "0=1", "1=3"}) + section(1, "b", ZeroStruct()) +
             section(3, "c", ZeroStruct()),
         true},
        {"sections the index leaves out are listed after it",
         Crlf({"[Setting]", "Total=1", "0=4"}) + section(4, "d", ZeroStruct()) +
             section(0, "z", ZeroStruct()),
         Action::Rewrite,
         Crlf({"[Setting]", "Total=2", "0=4", "1=0"}) + section(4, "d", ZeroStruct()) +
             section(0, "z", ZeroStruct()),
         true},
        {"repeated index entry listed once",
         Crlf({"[Setting]", "Total=2", "0=4", "1=4"}) + section(4, "d", ZeroStruct()), Action::Rewrite,
         Crlf({"[Setting]", "Total=1", "0=4"}) + section(4, "d", ZeroStruct()), true},
        {"undecodable events keep their stored text",
         Crlf({"[Setting]", "Total=1", "0=0"}) + section(0, "bad", bad), Action::Rewrite,
         Crlf({"[Setting]", "Total=1", "0=0"}) + section(0, "bad", bad), true},
        {"text that is no store", "hello\r\nworld\r\n", Action::Rewrite, Crlf({"[Setting]", "Total=0"}),
         true},
        {"negative Total: a new macro takes a free section and a sound index",
         Crlf({"[Setting]", "Total=-2", "-3=0"}) + section(0, "kept", ZeroStruct()), Action::NewMacro,
         Crlf({"[Setting]", "Total=2", "0=0", "1=1"}) + section(0, "kept", ZeroStruct()) +
             Crlf({"[MacroProfile1]", "Name=new", "ReaptTimes=0", "ReaptType=0", "Macro=" + ZeroStruct()}),
         true},
    };
    // A damaged file is copied to its own path plus .damaged. The copy is removed before each
    // case, so each case checks a fresh copy.
    const std::filesystem::path copy = paths.macro.string() + ".damaged";
    for (const Case& c : cases) {
        std::filesystem::remove(copy);
        WriteBytes(paths.macro, c.file);
        MacroStore store;
        // Even a damaged file loads with status Ok; the damage shows only in store.damage.
        ASSERT_EQ(LoadStore(store, paths.macro).status, IniReadStatus::Ok) << c.what;
        if (c.action == Action::Rewrite) {
            ASSERT_TRUE(SaveStore(store, paths.macro)) << c.what;
        } else {
            MacroRecord macro;
            macro.name = u"new";
            macro.sectionNumber = FreeSectionNumber(store);
            bool registerInIndex = true;
            ASSERT_TRUE(SaveEntry(macro, paths.macro, registerInIndex)) << c.what;
        }
        EXPECT_EQ(ReadBytes(paths.macro), c.expected) << c.what;
        // damage is non-empty exactly for the damaged cases. Its last note names the copy's path,
        // and the copy holds the file's bytes as they were before the repair.
        EXPECT_EQ(!store.damage.empty(), c.damaged) << c.what;
        if (c.damaged) {
            EXPECT_EQ(ReadBytes(copy), c.file) << c.what;
            EXPECT_NE(store.damage.back().find(copy.string()), std::string::npos) << c.what;
        } else {
            EXPECT_FALSE(std::filesystem::exists(copy)) << c.what;
        }
    }
}

// Loading the same damage again writes no new copy. Different damage gets the next free name,
// .damaged-2, so the first copy is never replaced.
TEST_F(MacroStoreTest, DamagedCopiesNeverReplaceAnOlderDifferentOne) {
    const std::filesystem::path first = paths.macro.string() + ".damaged";
    WriteBytes(paths.macro, "one\r\n");
    MacroStore store;
    LoadStore(store, paths.macro);
    LoadStore(store, paths.macro);  // the same damage again: no second copy
    WriteBytes(paths.macro, "two\r\n");
    LoadStore(store, paths.macro);
    EXPECT_EQ(ReadBytes(first), "one\r\n");
    EXPECT_EQ(ReadBytes(paths.macro.string() + ".damaged-2"), "two\r\n");
    EXPECT_FALSE(std::filesystem::exists(paths.macro.string() + ".damaged-3"));
}

// One macro saved as the editor saves it, into a store another writer
// changed since the editor read it: no section is ever written that the index
// does not list, and nothing another writer stored is overwritten unsaid.
TEST_F(MacroStoreTest, AnEntrySaveFollowsWhatOtherWritersDidToTheStore) {
    // Writes the Macro key last, the order SaveEntry uses for a new section.
    auto section = [](int n, const std::string& name) {
        return Crlf({"[MacroProfile" + std::to_string(n) + "]", "Name=" + name, "ReaptTimes=0", "ReaptType=0",
                     "Macro=" + ZeroStruct()});
    };
    // two is a sound store with sections 0 and 1 listed. full lists every section from 0 to
    // kMaxMacros-1 under Total=100 and holds no sections at all.
    const std::string two = Crlf({"[Setting]", "Total=2", "0=0", "1=1"}) + section(0, "a") + section(1, "b");
    std::string full = Crlf({"[Setting]", "Total=100"});
    for (int n = 0; n < kMaxMacros; ++n) {
        full += Crlf({std::to_string(n) + "=" + std::to_string(n)});
    }
    struct Case {
        const char* what;
        std::string file;
        bool isNew;
        int number;              // the section the editor holds
        std::string openedName;  // the section's name when the editor read it ("" for a new macro)
        EntrySave::Kind kind;
        int written;  // the section written, -1 none
        bool renumbered;
        bool overwroteOther;
    };
    // A new macro whose section another writer took, or which exists in the file but is not
    // listed, moves to the next free number with renumbered set. A full index gives StoreFull and
    // writes nothing. A stored macro whose section is gone gives Gone. A stored macro whose name
    // on disk differs from the snapshot is still saved, but sets overwroteOther.
    const Case cases[] = {
        {"new, its section still free", two, true, 2, "", EntrySave::Kind::Saved, 2, false, false},
        {"new, another writer took its section", two, true, 1, "", EntrySave::Kind::Saved, 2, true, false},
        {"new, its section there but not listed", Crlf({"[Setting]", "Total=0"}) + section(0, "other"), true,
         0, "", EntrySave::Kind::Saved, 1, true, false},
        {"new, the store filled meanwhile", full, true, 0, "", EntrySave::Kind::StoreFull, -1, false, false},
        {"stored, unchanged", two, false, 1, "b", EntrySave::Kind::Saved, 1, false, false},
        {"stored, another writer deleted it", Crlf({"[Setting]", "Total=1", "0=0"}) + section(0, "a"), false,
         1, "b", EntrySave::Kind::Gone, -1, false, false},
        {"stored, another writer renamed it", two, false, 1, "before", EntrySave::Kind::Saved, 1, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(paths.macro, c.file);
        MacroRecord macro;
        macro.name = u"mine";
        macro.sectionNumber = c.number;
        macro.events.events[0] = {20, 0, 1};
        // The section as the editor read it: as stored, but for the name.
        SectionSnapshot openedSnapshot = ReadSectionSnapshot(paths.macro, MacroSectionName(c.number));
        for (auto& [key, value] : openedSnapshot) {
            if (key == u"name") {
                value = AsciiToUtf16(c.openedName);
            }
        }
        bool addToIndex = c.isNew;
        // New macros pass no snapshot. Stored ones pass the edited snapshot, so SaveEntry can
        // compare it with what is on disk.
        const EntrySave saved =
            SaveEntry(macro, paths.macro, addToIndex, c.isNew ? nullptr : &openedSnapshot);
        EXPECT_EQ(saved.kind, c.kind);
        EXPECT_EQ(saved.renumbered, c.renumbered);
        EXPECT_EQ(saved.overwroteOther, c.overwroteOther);
        MacroStore store;
        LoadStore(store, paths.macro);
        // After every case the file must load with no damage note, so SaveEntry never leaves an
        // unlisted section or a wrong Total behind.
        EXPECT_TRUE(store.damage.empty()) << store.damage.front();
        if (c.written < 0) {
            // When nothing is written, the section is listed only in the StoreFull case, because
            // that index already lists every section. addToIndex keeps its value in that case too.
            EXPECT_EQ(store.PositionOfSection(c.number) >= 0, c.kind == EntrySave::Kind::StoreFull);
            EXPECT_EQ(addToIndex, c.isNew);
            continue;
        }
        EXPECT_EQ(saved.number, c.written);
        EXPECT_FALSE(addToIndex);
        const int position = store.PositionOfSection(c.written);
        ASSERT_GE(position, 0) << "the section written is listed";
        EXPECT_EQ(store.names[position], u"mine");
        // After the save, Total must equal the number of listed entries.
        EXPECT_EQ(store.Count(), LoadIniDocument(paths.macro).document.GetInt(u"Setting", u"Total", 0));
    }
}

// CountEvents counts from the start up to the first event with code 0. events[3] is zero, so
// events[4] is not counted. With no zero code in the block it counts every event, 92 here.
TEST(MacroEvents, CountStopsAtTheFirstZeroCode) {
    EventBlock block{};
    block.events[0] = {17, 0, 1};
    block.events[1] = {kDelayCode, 0, 30};
    block.events[2] = {17, 0, 0};
    block.events[4] = {17, 0, 0};
    EXPECT_EQ(CountEvents(block), 3);
    for (auto& e : block.events) {
        e = {5, 0, 1};
    }
    EXPECT_EQ(CountEvents(block), 92);
}

}  // namespace
}  // namespace zv
