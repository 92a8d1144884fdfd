#pragma once
// A small streaming JSON writer for the command line's output: objects and
// arrays, one member per line, two-space indent.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv::ctl {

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

    const std::string& Text() const { return out_; }

private:
    void Prefix(std::string_view key);
    void Close(char bracket);

    std::string out_;
    std::vector<bool> first_;  // per open container: no member written yet
};

std::string JsonQuote(std::string_view utf8);

}  // namespace zv::ctl
