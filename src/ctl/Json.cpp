#include "ctl/Json.h"

#include <cstdio>

#include "core/common/Text.h"

namespace zv::ctl {

std::string JsonQuote(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonWriter::Prefix(std::string_view key) {
    if (!first_.empty()) {
        out_ += first_.back() ? "\n" : ",\n";
        first_.back() = false;
        out_.append(first_.size() * 2, ' ');
    }
    if (!key.empty()) {
        out_ += JsonQuote(key);
        out_ += ": ";
    }
}

void JsonWriter::Close(char bracket) {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) {
        out_ += "\n";
        out_.append(first_.size() * 2, ' ');
    }
    out_ += bracket;
    if (first_.empty()) {
        out_ += "\n";
    }
}

void JsonWriter::BeginObject(std::string_view key) {
    Prefix(key);
    out_ += "{";
    first_.push_back(true);
}

void JsonWriter::EndObject() { Close('}'); }

void JsonWriter::BeginArray(std::string_view key) {
    Prefix(key);
    out_ += "[";
    first_.push_back(true);
}

void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Int(std::string_view key, int64_t value) {
    Prefix(key);
    out_ += std::to_string(value);
}

void JsonWriter::String(std::string_view key, std::string_view utf8) {
    Prefix(key);
    out_ += JsonQuote(utf8);
}

void JsonWriter::String(std::string_view key, std::u16string_view text) { String(key, Utf16ToUtf8(text)); }

}  // namespace zv::ctl
