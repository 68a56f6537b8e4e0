// The dialog-sequence tests of the editing dialogs: a table of settings, each a control as a
// person sets it with what the stored item then holds and what the dialog shows when opened
// again; every setting is tried alone and followed by each other one, so that a control that
// resets another shows. The controls are reached by their object names.
#pragma once

#include "DialogTyping.h"
#include "core/dates/DateTime.h"
#include "core/items/CalendarItem.h"
#include "editing/base/EditorFields.h"
#include "editing/base/NotesEdit.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dialog_sequence {

template <typename T> T *Child(QWidget &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void Click(QWidget &dialog, const char *button)
{
    if (auto *b = Child<QAbstractButton>(dialog, button))
        b->click();
}

// Ticks or clears a box by clicking it, as a person does, when it is not as wanted.
inline void Tick(QWidget &dialog, const char *box, bool on)
{
    if (auto *b = Child<QAbstractButton>(dialog, box); b && b->isChecked() != on)
        b->click();
}

inline void Choose(QWidget &dialog, const char *combo, int index)
{
    if (auto *box = Child<QComboBox>(dialog, combo)) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
}

inline void Type(QWidget &dialog, const char *field, const QString &text)
{
    if (auto *edit = Child<QLineEdit>(dialog, field))
        TypeOver(edit, text);
}

inline void TypeInCombo(QWidget &dialog, const char *combo, const QString &text)
{
    TypeOver(Child<QComboBox>(dialog, combo), text);
}

// Ticks a date field's box when it has one and it is clear, and puts the date in.
inline void PickDate(QWidget &dialog, const char *field, const QDate &date)
{
    auto *picker = Child<CDatePickerCtrl>(dialog, field);
    if (!picker)
        return;
    if (picker->NoneBox() && !picker->NoneBox()->isChecked())
        picker->NoneBox()->click();
    picker->SetDateTime(CDateTime(date.year(), date.month(), date.day()));
}

// Gives a date field the focus and selects its day number, as a click on it does, so that what
// is typed next replaces the day.
inline QLineEdit *SelectDay(CDatePickerCtrl *picker)
{
    QLineEdit *edit = picker->Edit();
    edit->setFocus(Qt::TabFocusReason);
    CDateTime date;
    EXPECT_TRUE(picker->GetDateTime(date));
    for (const CDateTextParser::Run &run : CDateTextParser::Runs(edit->text())) {
        if (!run.letters && run.length <= 2 &&
            edit->text().mid(run.start, run.length).toInt() == date.GetDay()) {
            edit->setSelection(int(run.start), int(run.length));
            break;
        }
    }
    return edit;
}

inline QString Text(QWidget &dialog, const char *field)
{
    auto *edit = Child<QLineEdit>(dialog, field);
    return edit ? edit->text() : QString();
}

inline bool Checked(QWidget &dialog, const char *button)
{
    auto *b = Child<QAbstractButton>(dialog, button);
    return b && b->isChecked();
}

inline int Index(QWidget &dialog, const char *combo)
{
    auto *box = Child<QComboBox>(dialog, combo);
    return box ? box->currentIndex() : -2;
}

inline CDateTime DateOf(QWidget &dialog, const char *field)
{
    return CEditorFields::GetDate(Child<QWidget>(dialog, field));
}

inline CDateTime TimeOf(QWidget &dialog, const char *field)
{
    return CEditorFields::GetTime(Child<QWidget>(dialog, field));
}

inline CDateTime Clock(int hour, int minute)
{
    return CDateTime(1899, 12, 30, hour, minute, 0);
}

// Whether the focus is on the named field or inside it.
inline bool FocusOn(QWidget &dialog, const char *field)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *expected = dialog.findChild<QWidget *>(QString::fromLatin1(field));
    return focus && expected && (focus == expected || expected->isAncestorOf(focus));
}

inline std::string FocusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : std::string("nothing");
}

// One control: how a person sets it, what the stored item then holds, what the dialog shows
// when it is opened again.
template <typename Dialog, typename Stored> struct Setting
{
    const char *name;
    // Settings of one group are choices of one thing: the later replaces the earlier by
    // design, so they are not paired.
    int group = 0;
    // The settings this one moves on, or is refused after, by design when it comes after them.
    std::vector<std::string> after;
    std::function<void(Dialog &)> set;
    std::function<void(const Stored &)> stored;
    std::function<void(Dialog &)> shown;
};

// Triggers a toolbar action of an editor by its object name.
inline void Toggle(QWidget &dialog, const char *action)
{
    if (auto *a = Child<QAction>(dialog, action))
        a->trigger();
}

// The settings every item editor shares: notes, categories, hidden and locked. `Stored` is the
// item the editor saves (an event or a task).
template <typename Dialog, typename Stored>
void AddItemSettings(std::vector<Setting<Dialog, Stored>> &s, const QString &notes)
{
    s.push_back({"notes",
                 0,
                 {},
                 [notes](Dialog &d) { TypeText(Child<CNotesEdit>(d, "notes"), notes); },
                 [notes](const Stored &item) { EXPECT_TRUE(item.GetNotes().startsWith(notes)); },
                 [notes](Dialog &d) {
                     EXPECT_TRUE(Child<CNotesEdit>(d, "notes")->GetStoredText().startsWith(notes));
                 }});
    s.push_back(
        {"categories",
         0,
         {},
         [](Dialog &d) {
             auto *edit = Child<QLineEdit>(d, "categories");
             edit->setFocus();
             QTest::keyClicks(edit, QStringLiteral("Personal; Business"));
         },
         [](const Stored &item) { EXPECT_EQ(item.GetCategories(), QStringLiteral("Business, Personal")); },
         [](Dialog &d) {
             EXPECT_EQ(Child<QLineEdit>(d, "categories")->text(), QStringLiteral("Business, Personal"));
         }});
    s.push_back({"hidden",
                 0,
                 {},
                 [](Dialog &d) { Toggle(d, "hidden"); },
                 [](const Stored &item) { EXPECT_TRUE(item.HasFlag(CCalendarItem::FlagHidden)); },
                 [](Dialog &d) { EXPECT_TRUE(Child<QAction>(d, "hidden")->isChecked()); }});
    s.push_back({"locked",
                 0,
                 {},
                 [](Dialog &d) { Toggle(d, "locked"); },
                 [](const Stored &item) { EXPECT_TRUE(item.HasFlag(CCalendarItem::FlagLocked)); },
                 [](Dialog &d) { EXPECT_TRUE(Child<QAction>(d, "locked")->isChecked()); }});
}

template <typename S> bool Undoes(const S &earlier, const S &later)
{
    if (earlier.group != 0 && earlier.group == later.group)
        return true;
    for (const std::string &name : later.after)
        if (name == earlier.name)
            return true;
    return false;
}

// Runs each setting alone, then each followed by every other it does not undo by design; `run`
// gets the first and the second (null when alone) under a trace that names them.
template <typename S>
void ForEachPair(const std::vector<S> &settings, const std::function<void(const S &, const S *)> &run)
{
    for (const S &first : settings) {
        for (const S &second : settings) {
            const bool alone = &first == &second;
            if (!alone && Undoes(first, second))
                continue;
            SCOPED_TRACE(alone ? std::string(first.name) : std::string(first.name) + ", then " + second.name);
            run(first, alone ? nullptr : &second);
        }
    }
}

} // namespace dialog_sequence
