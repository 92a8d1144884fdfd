#include <gtest/gtest.h>

#include <string>

#include "core/helper/AppliedSettings.h"
#include "core/helper/ProgramProfiles.h"

namespace zv::helper {
namespace {

// Profiles 0..2 in use; profile 3 names a program but is not in use.
MouseSettings LinkedSettings() {
    MouseSettings s = DefaultMouseSettings();
    s.Totle = 3;
    SetFieldText(s.Profiles[0].ExeName[0], u"xterm");
    SetFieldText(s.Profiles[1].ExePath[2], u"/opt/game/bin/game");
    SetFieldText(s.Profiles[1].ExeName[2], u"game");
    SetFieldText(s.Profiles[2].ExePath[0], u"/usr/bin/xmessage");
    SetFieldText(s.Profiles[2].ExeName[0], u"xmessage");
    SetFieldText(s.Profiles[2].ExeName[5], u"game");
    SetFieldText(s.Profiles[3].ExeName[0], u"unused");
    return s;
}

TEST(ProgramProfilesTest, MatchesByPathFirstThenByFileName) {
    const std::vector<ProgramLink> links = ProgramLinks(LinkedSettings());
    const struct {
        std::u16string exe;
        int slot;  // -1: no profile
    } cases[] = {
        {u"/usr/bin/xmessage", 2},
        {u"/usr/local/bin/xmessage", 2},  // by name
        {u"/opt/game/bin/game", 1},       // the path wins over profile 2's name
        {u"/home/u/game", 1},             // by name: the first profile naming it
        {u"/usr/bin/xterm", 0},
        {u"/usr/bin/XTerm", -1},  // case as the file system has it
        {u"/usr/bin/xterm-wrapper", -1},
        {u"/usr/bin/unused", -1},  // profile 3 is not in use
        {u"/usr/bin/", -1},
        {u"", -1},
    };
    for (const auto& c : cases) {
        const std::optional<ProgramLink> match = MatchProgram(links, c.exe);
        EXPECT_EQ(match ? match->slot : -1, c.slot) << std::string(c.exe.begin(), c.exe.end());
    }
}

TEST(ProgramProfilesTest, ProgramWordsBecomePathsOrNames) {
    const struct {
        std::u16string word;
        bool valid;
        std::u16string path;
        std::u16string name;
    } cases[] = {
        {u"xmessage", true, u"", u"xmessage"},
        {u"/usr/bin/xmessage", true, u"/usr/bin/xmessage", u"xmessage"},
        {u"bin/../game/run", true, u"/home/u/game/run", u"run"},
        {u"./run", true, u"/home/u/run", u"run"},
        {u"/usr/bin/", false, u"", u""},
        {u"/usr/bin/..", false, u"", u""},
        {u"..", false, u"", u""},
        {u"", false, u"", u""},
    };
    for (const auto& c : cases) {
        const std::optional<ProgramRef> target = ParseProgramRef(c.word, u"/home/u");
        ASSERT_EQ(target.has_value(), c.valid) << std::string(c.word.begin(), c.word.end());
        if (target) {
            EXPECT_EQ(target->path, c.path);
            EXPECT_EQ(target->name, c.name);
        }
    }
}

TEST(ProgramProfilesTest, LinkKeepsTheStoresRules) {
    MouseSettings s = LinkedSettings();
    const ProgramRef tool{u"/usr/bin/tool", u"tool"};

    LinkOutcome out = LinkProgram(s, 1, tool);
    EXPECT_EQ(out.result, LinkResult::Linked);
    EXPECT_EQ(out.entry, 0);  // the first empty entry
    EXPECT_EQ(FieldText(s.Profiles[1].ExePath[0]), u"/usr/bin/tool");
    EXPECT_EQ(FieldText(s.Profiles[1].ExeName[0]), u"tool");

    EXPECT_EQ(LinkProgram(s, 1, tool).result, LinkResult::AlreadyLinked);
    out = LinkProgram(s, 0, tool);
    EXPECT_EQ(out.result, LinkResult::LinkedElsewhere);
    EXPECT_EQ(out.slot, 1);
    // A link by name is another link than one by path of the same name.
    EXPECT_EQ(LinkProgram(s, 0, {u"", u"tool"}).result, LinkResult::Linked);

    EXPECT_EQ(LinkProgram(s, 2, {u"", std::u16string(259, u'a')}).result, LinkResult::Linked);
    EXPECT_EQ(LinkProgram(s, 2, {u"", std::u16string(260, u'b')}).result, LinkResult::TooLong);
    EXPECT_EQ(LinkProgram(s, 2, {u"/" + std::u16string(259, u'c'), u"c"}).result, LinkResult::TooLong);

    // Profile 2 holds three; five more fill it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LinkProgram(s, 2, {u"", u"p" + std::u16string(1, char16_t(u'0' + i))}).result,
                  LinkResult::Linked);
    }
    EXPECT_EQ(LinkProgram(s, 2, {u"", u"one-more"}).result, LinkResult::ProfileFull);
}

TEST(ProgramProfilesTest, UnlinkEmptiesEveryEntryNamingTheProgram) {
    MouseSettings s = LinkedSettings();
    // Only the named profile's entries go; profile 1 keeps its "game".
    EXPECT_EQ(UnlinkProgram(s, 2, {u"", u"game"}), 1);
    EXPECT_TRUE(FieldText(s.Profiles[2].ExeName[5]).empty());
    EXPECT_EQ(FieldText(s.Profiles[1].ExeName[2]), u"game");
    // By name also takes an entry that links by path.
    EXPECT_EQ(UnlinkProgram(s, 2, {u"", u"xmessage"}), 1);
    EXPECT_TRUE(FieldText(s.Profiles[2].ExePath[0]).empty());
    // By path only takes that path.
    EXPECT_EQ(UnlinkProgram(s, 1, {u"/other/game", u"game"}), 0);
    EXPECT_EQ(UnlinkProgram(s, 1, {u"/opt/game/bin/game", u"game"}), 1);
    EXPECT_EQ(ProgramLinks(s).size(), 1u);  // xterm of profile 0
}

}  // namespace
}  // namespace zv::helper
