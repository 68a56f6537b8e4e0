// The wrapping in-place edit.
#include "views/base/WrappingEdit.h"

#include <QMimeData>
#include <QTextDocument>

CWrappingEdit::CWrappingEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The box is the edit's frame: the text scrolls with the cursor, as in a box too small for it,
    // without bars of its own.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
}

void CWrappingEdit::setText(const QString &text)
{
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

bool CWrappingEdit::isModified() const
{
    return document()->isModified();
}

void CWrappingEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

void CWrappingEdit::insert(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    insertPlainText(line);
}

void CWrappingEdit::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        insert(source->text());
}
