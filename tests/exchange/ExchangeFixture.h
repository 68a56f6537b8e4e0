// A calendar document over a fresh data file in a temporary folder, with the settings in a
// temporary profile, and helpers that list what the file holds.
#pragma once

#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/DataFile.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each test creates its own data file, calendar.qv0, in the temporary folder and opens it.
// TearDown closes it after every test.
class ExchangeFixture : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_path = m_dir.filePath("calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Home", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    }
    void TearDown() override { m_doc.CloseCalendarFile(); }

    QString TempPath(const QString &name) const { return m_dir.filePath(name); }

    // "subject|start|minutes|location|categories|notes|hidden" of every event, sorted.
    static QStringList Events(CDataFile &file)
    {
        QStringList items;
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            // Items that fail to load or have flag 28 set are left out. The duration is rounded to
            // whole minutes, and the last field is "hidden" for a hidden event and empty
            // otherwise.
            if (file.LoadEvent(event) == S_OK && !event.IsFlag28Set())
                items << QStringList{event.GetSubject(),
                                     event.GetStart().ToIsoString(),
                                     QString::number(qRound(event.GetDuration().GetTotalMinutes())),
                                     event.GetLocation(),
                                     event.GetCategories(),
                                     event.GetNotes(),
                                     event.HasFlag(CCalendarItem::FlagHidden) ? "hidden" : ""}
                             .join('|');
            return S_OK;
        });
        // The list is sorted so that comparisons do not depend on the order in which the file
        // enumerates its items.
        items.sort();
        return items;
    }
    // "subject|start|due|completed|categories|notes" of every task, sorted.
    static QStringList Tasks(CDataFile &file)
    {
        QStringList items;
        file.EnumTasks([&](std::uint32_t id) {
            CTaskItem task(id);
            // Dates are cut to their first ten characters, the date part of the ISO text. A
            // missing start, due or completion date leaves its field empty.
            if (file.LoadTask(task) == S_OK && !task.IsFlag28Set())
                items << QStringList{task.GetSubject(),
                                     task.HasStartDate() ? task.GetStartDate().ToIsoString().left(10) : "",
                                     task.HasDueDate() ? task.GetDueDate().ToIsoString().left(10) : "",
                                     task.IsCompleted() ? task.GetCompletedDate().ToIsoString().left(10) : "",
                                     task.GetCategories(),
                                     task.GetNotes()}
                             .join('|');
            return S_OK;
        });
        items.sort();
        return items;
    }

    // Members are destroyed in reverse order, so m_doc is destroyed first, before the temporary
    // folder and profile it used are removed.
    TempProfile m_profile;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
};
