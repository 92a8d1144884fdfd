#include <gtest/gtest.h>

#include <cstring>

#include "core/buttons/ButtonFunctions.h"
#include "core/macros/NameListRules.h"

namespace zv {
namespace {

TEST(NameListRules, ArrowKeysMoveWithinTheRowsAndReportOnlyAMove) {
    const struct {
        ListArrow arrow;
        int current;
        int count;
        std::optional<int> row;
    } cases[] = {
        {ListArrow::Down, -1, 3, 0},  // from no selection to the first row
        {ListArrow::Down, 1, 3, 2},
        {ListArrow::Down, 2, 3, std::nullopt},   // not past the last row
        {ListArrow::Down, -1, 0, std::nullopt},  // an empty list
        {ListArrow::Up, 2, 3, 1},
        {ListArrow::Up, 0, 3, std::nullopt},   // not above row 0
        {ListArrow::Up, -1, 3, std::nullopt},  // nothing without a selection
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.arrow == ListArrow::Up ? "Up" : "Down") << " from " << c.current);
        EXPECT_EQ(RowAfterArrow(c.arrow, c.current, c.count), c.row);
    }
}

TEST(NameListRules, MarksNameTheFirstButtonUsingTheEntryAndShowItsNumberOnTheMouse) {
    ProfileSettings profile;
    std::memset(&profile, 0, sizeof profile);
    ValidateAssignments(profile, true);
    auto assign = [&](int entry, int code, int source) {
        profile.ButtonAssigned[entry].functionType = uint8_t(code);
        profile.ButtonAssigned[entry].sourceIndex = source;
    };
    assign(4, kFuncMacro, 7);   // drawn as "4" on the mouse
    assign(5, kFuncMacro, 7);   // the same macro twice: the first entry marks it
    assign(1, kFuncRecoil, 3);  // a recoil id equal to a macro section marks no macro
    assign(6, kFuncMacro, -1);  // nothing chosen yet

    const int32_t sources[] = {3, 7, 12, -1};
    EXPECT_EQ(RowMarks(profile, kFuncMacro, sources), (std::vector<int>{0, 5, 0, 0}));
    EXPECT_EQ(RowMarks(profile, kFuncRecoil, sources), (std::vector<int>{2, 0, 0, 0}));

    const int shown[] = {0, 1, 2, 3, 6, 4, 5, 7, 0};
    for (int mark = 0; mark <= 8; ++mark) {
        EXPECT_EQ(MarkedButtonNumber(mark), shown[mark]) << mark;
    }
    EXPECT_EQ(MarkedButtonNumber(-1), 0);
}

TEST(NameListRules, UnnamedEntriesAreListedAsTheButtonsLabelThem) {
    const std::vector<std::u16string> names = {u"Reload", u"", u"  ", u""};
    const int32_t numbers[] = {0, 4, 9, 11};
    EXPECT_EQ(ListedNames(names, numbers, u"Macro"),
              (std::vector<std::u16string>{u"Reload", u"Macro 5", u"  ", u"Macro 12"}));
}

}  // namespace
}  // namespace zv
