/*
 * Parses INI bytes into one UTF-16 buffer, with each line kept as offsets into it, and answers
 * lookups through hash indexes of the first section and the first key of each name. Parse decodes
 * the bytes and records the encoding, then SplitLines groups the lines into sections and builds
 * the indexes. Serialize writes every line back in order with its own line break, in the encoding
 * it was read in, or as UTF-16LE once a non-ASCII name or value was put. Every write goes through
 * Put, which appends new line text instead of rewriting the buffer and keeps lastKeyLine, the key
 * indexes and unusedChars_ in step; DropUnusedText compacts the buffer later. IniFile wraps a
 * path: it loads the file afresh for each read and edits through EditIniFile for each write.
 */
#include "core/settings/IniFile.h"

#include <algorithm>
#include <cstring>

#include "core/common/Text.h"

namespace zv {

namespace {

// Indexed by LineEnd.
constexpr std::u16string_view kLineEndText[] = {u"", u"\r\n", u"\n", u"\r"};

// Only space and tab count as blanks. CR and LF never occur inside a line, because SplitLines
// breaks the text there.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Returns a view into s, so ClassifyLine can compute a name's offset from its data pointer.
std::u16string_view Trim(std::u16string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

bool IsQuote(char16_t c) {
    return c == u'"' || c == u'\'';
}

// The Windows routines trim these from a value's edges like blanks (0x09-0x0D
// and Ctrl-Z), so a value edged by one must be quoted to read back there.
bool TrimmedByWindowsReader(char16_t c) {
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x1A;
}

// A value cannot span lines, so CR and LF inside it are written as spaces. NeedsQuotes and
// IsEncodedValue test the value as it will be written.
char16_t Unbroken(char16_t c) {
    return c == u'\r' || c == u'\n' ? u' ' : c;
}

// Whether a value must be quoted to read back unchanged: the reader would
// trim it or take its outer quotes off.
bool NeedsQuotes(std::u16string_view value) {
    if (value.empty()) {
        return false;
    }
    const char16_t first = Unbroken(value.front());
    const char16_t last = Unbroken(value.back());
    const bool blankEdge = TrimmedByWindowsReader(first) || TrimmedByWindowsReader(last);
    // A value such as "x" would lose its quotes on reading, so it gets an extra pair and is
    // written as ""x"". A lone quote character stays bare.
    const bool quotedLook = value.size() >= 2 && IsQuote(first) && first == last;
    return blankEdge || quotedLook;
}

// Appends value so that it reads back unchanged: line breaks become blanks,
// and a value the reader would trim or unquote is wrapped in double quotes.
void AppendEncodedValue(std::u16string& out, std::u16string_view value) {
    const bool quote = NeedsQuotes(value);
    if (quote) {
        out += u'"';
    }
    // Only the copied value is scanned from at onward, so the opening quote and earlier text are
    // left alone.
    const size_t at = out.size();
    out += value;
    for (size_t i = at; i < out.size(); ++i) {
        out[i] = Unbroken(out[i]);
    }
    if (quote) {
        out += u'"';
    }
}

// Whether text is what AppendEncodedValue makes of value.
bool IsEncodedValue(std::u16string_view text, std::u16string_view value) {
    // Makes the same quoting decision as AppendEncodedValue, so a quoted value is compared with
    // the text between its quotes.
    if (NeedsQuotes(value)) {
        if (text.size() != value.size() + 2 || text.front() != u'"' || text.back() != u'"') {
            return false;
        }
        text = text.substr(1, value.size());
    }
    if (text.size() != value.size()) {
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        if (text[i] != Unbroken(value[i])) {
            return false;
        }
    }
    return true;
}

// Hex digit values by character; -1 for anything else.
struct HexTable {
    int8_t value[128];
    constexpr HexTable() : value() {
        for (int c = 0; c < 128; ++c) {
            value[c] = c >= '0' && c <= '9'   ? static_cast<int8_t>(c - '0')
                       : c >= 'A' && c <= 'F' ? static_cast<int8_t>(c - 'A' + 10)
                       : c >= 'a' && c <= 'f' ? static_cast<int8_t>(c - 'a' + 10)
                                              : int8_t{-1};
        }
    }
};
constexpr HexTable kHexTable;

// Negative for anything but a hex digit; no branch, as it runs for every
// digit of every structure read.
int HexDigit(char16_t c) {
    // c & 0x7F indexes the 128 entries. For c of 0x80 or more, c >> 7 is nonzero and its negation
    // forces a negative result: 0xE1 masks to 'a' (10) but ORs in -1, giving -1.
    return kHexTable.value[c & 0x7F] | -static_cast<int>(c >> 7);
}

// FoldCase, with ASCII (nearly every name) folded here.
char16_t Fold(char16_t c) {
    // ASCII letters fold to lower case here without a call; other characters go through FoldCase.
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    }
    return FoldCase(c);
}

// A hash of the name as it matches (without regard to case).
uint32_t NameHash(std::u16string_view name) {
    // Hashing folded characters gives "Main" and "MAIN" the same hash.
    uint32_t h = 2166136261u;  // FNV-1a
    for (char16_t c : name) {
        h = (h ^ Fold(c)) * 16777619u;
    }
    return h;
}

// Names match without regard to case; most are spelled alike.
bool SameName(std::u16string_view a, std::u16string_view b) {
    return a == b || EqualsNoCase(a, b);
}

bool AllAscii(std::string_view bytes) {
    // Eight bytes at a time: this runs over every file read.
    size_t i = 0;
    uint64_t high = 0;
    // OR-ing all the bytes together and testing each high bit once at the end decides the whole
    // buffer with no branch per byte. memcpy reads the words at any alignment.
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        high |= word;
    }
    for (; i < bytes.size(); ++i) {
        high |= static_cast<unsigned char>(bytes[i]);
    }
    return (high & 0x8080808080808080ull) == 0;
}

}  // namespace

template <typename Matches>
uint32_t IniDocument::NameIndex::Find(uint32_t hash, Matches matches) const {
    // An index that never held an item has no slots, so the masking below never runs on size zero.
    if (slots_.empty()) {
        return kNone;
    }
    const size_t mask = slots_.size() - 1;
    // Linear probing starts at hash & mask. The table is at most half full, so the walk always
    // reaches an empty slot and stops.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.item == kNone) {
            return kNone;
        }
        // Comparing the stored hash first skips most name comparisons. matches still decides,
        // since different names can share a hash.
        if (slot.hash == hash && matches(slot.item)) {
            return slot.item;
        }
    }
}

void IniDocument::NameIndex::Place(Slot slot) {
    const size_t mask = slots_.size() - 1;
    size_t i = slot.hash & mask;
    // Assumes a free slot exists, which the growth in Add guarantees.
    while (slots_[i].item != kNone) {
        i = (i + 1) & mask;
    }
    slots_[i] = slot;
}

void IniDocument::NameIndex::Add(uint32_t hash, uint32_t item) {
    // Grows before the table would pass half full, doubling from at least 16. With 16 slots,
    // adding a ninth item (2 * 9 > 16) rehashes everything into 32 slots.
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(16, 2 * old.size()), Slot{});
        for (const Slot& slot : old) {
            if (slot.item != kNone) {
                Place(slot);
            }
        }
    }
    Place(Slot{hash, item});
    ++count_;
}

void IniDocument::NameIndex::ShiftFrom(uint32_t first) {
    for (Slot& slot : slots_) {
        // Items are line numbers within a section, so an insertion at first moves every held line
        // from first onward by one. Put calls this before it adds the inserted line.
        if (slot.item != kNone && slot.item >= first) {
            ++slot.item;
        }
    }
}

void IniDocument::NameIndex::Clear() {
    // Keeps the size of the slot vector, so a reindex reuses the same table.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
}

std::u16string_view IniDocument::TextOf(const Line& line) const {
    // Views into text_ stay valid only until text_ is appended to or compacted.
    return std::u16string_view(text_).substr(line.start, line.length);
}

std::u16string_view IniDocument::NameOf(const Line& line) const {
    return TextOf(line).substr(line.nameStart, line.nameLength);
}

std::u16string_view IniDocument::MatchNameOf(const Section& s) const {
    return TextOf(s.lines.front()).substr(s.matchStart, s.matchLength);
}

// The offsets in the Line are relative to start, so DropUnusedText can move a line's text by
// changing start alone.
IniDocument::Line IniDocument::ClassifyLine(uint32_t start, uint32_t length, LineEnd end) const {
    Line line;
    line.start = start;
    line.length = length;
    line.end = end;
    const std::u16string_view t = TextOf(line);
    size_t b = 0;
    while (b < t.size() && IsBlank(t[b])) {
        ++b;
    }
    if (b < t.size() && t[b] == u'[') {
        // The name ends at the first ']'; a header missing its ']' is taken to
        // run to the end of the line, so the keys below it stay reachable.
        size_t close = t.find(u']', b + 1);
        if (close == std::u16string_view::npos) {
            close = t.size();
        }
        // The name inside the brackets is trimmed of blanks: "  [ Main ] x" gives "Main", and text
        // after ']' is ignored.
        const std::u16string_view name = Trim(t.substr(b + 1, close - b - 1));
        line.kind = LineKind::Section;
        // Trim returned a view into t, so its data pointer gives the offset from the start of the
        // line.
        line.nameStart = static_cast<uint32_t>(name.data() - t.data());
        line.nameLength = static_cast<uint32_t>(name.size());
        line.nameHash = NameHash(name);
        return line;
    }
    // A line whose first non-blank character is ';' is a comment, even if it holds '='.
    if (b < t.size() && t[b] == u';') {
        return line;
    }
    // The first '=' splits name from value, so "a=b=c" is key "a" with value "b=c". A line with no
    // '=' stays Other text.
    const size_t eq = t.find(u'=', b);
    if (eq == std::u16string_view::npos) {
        return line;
    }
    const std::u16string_view name = Trim(t.substr(b, eq - b));
    line.kind = LineKind::Key;
    // An empty name ("=x") takes the position of the '=' and is a key named "". For "  Foo = bar"
    // the name is "Foo" at 2, and the value starts at 7, after the '=' at 6.
    line.nameStart = static_cast<uint32_t>(name.empty() ? eq : name.data() - t.data());
    line.nameLength = static_cast<uint32_t>(name.size());
    line.valueStart = static_cast<uint32_t>(eq + 1);
    line.nameHash = NameHash(name);
    return line;
}

// The order of tests matters. The UTF-16LE mark is checked first and pure ASCII next, which
// neither mark can pass since their bytes are 0x80 or more. Then come the UTF-8 mark and mark-less
// UTF-8, and Windows-1252 takes whatever is left.
std::u16string IniDocument::Decode(std::string_view bytes, IniEncoding& encoding) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        encoding = IniEncoding::Utf16Le;
        // An odd trailing byte after the mark cannot form a whole unit and is dropped.
        const size_t units = (bytes.size() - 2) / 2;
        std::u16string text(units, u'\0');
        for (size_t i = 0; i < units; ++i) {
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                            (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        }
        return text;
    }
    if (AllAscii(bytes)) {
        encoding = IniEncoding::Ascii;
        std::u16string text(bytes.size(), u'\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Every byte here is below 0x80, so widening it cannot sign-extend.
            text[i] = static_cast<char16_t>(bytes[i]);
        }
        return text;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        if (IsValidUtf8(bytes.substr(3))) {
            encoding = IniEncoding::Utf8Bom;
            return Utf8ToUtf16(bytes.substr(3));
        }
        // A UTF-8 file damaged by one stray byte: read the rest as Windows-1252,
        // but without the mark, which would otherwise glue "ï»¿" to the first
        // section name. The mark is not written back: the file is no longer UTF-8.
        encoding = IniEncoding::Windows1252;
        return Windows1252ToUtf16(bytes.substr(3));
    }
    if (IsValidUtf8(bytes)) {
        encoding = IniEncoding::Utf8;
        return Utf8ToUtf16(bytes);
    }
    encoding = IniEncoding::Windows1252;
    return Windows1252ToUtf16(bytes);
}

void IniDocument::SplitLines() {
    // sections_[0] always exists and holds the text before the first header. A key in it is kept
    // but never found, because only sections with a header are indexed.
    sections_.push_back(Section{});  // text before the first section
    const std::u16string_view text = text_;
    size_t pos = 0;
    // The loop stops at the end of the text, so a final break adds no empty line.
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        LineEnd lineEnd = LineEnd::None;
        size_t next = end;
        if (end < text.size()) {
            // CR LF is one break, and a lone CR or a lone LF also ends a line. Each line keeps its
            // own break, so the file is written back as read: a, CR, LF, b gives "a" with CrLf and
            // "b" with None.
            if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') {
                lineEnd = LineEnd::CrLf;
                next = end + 2;
            } else {
                lineEnd = text[end] == u'\n' ? LineEnd::Lf : LineEnd::Cr;
                next = end + 1;
            }
        }
        const Line line = ClassifyLine(static_cast<uint32_t>(pos), static_cast<uint32_t>(end - pos), lineEnd);
        if (line.kind == LineKind::Section) {
            Section& s = sections_.emplace_back();
            s.hasHeader = true;
            s.lines.push_back(line);
            s.matchStart = line.nameStart;
            s.matchLength = line.nameLength;
            s.matchHash = line.nameHash;
        } else {
            Section& s = sections_.back();
            if (line.kind == LineKind::Key) {
                s.lastKeyLine = s.lines.size();
            }
            s.lines.push_back(line);
        }
        pos = next;
    }
    // Indexing waits until every line is placed, because index entries are line and section
    // numbers.
    for (Section& s : sections_) {
        IndexKeys(s);
    }
    IndexSections();
}

void IniDocument::IndexKeys(Section& s) {
    s.keys.Clear();
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const Line& line = s.lines[i];
        // Only the first line of each name is held, which keeps the rule of Add that no item of
        // the name is held yet. A later duplicate stays in the file and in KeyNames but is never
        // found.
        if (line.kind == LineKind::Key && !FindKey(s, NameOf(line))) {
            s.keys.Add(line.nameHash, static_cast<uint32_t>(i));
        }
    }
}

void IniDocument::IndexSections() {
    sectionIndex_.Clear();
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        // A later section with a name already held is not indexed. Its keys become reachable only
        // after the first section of that name is deleted.
        if (s.hasHeader && !FindSection(MatchNameOf(s))) {
            sectionIndex_.Add(s.matchHash, static_cast<uint32_t>(i));
        }
    }
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    doc.text_ = Decode(bytes, doc.encoding_);
    doc.SplitLines();
    return doc;
}

std::string IniDocument::Serialize() const {
    size_t chars = 0;
    // Counts the exact number of characters first, so either output is built with a single
    // allocation.
    for (const Section& s : sections_) {
        for (const Line& line : s.lines) {
            chars += line.length + kLineEndText[static_cast<size_t>(line.end)].size();
        }
    }
    // A file read as ASCII stays plain bytes only while wide_ is false, that is, while every name
    // and value put was ASCII.
    if (encoding_ == IniEncoding::Ascii && !wide_) {
        // Every character is ASCII (read so, and nothing else was written):
        // the bytes are the characters, with no UTF-16 copy of the file between.
        std::string out(chars, '\0');
        size_t at = 0;
        const auto append = [&](std::u16string_view t) {
            for (const char16_t c : t) {
                out[at++] = static_cast<char>(c);
            }
        };
        for (const Section& s : sections_) {
            for (const Line& line : s.lines) {
                append(TextOf(line));
                append(kLineEndText[static_cast<size_t>(line.end)]);
            }
        }
        return out;
    }
    std::u16string text;
    text.reserve(chars);
    for (const Section& s : sections_) {
        for (const Line& line : s.lines) {
            text += TextOf(line);
            text += kLineEndText[static_cast<size_t>(line.end)];
        }
    }
    // Once wide_ is set, any read encoding, UTF-8 included, is written as UTF-16LE with its mark,
    // low byte first: 'A' becomes 41 00.
    if (encoding_ == IniEncoding::Utf16Le || wide_) {
        std::string out;
        out.reserve(2 + text.size() * 2);
        out += "\xFF\xFE";
        for (char16_t c : text) {
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>(c >> 8));
        }
        return out;
    }
    switch (encoding_) {
        case IniEncoding::Utf8:
            return Utf16ToUtf8(text);
        case IniEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
        // A Windows1252 document holds non-ASCII characters only from the file itself, since any
        // non-ASCII put sets wide_ and takes the branch above.
        default:
            return Utf16ToWindows1252(text);
    }
}

const IniDocument::Section* IniDocument::FindSection(std::u16string_view section) const {
    // The query is trimmed the way names are when read, so " Main " finds [Main].
    section = Trim(section);
    const uint32_t found = sectionIndex_.Find(
        NameHash(section), [&](uint32_t i) { return SameName(MatchNameOf(sections_[i]), section); });
    return found == NameIndex::kNone ? nullptr : &sections_[found];
}

IniDocument::Section* IniDocument::FindSection(std::u16string_view section) {
    // Uses the const lookup. The pointer goes into sections_ and is invalidated when a section is
    // added or deleted.
    return const_cast<Section*>(static_cast<const IniDocument*>(this)->FindSection(section));
}

const IniDocument::Line* IniDocument::FindKey(const Section& s, std::u16string_view key) const {
    key = Trim(key);
    const uint32_t found =
        s.keys.Find(NameHash(key), [&](uint32_t i) { return SameName(NameOf(s.lines[i]), key); });
    return found == NameIndex::kNone ? nullptr : &s.lines[found];
}

std::u16string_view IniDocument::ValueOf(const Line& line) const {
    std::u16string_view v = Trim(TextOf(line).substr(line.valueStart));
    // Blanks are trimmed, then one pair of matching outer quotes is removed: " 'a b' " reads as "a
    // b", while 'x" with unlike quotes stays as it is.
    if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back()) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

std::optional<std::u16string_view> IniDocument::FindView(std::u16string_view section,
                                                         std::u16string_view key) const {
    const Section* s = FindSection(section);
    if (!s) {
        return std::nullopt;
    }
    const Line* line = FindKey(*s, key);
    if (!line) {
        return std::nullopt;
    }
    return ValueOf(*line);
}

std::optional<std::u16string> IniDocument::Find(std::u16string_view section, std::u16string_view key) const {
    if (const std::optional<std::u16string_view> v = FindView(section, key)) {
        return std::u16string(*v);
    }
    return std::nullopt;
}

bool IniDocument::HasSection(std::u16string_view section) const {
    return FindSection(section) != nullptr;
}

std::u16string IniDocument::GetString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view def) const {
    // The default goes through the same length cut, so a long def is shortened too.
    const std::u16string_view v = FindView(section, key).value_or(def);
    return std::u16string(v.substr(0, CutLength(v, kIniMaxValueChars)));
}

int32_t IniDocument::GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const {
    const std::optional<std::u16string_view> found = FindView(section, key);
    // Only a missing or empty value gives def. Digits are read up to the first non-digit, so "abc"
    // gives 0 and "12abc" gives 12.
    if (!found || found->empty()) {
        return def;
    }
    const std::u16string_view v = *found;
    size_t i = 0;
    while (i < v.size() && IsBlank(v[i])) {
        ++i;
    }
    bool negative = false;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) {
        negative = v[i] == u'-';
        ++i;
    }
    uint32_t n = 0;
    for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) {
        // Digits accumulate modulo 2^32 and are then reinterpreted as int32_t. So "4294967295"
        // reads as -1, and "-5" negates 5 in unsigned arithmetic to give -5.
        n = n * 10u + static_cast<uint32_t>(v[i] - u'0');
    }
    if (negative) {
        n = 0u - n;
    }
    return static_cast<int32_t>(n);
}

bool IniDocument::GetStruct(std::u16string_view section, std::u16string_view key, void* buffer,
                            size_t size) const {
    const std::optional<std::u16string_view> found = FindView(section, key);
    // The value needs two hex digits per byte plus two for the checksum, so for size 2 exactly 6
    // digits are accepted.
    if (!found || found->size() != 2 * size + 2) {
        return false;
    }
    const std::u16string_view v = *found;
    // Decoded aside and checked in full before the buffer is touched.
    unsigned char small[1024];
    // Up to 1023 bytes plus the checksum byte decode on the stack; larger sizes use a heap buffer
    // of size + 1.
    std::vector<unsigned char> large(size + 1 > sizeof small ? size + 1 : 0);
    unsigned char* bytes = large.empty() ? small : large.data();
    int bad = 0;
    unsigned sum = 0;
    const char16_t* digits = v.data();
    for (size_t i = 0; i <= size; ++i, digits += 2) {
        // A non-digit makes HexDigit negative, and a negative number times 16, ORed with anything,
        // stays negative. So bad collects every failure without a branch.
        const int byte = HexDigit(digits[0]) * 16 | HexDigit(digits[1]);  // negative if either is no digit
        bad |= byte;
        bytes[i] = static_cast<unsigned char>(byte);
        sum += static_cast<unsigned char>(byte);
    }
    sum -= bytes[size];  // the checksum is not part of its own sum
    // Bytes 12 and 34 sum to 0x46, so "123446" passes. Only the low byte of the sum is compared.
    if (bad < 0 || (sum & 0xFF) != bytes[size]) {
        return false;
    }
    // A zero size still checks the two checksum digits, which must be "00", but copies nothing.
    if (size) {
        std::memcpy(buffer, bytes, size);
    }
    return true;
}

void IniDocument::RecomputeLastKey(Section& s) {
    // With no key line left, 0 points at the header, so later keys follow it directly.
    s.lastKeyLine = 0;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        if (s.lines[i].kind == LineKind::Key) {
            s.lastKeyLine = i;
        }
    }
}

bool IniDocument::IsWrittenAs(const Line& line, std::u16string_view value) const {
    const std::u16string_view text = TextOf(line);
    // The rewrite is skipped only when the line already is exactly what AppendKeyLine would make:
    // name at the line start, '=' right after it, the encoded value and CRLF. So "Foo=1" with CRLF
    // stays as it is when 1 is written, and "Foo = 1" is rewritten as "Foo=1".
    return line.end == LineEnd::CrLf && line.nameStart == 0 && line.valueStart == line.nameLength + 1 &&
           IsEncodedValue(text.substr(line.valueStart), value);
}

IniDocument::Line IniDocument::AppendKeyLine(std::u16string_view name, std::u16string_view value) {
    // name may point into text_, which the append can move: keep its place.
    const bool inText = name.data() >= text_.data() && name.data() < text_.data() + text_.size();
    const size_t nameAt = inText ? static_cast<size_t>(name.data() - text_.data()) : 0;
    const size_t start = text_.size();
    // Room for the name, '=', the value and two quotes is reserved first, so the appends below do
    // not reallocate while copying a name out of text_.
    text_.reserve(start + name.size() + value.size() + 3);
    text_ += inText ? std::u16string_view(text_).substr(nameAt, name.size()) : name;
    text_ += u'=';
    AppendEncodedValue(text_, value);
    // The break is not stored in text_; Serialize adds CRLF from the line's end field.
    return ClassifyLine(static_cast<uint32_t>(start), static_cast<uint32_t>(text_.size() - start),
                        LineEnd::CrLf);
}

void IniDocument::Put(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    section = Trim(section);
    key = Trim(key);
    // Any non-ASCII section, key or value sets wide_ for good, which turns the file into UTF-16LE
    // on Serialize.
    if (!IsAscii(value) || !IsAscii(section) || !IsAscii(key)) {
        wide_ = true;
    }
    if (Section* s = FindSection(section)) {
        if (const Line* found = FindKey(*s, key)) {
            Line& line = s->lines[static_cast<size_t>(found - s->lines.data())];
            if (IsWrittenAs(line, value)) {
                return;  // rewriting it would give the same bytes
            }
            // The old line's text stays in text_ as unused. The new line keeps the file's spelling
            // of the key, because NameOf(line) supplies the name.
            unusedChars_ += line.length;
            line = AppendKeyLine(NameOf(line), value);
            DropUnusedText();
            return;
        }
        // A new key goes right after the section's last key line, ahead of trailing comments and
        // blank lines. If that line ended the file without a break, it gets CRLF so the two lines
        // stay apart.
        Line& after = s->lines[s->lastKeyLine];
        if (after.end == LineEnd::None) {
            after.end = LineEnd::CrLf;
        }
        const size_t at = s->lastKeyLine + 1;
        const Line line = AppendKeyLine(key, value);
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        s->lastKeyLine = at;
        // ShiftFrom runs before Add, so the new line's own number is not shifted.
        s->keys.ShiftFrom(static_cast<uint32_t>(at));
        // The line is indexed by the name ClassifyLine reads back from it. A key such as ";x"
        // reads as a comment, so it is written but not indexed.
        if (line.kind == LineKind::Key) {
            s->keys.Add(line.nameHash, static_cast<uint32_t>(at));
        }
        return;
    }
    // A new section goes at the end, after a line break if the file lacks one.
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (!it->lines.empty()) {
            if (it->lines.back().end == LineEnd::None) {
                it->lines.back().end = LineEnd::CrLf;
            }
            break;
        }
    }
    // The header is built from the trimmed name. The match fields below cover the whole name, so a
    // name holding ']' still matches, even though the header's name as read stops at the ']'.
    const size_t headerStart = text_.size();
    text_ += u'[';
    text_ += section;
    text_ += u']';
    Section& s = sections_.emplace_back();
    s.hasHeader = true;
    s.lines.push_back(ClassifyLine(static_cast<uint32_t>(headerStart),
                                   static_cast<uint32_t>(text_.size() - headerStart), LineEnd::CrLf));
    s.lines.push_back(AppendKeyLine(key, value));
    s.lastKeyLine = 1;
    s.matchStart = 1;
    s.matchLength = static_cast<uint32_t>(section.size());
    s.matchHash = NameHash(section);
    IndexKeys(s);
    sectionIndex_.Add(s.matchHash, static_cast<uint32_t>(sections_.size() - 1));  // none had its name
}

// Text of replaced and deleted lines stays in text_ until it makes up half
// of it; then the text still in use is copied together.
void IniDocument::DropUnusedText() {
    // Compacts only when at least 4096 characters and at least half of text_ are unused: 5000
    // unused of 10000 compacts, 3000 of 5000 does not.
    if (unusedChars_ < 4096 || 2 * unusedChars_ < text_.size()) {
        return;
    }
    std::u16string used;
    used.reserve(text_.size() - unusedChars_);
    // Copies each line in file order and moves only its start; the name and value offsets are
    // relative to start and stay valid. Views handed out by FindView become invalid.
    for (Section& s : sections_) {
        for (Line& line : s.lines) {
            const uint32_t start = static_cast<uint32_t>(used.size());
            used += TextOf(line);
            line.start = start;
        }
    }
    text_ = std::move(used);
    unusedChars_ = 0;
}

void IniDocument::WriteString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view value) {
    Put(section, key, value);
}

void IniDocument::WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) {
    // to_string gives plain decimal with a '-' only for negatives, which GetInt reads back.
    Put(section, key, AsciiToUtf16(std::to_string(value)));
}

void IniDocument::WriteStruct(std::u16string_view section, std::u16string_view key, const void* buffer,
                              size_t size) {
    // The digits are written in upper case; GetStruct accepts either case.
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text(2 * size + 2, u'0');
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = kHex[bytes[i] >> 4];
        text[2 * i + 1] = kHex[bytes[i] & 15];
        sum += bytes[i];
    }
    // The checksum is the low byte of the byte sum: bytes FF and 02 sum to 0x101, so the checksum
    // digits are "01".
    text[2 * size] = kHex[(sum >> 4) & 15];
    text[2 * size + 1] = kHex[sum & 15];
    Put(section, key, text);
}

void IniDocument::DeleteKey(std::u16string_view section, std::u16string_view key) {
    Section* s = FindSection(section);
    if (!s) {
        return;
    }
    if (const Line* found = FindKey(*s, key)) {
        unusedChars_ += found->length;
        // Only the first line of the name goes. The line numbers after it shift down, so the index
        // is rebuilt rather than shifted.
        s->lines.erase(s->lines.begin() + (found - s->lines.data()));
        RecomputeLastKey(*s);
        IndexKeys(*s);  // a later line of the same name is now the first
        DropUnusedText();
    }
}

void IniDocument::DeleteSection(std::u16string_view section) {
    // The headerless text before the first section is never indexed, so it cannot be deleted this
    // way.
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            unusedChars_ += line.length;
        }
        // Later sections move down one place, so the whole section index has to be rebuilt.
        sections_.erase(sections_.begin() + (s - sections_.data()));
        IndexSections();  // a later section of the same name is now the first
        DropUnusedText();
    }
}

std::vector<std::u16string> IniDocument::SectionNames() const {
    std::vector<std::u16string> names;
    for (const Section& s : sections_) {
        if (s.hasHeader) {
            // Gives the header's name as ClassifyLine read it. Every header is listed, repeated
            // names included, and a name holding ']' shows only up to it.
            names.emplace_back(NameOf(s.lines.front()));
        }
    }
    return names;
}

std::vector<std::u16string> IniDocument::KeyNames(std::u16string_view section) const {
    std::vector<std::u16string> names;
    // Lists every key line of the first section of that name, repeated names included. An unknown
    // section gives an empty list.
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            if (line.kind == LineKind::Key) {
                names.emplace_back(NameOf(line));
            }
        }
    }
    return names;
}

IniLoadResult LoadIniDocument(const std::filesystem::path& path) {
    return LoadIniDocument(path, kIniMaxFileBytes);
}

IniLoadResult LoadIniDocument(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    // On any status but Ok the document stays empty with Ascii encoding, so EditIniFile can start
    // a missing file from nothing.
    FileBytes read = ReadRegularFile(path, maxBytes);
    IniLoadResult result;
    result.status = read.status;
    result.error = std::move(read.error);
    if (result.status == IniReadStatus::Ok) {
        result.document = IniDocument::Parse(read.bytes);
    }
    return result;
}

WriteResult SaveIniDocument(const std::filesystem::path& path, const IniDocument& document) {
    // An empty path fails before any lock is taken.
    if (path.empty()) {
        return WriteResult::Failed("no path");
    }
    const WriteSequenceLock lock = WriteSequenceLock::ForFile(path);
    if (!lock.Ok()) {
        return WriteResult::Failed(lock.Reason());
    }
    return ReplaceFile(path, document.Serialize());
}

std::u16string IniFile::GetString(std::u16string_view section, std::u16string_view key,
                                  std::u16string_view def) const {
    // Each read loads and parses the whole file; a missing or unreadable file gives def.
    return LoadIniDocument(path_).document.GetString(section, key, def);
}

int32_t IniFile::GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const {
    return LoadIniDocument(path_).document.GetInt(section, key, def);
}

bool IniFile::GetStruct(std::u16string_view section, std::u16string_view key, void* buffer,
                        size_t size) const {
    return LoadIniDocument(path_).document.GetStruct(section, key, buffer, size);
}

WriteResult IniFile::WriteString(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view value) {
    // Each write is its own load, edit and replace sequence, so several writes in a row each
    // rewrite the file.
    return EditIniFile(path_, [&](IniDocument& d) { d.WriteString(section, key, value); });
}

WriteResult IniFile::WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) {
    return EditIniFile(path_, [&](IniDocument& d) { d.WriteInt(section, key, value); });
}

WriteResult IniFile::WriteStruct(std::u16string_view section, std::u16string_view key, const void* buffer,
                                 size_t size) {
    return EditIniFile(path_, [&](IniDocument& d) { d.WriteStruct(section, key, buffer, size); });
}

}  // namespace zv
