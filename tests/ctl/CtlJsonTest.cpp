// The command line's JSON read back by a JSON parser: names that need escaping
// come out as the same text, whichever command prints them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CtlRunner.h"

namespace zv::test {
namespace {

using nlohmann::json;

struct NameCase {
    const char* what;
    std::string name;
};

const std::vector<NameCase> kNames = {
    {"quotes", "say \"hi\""},
    {"backslashes", "C:\\Games\\one\\"},
    {"control characters", std::string("a\x01") + "b\tc\x1f" + "d"},
    {"non-ASCII text", "Grüße žluťoučký 日本 😀"},
    {"JSON look-alike", "\"},{\"name\":\"x"},
};

// Parses stdout; a parse error fails the test with the text that was printed.
json Parse(const CtlResult& r) {
    EXPECT_EQ(r.code, 0) << r.err;
    try {
        return json::parse(r.out);
    } catch (const json::parse_error& e) {
        ADD_FAILURE() << e.what() << "\n" << r.out;
        return {};
    }
}

TEST(CtlJson, NamesReadBackUnchangedFromEveryListing) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        CtlRunner ctl;
        ASSERT_EQ(ctl.Run({"macro", "new", c.name, "p:1", "r:1"}).code, 0);
        ASSERT_EQ(ctl.Run({"recoil", "new", c.name, "10:0:-5"}).code, 0);
        ASSERT_EQ(ctl.Run({"set", "0", "Profil_Name", c.name}).code, 0);

        const json macros = Parse(ctl.Run({"macro", "list", "--json"}));
        ASSERT_EQ(macros.size(), 1u);
        EXPECT_EQ(macros[0].value("name", ""), c.name);
        EXPECT_EQ(Parse(ctl.Run({"macro", "show", "0", "--json"})).value("name", ""), c.name);

        const json recoil = Parse(ctl.Run({"recoil", "list", "--json"}));
        ASSERT_FALSE(recoil.empty());
        EXPECT_EQ(recoil.back().value("name", ""), c.name);
        const std::string last = std::to_string(recoil.size() - 1);
        EXPECT_EQ(Parse(ctl.Run({"recoil", "show", last, "--json"})).value("name", ""), c.name);

        const json settings = Parse(ctl.Run({"load"}));
        ASSERT_TRUE(settings.contains("Profiles"));
        EXPECT_EQ(settings["Profiles"][0].value("Profil_Name", ""), c.name);
    }
}

// `load` prints every field `set` takes, under the name `set` takes, so a
// script can read a value back after setting it.
TEST(CtlJson, LoadListsEveryFieldTheCompletionOffers) {
    CtlRunner ctl;
    const json settings = Parse(ctl.Run({"load"}));
    for (const char* table : {"header", "profile"}) {
        SCOPED_TRACE(table);
        const CtlResult fields = ctl.Run({"--list-fields", table});
        ASSERT_EQ(fields.code, 0) << fields.err;
        const json& record = std::string(table) == "header" ? settings : settings["Profiles"][0];
        size_t start = 0, listed = 0;
        for (size_t end; (end = fields.out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string word = fields.out.substr(start, end - start);
            const size_t open = word.find('[');
            const std::string name = word.substr(0, open);
            ASSERT_TRUE(record.contains(name)) << word;
            if (open != std::string::npos) {
                const size_t index = std::stoul(word.substr(open + 1));
                EXPECT_LT(index, record[name].size()) << word;
            }
            ++listed;
        }
        EXPECT_GT(listed, 0u);
    }
    EXPECT_EQ(ctl.Run({"--list-fields", "footer"}).code, 1);
}

}  // namespace
}  // namespace zv::test
