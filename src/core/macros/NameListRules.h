#pragma once
// Rules of the macro lists that need no window: the arrow keys of both lists,
// and the row marks of the main window's name lists (which button of the
// current profile uses an entry, and the number drawn for it).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/MouseSettings.h"

namespace zv {

enum class ListArrow { Up, Down };

// The row an arrow key (on its release) selects in a list of `count` rows
// whose selection is `current` (-1 none); nullopt when the selection stays and
// nothing is reported: Up from row 0 or from no selection, Down from the last
// row. Down from no selection selects row 0.
std::optional<int> RowAfterArrow(ListArrow arrow, int current, int count);

// The mark of each row: 1..8 for the first button (entry index + 1) of the
// profile whose function is `functionType` with the row's source (macro
// section number or recoil id), 0 when none (ButtonUsingSource per row).
std::vector<int> RowMarks(const ProfileSettings& profile, int functionType, std::span<const int32_t> sources);

// Whether a button of any profile in `settings` plays the entry `source`
// (macro section number or recoil id) through `functionType`. Such an entry may
// not be deleted: its number would be handed to the next new entry, and that
// profile's button would silently play something else.
bool AnyProfileUsesSource(const MouseSettings& settings, int functionType, int32_t source);

// The names a list shows for entries `names` with entry numbers `numbers`
// (macro section numbers or recoil ids): a stored name as it is, an empty one
// as the buttons label it (UnnamedEntryName with `prefix`), so that no row is
// blank.
std::vector<std::u16string> ListedNames(std::span<const std::u16string> names,
                                        std::span<const int32_t> numbers, std::u16string_view prefix);

// The number drawn for a mark: the buttons are numbered on the mouse picture
// in the order 1, 2, 3, 6, 4, 5, 7, so entries 4, 5 and 6 show as 6, 4 and 5.
// 0 (nothing drawn) for no mark, and for entry 8, which the main window never
// shows (validation keeps it at code 0).
int MarkedButtonNumber(int mark);

}  // namespace zv
