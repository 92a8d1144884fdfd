/*
 * Checks the tables that turn Windows virtual-key codes into device key codes and device codes
 * into short names, the names of macro event codes, the lookup of function texts in a language
 * file, and the in-place edit number rules. One test reads the shipped English language file from
 * the source tree, so the function code table and that file must agree row for row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/buttons/ButtonAssignment.h"
#include "core/buttons/DeviceKeyTable.h"
#include "core/buttons/FuncStrings.h"
#include "core/buttons/InPlaceEditRules.h"
#include "core/common/Text.h"

namespace zv {
namespace {

TEST(DeviceKeyTable, LooksUpVirtualKeysIncludingTheIrregularRows) {
    struct Case {
        int vk;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {0x5C, 160, ""},  // right Windows key: a code without a name
        {0xFB, 159, "DPad NW"},
        {0x5B, 156, "Win"},
        {0x5D, 154, "App"},
        {0xC0, 16, "~"},
        {0x41, 20, "A"},
        {0x68, 90, "(8)"},
        {0xDC, 84, "\\"},
        {0xAD, 0, ""},  // not in the table
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        // An unknown key and 0 both map to code 0, whose name is empty; a code may also exist
        // without a name, as the one for 0x5C does.
        EXPECT_EQ(DeviceKeyFromVk(c.vk), c.code) << std::hex << c.vk;
        EXPECT_EQ(ShortKeyName(DeviceKeyFromVk(c.vk)), c.name) << std::hex << c.vk;
    }
}

TEST(DeviceKeyTable, NamesCodesWithoutVirtualKeysAndNothingElse) {
    // Codes with no virtual key still have names, while gaps in the table and values outside it on
    // either side give an empty name.
    EXPECT_EQ(ShortKeyName(23), "(MuHenkan)");
    EXPECT_EQ(ShortKeyName(63), "`(Dos/v)");
    EXPECT_EQ(ShortKeyName(246), "Forward");
    EXPECT_EQ(ShortKeyName(144), "");  // gap in the table
    EXPECT_EQ(ShortKeyName(243), "");
    EXPECT_EQ(ShortKeyName(-1), "");
    EXPECT_EQ(ShortKeyName(1000), "");
}

TEST(DeviceKeyTable, ShowsMouseCodesAsButtonsAndCode16AsForward) {
    EXPECT_EQ(EventCodeName(1), "Left Button");
    EXPECT_EQ(EventCodeName(2), "Right Button");
    EXPECT_EQ(EventCodeName(4), "Middle Button");
    EXPECT_EQ(EventCodeName(8), "Backward");
    EXPECT_EQ(EventCodeName(16), "Forward");
    EXPECT_EQ(EventCodeName(17), "1");
}

TEST(FuncStrings, LooksUpTheCodeInHex) {
    // Keys are the hex text of the code in either letter case, so ff finds 255, and a missing key
    // gives an empty text.
    const IniDocument lang = IniDocument::Parse("[FUNC_STRING]\r\nA0=Left click\r\nff=Delay\r\n");
    EXPECT_EQ(GetFuncString(lang, 160), u"Left click");
    EXPECT_EQ(GetFuncString(lang, 255), u"Delay");
    EXPECT_EQ(GetFuncString(lang, 161), u"");
}

// The function code table's names are the shipped English texts, and every
// function text the language file holds (codes from 160 on) is a row of it.
TEST(FunctionCodes, NamesAreTheEnglishLanguageFilesAndItsFunctionsAreRows) {
    const IniLoadResult english =
        LoadIniDocument(std::filesystem::path(ZV_SOURCE_DIR) / "data/Lan/skin_En.ini");
    ASSERT_EQ(english.status, IniReadStatus::Ok) << english.error;
    for (const FunctionCode& function : kFunctionCodes) {
        EXPECT_EQ(Utf16ToUtf8(GetFuncString(english.document, function.code)), function.name)
            << "code " << int(function.code);
    }
    for (const std::u16string& key : english.document.KeyNames(u"FUNC_STRING")) {
        // Keys are read as base 16, and only codes from kFuncPrimary on must be rows of the table.
        const int code = std::stoi(Utf16ToUtf8(key), nullptr, 16);
        if (code >= kFuncPrimary) {
            EXPECT_TRUE(IsValidFunctionCode(code)) << "code " << code << " has a text but no row";
        }
    }
}

TEST(InPlaceEdit, CommitsTheNumberTypedAndOpensWithoutTheSuffix) {
    // The typed number is read with its sign and leading zeros, and is 0 when there is none. The
    // limit keeps five characters, and the opening text keeps only the leading number.
    EXPECT_EQ(InPlaceEditResult(u"00250"), 250);
    EXPECT_EQ(InPlaceEditResult(u"abc"), 0);
    EXPECT_EQ(InPlaceEditResult(u"-7"), -7);
    EXPECT_EQ(InPlaceEditLimit(u"1234567"), u"12345");
    EXPECT_EQ(InPlaceEditInitialText(u"100 ms"), u"100");
    EXPECT_EQ(InPlaceEditInitialText(u"ab"), u"");
}

}  // namespace
}  // namespace zv
