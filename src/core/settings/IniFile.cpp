#include "core/settings/IniFile.h"

#include <cstring>

#include "core/common/Text.h"

namespace zv {

namespace {

// Indexed by LineEnd.
constexpr std::u16string_view kLineEndText[] = {u"", u"\r\n", u"\n", u"\r"};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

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

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// The Windows routines trim these from a value's edges like blanks (0x09-0x0D
// and Ctrl-Z), so a value edged by one must be quoted to read back there.
bool TrimmedByWindowsReader(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x1A; }

// Makes a value read back unchanged: line breaks become blanks, and a value the
// reader would trim or unquote is wrapped in double quotes.
std::u16string EncodeValue(std::u16string_view value) {
    std::u16string v(value);
    for (auto& c : v) {
        if (c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    const bool blankEdge = !v.empty() && (TrimmedByWindowsReader(v.front()) || TrimmedByWindowsReader(v.back()));
    const bool quotedLook = v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back();
    if (blankEdge || quotedLook) {
        return u"\"" + v + u"\"";
    }
    return v;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

}  // namespace

std::u16string_view IniDocument::Line::Name() const {
    return std::u16string_view(text).substr(nameStart, nameLength);
}

IniDocument::Line IniDocument::ClassifyLine(std::u16string text, LineEnd end) {
    Line line;
    line.text = std::move(text);
    line.end = end;
    const std::u16string_view t = line.text;
    size_t b = 0;
    while (b < t.size() && IsBlank(t[b])) {
        ++b;
    }
    if (b < t.size() && t[b] == u'[') {
        // The name ends at the first ']'; a header missing its ']' is taken to
        // run to the end of the line, so the keys below it stay reachable.
        size_t end = t.find(u']', b + 1);
        if (end == std::u16string_view::npos) {
            end = t.size();
        }
        const std::u16string_view raw = t.substr(b + 1, end - b - 1);
        const std::u16string_view name = Trim(raw);
        line.kind = LineKind::Section;
        line.nameStart = static_cast<uint32_t>(name.data() - t.data());
        line.nameLength = static_cast<uint32_t>(name.size());
        return line;
    }
    if (b < t.size() && t[b] == u';') {
        return line;
    }
    const size_t eq = t.find(u'=', b);
    if (eq == std::u16string_view::npos) {
        return line;
    }
    const std::u16string_view name = Trim(t.substr(b, eq - b));
    line.kind = LineKind::Key;
    line.nameStart = static_cast<uint32_t>(name.empty() ? eq : name.data() - t.data());
    line.nameLength = static_cast<uint32_t>(name.size());
    line.valueStart = static_cast<uint32_t>(eq + 1);
    return line;
}

std::u16string IniDocument::Decode(std::string_view bytes, IniEncoding& encoding) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        encoding = IniEncoding::Utf16Le;
        const size_t units = (bytes.size() - 2) / 2;
        std::u16string text(units, u'\0');
        for (size_t i = 0; i < units; ++i) {
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                            (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        }
        return text;
    }
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        encoding = IniEncoding::Ascii;
        return std::u16string(bytes.begin(), bytes.end());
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

void IniDocument::SplitLines(const std::u16string& text) {
    sections_.push_back(Section{});  // text before the first section
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        LineEnd lineEnd = LineEnd::None;
        size_t next = end;
        if (end < text.size()) {
            if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') {
                lineEnd = LineEnd::CrLf;
                next = end + 2;
            } else {
                lineEnd = text[end] == u'\n' ? LineEnd::Lf : LineEnd::Cr;
                next = end + 1;
            }
        }
        Line line = ClassifyLine(text.substr(pos, end - pos), lineEnd);
        if (line.kind == LineKind::Section) {
            Section s;
            s.hasHeader = true;
            s.folded = FoldedCopy(line.Name());
            s.lines.push_back(std::move(line));
            sections_.push_back(std::move(s));
        } else {
            Section& s = sections_.back();
            if (line.kind == LineKind::Key) {
                s.lastKeyLine = s.lines.size();
            }
            s.lines.push_back(std::move(line));
        }
        pos = next;
    }
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    doc.SplitLines(Decode(bytes, doc.encoding_));
    return doc;
}

std::string IniDocument::Serialize() const {
    std::u16string text;
    for (const Section& s : sections_) {
        for (const Line& line : s.lines) {
            text += line.text;
            text += kLineEndText[static_cast<size_t>(line.end)];
        }
    }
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
        default:
            return Utf16ToWindows1252(text);
    }
}

const IniDocument::Section* IniDocument::FindSection(std::u16string_view section) const {
    const std::u16string folded = FoldedCopy(Trim(section));
    for (const Section& s : sections_) {
        if (s.hasHeader && s.folded == folded) {
            return &s;
        }
    }
    return nullptr;
}

IniDocument::Section* IniDocument::FindSection(std::u16string_view section) {
    return const_cast<Section*>(static_cast<const IniDocument*>(this)->FindSection(section));
}

const IniDocument::Line* IniDocument::FindKey(const Section& s, std::u16string_view key) {
    key = Trim(key);
    for (const Line& line : s.lines) {
        if (line.kind == LineKind::Key && EqualsNoCase(line.Name(), key)) {
            return &line;
        }
    }
    return nullptr;
}

std::u16string IniDocument::RawValue(const Line& line) {
    std::u16string_view v = Trim(std::u16string_view(line.text).substr(line.valueStart));
    if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::u16string(v);
}

std::optional<std::u16string> IniDocument::Find(std::u16string_view section, std::u16string_view key) const {
    const Section* s = FindSection(section);
    if (!s) {
        return std::nullopt;
    }
    const Line* line = FindKey(*s, key);
    if (!line) {
        return std::nullopt;
    }
    return RawValue(*line);
}

bool IniDocument::HasSection(std::u16string_view section) const { return FindSection(section) != nullptr; }

std::u16string IniDocument::GetString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view def) const {
    std::optional<std::u16string> v = Find(section, key);
    std::u16string out = v ? std::move(*v) : std::u16string(def);
    if (out.size() > kIniMaxValueChars) {
        out.resize(kIniMaxValueChars);
    }
    return out;
}

int32_t IniDocument::GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const {
    const std::optional<std::u16string> v = Find(section, key);
    if (!v || v->empty()) {
        return def;
    }
    size_t i = 0;
    while (i < v->size() && IsBlank((*v)[i])) {
        ++i;
    }
    bool negative = false;
    if (i < v->size() && ((*v)[i] == u'-' || (*v)[i] == u'+')) {
        negative = (*v)[i] == u'-';
        ++i;
    }
    uint32_t n = 0;
    for (; i < v->size() && (*v)[i] >= u'0' && (*v)[i] <= u'9'; ++i) {
        n = n * 10u + static_cast<uint32_t>((*v)[i] - u'0');
    }
    if (negative) {
        n = 0u - n;
    }
    return static_cast<int32_t>(n);
}

bool IniDocument::GetStruct(std::u16string_view section, std::u16string_view key, void* buffer,
                            size_t size) const {
    const std::optional<std::u16string> v = Find(section, key);
    if (!v || v->size() != 2 * size + 2) {
        return false;
    }
    std::vector<unsigned char> bytes(size + 1);
    for (size_t i = 0; i <= size; ++i) {
        const int hi = HexDigit((*v)[2 * i]);
        const int lo = HexDigit((*v)[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum += bytes[i];
    }
    if ((sum & 0xFF) != bytes[size]) {
        return false;
    }
    if (size) {
        std::memcpy(buffer, bytes.data(), size);
    }
    return true;
}

void IniDocument::RecomputeLastKey(Section& s) {
    s.lastKeyLine = 0;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        if (s.lines[i].kind == LineKind::Key) {
            s.lastKeyLine = i;
        }
    }
}

void IniDocument::Put(std::u16string_view section, std::u16string_view key, std::u16string value) {
    section = Trim(section);
    key = Trim(key);
    if (!IsAscii(value) || !IsAscii(section) || !IsAscii(key)) {
        wide_ = true;
    }
    value = EncodeValue(value);
    if (Section* s = FindSection(section)) {
        for (Line& line : s->lines) {
            if (line.kind == LineKind::Key && EqualsNoCase(line.Name(), key)) {
                std::u16string text(line.Name());
                text += u'=';
                text += value;
                line = ClassifyLine(std::move(text), LineEnd::CrLf);
                return;
            }
        }
        Line& after = s->lines[s->lastKeyLine];
        if (after.end == LineEnd::None) {
            after.end = LineEnd::CrLf;
        }
        const size_t at = s->lastKeyLine + 1;
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at),
                        ClassifyLine(std::u16string(key) + u"=" + value, LineEnd::CrLf));
        s->lastKeyLine = at;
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
    Section s;
    s.hasHeader = true;
    s.folded = FoldedCopy(section);
    s.lines.push_back(ClassifyLine(u"[" + std::u16string(section) + u"]", LineEnd::CrLf));
    s.lines.push_back(ClassifyLine(std::u16string(key) + u"=" + value, LineEnd::CrLf));
    s.lastKeyLine = 1;
    sections_.push_back(std::move(s));
}

void IniDocument::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    Put(section, key, std::u16string(value));
}

void IniDocument::WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) {
    Put(section, key, AsciiToUtf16(std::to_string(value)));
}

void IniDocument::WriteStruct(std::u16string_view section, std::u16string_view key, const void* buffer,
                              size_t size) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text(2 * size + 2, u'0');
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = kHex[bytes[i] >> 4];
        text[2 * i + 1] = kHex[bytes[i] & 15];
        sum += bytes[i];
    }
    text[2 * size] = kHex[(sum >> 4) & 15];
    text[2 * size + 1] = kHex[sum & 15];
    Put(section, key, std::move(text));
}

void IniDocument::DeleteKey(std::u16string_view section, std::u16string_view key) {
    Section* s = FindSection(section);
    if (!s) {
        return;
    }
    key = Trim(key);
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (it->kind == LineKind::Key && EqualsNoCase(it->Name(), key)) {
            s->lines.erase(it);
            RecomputeLastKey(*s);
            return;
        }
    }
}

void IniDocument::DeleteSection(std::u16string_view section) {
    const std::u16string folded = FoldedCopy(Trim(section));
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (it->hasHeader && it->folded == folded) {
            sections_.erase(it);
            return;
        }
    }
}

std::vector<std::u16string> IniDocument::SectionNames() const {
    std::vector<std::u16string> names;
    for (const Section& s : sections_) {
        if (s.hasHeader) {
            names.emplace_back(s.lines.front().Name());
        }
    }
    return names;
}

std::vector<std::u16string> IniDocument::KeyNames(std::u16string_view section) const {
    std::vector<std::u16string> names;
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            if (line.kind == LineKind::Key) {
                names.emplace_back(line.Name());
            }
        }
    }
    return names;
}

IniLoadResult LoadIniDocument(const std::filesystem::path& path) {
    FileBytes read = ReadRegularFile(path, kIniMaxFileBytes);
    IniLoadResult result;
    result.status = read.status;
    result.error = std::move(read.error);
    if (result.status == IniReadStatus::Ok) {
        result.document = IniDocument::Parse(read.bytes);
    }
    return result;
}

WriteResult SaveIniDocument(const std::filesystem::path& path, const IniDocument& document) {
    if (path.empty()) {
        return WriteResult::Failed("no path");
    }
    return ReplaceFile(path, document.Serialize());
}

std::u16string IniFile::GetString(std::u16string_view section, std::u16string_view key,
                                  std::u16string_view def) const {
    return LoadIniDocument(path_).document.GetString(section, key, def);
}

int32_t IniFile::GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const {
    return LoadIniDocument(path_).document.GetInt(section, key, def);
}

bool IniFile::GetStruct(std::u16string_view section, std::u16string_view key, void* buffer, size_t size) const {
    return LoadIniDocument(path_).document.GetStruct(section, key, buffer, size);
}

WriteResult IniFile::WriteString(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view value) {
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
