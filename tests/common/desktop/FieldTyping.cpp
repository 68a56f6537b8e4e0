// Typing into dialog fields through the desktop session.
#include "common/desktop/FieldTyping.h"

#include "common/desktop/DesktopPerson.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

// Order matters: the date picker is tried first and yields the first QLineEdit found among its
// children, a combo yields its edit (null when not editable), and any other widget that is not a
// QLineEdit yields null.
QLineEdit *FieldTyping::TextOf(QWidget *field)
{
    if (auto *picker = qobject_cast<CDatePickerCtrl *>(field))
        return picker->findChild<QLineEdit *>();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(field);
}

void FieldTyping::ClickOnChar(QLineEdit *edit, int index, bool doubleClick)
{
    if (!edit) {
        ADD_FAILURE() << "no text to click on";
        return;
    }
    // The first point whose nearest cursor position lies after the character is its middle.
    const int y = edit->height() / 2;
    // Scans left to right one pixel at a time along the vertical middle, so the click lands just
    // past the character's centre.
    for (int x = 0; x < edit->width(); ++x) {
        if (edit->cursorPositionAt(QPoint(x, y)) > index) {
            DesktopPerson::Click(edit, QPoint(x, y), 1, doubleClick);
            return;
        }
    }
    // When no pixel passes `index` (it is at or beyond the last character), the click goes 4
    // pixels inside the right edge, at the text's end.
    DesktopPerson::Click(edit, QPoint(edit->width() - 4, y), 1, doubleClick);
}

void FieldTyping::ClickInto(QWidget *field)
{
    QLineEdit *edit = TextOf(field);
    DesktopPerson::Click(edit ? edit : field);
}

void FieldTyping::ClickOnPart(QWidget *field, const QString &part, bool doubleClick)
{
    QLineEdit *edit = TextOf(field);
    // With no edit the position is -1, so a field without text fails the same way as a missing
    // part.
    const int at = edit ? int(edit->text().indexOf(part)) : -1;
    if (at < 0) {
        ADD_FAILURE() << "\"" << part.toStdString() << "\" is not in the field's text";
        return;
    }
    // Aims at the part's middle character: "03" found at 3 in "12.03.2024" gives 3 + 2/2 = 4, its
    // second digit.
    ClickOnChar(edit, at + int(part.size()) / 2, doubleClick);
}

void FieldTyping::Retype(QWidget *field, const QString &text)
{
    ClickInto(field);
    DesktopPerson::Key(QStringLiteral("ctrl+a"));
    DesktopPerson::Type(text);
}

void FieldTyping::Repaste(QWidget *field, const QString &text)
{
    ClickInto(field);
    DesktopPerson::Key(QStringLiteral("ctrl+a"));
    DesktopPerson::Paste(text);
}

bool FieldTyping::HasFocus(QWidget *field)
{
    // Once a box closes, the window manager hands the dialog its activation back a moment later.
    QElapsedTimer waited;
    waited.start();
    do {
        QWidget *focus = QApplication::focusWidget();
        if (focus && field && (focus == field || field->isAncestorOf(focus)))
            return true;
        // Polls every 20 ms until the focus arrives or DesktopPerson::kLongWaitMs runs out.
        DesktopPerson::Settle(20);
    } while (waited.elapsed() < DesktopPerson::kLongWaitMs);
    return false;
}

bool FieldTyping::HasTextChosen(QWidget *field)
{
    const QLineEdit *edit = TextOf(field);
    // The selection comes with the focus, once the window has it back.
    QElapsedTimer waited;
    waited.start();
    // Waits at most 500 ms; an empty text counts as chosen at once, since both sides are empty.
    while (edit && edit->selectedText() != edit->text() && waited.elapsed() < 500)
        DesktopPerson::Settle(20);
    return edit && edit->selectedText() == edit->text();
}

QStringList FieldTyping::Press(QWidget &dialog, const QString &button, const QString &answer)
{
    QAbstractButton *target = DesktopPerson::Button(dialog, button);
    if (!target) {
        ADD_FAILURE() << "no button \"" << button.toStdString() << "\"";
        return {};
    }
    // A grey button is recorded as a failure but still clicked.
    EXPECT_TRUE(target->isEnabled()) << "the button \"" << button.toStdString() << "\" is grey";
    // The click runs inside BoxesDuring so the boxes it raises are gathered and answered.
    return DesktopPerson::BoxesDuring([target] { DesktopPerson::Click(target); }, answer);
}

QStringList FieldTyping::Keys(const QStringList &keys)
{
    // No answer is passed, so BoxesDuring's default answer applies.
    return DesktopPerson::BoxesDuring([&keys] { DesktopPerson::Keys(keys); });
}
