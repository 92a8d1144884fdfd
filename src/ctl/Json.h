#pragma once
// The command line's JSON. Listings print through JsonWriter, which writes
// the text as it goes; the code tables build a value with nlohmann-json
// (header-only, so the command line stays Qt-free) and print it with
// JsonText. Both print the same text for the same document: objects keep
// their members in the order they were added, two-space indent, and text
// that is not valid UTF-8 shows U+FFFD in place of the bad bytes instead of
// failing the command.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv::ctl {

using Json = nlohmann::ordered_json;

// Compact (one line) unless indent >= 0; always ends in a line break.
std::string JsonText(const Json& value, int indent = -1);

// A JSON value for UTF-16 text.
Json JsonText16(std::u16string_view text);

// Objects and arrays, one member per line, two-space indent; the document
// is written as it is built, without a tree in between. Each member name is
// given once per object.
class JsonWriter {
  public:
    void BeginObject(std::string_view key = {});
    void EndObject();
    void BeginArray(std::string_view key = {});
    void EndArray();
    void Int(std::string_view key, int64_t value);
    void String(std::string_view key, std::string_view utf8);
    void String(std::string_view key, std::u16string_view text);
    // Array elements.
    void Int(int64_t value) { Int({}, value); }
    void String(std::u16string_view text) { String({}, text); }

    // The document written so far; empty until the outermost value is closed.
    const std::string& Text() const { return out_; }

  private:
    struct Open {
        bool array = false;
        bool empty = true;
    };
    // Starts a member of the innermost open container (or the document).
    void Member(std::string_view key);
    void Begin(std::string_view key, bool array);
    void End(char closer);

    std::vector<Open> open_;  // the containers not yet closed, outermost first
    std::string text_;        // the document while it is being written
    std::string out_;
};

// One JSON string literal, quotes included.
std::string JsonQuote(std::string_view utf8);

}  // namespace zv::ctl
