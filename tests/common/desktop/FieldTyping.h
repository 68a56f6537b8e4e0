// A person typing into the fields of the program's dialogs on the desktop: a click into the
// field's text (on a part of it), select all with Ctrl+A, typing, pasting, and OK pressed with
// the boxes it brings up answered. Everything goes through DesktopPerson, so through the X server.
#pragma once

#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

class FieldTyping
{
  public:
    // The text a field shows and takes the keys in: the field itself, a combo's edit, or the
    // edit of the program's date field.
    static QLineEdit *TextOf(QWidget *field);
    // A click (or double click, which selects a word) on the `index`th character of the edit's
    // text.
    static void ClickOnChar(QLineEdit *edit, int index, bool doubleClick = false);
    // A click into the middle of the field's text.
    static void ClickInto(QWidget *field);
    // A click (or double click) on the first `part` of the text the field shows (the day or month
    // of a date).
    static void ClickOnPart(QWidget *field, const QString &part, bool doubleClick = false);
    // Click, Ctrl+A, then the text typed key by key (the field is not left).
    static void Retype(QWidget *field, const QString &text);
    // Click, Ctrl+A, then the text pasted.
    static void Repaste(QWidget *field, const QString &text);
    // Whether the focus is on the field or inside it (waiting a moment for the window manager).
    static bool HasFocus(QWidget *field);
    // Whether all the text the field shows is chosen, so that the next keys replace it (as a
    // field the program hands the focus back to after refusing it).
    static bool HasTextChosen(QWidget *field);
    // Clicks the button named `button` of the dialog; the texts of the boxes that came up, each
    // answered with its button `answer`.
    static QStringList Press(QWidget &dialog, const QString &button = QStringLiteral("OK"),
                             const QString &answer = QStringLiteral("OK"));
    // Keys pressed (as xdotool names them); the texts of the boxes that came up, each answered
    // with its OK.
    static QStringList Keys(const QStringList &keys);
};
