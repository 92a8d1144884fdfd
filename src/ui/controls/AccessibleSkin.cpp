/*
 * Installs one Qt accessibility factory that gives skinned widgets their own interfaces: skin
 * buttons, swatches and menu rows; sliders; popup menus; scroll bars; and top-level windows that
 * carry a name key. SetAccessibleSkinKey stores a key as a dynamic property, and each interface
 * looks that key up in the language file's ACCESSIBLE section every time a name is asked for.
 * SetAccessibleRole stores a role override the button and window interfaces read on each role
 * query. Value changes requested through the slider interface are queued to the slider's
 * valueRequested signal rather than applied directly. InstallSkinAccessibility must have run for
 * any of this to be used.
 */
#include "ui/controls/AccessibleSkin.h"

#include <QAccessibleWidget>
#include <QWidget>

#include "core/skin/SkinFile.h"
#include "ui/controls/BitmapButton.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinScrollBar.h"
#include "ui/controls/SkinSlider.h"
#include "ui/controls/SwatchButtonBase.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {

// Dynamic property names written on widgets by the setters below and read back by the factory and
// the interfaces.
const char* const kKeyProperty = "zvAccessibleKey";
const char* const kRoleProperty = "zvAccessibleRole";

// Only picture buttons and swatches have a caption; every other widget gives an empty one.
QString Caption(const QWidget* w) {
    if (auto* b = qobject_cast<const BitmapButton*>(w)) {
        return b->GetText();
    }
    if (auto* s = qobject_cast<const SwatchButtonBase*>(w)) {
        return s->GetText();
    }
    return {};
}

// The picture buttons, swatches and menu rows.
class SkinButtonAccessible : public QAccessibleWidget {
  public:
    explicit SkinButtonAccessible(QWidget* w) : QAccessibleWidget(w, RoleOf(w)) {}

    // Menu rows are always menu items whatever role property they carry; other buttons use the
    // stored role, else Button.
    static QAccessible::Role RoleOf(const QWidget* w) {
        if (qobject_cast<const MenuRowButton*>(w)) {
            return QAccessible::MenuItem;
        }
        const QVariant role = w->property(kRoleProperty);
        return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::Button;
    }

    // Asked each time: a window may set a button's role after showing it.
    QAccessible::Role role() const override { return RoleOf(widget()); }

    // Example: a button keyed to the name "Function" that shows "Copy" reports Name "Function" and
    // Value "Copy". With no keyed name, its Name is the caption, or the tooltip when the caption
    // is empty, and its Value is empty. simplified() collapses line breaks and runs of spaces
    // first.
    QString text(QAccessible::Text t) const override {
        const QString named = AccessibleSkinNameOf(widget());
        const QString caption = Caption(widget()).simplified();
        switch (t) {
            case QAccessible::Name:
                if (!named.isEmpty()) {
                    return named;
                }
                return caption.isEmpty() ? widget()->toolTip() : caption;
            case QAccessible::Value:
                // A caption beside a name from the language file is what the
                // button shows now (a function, a resolution).
                return named.isEmpty() || caption == named ? QString() : caption;
            case QAccessible::Description:
                return widget()->toolTip();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The factory creates this interface only for SkinWidget instances, which makes the
        // static_cast hold.
        auto* button = static_cast<const SkinWidget*>(widget());
        const QAccessible::Role r = role();
        if (r == QAccessible::MenuItem) {
            const auto* menu = qobject_cast<const PopupMenu*>(widget()->parentWidget());
            // A menu row counts as selected while hovered; hasPopup is set for a hovered row when
            // the menu has a key item and that item has a sub menu.
            s.selected = button->IsHover();
            s.selectable = true;
            s.hasPopup = menu && menu->KeyItem() >= 0 && button->IsHover() &&
                         menu->Items()[size_t(menu->KeyItem())].hasSubMenu;
            return s;
        }
        // Tabs, radio buttons and check boxes are always checkable; a plain button becomes
        // checkable only while it is checked.
        if (r == QAccessible::PageTab || r == QAccessible::RadioButton || r == QAccessible::CheckBox ||
            button->IsChecked()) {
            s.checkable = true;
            s.checked = button->IsChecked();
        }
        if (r == QAccessible::PageTab) {
            s.selectable = true;
            s.selected = button->IsChecked();
        }
        s.pressed = button->IsPressed();
        return s;
    }

    // The press action is listed first, ahead of the base class's actions.
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        // A disabled widget is not pressed; the request falls through to the base implementation.
        if (name == pressAction() && widget()->isEnabled()) {
            PressFromKeyboard(widget());
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

class SkinSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit SkinSliderAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Slider) {}

    // Exposes the value interface, so screen readers can read and set the slider's value.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return AccessibleSkinNameOf(widget());
        }
        if (t == QAccessible::Value) {
            return Slider()->ValueText();
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Slider()->GetValue(); }
    // Example: with range 0..10, a request for 15 becomes 10. The value is not changed here; the
    // signal is queued, so it fires after this call returns and leaves the slider's owner to
    // answer with SetValue.
    void setCurrentValue(const QVariant& value) override {
        // As the keys do: the owner decides and answers with SetValue.
        const int wanted = std::clamp(value.toInt(), Slider()->Minimum(), Slider()->Maximum());
        QMetaObject::invokeMethod(
            Slider(), [s = Slider(), wanted] { emit s->valueRequested(wanted, s->Id()); },
            Qt::QueuedConnection);
    }
    QVariant maximumValue() const override { return Slider()->Maximum(); }
    QVariant minimumValue() const override { return Slider()->Minimum(); }
    QVariant minimumStepSize() const override { return 1; }

  private:
    // Valid because the factory builds this interface only for SkinSlider widgets.
    SkinSlider* Slider() const { return static_cast<SkinSlider*>(widget()); }
};

class PopupMenuAccessible : public QAccessibleWidget {
  public:
    explicit PopupMenuAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::PopupMenu) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return AccessibleSkinNameOf(widget());
        }
        return QAccessibleWidget::text(t);
    }
};

class SkinScrollBarAccessible : public QAccessibleWidget {
  public:
    explicit SkinScrollBarAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ScrollBar) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString own = AccessibleSkinNameOf(widget());
            // Without a name of its own, a scroll bar takes the shared SCROLLBAR entry.
            return own.isEmpty() ? AccessibleSkinName(u"SCROLLBAR") : own;
        }
        return QAccessibleWidget::text(t);
    }
};

// A skinned window: its name in the user's language (the window title is an
// internal one other code looks windows up by).
class SkinWindowAccessible : public QAccessibleWidget {
  public:
    explicit SkinWindowAccessible(QWidget* w) : QAccessibleWidget(w, RoleOf(w)) {}
    QAccessible::Role role() const override { return RoleOf(widget()); }
    static QAccessible::Role RoleOf(const QWidget* w) {
        const QVariant role = w->property(kRoleProperty);
        return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::Window;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString own = AccessibleSkinNameOf(widget());
            return own.isEmpty() ? widget()->windowTitle() : own;
        }
        return QAccessibleWidget::text(t);
    }
};

// The first matching test decides which interface a widget gets. A window qualifies only if it is
// top-level and carries a name key. Anything else gets nullptr, which leaves it to Qt's other
// factories and default interfaces.
QAccessibleInterface* SkinFactory(const QString& /*className*/, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) {
        return nullptr;
    }
    if (qobject_cast<SkinWidget*>(w)) {
        return new SkinButtonAccessible(w);
    }
    if (qobject_cast<SkinSlider*>(w)) {
        return new SkinSliderAccessible(w);
    }
    if (qobject_cast<PopupMenu*>(w)) {
        return new PopupMenuAccessible(w);
    }
    if (qobject_cast<SkinScrollBar*>(w)) {
        return new SkinScrollBarAccessible(w);
    }
    if (w->isWindow() && w->property(kKeyProperty).isValid()) {
        return new SkinWindowAccessible(w);
    }
    return nullptr;
}

}  // namespace

void InstallSkinAccessibility() {
    // The flag keeps repeated calls from registering the factory more than once per process.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&SkinFactory);
    }
}

QString AccessibleSkinName(std::u16string_view key) {
    // Some layout keys carry a stray blank ("64 "); the file's keys do not.
    while (!key.empty() && key.back() == u' ') {
        key.remove_suffix(1);
    }
    // Read from the current language file on each call, so no name is cached across a language
    // switch.
    return ToQString(SkinIni().GetString(u"ACCESSIBLE", key));
}

void SetAccessibleSkinKey(QWidget* control, std::u16string_view key) {
    if (control) {
        // The key is stored so the skinned interfaces can look the name up again later; the plain
        // name set next is only what was current at this moment.
        control->setProperty(kKeyProperty, ToQString(key));
        // Qt's own interfaces (edits, lists) read the plain accessible name;
        // their windows set it again after a language switch.
        control->setAccessibleName(AccessibleSkinName(key));
    }
}

QString AccessibleSkinNameOf(const QWidget* control) {
    if (!control) {
        return {};
    }
    // The stored key wins; when there is none, or the language file has no entry for it, the
    // widget's plain accessible name is used.
    const QString key = control->property(kKeyProperty).toString();
    if (!key.isEmpty()) {
        const QString name = AccessibleSkinName(key.toStdU16String());
        if (!name.isEmpty()) {
            return name;
        }
    }
    return control->accessibleName();
}

void SetAccessibleRole(QWidget* control, QAccessible::Role role) {
    if (control) {
        // Stored as an int; the interfaces cast it back to a role.
        control->setProperty(kRoleProperty, int(role));
    }
}

}  // namespace zv
