// CLinkHighlighter: shows the links of a notes field's text underlined in the link colour. The
// marks live in the layout, not in the text, so they never enter the field's undo history and
// follow every change (typing, paste, undo and redo) on their own.
#pragma once

#include <QSyntaxHighlighter>

class CLinkHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
  public:
    CLinkHighlighter(QTextDocument *document, QWidget *owner);

  protected:
    void highlightBlock(const QString &text) override;

  private:
    QWidget *m_owner; // whose palette gives the link colour
};
