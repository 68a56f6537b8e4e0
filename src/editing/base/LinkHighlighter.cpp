// Link marks of the notes fields.
#include "editing/base/LinkHighlighter.h"

#include "editing/base/LinkDetector.h"

#include <QWidget>

CLinkHighlighter::CLinkHighlighter(QTextDocument *document, QWidget *owner)
    : QSyntaxHighlighter(document), m_owner(owner)
{
}

void CLinkHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat link;
    link.setFontUnderline(true);
    link.setForeground(m_owner->palette().link());
    // A line break inside a paragraph (Shift+Enter) ends a link as a line end does.
    QString plain = text;
    plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
    for (const DetectedLink &found : CLinkDetector::Find(plain))
        setFormat(found.start, found.length, link);
}
