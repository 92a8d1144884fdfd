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
    struct Line {
        std::u16string text;      // without its line break
        std::u16string_view Name() const;
        LineKind kind = LineKind::Other;
        LineEnd end = LineEnd::None;
        uint32_t nameStart = 0;   // name within text (section or key)
        uint32_t nameLength = 0;
        uint32_t valueStart = 0;  // for keys: first character after '='
    };
    struct Section {
        bool hasHeader = false;   // false only for text before the first section
        std::vector<Line> lines;  // header first when hasHeader
        size_t lastKeyLine = 0;   // index of the last key line, or of the header
        std::u16string folded;    // folded name
    };

    static std::u16string Decode(std::string_view bytes, IniEncoding& encoding);
    void SplitLines(const std::u16string& text);
    static Line ClassifyLine(std::u16string text, LineEnd end);
    const Section* FindSection(std::u16string_view section) const;
    Section* FindSection(std::u16string_view section);
    static const Line* FindKey(const Section& s, std::u16string_view key);
    static std::u16string RawValue(const Line& line);
    void Put(std::u16string_view section, std::u16string_view key, std::u16string value);
    void RecomputeLastKey(Section& s);

    std::vector<Section> sections_;
    IniEncoding encoding_ = IniEncoding::Ascii;
    bool wide_ = false;  // a non-ASCII name or value was written
};

using IniReadStatus = ReadStatus;

struct IniLoadResult {
    IniDocument document;  // empty unless status is Ok
    IniReadStatus status = IniReadStatus::Missing;
    std::string error;     // why the file could not be read
};

// Reads regular files only, up to kIniMaxFileBytes; never blocks on a FIFO.
IniLoadResult LoadIniDocument(const std::filesystem::path& path);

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
