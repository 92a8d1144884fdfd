// The listings write their JSON as they go; the code tables print through a
// JSON library. A script reading both must see one format: the same document
// has to come out byte for byte the same either way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctl/Json.h"

namespace zv::ctl {
namespace {

struct TextCase {
    const char* what;
    std::string text;
};

// Most entries are byte strings that are not valid UTF-8: cut short, overlong, surrogate, above
// the Unicode range, or foreign bytes. Whatever the library prints for them, the quoting function
// has to print the same.
const std::vector<TextCase> kTexts = {
    {"plain", "DPI_Cur"},
    {"empty", ""},
    {"escapes", "q\"b\\s/\b\f\n\r\t"},
    {"control characters", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0')},
    {"valid non-ASCII", "Grüße 日本 😀"},
    {"stray continuation byte", "a\x80z"},
    {"lead byte cut short mid-text", "a\xC3z"},
    {"three-byte sequence cut short", "a\xE6\x97z"},
    {"sequence cut short at the end", "a\xF0\x9F\x98"},
    {"overlong form", "\xC0\xAF\xE0\x80\xAF"},
    {"surrogate", "\xED\xA0\x80"},
    {"above U+10FFFF", "\xF4\x90\x80\x80\xF5"},
    {"bytes that are not UTF-8 at all", "\xFF\xFE\xFD"},
};

TEST(JsonWriter, StringsComeOutAsTheLibraryPrintsThem) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.what);
        // JsonText ends its output with a newline and JsonQuote does not, hence the one added
        // here.
        EXPECT_EQ(JsonQuote(c.text) + "\n", JsonText(Json(c.text)));
    }
}

TEST(JsonWriter, NestedDocumentMatchesTheLibrarysIndentedText) {
    JsonWriter writer;
    Json expected = Json::object();
    writer.BeginObject();
    // The smallest 32-bit value, written as a long long literal so the constant itself does not
    // overflow int.
    writer.Int("negative", -2147483648LL);
    expected["negative"] = -2147483648LL;
    writer.BeginArray("empty array");
    writer.EndArray();
    expected["empty array"] = Json::array();
    writer.BeginArray("texts");
    Json texts = Json::array();
    for (const TextCase& c : kTexts) {
        // An empty key writes a bare array element.
        writer.String({}, c.text);
        texts.push_back(c.text);
    }
    writer.EndArray();
    expected["texts"] = texts;
    writer.BeginArray("records");
    writer.BeginObject();
    writer.String("name", u"Profil \"1\"");
    writer.BeginArray("values");
    writer.Int(1);
    writer.Int(0);
    writer.EndArray();
    writer.EndObject();
    writer.BeginObject();
    writer.EndObject();
    writer.EndArray();
    expected["records"] = Json::array({Json{{"name", "Profil \"1\""}, {"values", {1, 0}}}, Json::object()});
    writer.String("a \"key\"\n", u"last");
    expected["a \"key\"\n"] = "last";
    // Text stays empty until the outermost object is closed.
    EXPECT_EQ(writer.Text(), "") << "not closed yet";
    writer.EndObject();
    // The streamed text must equal the library's two-space indented output, including the empty
    // array and the empty object.
    EXPECT_EQ(writer.Text(), JsonText(expected, 2));
}

}  // namespace
}  // namespace zv::ctl
