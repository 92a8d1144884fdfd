#include "ctl/Json.h"

#include "core/common/Text.h"

namespace zv::ctl {

std::string JsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json JsonText16(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

std::string JsonQuote(std::string_view utf8) {
    return Json(std::string(utf8)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json& JsonWriter::Add(std::string_view key, Json value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
        parent.push_back(std::move(value));
        return parent.back();
    }
    Json& member = parent[std::string(key)];
    member = std::move(value);
    return member;
}

// A container is added to its parent when it begins, so members written into
// it land in place; the address stays valid because nothing is added to the
// parent until this container is closed.
void JsonWriter::BeginObject(std::string_view key) {
    open_.push_back(&Add(key, Json::object()));
}

void JsonWriter::BeginArray(std::string_view key) {
    open_.push_back(&Add(key, Json::array()));
}

void JsonWriter::EndObject() {
    Close();
}

void JsonWriter::EndArray() {
    Close();
}

void JsonWriter::Close() {
    open_.pop_back();
    if (open_.empty()) {
        out_ = JsonText(root_, 2);
    }
}

void JsonWriter::Int(std::string_view key, int64_t value) {
    Add(key, value);
}

void JsonWriter::String(std::string_view key, std::string_view utf8) {
    Add(key, std::string(utf8));
}

void JsonWriter::String(std::string_view key, std::u16string_view text) {
    Add(key, JsonText16(text));
}

}  // namespace zv::ctl
