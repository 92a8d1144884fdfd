#include "ctl/Json.h"

#include "core/common/Text.h"

namespace zv::ctl {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or how many bytes of
// it are there before the first one that cannot continue it (at least 1), as
// a negative number.
int Utf8SequenceAt(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lo = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        hi = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lo = lead == 0xF0 ? 0x90 : 0x80;
        hi = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (i + k >= s.size() || byte(i + k) < (k == 1 ? lo : 0x80) || byte(i + k) > (k == 1 ? hi : 0xBF)) {
            return -k;
        }
    }
    return length;
}

// Escapes as JSON wants and nothing more: non-ASCII text stays as it is.
// Each ill-formed part (a stray byte, or a sequence cut short) becomes one
// U+FFFD; the byte that cut a sequence short is read again on its own.
void AppendQuoted(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        size_t plain = i;  // a run that needs no escape is copied at once
        while (plain < s.size() && s[plain] >= 0x20 && s[plain] < 0x7F && s[plain] != '"' &&
               s[plain] != '\\') {
            ++plain;
        }
        out.append(s, i, plain - i);
        if (plain == s.size()) {
            break;
        }
        i = plain;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const int n = Utf8SequenceAt(s, i);
            if (n > 0) {
                out.append(s, i, static_cast<size_t>(n));
            } else {
                out += "\xEF\xBF\xBD";
            }
            i += static_cast<size_t>(n > 0 ? n : -n);
            continue;
        }
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

}  // namespace

std::string JsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json JsonText16(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

std::string JsonQuote(std::string_view utf8) {
    std::string out;
    AppendQuoted(out, utf8);
    return out;
}

void JsonWriter::Member(std::string_view key) {
    if (open_.empty()) {
        return;  // the document itself
    }
    Open& parent = open_.back();
    text_ += parent.empty ? "\n" : ",\n";
    parent.empty = false;
    text_.append(2 * open_.size(), ' ');
    if (!parent.array) {
        AppendQuoted(text_, key);
        text_ += ": ";
    }
}

void JsonWriter::Begin(std::string_view key, bool array) {
    Member(key);
    text_ += array ? '[' : '{';
    open_.push_back(Open{array, true});
}

void JsonWriter::End(char closer) {
    const Open closed = open_.back();
    open_.pop_back();
    if (!closed.empty) {
        text_ += '\n';
        text_.append(2 * open_.size(), ' ');
    }
    text_ += closer;
    if (open_.empty()) {
        text_ += '\n';
        out_ = std::move(text_);
        text_.clear();
    }
}

void JsonWriter::BeginObject(std::string_view key) {
    Begin(key, false);
}

void JsonWriter::BeginArray(std::string_view key) {
    Begin(key, true);
}

void JsonWriter::EndObject() {
    End('}');
}

void JsonWriter::EndArray() {
    End(']');
}

void JsonWriter::Int(std::string_view key, int64_t value) {
    Member(key);
    text_ += std::to_string(value);
}

void JsonWriter::String(std::string_view key, std::string_view utf8) {
    Member(key);
    AppendQuoted(text_, utf8);
}

void JsonWriter::String(std::string_view key, std::u16string_view text) {
    String(key, Utf16ToUtf8(text));
}

}  // namespace zv::ctl
