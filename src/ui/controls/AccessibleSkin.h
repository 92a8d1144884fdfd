#pragma once
// What screen readers learn of the skinned controls, through Qt's
// accessibility interfaces (and so AT-SPI on Linux).
//
// Every skinned control reports a role, a name, its state and, for sliders,
// its value. A control that shows a caption is named by it; one that shows
// only a picture (or whose caption is a value, such as a button showing the
// function it runs) is named from the language file's [ACCESSIBLE] section,
// read on every question, so a language switch renames everything at once.
// Its caption then becomes its value.

#include <QAccessible>
#include <QString>
#include <string_view>

class QWidget;

namespace zv {

// Installs the interfaces (once; the controls call it when they are made).
void InstallSkinAccessibility();

// The [ACCESSIBLE] text of `key` in the current language file; empty when
// the file has none.
QString AccessibleSkinName(std::u16string_view key);

// Names `control` by the [ACCESSIBLE] entry `key` (usually "<section>.<key>"
// of the control's own layout entry).
void SetAccessibleSkinKey(QWidget* control, std::u16string_view key);
// The [ACCESSIBLE] name of a control set up by SetAccessibleSkinKey, else its
// accessibleName(); empty when it has neither.
QString AccessibleSkinNameOf(const QWidget* control);

// The role a skinned button reports: a push button unless set otherwise
// (page tab, radio button, check box).
void SetAccessibleRole(QWidget* control, QAccessible::Role role);

}  // namespace zv
