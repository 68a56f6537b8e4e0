// A dialog read as a person reads it and set as a person sets it, for the tests that walk a
// dialog control by control: each control changed in turn may move only the controls it governs;
// OK and opening the dialog again shows what was set; Cancel leaves what the dialog showed.
#pragma once

#include "toolkit/controls/ColorButton.h"
#include "toolkit/controls/ColorComboBox.h"
#include "toolkit/controls/TreeOptionsCtrl.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace DialogWalk {

// What each control shows, by the name a person knows it by: "on"/"off" for a box or a radio
// button, the text of a field or a choice, the colour of a swatch; " (grey)" marks a disabled
// control.
using Shown = QMap<QString, QString>;

inline QString Plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

// A button's own text, or the label that names `control` (its buddy), or its object name, or
// its class.
inline QString NameOf(const QWidget *control, const QWidget &root)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control);
        button && !button->text().isEmpty())
        return Plain(button->text());
    for (const QLabel *label : root.findChildren<QLabel *>())
        if (label->buddy() == control && !label->text().isEmpty())
            return Plain(label->text());
    if (!control->objectName().isEmpty())
        return control->objectName();
    return QString::fromLatin1(control->metaObject()->className());
}

inline QString Hex(COLORREF colour)
{
    return QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0'));
}

// True for widgets that make up another control (a combo's line edit, a spin box's field, a
// date field's text and box).
inline bool IsPartOfAnother(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const CDatePickerCtrl *>(p))
            return true;
    return false;
}

// One control as a person reads it: its name (a second control of the same name gets " #2"),
// the widget and what it shows.
struct Control
{
    QString name;
    QWidget *widget = nullptr;
    QString value;
};

inline std::vector<Control> Controls(const QWidget &root)
{
    std::vector<Control> controls;
    QMap<QString, int> seen;
    const auto put = [&](QString name, QWidget *w, const QString &value, bool enabled) {
        const int n = ++seen[name];
        if (n > 1)
            name = QStringLiteral("%1 #%2").arg(name).arg(n);
        controls.push_back({name, w, enabled ? value : value + QStringLiteral(" (grey)")});
    };
    for (QWidget *w : root.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&root) || IsPartOfAnother(w))
            continue;
        const bool enabled = w->isEnabled();
        const QString name = NameOf(w, root);
        if (const auto *colour = qobject_cast<const CColorButton *>(w)) {
            put(name, w, Hex(colour->GetColor()), enabled);
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (button->isCheckable())
                put(name, w, button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"), enabled);
        } else if (const auto *colours = qobject_cast<const CColorComboBox *>(w)) {
            put(name, w, Hex(colours->GetColor()), enabled);
        } else if (const auto *picker = qobject_cast<const CDatePickerCtrl *>(w)) {
            const bool none = picker->NoneBox() && !picker->NoneBox()->isChecked();
            put(name, w, none ? QStringLiteral("none") : picker->Edit()->text(), enabled);
        } else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
            put(name, w, combo->currentText(), enabled);
        } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
            put(name, w, spin->text(), enabled);
        } else if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
            put(name, w, edit->text(), enabled);
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
            put(name, w, plain->toPlainText(), enabled);
        } else if (const auto *rich = qobject_cast<const QTextEdit *>(w)) {
            put(name, w, rich->toPlainText(), enabled);
        } else if (auto *tree = qobject_cast<CTreeOptionsCtrl *>(w)) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                const int image = CTreeOptionsCtrl::GetImage(*it);
                if (CTreeOptionsCtrl::IsCheckImage(image))
                    put((*it)->text(0), w, tree->GetCheck(*it) ? QStringLiteral("on") : QStringLiteral("off"),
                        enabled && CTreeOptionsCtrl::IsEnabledCheckImage(image));
            }
        } else if (const auto *list = qobject_cast<const QListWidget *>(w)) {
            QStringList rows;
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem *item = list->item(i);
                QString row = item->text();
                if (item->flags() & Qt::ItemIsUserCheckable)
                    row +=
                        item->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
                rows << row;
            }
            put(name, w, rows.join(QStringLiteral(" | ")), enabled);
        } else if (const auto *label = qobject_cast<const QLabel *>(w)) {
            // A label that shows a choice (a font sample, a file) carries an object name.
            if (!label->objectName().isEmpty() && !label->objectName().startsWith(QLatin1String("qt_")))
                put(label->objectName(), w, label->text(), enabled);
        }
    }
    return controls;
}

inline Shown Read(const QWidget &root)
{
    Shown shown;
    for (const Control &c : Controls(root))
        shown.insert(c.name, c.value);
    return shown;
}

// "name: before -> after" for every control whose shown value differs.
inline QStringList Differences(const Shown &before, const Shown &after)
{
    QStringList out;
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    names.sort();
    for (const QString &name : names) {
        const QString a = before.value(name, QStringLiteral("<none>"));
        const QString b = after.value(name, QStringLiteral("<none>"));
        if (a != b)
            out << QStringLiteral("%1: %2 -> %3").arg(name, a, b);
    }
    return out;
}

// The control a person knows by `name`, or null.
template <typename T = QWidget> T *Find(const QWidget &root, const QString &name)
{
    for (const Control &c : Controls(root))
        if (c.name == name)
            return qobject_cast<T *>(c.widget);
    return nullptr;
}

// ---- A person's steps ----

inline void Key(QWidget *target, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Tabs away from a field: what the field does when it loses the focus.
inline void Leave(QWidget *field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Replaces a field's text key by key, as typed (a combo's or a spin box's own field takes the
// keys); the field is not left.
inline void Type(QWidget *field, const QString &text)
{
    QWidget *target = field;
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        target = combo->lineEdit();
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(target))
        spin->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
        plain->selectAll();
    else if (auto *rich = qobject_cast<QTextEdit *>(target))
        rich->selectAll();
    if (text.isEmpty())
        Key(target, Qt::Key_Delete);
    for (const QChar c : text) {
        const int key = c.isDigit()
                            ? Qt::Key_0 + c.digitValue()
                            : (c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode());
        Key(target, key, QString(c));
    }
}

// The next entry of a choice by the keyboard (the one before on the last), as a person picks it.
inline void ChooseNext(QComboBox *combo)
{
    Key(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
}

// The entry whose text is `text`, by the keyboard from where the choice stands.
inline bool Choose(QComboBox *combo, const QString &text)
{
    const int target = combo->findText(text);
    if (target < 0)
        return false;
    for (int guard = 0; combo->currentIndex() != target && guard < combo->count() + 1; ++guard)
        Key(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    return combo->currentIndex() == target;
}

// One step of a walk: the control by its name, what a person does to it (empty: the plain change
// of its kind: a box clicked, the next entry of a choice), and the controls the step may move.
struct Step
{
    QString control;
    std::function<void(QWidget *)> act;
    QStringList mayMove;
};

// The plain change of a control's kind (a box clicked, the next entry of a choice, a number or
// date one up); false when it has none.
inline bool PlainChange(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable()) {
        button->click();
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->count() > 1) {
        ChooseNext(combo);
        return true;
    }
    if (auto *picker = qobject_cast<CDatePickerCtrl *>(control)) {
        // The arrow key steps the part of the date the cursor is in: here its first.
        QLineEdit *edit = picker->Edit();
        const QString before = edit->text();
        edit->setCursorPosition(0);
        Key(edit, Qt::Key_Up);
        if (edit->text() == before) // at the top of its range: one down
            Key(edit, Qt::Key_Down);
        return true;
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(control)) {
        // The arrow key steps the part of a date the cursor is in; in a field not yet entered,
        // its first part.
        const QString before = spin->text();
        if (auto *date = qobject_cast<QDateTimeEdit *>(spin); date && date->currentSectionIndex() < 0)
            date->setCurrentSectionIndex(0);
        Key(spin, Qt::Key_Up);
        if (spin->text() == before) // at the top of its range: one down
            Key(spin, Qt::Key_Down);
        return true;
    }
    return false;
}

// Runs the steps on `root` (what `rootOf` gives before each step: a sheet's page may change),
// one after another. After each, the control stepped on must show something else, and no
// control may have moved but it and the ones the step names (a name ending in '*' names every
// control that starts so). Returns what went wrong, one line each.
inline QStringList Walk(const std::function<QWidget &()> &rootOf, const std::vector<Step> &steps)
{
    QStringList faults;
    for (const Step &step : steps) {
        QWidget &root = rootOf();
        QWidget *control = Find(root, step.control);
        if (!control) {
            faults << QStringLiteral("no control named \"%1\"; there are: %2")
                          .arg(step.control, Read(root).keys().join(QStringLiteral(", ")));
            continue;
        }
        // A control that another step greyed is passed over: a person cannot set it.
        if (!step.act && !control->isEnabled())
            continue;
        const Shown before = Read(root);
        if (step.act)
            step.act(control);
        else if (!PlainChange(control))
            faults << QStringLiteral("\"%1\" has no plain change").arg(step.control);
        QCoreApplication::processEvents();
        const Shown after = Read(rootOf());
        bool moved = false;
        if (qEnvironmentVariableIsSet("DIALOGWALK_DEBUG"))
            qDebug() << step.control << before << after;
        for (const QString &line : Differences(before, after)) {
            const QString name = line.section(QStringLiteral(": "), 0, 0);
            if (name == step.control) {
                moved = true;
                continue;
            }
            bool allowed = false;
            for (const QString &may : step.mayMove)
                allowed = allowed || name == may ||
                          (may.endsWith(QLatin1Char('*')) && name.startsWith(may.chopped(1)));
            if (!allowed)
                faults << QStringLiteral("after \"%1\": %2").arg(step.control, line);
        }
        if (!moved && step.act == nullptr)
            faults << QStringLiteral("\"%1\" did not change").arg(step.control);
    }
    return faults;
}

inline QStringList Walk(QWidget &root, const std::vector<Step> &steps)
{
    return Walk([&root]() -> QWidget & { return root; }, steps);
}

} // namespace DialogWalk
