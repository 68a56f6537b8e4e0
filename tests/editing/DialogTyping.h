// Typing into the editing dialogs' fields as a person does: key events into the focused field,
// and leaving the field with Tab where the field reads its text on leaving.
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

inline void TypeText(QWidget *target, const QString &text)
{
    target->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

// Replaces an editable combo's text by typing; the field is not left.
inline void TypeInto(QComboBox *combo, const QString &text)
{
    if (!combo) {
        ADD_FAILURE() << "no such field";
        return;
    }
    combo->setFocus();
    combo->lineEdit()->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(combo, &press);
        QKeyEvent release(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(combo, &release);
    }
    if (text.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(combo, &del);
    }
}

// Replaces an editable combo's text by typing, then leaves the field with Tab.
inline void TypeOver(QComboBox *combo, const QString &text)
{
    TypeInto(combo, text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(combo, &leave);
}

// Replaces a line edit's text by typing (textEdited follows each key).
inline void TypeOver(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &release);
    }
    if (text.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &del);
    }
}
