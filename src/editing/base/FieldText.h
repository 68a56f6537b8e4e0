// CFieldText: the length of an item's text as its field counts it, and the cut that keeps a text
// within that length. Records end lines with "\r\n" where the field holds one line break, and a
// character outside the basic plane takes two units of a QString: neither is ever cut in two.
#pragma once

#include <QString>

class CFieldText
{
  public:
    // Characters as the field counts them: a "\r\n" counts once.
    static qsizetype Length(const QString &text);
    // The text when it fits in `limit` field characters, else its longest beginning that does,
    // ending on a whole character and a whole line break.
    static QString Cut(const QString &text, qsizetype limit);
    // Where a QString of plain field text may be cut at or before `position` without splitting a
    // character.
    static qsizetype Boundary(const QString &text, qsizetype position);
};
