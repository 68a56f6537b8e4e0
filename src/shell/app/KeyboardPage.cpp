// The keyboard shortcuts page.
#include "shell/app/KeyboardPage.h"

#include "core/storage/FileReplace.h"
#include "core/system/ConstStrings.h"
#include "toolkit/commands/CommandTable.h"

#include <QCollator>
#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace {
// A menu text as read: without its mnemonic marks ("&&" is one "&").
QString PlainCommandName(const QString &menuText)
{
    // Each "&" is skipped and the character after it kept, so "&&" gives one "&" and "Save &As..."
    // gives "Save As..."; an "&" at the very end has nothing after it and stays.
    QString name;
    for (int i = 0; i < menuText.size(); ++i) {
        if (menuText[i] == u'&' && i + 1 < menuText.size())
            ++i;
        name += menuText[i];
    }
    // A trailing ellipsis is dropped, so "Save As..." is listed as "Save As".
    if (name.endsWith(QLatin1String("...")))
        name.chop(3);
    return name;
}
} // namespace

QString CKeyboardPage::Html(const CCommandTable &table)
{
    // Only commands with a key get a row; a command without an accelerator is left off the page.
    QList<CommandInfo> keyed;
    for (const CommandInfo &info : table.Commands())
        if (!info.accelerator.isEmpty())
            keyed << info;
    QCollator collator;
    collator.setNumericMode(true); // "2 Days" before "10 Days"
    // The names are compared without their mnemonic marks, so a marked letter never changes the
    // order.
    std::sort(keyed.begin(), keyed.end(), [&collator](const CommandInfo &a, const CommandInfo &b) {
        return collator.compare(PlainCommandName(a.text), PlainCommandName(b.text)) < 0;
    });
    const QString title = QStringLiteral("%1 Keyboard Shortcuts").arg(GetConstString(ConstName::ProgramName));
    // The title fills both "%1" places, the window title and the heading, and is escaped because
    // the program name goes into HTML.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                                  "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
                                  "td,th{padding:4px 12px;border-bottom:1px solid #ccc;text-align:left}"
                                  "kbd{font-family:monospace;white-space:nowrap}</style></head>\n"
                                  "<body><h1>%1</h1>\n<table>\n<tr><th>Key</th><th>Command</th><th>What it does</th></tr>\n")
                       .arg(title.toHtmlEscaped());
    // All three cells are escaped, since key names, command names and prompts can hold "<" or "&".
    for (const CommandInfo &info : keyed)
        html += QStringLiteral("<tr><td><kbd>%1</kbd></td><td>%2</td><td>%3</td></tr>\n")
                    .arg(info.accelerator.toString(QKeySequence::NativeText).toHtmlEscaped(),
                         PlainCommandName(info.text).toHtmlEscaped(), info.prompt.toHtmlEscaped());
    html += QStringLiteral("</table>\n</body></html>\n");
    return html;
}

QString CKeyboardPage::Write(const CCommandTable &table)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // An empty cache location, or a help folder that cannot be made, gives the empty path, as a
    // failed write does.
    if (folder.isEmpty() || !QDir().mkpath(folder + QStringLiteral("/help")))
        return {};
    const QString path = folder + QStringLiteral("/help/keyboard.html");
    // Any result of the whole-file write other than S_OK counts as a failure.
    return CFileReplace::WriteWhole(path, Html(table).toUtf8()) == S_OK ? path : QString();
}
