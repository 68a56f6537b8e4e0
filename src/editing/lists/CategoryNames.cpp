// Splitting and joining category names.
#include "editing/lists/CategoryNames.h"

#include "editing/base/EditingStrings.h"

#include <algorithm>

namespace {
// The names of the text as it gives them, trimmed, without empty ones and exact repeats.
QStringList NamesAsGiven(const QString &text)
{
    // Example: " b;a ,\tA, b" becomes "b,a , A, b". Split and trimmed, that gives b, a, A, b. The
    // second b is an exact repeat and is skipped, leaving b, a, A.
    QString normalised = text.trimmed();
    normalised.replace(QLatin1Char('\t'), QLatin1Char(' '));
    normalised.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList names;
    for (const QString &part : normalised.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QStringList WithoutRepeatsIgnoringCase(const QStringList &names)
{
    QStringList kept;
    for (const QString &name : names) {
        if (!kept.contains(name, Qt::CaseInsensitive))
            kept.append(name);
    }
    return kept;
}
} // namespace

// With b, a, A: the case-sensitive sort gives A, a, b, since upper case sorts first. The
// case-blind pass then drops a, so Join gives "A, b".
QStringList CCategoryNames::Split(const QString &text)
{
    QStringList names = NamesAsGiven(text);
    std::sort(names.begin(), names.end());
    return WithoutRepeatsIgnoringCase(names);
}

QString CCategoryNames::Join(const QString &text)
{
    return Split(text).join(QStringLiteral(", "));
}

// With b, a, A: A repeats a ignoring case and is dropped, giving "b, a".
QString CCategoryNames::JoinInOrder(const QString &text)
{
    return WithoutRepeatsIgnoringCase(NamesAsGiven(text)).join(QStringLiteral(", "));
}

QStringList CCategoryNames::DefaultNames()
{
    QStringList names;
    // The default names are only trimmed and stripped of empty pieces, with no sort or repeat
    // check.
    for (const QString &part : EditingText(EditText::DefaultCategories).split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}
