// Lengths and cuts of the texts of the editors' fields.
#include "editing/base/FieldText.h"

#include <algorithm>

// Each "\r\n" takes two QString units but counts as one field character: "a\r\nb" has size 4 and
// one pair, so its length is 3.
qsizetype CFieldText::Length(const QString &text)
{
    return text.size() - text.count(QStringLiteral("\r\n"));
}

QString CFieldText::Cut(const QString &text, qsizetype limit)
{
    // A negative limit acts as zero.
    limit = std::max<qsizetype>(0, limit);
    if (Length(text) <= limit)
        return text;
    qsizetype counted = 0;
    qsizetype i = 0;
    // Walks field characters from the start and steps over a "\r\n" as a single one, so the count
    // stops after a whole line break, never between '\r' and '\n'.
    while (i < text.size() && counted < limit) {
        i += text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')
                 ? 2
                 : 1;
        ++counted;
    }
    return text.left(Boundary(text, i));
}

qsizetype CFieldText::Boundary(const QString &text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    // A cut between the high and low halves of a surrogate pair moves back one unit, keeping the
    // character whole.
    if (position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate() &&
        text.at(position).isLowSurrogate())
        --position;
    return position;
}
