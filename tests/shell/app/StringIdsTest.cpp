// Every string id the program's sources ask a string table for has its text there: a missing one
// would show "Unknown resource" in a box or menu. The ids are read from the sources as they
// stand: literals and named constants handed to the table's functions and to the message boxes.
#include "TestPaths.h"
#include "containers/base/ContainerStrings.h"
#include "core/system/StringTable.h"
#include "editing/base/EditingStrings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct SourceFile
{
    QString path;
    QString text;
};

std::vector<SourceFile> ProgramSources()
{
    std::vector<SourceFile> files;
    const QString root = QDir(QStringLiteral(TESSIVO_TEST_DATA_DIR "/../../src")).canonicalPath();
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.push_back({QDir(root).relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll())});
    }
    return files;
}

// Named ids: `name = 59381` and arrays `name[] = {59419, ...}`, by the bare name.
QHash<QString, QSet<int>> NamedIds(const std::vector<SourceFile> &files)
{
    static const QRegularExpression single(QStringLiteral(R"(\b([A-Za-z_]\w*)\s*=\s*(\d{5})\b)"));
    static const QRegularExpression array(QStringLiteral(R"(\b([A-Za-z_]\w*)\s*\[\s*\d*\s*\]\s*=\s*\{([^}]*)\})"));
    static const QRegularExpression number(QStringLiteral(R"(\b\d{5}\b)"));
    QHash<QString, QSet<int>> named;
    for (const SourceFile &f : files) {
        for (auto m = single.globalMatch(f.text); m.hasNext();) {
            const auto match = m.next();
            named[match.captured(1)].insert(match.captured(2).toInt());
        }
        for (auto m = array.globalMatch(f.text); m.hasNext();) {
            const auto match = m.next();
            for (auto n = number.globalMatch(match.captured(2)); n.hasNext();)
                named[match.captured(1)].insert(n.next().captured(0).toInt());
        }
    }
    return named;
}

// The first argument of a call whose opening parenthesis is at `open`.
QString FirstArgument(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (--depth == 0)
                return text.mid(open + 1, i - open - 1);
        } else if (c == QLatin1Char(',') && depth == 1) {
            return text.mid(open + 1, i - open - 1);
        }
    }
    return {};
}

enum class Table { Program, Containers, Editing };

struct AskedId
{
    int id;
    Table table;
    QString where;
};

// The ids each call of a string-table function or message box names: its literals, and its
// identifiers that name ids. Arguments without either (a parameter passed on) are asked for
// where the caller names them.
std::vector<AskedId> AskedIds(const std::vector<SourceFile> &files)
{
    static const QRegularExpression call(
        QStringLiteral(R"(\b(LoadResString|ShowError|ShowInfo|ShowWarning|EditingText|ContainerText::Load|WithSubject|WithCount)\s*\()"));
    static const QRegularExpression token(QStringLiteral(R"(\b(\d{5}|[A-Za-z_]\w*)\b)"));
    const QHash<QString, QSet<int>> named = NamedIds(files);
    std::vector<AskedId> asked;
    for (const SourceFile &f : files) {
        for (auto m = call.globalMatch(f.text); m.hasNext();) {
            const auto match = m.next();
            const QString function = match.captured(1);
            const Table table = function == QLatin1String("EditingText") ? Table::Editing
                                : function.startsWith(QLatin1String("With")) || function.startsWith(QLatin1String("Container"))
                                    ? Table::Containers
                                    : Table::Program;
            static const QRegularExpression literal(QStringLiteral(R"("(?:[^"\\]|\\.)*")"));
            const QString argument = FirstArgument(f.text, match.capturedEnd(0) - 1).remove(literal);
            const int line = int(f.text.left(match.capturedStart(0)).count(QLatin1Char('\n'))) + 1;
            const QString where = QStringLiteral("%1:%2 %3(%4)").arg(f.path).arg(line).arg(function, argument);
            for (auto t = token.globalMatch(argument); t.hasNext();) {
                const QString word = t.next().captured(1);
                if (word.at(0).isDigit())
                    asked.push_back({word.toInt(), table, where});
                else
                    for (int id : named.value(word))
                        asked.push_back({id, table, where});
            }
        }
    }
    return asked;
}

bool HasText(const AskedId &a)
{
    QString text;
    switch (a.table) {
    case Table::Editing:
        text = EditingText(a.id);
        break;
    case Table::Containers:
        text = ContainerText::Load(a.id);
        break;
    case Table::Program:
        return FindResString(a.id, text);
    }
    return !text.startsWith(QLatin1String("Unknown resource"));
}

TEST(StringIdsTest, EveryIdTheProgramAsksForHasItsText)
{
    const std::vector<SourceFile> files = ProgramSources();
    ASSERT_GT(files.size(), 100u) << "the program's sources beside the tests";
    const std::vector<AskedId> asked = AskedIds(files);
    QStringList missing;
    QSet<int> seen;
    for (const AskedId &a : asked) {
        seen.insert(a.id);
        if (!HasText(a))
            missing << QStringLiteral("%1 at %2").arg(a.id).arg(a.where);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
    // The reading finds the ids behind names, as the warning of an item a filter hides.
    EXPECT_TRUE(seen.contains(59381));
}

} // namespace
