// The in-place edit of an item box taller than two rows: the subject wraps at the box's width as
// its text does in the box, one paragraph; the view handles Enter, Tab and Escape, and pasted
// line breaks become spaces.
#pragma once

#include <QPlainTextEdit>

class CWrappingEdit : public QPlainTextEdit
{
  public:
    explicit CWrappingEdit(QWidget *parent = nullptr);

    // As a one-line edit reads and writes its text.
    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    bool isModified() const;
    void setModified(bool modified);
    // Types `text` at the cursor, over the selection.
    void insert(const QString &text);

  protected:
    void insertFromMimeData(const QMimeData *source) override;
};
