// Changes a person makes to a series in the Recurrence dialog of its editor (the event's or the
// task's: their fields share their names), the boxes its OK brings up answered as real boxes are
// answered, and the question asked before a new range drops changed or moved occurrences.
#pragma once

#include "DialogSequence.h"
#include "common/FakeMessagePort.h"
#include "common/ModalDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <functional>

namespace recurrence_changes {

using namespace dialog_sequence;

// A change made in the Recurrence dialog.
using Change = std::function<void(QWidget &)>;

inline Change EndsOn(int y, int m, int d)
{
    return [=](QWidget &dialog) {
        Click(dialog, "endsOn");
        PickDate(dialog, "endDate", QDate(y, m, d));
    };
}
inline Change StartsOn(int y, int m, int d)
{
    return [=](QWidget &dialog) { PickDate(dialog, "startDate", QDate(y, m, d)); };
}
inline Change EveryWeeks(int n)
{
    return [=](QWidget &dialog) { Type(dialog, "weeklyEvery", QString::number(n)); };
}
inline const Change kNoEnd = [](QWidget &dialog) { Click(dialog, "noEnd"); };
// The weekday boxes run from Monday (weekday0).
inline const Change kWednesdayInstead = [](QWidget &dialog) {
    Tick(dialog, "weekday2", true);
    Tick(dialog, "weekday1", false);
};
inline const Change kAlsoThursday = [](QWidget &dialog) { Tick(dialog, "weekday3", true); };
// OK again without a change.
inline const Change kUnchanged = [](QWidget &) {};

// The question before a new range drops `count` changed or moved occurrences, as it stands.
inline QString RangeQuestion(int count)
{
    return count == 1 ? QStringLiteral("1 changed or moved occurrence falls outside the new range of the "
                                       "recurrence and will be lost.\nDo you want to continue?")
                      : QStringLiteral("%1 changed or moved occurrences fall outside the new range of the "
                                       "recurrence and will be lost.\nDo you want to continue?")
                            .arg(count);
}

// From now on each box `port` shows is answered as a real box is: with `answer` when the box has
// that button (a question without it fails the test), else with its first button. The texts of
// the questions go to `questions`, emptied first.
inline void AnswerBoxes(FakeMessagePort &port, int answer, QStringList &questions)
{
    questions.clear();
    port.onShow = [&port, &questions, answer](const MessageBoxRequest &box) {
        QList<int> buttons;
        switch (box.buttons) {
        case MessageButtons::Ok:
            buttons = {MessageResult::Ok};
            break;
        case MessageButtons::OkCancel:
            buttons = {MessageResult::Ok, MessageResult::Cancel};
            break;
        case MessageButtons::YesNo:
            buttons = {MessageResult::Yes, MessageResult::No};
            break;
        case MessageButtons::YesNoCancel:
            buttons = {MessageResult::Yes, MessageResult::No, MessageResult::Cancel};
            break;
        case MessageButtons::RetryCancel:
            buttons = {MessageResult::Retry, MessageResult::Cancel};
            break;
        }
        if (box.icon == MessageIcon::Question) {
            questions << box.text;
            EXPECT_TRUE(buttons.contains(answer)) << "the box has no such button: " << box.text.toStdString();
        }
        port.answer = buttons.contains(answer) ? answer : buttons.value(0, MessageResult::Ok);
    };
}

inline void PressOk(QWidget &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// What the Recurrence dialog shows of the range and the weekly pattern.
inline QString Shows(QWidget &dialog)
{
    return QStringLiteral("start %1, %2 %3, every %4 weeks")
        .arg(DateOf(dialog, "startDate").ToIsoString(),
             Checked(dialog, "endsOn") ? QStringLiteral("ends") : QStringLiteral("no end"),
             DateOf(dialog, "endDate").ToIsoString(), Text(dialog, "weeklyEvery"));
}

// Runs the Recurrence dialog of `editor`: `change`, then OK. True when the dialog closed; a
// dialog left up must still show what was typed, and is then cancelled.
inline bool InRecurrence(QWidget &editor, const Change &change)
{
    bool closed = false;
    const bool seen = WithModal<QDialog>([&] { Click(editor, "recurrence"); },
                                         [&](QDialog &dialog) {
                                             change(dialog);
                                             const QString typed = Shows(dialog);
                                             PressOk(dialog);
                                             closed = !dialog.isVisible();
                                             if (closed)
                                                 return;
                                             EXPECT_EQ(Shows(dialog).toStdString(), typed.toStdString())
                                                 << "what was typed is still there";
                                             dialog.findChild<QDialogButtonBox *>()
                                                 ->button(QDialogButtonBox::Cancel)
                                                 ->click();
                                         });
    EXPECT_TRUE(seen) << "no Recurrence dialog";
    return closed;
}

} // namespace recurrence_changes
