#pragma once
// The command line's JSON, built with nlohmann-json (header-only, so the
// command line stays Qt-free). Objects keep their members in the order they
// were added, as the output has always listed them.
//
// JsonWriter keeps the streaming shape the commands were written against;
// JsonText prints any value. Text that is not valid UTF-8 is printed with
// U+FFFD in place of the bad bytes instead of failing the command.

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

// Objects and arrays, one member per line, two-space indent.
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
    Json& Add(std::string_view key, Json value);
    void Close();

    Json root_;
    std::vector<Json*> open_;  // the containers not yet closed, outermost first
    std::string out_;
};

// One JSON string literal, quotes included.
std::string JsonQuote(std::string_view utf8);

}  // namespace zv::ctl
