// CTextLengthValidator: keeps a line edit within a number of characters by refusing, with a beep,
// a change that would go past it, rather than cutting what was typed or pasted at the limit.
#pragma once

#include <QValidator>

class QLineEdit;

class CTextLengthValidator : public QValidator
{
  public:
    CTextLengthValidator(int maxLength, QLineEdit *edit);

    // Puts a validator of `maxLength` characters on the edit (which keeps no length limit of its own).
    static void Install(QLineEdit *edit, int maxLength);

    State validate(QString &input, int &pos) const override;

  private:
    int m_maxLength;
    // The length of the text the edit holds before a change: a longer text set by the program
    // (from a record) may still be shortened.
    int m_shownLength = 0;
};
