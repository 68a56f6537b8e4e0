// The real main window over a temporary data file, as a person meets it: a fixed clock, a
// Monday-first week with a Monday-to-Friday work week, the Date Navigator bar beside the
// calendar views, and fakes only for message boxes.
#pragma once

#include "common/FakeMessagePort.h"
#include "common/ModalDialog.h"
#include "common/TempProfile.h"
#include "containers/base/ViewContainer.h"
#include "containers/mainbase/MainBasePointers.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/Profile.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/bars/CaptionBar.h"
#include "toolkit/menus/MenuLookStyle.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "views/base/CalendarViewCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Clicks the first entry drawn in the view whose subject matches, looking from the last entry
// when `lastFirst`, as a person picks an item; true when it ends up selected.
inline bool ClickEntry(CCalendarViewCtrl &view, const std::function<bool(const QString &)> &matches,
                       bool lastFirst = false)
{
    const int n = view.GetEntryCount();
    for (int k = 0; k < n; ++k) {
        const int i = lastFirst ? n - 1 - k : k;
        if (!matches(view.GetEntry(i)->GetSubject()))
            continue;
        const QRect r = view.GetEntryRect(i);
        if (r.isEmpty())
            continue;
        view.OnLeftDown(r.center(), 0);
        view.OnLeftButtonUp(r.center());
        QApplication::processEvents();
        return view.GetFirstSelectedEntry() >= 0;
    }
    return false;
}

class MainWndFixture : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!qobject_cast<CMenuLookStyle *>(QApplication::style()))
            QApplication::setStyle(new CMenuLookStyle);
        m_firstDay = GetFirstDayOfWeek();
        m_workWeek = GetWorkWeekMask();
        SetFirstDayOfWeek(0);
        SetWorkWeekMask(62);
        SetClock(m_today);
        for (const char *section : {"Day", "MDay", "Week", "Month"})
            WriteProfileInt(QString::fromLatin1(section), QStringLiteral("SSP"), 1);
        m_path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(
            CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Personal Calendar"), QString()),
            S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
        // As the program does: the item types and the open file are the application's.
        m_doc.RegisterAsApplicationDocument();
    }
    void TearDown() override
    {
        m_doc.SetTimerPort(nullptr); // the frame that owns the timers goes first
        if (m_frame && Window())
            delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
        SetNowProvider({});
        UpdateToday();
        SetFirstDayOfWeek(m_firstDay);
        SetWorkWeekMask(m_workWeek);
    }

    void SetClock(const CDateTime &day)
    {
        const CDateTime now(day.GetYear(), day.GetMonth(), day.GetDay(), 10, 0, 0);
        SetNowProvider([now] { return now; });
        UpdateToday();
    }
    // Adds an item type whose two icons are one flat colour and stores the type list; the
    // type's index, or -1.
    int AddFlatColourType(const QString &name, std::uint32_t colour)
    {
        CItemTypeList &types = m_doc.GetItemTypes();
        if (!types.AddType(CItemType(name), std::vector<std::uint32_t>(32 * 32, colour),
                           std::vector<std::uint32_t>(16 * 16, colour)) ||
            m_doc.SaveItemTypes() != S_OK)
            return -1;
        return types.FindType(name);
    }
    // Starts the program's window on the open file, at a desktop size with its bars shown.
    void OpenWindow()
    {
        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        ASSERT_NE(Window(), nullptr);
        Window()->resize(1280, 800);
        Window()->show();
        QApplication::processEvents();
    }
    CMainWnd *Window() const { return m_frame ? m_frame->GetMainWnd() : nullptr; }
    // Whether the Date Navigator beside the view is shown and marks `day` as a day with items.
    static bool NavigatorMarks(const CDateTime &day)
    {
        CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
        if (!navigator || !navigator->isVisible())
            return false;
        const int cell = navigator->Engine().DateToCell(day);
        return cell >= 0 && !navigator->Engine().GetCell(cell)->entries.empty();
    }
    CMainBaseArea *Area() const { return dynamic_cast<CMainBaseArea *>(&Window()->CentralArea()); }
    CViewContainer *Active() const { return Area() ? Area()->ActiveContainer() : nullptr; }
    QString InfoTitle() const { return Window()->InfoBar()->TitleLabel()->text(); }

    // Runs `open` and, once a modal dialog of type T stands, `act` on it; a dialog `act` leaves
    // open is cancelled. False when no such dialog came.
    template <typename T>
    static bool WithDialog(const std::function<void()> &open, const std::function<void(T &)> &act)
    {
        return WithModal<T>(open, act);
    }

    CDateTime m_today = CDateTime(2026, 12, 12);
    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    int m_firstDay = 0;
    int m_workWeek = 62;
};
