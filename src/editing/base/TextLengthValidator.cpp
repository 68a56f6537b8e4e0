// A length limit for line edits that refuses what does not fit instead of cutting it.
#include "editing/base/TextLengthValidator.h"

#include "core/system/Messages.h"

#include <QApplication>
#include <QLineEdit>

CTextLengthValidator::CTextLengthValidator(int maxLength, QLineEdit *edit)
    : QValidator(edit), m_maxLength(maxLength), m_shownLength(int(edit->text().size()))
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_shownLength = int(text.size()); });
}

void CTextLengthValidator::Install(QLineEdit *edit, int maxLength)
{
    // A length limit of the edit itself would cut a pasted text before this sees it.
    edit->setMaxLength(32767);
    edit->setValidator(new CTextLengthValidator(maxLength, edit));
}

QValidator::State CTextLengthValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    if (input.size() <= m_maxLength || input.size() <= m_shownLength)
        return Acceptable;
    // A paste cut at the limit would keep a part of a name or a number without a word.
    if (IMessagePort *port = GetMessagePort())
        port->Beep();
    else
        QApplication::beep();
    return Invalid;
}
