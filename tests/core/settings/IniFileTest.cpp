// Golden tests of the INI engine: input bytes, edits, expected bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "core/common/Text.h"
#include "core/settings/IniFile.h"
#include "support/TempDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Golden tests for IniDocument and the file helpers around it. Each edit case parses input bytes,
// applies edits through the document's write and delete calls, and compares Serialize() with the
// expected bytes. Each lookup case checks Find on the edited document and again on a reparse of
// its serialized bytes. Further tests pin the reader's rules for sections, comments, quotes, line
// endings, encodings, integer parsing, length cuts and hex structs. The IniFileOnDisk fixture
// checks IniFile and LoadIniDocument/SaveIniDocument against a temporary folder. Utf16Le builds
// UTF-16LE test bytes: an FF FE byte order mark, then each code unit low byte first.
std::string Utf16Le(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// One golden edit case: name becomes the test name, input is parsed, edit runs on the document,
// and expected is compared byte for byte with Serialize().
struct EditCase {
    const char* name;
    std::string input;
    std::function<void(IniDocument&)> edit;
    std::string expected;
};

// Lets gtest show a failing case by its name instead of dumping the std::function and the byte
// strings.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class IniEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(IniEditTest, WritesExpectedBytes) {
    const EditCase& c = GetParam();
    IniDocument doc = IniDocument::Parse(c.input);
    c.edit(doc);
    // Comparing bytes rather than values pins the layout: CRLF on written lines, no spaces around
    // '=', and neighbouring lines left as they were.
    EXPECT_EQ(doc.Serialize(), c.expected);
}

// Rules these cases fix: a rewritten key keeps the spelling found in the file and loses its
// spaces; a new key goes after the section's last key line, ahead of trailing comments and blank
// lines, or straight after a header with no keys; a missing final break is added before anything
// is appended; in an LF file only the written line gets CRLF; a UTF-8 BOM is dropped when the file
// also holds bytes that are not UTF-8; and a non-ASCII value turns an ASCII file into UTF-16LE.
const EditCase kEditCases[] = {
    {"NewFile", "", [](IniDocument& d) { d.WriteInt(u"Setting", u"Totle", 6); }, "[Setting]\r\nTotle=6\r\n"},
    {"UpdateKeepsFileSpellingAndOtherLines", "; settings\r\n[SETTING]\r\n  totle = 3 \r\nCurrent=1\r\n",
     [](IniDocument& d) { d.WriteInt(u"Setting", u"Totle", 6); },
     "; settings\r\n[SETTING]\r\ntotle=6\r\nCurrent=1\r\n"},
    {"NewKeyGoesAfterLastKeyBeforeTrailingComments", "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n",
     [](IniDocument& d) { d.WriteInt(u"A", u"z", 3); }, "[A]\r\nx=1\r\nz=3\r\n; note\r\n\r\n[B]\r\ny=2\r\n"},
    {"NewKeyInSectionWithoutKeysFollowsHeader", "[A]\r\n; empty\r\n",
     [](IniDocument& d) { d.WriteString(u"A", u"k", u"v"); }, "[A]\r\nk=v\r\n; empty\r\n"},
    {"NewSectionAfterMissingFinalLineBreak", "[A]\r\nx=1", [](IniDocument& d) { d.WriteInt(u"B", u"y", 2); },
     "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
    {"NewKeyAfterLastLineWithoutBreak", "[A]\r\nx=1", [](IniDocument& d) { d.WriteInt(u"A", u"y", 2); },
     "[A]\r\nx=1\r\ny=2\r\n"},
    {"LfOnlyFileKeepsItsLineBreaks", "[A]\nx=1\ny=2\n", [](IniDocument& d) { d.WriteInt(u"A", u"x", 5); },
     "[A]\nx=5\r\ny=2\n"},
    {"DuplicateSectionFirstWins", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n",
     [](IniDocument& d) {
         // [a] matches [A] without regard to case, so both writes go to the first section and the
         // duplicate's x=2 stays.
         d.WriteInt(u"A", u"x", 7);
         d.WriteInt(u"A", u"n", 8);
     },
     "[A]\r\nx=7\r\nn=8\r\n[a]\r\nx=2\r\n"},
    {"TextBeforeFirstSectionStays", "junk line\r\nk=v\r\n[A]\r\n",
     [](IniDocument& d) { d.WriteString(u"A", u"k", u"w"); }, "junk line\r\nk=v\r\n[A]\r\nk=w\r\n"},
    {"MissingBracketHeaderStillOwnsItsKeys", "[A\r\nx=1\r\n",
     [](IniDocument& d) { d.WriteInt(u"A", u"x", 2); }, "[A\r\nx=2\r\n"},
    {"ValuesThatWouldNotReadBackAreQuoted", "",
     [](IniDocument& d) {
         // Quoted are a leading space and a value wrapped in single quotes, so reading back
         // neither trims nor unquotes them; a lone double quote is written bare; CR and LF each
         // become one space.
         d.WriteString(u"A", u"lead", u" x");
         d.WriteString(u"A", u"quoted", u"'x'");
         d.WriteString(u"A", u"lines", u"a\r\nb");
         d.WriteString(u"A", u"single", u"\"");
     },
     "[A]\r\nlead=\" x\"\r\nquoted=\"'x'\"\r\nlines=a  b\r\nsingle=\"\r\n"},
    {"ControlEdgedValuesAreQuoted", "",
     [](IniDocument& d) {
         // Tab, FF, VT and 0x1A at either end of a value force quotes; the same byte inside a
         // value does not, nor do other control bytes such as 0x08 and 0x0E at the ends.
         d.WriteString(u"A", u"ff", u"ff\f");
         d.WriteString(u"A", u"vt", u"\vx");
         d.WriteString(u"A", u"tab", u"x\t");
         d.WriteString(u"A", u"eof", u"x\x1A");
         d.WriteString(u"A", u"inner", u"a\fb");
         d.WriteString(u"A", u"below", u"\x08x\x0E");
     },
     "[A]\r\nff=\"ff\f\"\r\nvt=\"\vx\"\r\ntab=\"x\t\"\r\neof=\"x\x1A\"\r\ninner=a\fb\r\nbelow=\x08x\x0E\r\n"},
    {"BomFileWithStrayByteFindsItsFirstSection", "\xEF\xBB\xBF[Setting]\r\nTotal=1\r\nk=caf\xE9\r\n",
     [](IniDocument& d) { d.WriteInt(u"Setting", u"Total", 2); }, "[Setting]\r\nTotal=2\r\nk=caf\xE9\r\n"},
    {"NonAsciiValueTurnsFileIntoUtf16", "[A]\r\nx=1\r\n",
     [](IniDocument& d) { d.WriteString(u"A", u"name", u"Myš"); }, Utf16Le(u"[A]\r\nx=1\r\nname=Myš\r\n")},
    {"Utf16FileStaysUtf16", Utf16Le(u"[A]\r\nx=1\r\n"), [](IniDocument& d) { d.WriteInt(u"A", u"x", 2); },
     Utf16Le(u"[A]\r\nx=2\r\n")},
    {"Windows1252CommentRoundTrips", "; caf\xE9\r\n[A]\r\nx=1\r\n",
     [](IniDocument& d) { d.WriteInt(u"A", u"x", 2); }, "; caf\xE9\r\n[A]\r\nx=2\r\n"},
    {"Utf8FileKeepsItsBom", "\xEF\xBB\xBF; n\xC3\xA9\r\n[A]\r\n",
     [](IniDocument& d) { d.WriteInt(u"A", u"x", 1); }, "\xEF\xBB\xBF; n\xC3\xA9\r\n[A]\r\nx=1\r\n"},
    {"SameValueInAnotherFormIsStillRewritten", "[A]\r\n k = 1\r\nq=\"x\"\r\nn=1\nlast=1",
     [](IniDocument& d) {
         // Every key is rewritten even though each value equals what is stored, so the spaces,
         // quotes, LF ending and missing final break of those lines are normalized.
         d.WriteInt(u"A", u"k", 1);
         d.WriteString(u"A", u"q", u"x");
         d.WriteInt(u"A", u"n", 1);
         d.WriteInt(u"A", u"last", 1);
     },
     "[A]\r\nk=1\r\nq=x\r\nn=1\r\nlast=1\r\n"},
    {"DeleteKeyAndSection", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n",
     [](IniDocument& d) {
         // Deletion matches key and section names without regard to case; removing [B] takes both
         // its header and its z line.
         d.DeleteKey(u"A", u"X");
         d.DeleteSection(u"b");
         d.WriteInt(u"A", u"w", 4);
     },
     "[A]\r\ny=2\r\nw=4\r\n"},
};

// The name generator makes each case appear as Golden/IniEditTest.WritesExpectedBytes/<name>.
INSTANTIATE_TEST_SUITE_P(Golden, IniEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniRead, FollowsTheReaderRules) {
    // Rules shown: section names are trimmed and matched without case; a line starting with ';'
    // after spaces is a comment; a value wrapped in matching double or single quotes loses them, a
    // mismatched pair does not; the first of two equal keys wins; keys before the first section
    // belong to no section.
    const IniDocument d = IniDocument::Parse(
        "top=0\r\n[ Sec ]\r\n ; k=comment\r\nkey = \"quoted value\" \r\nkey=second\r\nsq='x'\r\n"
        "mixed=\"x'\r\nempty=\r\n[sec]\r\nother=1\r\n");
    EXPECT_EQ(d.GetString(u"SEC", u"KEY", u"def"), u"quoted value");
    EXPECT_EQ(d.GetString(u"sec", u"sq", u""), u"x");
    EXPECT_EQ(d.GetString(u"sec", u"mixed", u""), u"\"x'");
    EXPECT_EQ(d.GetString(u"sec", u"empty", u"def"), u"");
    EXPECT_EQ(d.GetString(u"sec", u"other", u"def"), u"def");  // second [sec] is never searched
    EXPECT_EQ(d.GetString(u"sec", u"; k", u"def"), u"def");
    EXPECT_EQ(d.GetString(u"sec", u"top", u"def"), u"def");
    EXPECT_EQ(d.GetString(u"none", u"key", u"def"), u"def");
}

// Keys and sections are found through an index of names that edits keep up
// to date: after each edit, a lookup finds what a scan from the top of the
// file would find.
struct LookupCase {
    const char* name;
    std::string input;
    std::function<void(IniDocument&)> edit;
    std::u16string section;
    std::u16string key;
    std::optional<std::u16string> expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsWhatTheFirstMatchingLineHolds) {
    const LookupCase& c = GetParam();
    IniDocument doc = IniDocument::Parse(c.input);
    c.edit(doc);
    // Find yields std::nullopt when the key is absent, which the RemovedKeyIsGone case expects.
    EXPECT_EQ(doc.Find(c.section, c.key), c.expected);
    // What is written reads back the same from the file's bytes.
    EXPECT_EQ(IniDocument::Parse(doc.Serialize()).Find(c.section, c.key), c.expected);
}

// Each case checks the index against what a fresh scan would find: a deleted line must uncover a
// later duplicate, and inserted lines must not move other entries out of reach.
const LookupCase kLookupCases[] = {
    {"DuplicateKeyFirstWins", "[A]\r\nk=1\r\nK=2\r\n", [](IniDocument&) {}, u"A", u"k", u"1"},
    {"NamesMatchWithoutRegardToCase", "[Sekce]\r\n\xC9TAT=1\r\n", [](IniDocument&) {}, u" sEKCE ",
     u"\u00e9tat", u"1"},
    {"KeyAddedAfterALookupMissedIt", "[A]\r\nx=1\r\n",
     [](IniDocument& d) {
         // The miss must not be remembered: the lookup after the write, made with key K, has to
         // find 5.
         EXPECT_FALSE(d.Find(u"A", u"k"));
         d.WriteInt(u"A", u"k", 5);
     },
     u"A", u"K", u"5"},
    {"ManyKeysAdded", "[A]\r\n",
     [](IniDocument& d) {
         for (int i = 0; i < 100; ++i) {
             // One hundred inserts into the same section; k73 checks an entry from the middle
             // after many index updates.
             d.WriteInt(u"A", u"k" + AsciiToUtf16(std::to_string(i)), i);
         }
     },
     u"A", u"k73", u"73"},
    {"KeyAddedBeforeTrailingLinesKeepsTheOthersReachable", "[A]\r\nx=1\r\n; note\r\n\r\n",
     [](IniDocument& d) {
         // y goes in before the comment and the blank line, moving those lines down; rewriting x
         // afterwards must still hit the original x line.
         d.WriteInt(u"A", u"y", 2);
         d.WriteInt(u"A", u"x", 3);
     },
     u"A", u"x", u"3"},
    {"RemovedKeyUncoversItsDuplicate", "[A]\r\nk=1\r\nx=0\r\nk=2\r\n",
     [](IniDocument& d) { d.DeleteKey(u"A", u"K"); }, u"A", u"k", u"2"},
    {"RemovedKeyIsGone", "[A]\r\nk=1\r\nx=0\r\n", [](IniDocument& d) { d.DeleteKey(u"A", u"k"); }, u"A", u"k",
     std::nullopt},
    {"KeyAddedAgainAfterRemoval", "[A]\r\nk=1\r\nx=0\r\n",
     [](IniDocument& d) {
         // Delete, re-add, then delete a neighbour: the re-added k must survive the removal of x.
         d.DeleteKey(u"A", u"k");
         d.WriteInt(u"A", u"k", 4);
         d.DeleteKey(u"A", u"x");
     },
     u"A", u"k", u"4"},
    {"RemovedSectionUncoversItsDuplicate", "[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n",
     [](IniDocument& d) { d.DeleteSection(u"A"); }, u"A", u"k", u"2"},
    {"SectionAddedAfterOthersWereRemoved", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n",
     [](IniDocument& d) {
         // Removing [A] moves [B] up; adding [C] afterwards must not disturb the lookup in B.
         d.DeleteSection(u"A");
         d.WriteInt(u"C", u"k", 3);
     },
     u"B", u"k", u"2"},
};

INSTANTIATE_TEST_SUITE_P(Index, IniLookupTest, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniRead, LineEndingsAndEncodingsReadTheSame) {
    // CRLF, LF, lone CR, UTF-16LE with a byte order mark and UTF-8 with a byte order mark all hold
    // the same entry.
    const std::string variants[] = {"[A]\r\nk=v\r\n", "[A]\nk=v\n", "[A]\rk=v\r", Utf16Le(u"[A]\r\nk=v\r\n"),
                                    "\xEF\xBB\xBF[A]\r\nk=v\r\n"};
    for (const std::string& bytes : variants) {
        EXPECT_EQ(IniDocument::Parse(bytes).GetString(u"a", u"K", u""), u"v");
    }
    // A byte that is not valid UTF-8 and a valid two-byte UTF-8 sequence both read as the same
    // text, with or without a BOM in front.
    EXPECT_EQ(IniDocument::Parse("[A]\r\nk=caf\xE9\r\n").GetString(u"A", u"k", u""), u"café");
    EXPECT_EQ(IniDocument::Parse("[A]\r\nk=caf\xC3\xA9\r\n").GetString(u"A", u"k", u""), u"café");
    EXPECT_EQ(IniDocument::Parse("\xEF\xBB\xBF[A]\r\nk=caf\xE9\r\n").GetString(u"A", u"k", u""), u"café");
}

TEST(IniRead, LongValuesAreCut) {
    const IniDocument d = IniDocument::Parse("[A]\r\nk=" + std::string(3000, 'x') + "\r\n");
    // 3000 characters are cut to kIniMaxValueChars.
    EXPECT_EQ(d.GetString(u"A", u"k", u"").size(), kIniMaxValueChars);
    // Never between the halves of a character outside the 16-bit range (an
    // emoji, 4 bytes of UTF-8, a surrogate pair once read).
    const IniDocument paired =
        IniDocument::Parse("[A]\r\nk=" + std::string(kIniMaxValueChars - 1, 'x') + "\xF0\x9F\x98\x80\r\n");
    // Worked case: kIniMaxValueChars - 1 x's plus a surrogate pair is one unit over the limit, and
    // a cut at the limit would keep a lone high surrogate. So the whole pair goes, leaving
    // kIniMaxValueChars - 1 units.
    EXPECT_EQ(paired.GetString(u"A", u"k", u""), std::u16string(kIniMaxValueChars - 1, u'x'));
}

TEST(IniInt, ParsesLikeTheWindowsRoutine) {
    struct Case {
        const char* value;
        int32_t expected;
    };
    // Leading spaces and a sign are skipped, parsing stops at the first non-digit, no digits give
    // 0, and a quoted number is unquoted first. Overflow wraps modulo 2^32, so 4294967297 gives 1
    // and 2147483648 gives INT32_MIN. Only an empty value yields the default 99.
    const Case cases[] = {
        {"-1", -1},        {"  42abc", 42},           {"+7", 7},   {"abc", 0},     {"", 99},
        {"4294967297", 1}, {"2147483648", INT32_MIN}, {"0x10", 0}, {"\"12\"", 12}, {"-", 0}};
    for (const Case& c : cases) {
        const IniDocument d = IniDocument::Parse(std::string("[A]\r\nk=") + c.value + "\r\n");
        EXPECT_EQ(d.GetInt(u"A", u"k", 99), c.expected) << c.value;
    }
    // A missing key also yields the default.
    EXPECT_EQ(IniDocument::Parse("").GetInt(u"A", u"k", 99), 99);
    IniDocument d;
    d.WriteInt(u"A", u"k", -1);
    // Negative numbers are written with a minus sign.
    EXPECT_EQ(d.Serialize(), "[A]\r\nk=-1\r\n");
}

TEST(IniStruct, HexWithChecksum) {
    IniDocument d;
    // 380 zero bytes give 760 hex digits plus a two-digit checksum, 762 characters of '0'.
    const unsigned char zeros[380] = {};
    d.WriteStruct(u"A", u"z", zeros, sizeof zeros);
    EXPECT_EQ(d.GetString(u"A", u"z", u""), std::u16string(762, u'0'));

    const unsigned char bytes[3] = {0x01, 0xAB, 0xFF};  // sum 0x1AB -> AB
    d.WriteStruct(u"A", u"b", bytes, sizeof bytes);
    EXPECT_EQ(d.GetString(u"A", u"b", u""), u"01ABFFAB");

    // The buffer is reset to 9s before each read, so a failed GetStruct can be checked to leave it
    // untouched.
    unsigned char buffer[3] = {9, 9, 9};
    const unsigned char untouched[3] = {9, 9, 9};
    struct Case {
        const char* value;
        bool ok;
    };
    // Accepted: lowercase hex with the right checksum. Refused: a checksum off by one, an odd
    // digit count, two extra digits, a non-hex digit and an empty value, since the text must be
    // exactly the 3 bytes plus the checksum.
    const Case cases[] = {{"01abffab", true},    {"01ABFFAC", false}, {"01ABFFA", false},
                          {"01ABFFAB00", false}, {"01ABFGAB", false}, {"", false}};
    for (const Case& c : cases) {
        IniDocument r = IniDocument::Parse(std::string("[A]\r\nk=") + c.value + "\r\n");
        std::memcpy(buffer, untouched, 3);
        EXPECT_EQ(r.GetStruct(u"A", u"k", buffer, 3), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(std::memcmp(buffer, bytes, 3), 0);
        } else {
            EXPECT_EQ(std::memcmp(buffer, untouched, 3), 0) << c.value;
        }
    }
}

// Each test gets its own temporary folder; Read returns a file's raw bytes.
class IniFileOnDisk : public ::testing::Test {
  protected:
    static std::string Read(const fs::path& p) { return test::ReadFileBytes(p); }
    test::TempDir tmp_{"zv_ini_"};
    const fs::path dir_ = tmp_.Path();
};

TEST_F(IniFileOnDisk, SingleWritesAndReadsGoToTheFile) {
    // Each IniFile call goes to the file: the default comes back while the file is missing, and
    // the read after the rename sees the replaced content.
    IniFile ini(dir_ / "f");
    EXPECT_EQ(ini.GetInt(u"A", u"k", 5), 5);
    EXPECT_TRUE(ini.WriteInt(u"A", u"k", 1));
    EXPECT_TRUE(ini.WriteString(u"A", u"s", u"x"));
    EXPECT_EQ(Read(dir_ / "f"), "[A]\r\nk=1\r\ns=x\r\n");
    // Another process replaces the file: the next read sees the new content.
    std::ofstream(dir_ / "g", std::ios::binary) << "[A]\r\nk=2\r\n";
    fs::rename(dir_ / "g", dir_ / "f");
    EXPECT_EQ(ini.GetInt(u"A", u"k", 5), 2);
    // Only the target is left in the folder: no temporary files.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(IniFileOnDisk, SaveKeepsTheFileModeAndReplacesAtomically) {
    const fs::path p = dir_ / "f";
    std::ofstream(p, std::ios::binary) << "[A]\r\nk=1\r\n";
    ::chmod(p.c_str(), 0640);
    struct stat before {};
    ::stat(p.c_str(), &before);
    IniDocument d = LoadIniDocument(p).document;
    d.WriteInt(u"A", u"k", 2);
    ASSERT_TRUE(SaveIniDocument(p, d));
    struct stat after {};
    ::stat(p.c_str(), &after);
    // Only the permission bits are compared; the replacement file must carry 0640 over.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed over the old one
    EXPECT_EQ(Read(p), "[A]\r\nk=2\r\n");
}

TEST_F(IniFileOnDisk, UnreadableTargetsGiveDefaultsAndAreNotOverwritten) {
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder);
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A directory and a FIFO both exist but cannot be read as files; each must report Unreadable
    // with an error text, give defaults and refuse writes.
    for (const fs::path& p : {folder, fifo}) {
        const IniLoadResult r = LoadIniDocument(p);  // must not block on the FIFO
        EXPECT_EQ(r.status, IniReadStatus::Unreadable) << p;
        EXPECT_FALSE(r.error.empty());
        IniFile ini(p);
        EXPECT_EQ(ini.GetInt(u"A", u"k", 3), 3);
        EXPECT_FALSE(ini.WriteInt(u"A", u"k", 1));
    }
    // The refused write did not replace the folder.
    EXPECT_TRUE(fs::is_directory(folder));
    // A path that does not exist is Missing, not Unreadable.
    EXPECT_EQ(LoadIniDocument(dir_ / "missing").status, IniReadStatus::Missing);
}

TEST_F(IniFileOnDisk, WriteIntoMissingFolderFailsWithReason) {
    const WriteResult written = SaveIniDocument(dir_ / "no" / "f", IniDocument{});
    EXPECT_FALSE(written);
    // The reason carries the system's error text for the absent parent folder.
    EXPECT_NE(written.Reason().find("No such file"), std::string::npos);
}

}  // namespace
}  // namespace zv
