// The command table and the actions it hands out.
#include "toolkit/commands/CommandTable.h"

#include "toolkit/commands/CommandRouter.h"

#include <algorithm>
#include <QAction>
#include <QCoreApplication>

// "Open\nOpen a file" gives prompt "Open" and tip "Open a file", cut to kMaxTipLength; text with
// no newline is all prompt with an empty tip.
CommandStrings SplitCommandString(const QString &text)
{
    CommandStrings out;
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    out.prompt = newline < 0 ? text : text.left(newline);
    if (newline >= 0)
        out.tip = text.mid(newline + 1).left(CCommandTable::kMaxTipLength);
    return out;
}

int CommandIdOf(const QAction *action)
{
    if (!action)
        return 0;
    bool ok = false;
    // Data that is not an integer gives 0, which the toolkit treats as "no command".
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

CCommandTable::CCommandTable(CCommandRouter &router, QObject *parent) : QObject(parent), m_router(router) {}

CCommandTable::~CCommandTable() = default;

namespace {
CCommandTable *g_table = nullptr;
}

CCommandTable &CCommandTable::Instance()
{
    if (!g_table) {
        // The table routes every action through the router singleton.
        g_table = new CCommandTable(CCommandRouter::Instance());
        // The actions, with their icons and the images, go while the application still exists:
        // after it, the windows' last traces and the caches their icons and fonts come from are
        // gone.
        qAddPostRoutine([] {
            delete g_table;
            g_table = nullptr;
        });
    }
    return *g_table;
}

void CCommandTable::Add(int id, const QString &text, const QString &strings, const QKeySequence &accelerator)
{
    const CommandStrings split = SplitCommandString(strings);
    CommandInfo info{id, text, split.prompt, split.tip, accelerator};
    // Adding an id again replaces its info and refreshes an action already handed out.
    m_commands.insert(id, info);
    if (QAction *action = m_actions.value(id))
        ApplyInfo(action, info);
}

QList<CommandInfo> CCommandTable::Commands() const
{
    QList<CommandInfo> commands = m_commands.values();
    // Sorted by id, so callers get the same order whatever order the container yields.
    std::sort(commands.begin(), commands.end(), [](const CommandInfo &a, const CommandInfo &b) { return a.id < b.id; });
    return commands;
}

const CommandInfo *CCommandTable::Find(int id) const
{
    const auto it = m_commands.constFind(id);
    return it == m_commands.cend() ? nullptr : &it.value();
}

void CCommandTable::SetImages(const QList<QPixmap> &images, const QList<int> &commandIds)
{
    m_images = images;
    m_imageOfCommand.clear();
    // Pairs ids with images up to the shorter list; holes and 0 map nothing, and a repeated id
    // keeps its last index. Ids [5, hole, 7] with three images map 5 to 0 and 7 to 2.
    for (qsizetype i = 0; i < commandIds.size() && i < images.size(); ++i) {
        if (commandIds[i] != kImageHole && commandIds[i] != 0)
            m_imageOfCommand.insert(commandIds[i], int(i));
    }
    // Actions already handed out take their new image, or an empty icon when their command has
    // none.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setIcon(QIcon(Image(FindImage(it.key()))));
}

int CCommandTable::FindImage(int id) const
{
    return m_imageOfCommand.value(id, -1);
}

QPixmap CCommandTable::Image(int index) const
{
    // An index out of range, -1 from FindImage included, gives a null pixmap.
    return index >= 0 && index < m_images.size() ? m_images[index] : QPixmap();
}

QAction *CCommandTable::Action(int id)
{
    // Actions are made on first request and cached: one action per id, shared by every menu and
    // bar.
    if (QAction *action = m_actions.value(id))
        return action;
    const auto it = m_commands.constFind(id);
    // Unknown ids give null and leave nothing cached.
    if (it == m_commands.cend())
        return nullptr;
    auto *action = new QAction(this);
    action->setData(id);
    ApplyInfo(action, it.value());
    connect(action, &QAction::triggered, this, [this, id] { m_router.Execute(id); });
    m_actions.insert(id, action);
    // Only actions with an accelerator are watched before key presses.
    if (!it->accelerator.isEmpty())
        m_router.WatchAccelerators({action});
    return action;
}

void CCommandTable::ApplyInfo(QAction *action, const CommandInfo &info) const
{
    action->setText(info.text);
    action->setStatusTip(info.prompt);
    // Without a tip the tooltip is the menu text with its '&' marks removed, so "&Open" becomes
    // "Open".
    action->setToolTip(info.tip.isEmpty() ? QString(info.text).remove(QLatin1Char('&')) : info.tip);
    action->setShortcut(info.accelerator);
    const int image = FindImage(info.id);
    // Stored image indexes are always below the image count, so the lookup stays in range.
    action->setIcon(image >= 0 ? QIcon(m_images[image]) : QIcon());
}
