#pragma once
// The INI engine. Settings, macro, recoil, profile and language files are also
// read and written by the Windows private-profile routines, so this engine
// follows their rules rather than those of other INI libraries:
//  - written lines are `key=value` / `[Section]` ending in CRLF;
//  - an updated key keeps the file's spelling, everything else stays byte for byte;
//  - ASCII files stay plain bytes; a written non-ASCII value turns the file into
//    UTF-16LE with BOM; a UTF-16LE file stays UTF-16LE;
//  - names match without regard to case, the first matching section and key win.
//
// IniDocument is one parsed file held in memory. IniFile is a path: each of its
// calls reads the file afresh and each write replaces the file atomically.
// A write sequence (a whole save) is one EditIniFile: read, edit, replace.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/AtomicFile.h"
#include "core/common/WriteResult.h"
#include "core/settings/WriteLock.h"

namespace zv {

enum class IniEncoding { Ascii, Windows1252, Utf8, Utf8Bom, Utf16Le };

// A value read by GetString is cut to this many characters.
inline constexpr size_t kIniMaxValueChars = 2047;
// Files above this size are refused as unreadable rather than read in part, so
// a later write can never cut them short.
inline constexpr std::uintmax_t kIniMaxFileBytes = 64u * 1024 * 1024;

class IniDocument {
  public:
    IniDocument() = default;
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    IniEncoding Encoding() const { return encoding_; }

    // The value as the routines read it (blanks trimmed, one pair of outer quotes
    // removed), or nothing when the section or key is missing.
    std::optional<std::u16string> Find(std::u16string_view section, std::u16string_view key) const;
    // The same value without a copy; it stays valid until the document changes.
    std::optional<std::u16string_view> FindView(std::u16string_view section, std::u16string_view key) const;
    bool HasSection(std::u16string_view section) const;

    std::u16string GetString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view def) const;
    int32_t GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const;
    // Succeeds only for exactly 2*size+2 hex digits with a matching byte-sum
    // checksum; on failure the buffer is left untouched.
    bool GetStruct(std::u16string_view section, std::u16string_view key, void* buffer, size_t size) const;

    void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    void WriteInt(std::u16string_view section, std::u16string_view key, int32_t value);
    void WriteStruct(std::u16string_view section, std::u16string_view key, const void* buffer, size_t size);
    void DeleteKey(std::u16string_view section, std::u16string_view key);
    void DeleteSection(std::u16string_view section);

    // Section names and the keys of one section, in file order, as spelled.
    std::vector<std::u16string> SectionNames() const;
    std::vector<std::u16string> KeyNames(std::u16string_view section) const;

  private:
    enum class LineKind : uint8_t { Other, Section, Key };
    enum class LineEnd : uint8_t { None, CrLf, Lf, Cr };  // None: the last line of a file without one
    // A line's text lives in text_, so parsing a file copies nothing per line.
    struct Line {
        uint32_t start = 0;  // text_[start, start + length): the line without its break
        uint32_t length = 0;
        uint32_t nameStart = 0;  // name (section or key), from start
        uint32_t nameLength = 0;
        uint32_t valueStart = 0;  // for keys: first character after '=', from start
        uint32_t nameHash = 0;    // NameHash of the name, for sections and keys
        LineKind kind = LineKind::Other;
        LineEnd end = LineEnd::None;
    };
    // Finds the first section or key line of a name without scanning them all:
    // open addressing over item numbers (line or section numbers) by name hash.
    // Only the first item of each name is held, which is the one the Windows
    // routines match.
    class NameIndex {
      public:
        static constexpr uint32_t kNone = UINT32_MAX;
        // The first held item with this hash that matches(item) accepts.
        template <typename Matches>
        uint32_t Find(uint32_t hash, Matches matches) const;
        // The caller has made sure no item of this name is held.
        void Add(uint32_t hash, uint32_t item);
        // Items from first on moved one place on (a line was inserted before them).
        void ShiftFrom(uint32_t first);
        void Clear();

      private:
        struct Slot {
            uint32_t hash = 0;
            uint32_t item = kNone;
        };
        void Place(Slot slot);
        std::vector<Slot> slots_;  // power-of-two size, at most half full
        uint32_t count_ = 0;
    };
    struct Section {
        bool hasHeader = false;   // false only for text before the first section
        std::vector<Line> lines;  // header first when hasHeader
        size_t lastKeyLine = 0;   // index of the last key line, or of the header
        NameIndex keys;           // the first key line of each key name
        // The name the section is found by, within the header's text: the
        // header's name as read, or for a section added here the name it was
        // added under (which a ']' in it would otherwise cut short).
        uint32_t matchStart = 0;
        uint32_t matchLength = 0;
        uint32_t matchHash = 0;
    };

    static std::u16string Decode(std::string_view bytes, IniEncoding& encoding);
    void SplitLines();
    // Classifies text_[start, start + length).
    Line ClassifyLine(uint32_t start, uint32_t length, LineEnd end) const;
    std::u16string_view TextOf(const Line& line) const;
    std::u16string_view NameOf(const Line& line) const;
    std::u16string_view MatchNameOf(const Section& s) const;
    // Appends "name=value" (the value encoded to read back unchanged) to text_
    // and classifies it.
    Line AppendKeyLine(std::u16string_view name, std::u16string_view value);
    // Whether the key line reads "name=value" (the value encoded) with CRLF:
    // what writing value to it would make of it.
    bool IsWrittenAs(const Line& line, std::u16string_view value) const;
    const Section* FindSection(std::u16string_view section) const;
    Section* FindSection(std::u16string_view section);
    const Line* FindKey(const Section& s, std::u16string_view key) const;
    std::u16string_view ValueOf(const Line& line) const;
    void Put(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    void RecomputeLastKey(Section& s);
    void IndexKeys(Section& s);
    void IndexSections();
    void DropUnusedText();

    std::u16string text_;     // the decoded file, then the text of every line written since
    size_t unusedChars_ = 0;  // chars of text_ no line points to any more
    std::vector<Section> sections_;
    NameIndex sectionIndex_;  // the first section of each name, by number in sections_
    IniEncoding encoding_ = IniEncoding::Ascii;
    bool wide_ = false;  // a non-ASCII name or value was written
};

using IniReadStatus = ReadStatus;

struct IniLoadResult {
    IniDocument document;  // empty unless status is Ok
    IniReadStatus status = IniReadStatus::Missing;
    std::string error;  // why the file could not be read
};

// Reads regular files only, up to kIniMaxFileBytes (or maxBytes); never blocks
// on a FIFO. A larger file is refused as unreadable without being read.
IniLoadResult LoadIniDocument(const std::filesystem::path& path);
IniLoadResult LoadIniDocument(const std::filesystem::path& path, std::uintmax_t maxBytes);

// Replaces the file atomically with the document (see ReplaceFile), under the
// settings folder's write lock.
WriteResult SaveIniDocument(const std::filesystem::path& path, const IniDocument& document);

// The one form of a write sequence: takes the settings folder's write lock
// (see WriteSequenceLock; a caller whose sequence began with an earlier read
// holds it already), reads the file (a missing one as empty), applies edit to
// the document, replaces the file. A file that exists but cannot be read is
// never replaced: the edit does not run and the result says why.
template <typename Edit>
WriteResult EditIniFile(const std::filesystem::path& path, Edit&& edit) {
    const WriteSequenceLock lock = WriteSequenceLock::ForFile(path);
    if (!lock.Ok()) {
        return WriteResult::Failed(lock.Reason());
    }
    IniLoadResult loaded = LoadIniDocument(path);
    if (loaded.status == IniReadStatus::Unreadable) {
        return WriteResult::Failed(loaded.error);
    }
    edit(loaded.document);
    return SaveIniDocument(path, loaded.document);
}

class IniFile {
  public:
    IniFile() = default;
    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }
    void SetPath(std::filesystem::path path) { path_ = std::move(path); }

    std::u16string GetString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view def) const;
    int32_t GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const;
    bool GetStruct(std::u16string_view section, std::u16string_view key, void* buffer, size_t size) const;

    // Each is one write sequence (EditIniFile).
    WriteResult WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    WriteResult WriteInt(std::u16string_view section, std::u16string_view key, int32_t value);
    WriteResult WriteStruct(std::u16string_view section, std::u16string_view key, const void* buffer,
                            size_t size);

  private:
    std::filesystem::path path_;
};

}  // namespace zv
