// CDataFileImport: adds the events, tasks, item types, filters and categories of another data
// file to the open one; items imported before are found again by their content key and treated
// by the duplicates mode. What cannot be read of a damaged source is passed over and named, as
// Back Up and the exports do, and everything else is brought.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"
#include "exchange/datafile/LeftOutItems.h"

#include <QString>
#include <functional>

class CDataFile;
class CItemTypeList;
class CMasterList;
class IPasswordPrompt;

class CDataFileImport
{
  public:
    struct Counts
    {
        long long added = 0;
        long long replaced = 0;
        long long skipped = 0;
        // Of the added and replaced ones.
        long long events = 0;
        long long tasks = 0;
        int itemTypes = 0; // item types and categories the open file did not have
        int categories = 0;
    };

    // mode: 0 do not import duplicates, 1 replace them, 2 allow them. `now` limits the reminders
    // of old items. The item-type and category lists are the open file's and are stored into it.
    // 0x8004050F when the source's password is not given; kOpenFileRefused (NewDataFileCopy.h)
    // for the open file itself; 0x80040523 for a source of a format too old to read.
    HRESULT Run(const QString &sourcePath, int mode, CDataFile &target, CItemTypeList &types,
                CMasterList &categories, IPasswordPrompt *prompt, const CDateTime &now);

    const Counts &GetCounts() const { return m_counts; }
    // The source's events and tasks that could not be read: passed over, as its item types (with
    // the saved filters), its category list or its list of events or of tasks are when they
    // cannot be read; ResultsText tells each.
    const CLeftOutItems &GetLeftOut() const { return m_leftOut; }
    // Anything of the source was passed over.
    bool IsDamaged() const
    {
        return !m_leftOut.IsEmpty() || m_typesUnread || m_categoriesUnread || m_unlisted[0] || m_unlisted[1];
    }
    // The results box after a run that went on: what was brought from `sourcePath`, and which of
    // its items and lists could not be read.
    QString ResultsText(const QString &sourcePath) const;
    // Told the items stored so far, after each one.
    void SetProgress(std::function<void(long long items)> progress) { m_progress = std::move(progress); }
    // Asked after each item and once more before the end: true stops the run, which then takes
    // back everything it stored (items, replaced items, item types, filters and categories) and
    // gives QV_E_CANCELLED.
    void SetCancelled(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

  private:
    Counts m_counts;
    CLeftOutItems m_leftOut;
    bool m_typesUnread = false;
    bool m_categoriesUnread = false;
    bool m_unlisted[2] = {false, false};
    std::function<void(long long items)> m_progress;
    std::function<bool()> m_cancelled;
};
