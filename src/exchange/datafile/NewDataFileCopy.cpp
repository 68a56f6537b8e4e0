// The copy of the open data file into a new one.
#include "exchange/datafile/NewDataFileCopy.h"

#include "core/document/MessagePort.h"
#include "core/document/PasswordPrompt.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ActiveFilter.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "core/storage/FileReplace.h"
#include "core/storage/FixedObjectStore.h"
#include "core/storage/SameFile.h"
#include "core/storage/StorageFile.h"
#include "exchange/backup/dialogs/TargetFile.h"
#include "exchange/datafile/LeftOutItems.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

struct CopyRules
{
    const NewDataFileCopyOptions &options;
    CActiveFilter filter;
    CDateTime rangeStart;
    CDateTime rangeEnd;
    long days = 0;
    long long copied = 0;

    HRESULT Copied(HRESULT saved)
    {
        if (saved == S_OK && options.progress)
            options.progress(++copied);
        return saved;
    }
    // A failed load: the end of the copy, or an item left out where the options allow it.
    HRESULT NotLoaded(CDataFile &source, int kind, std::uint32_t recordId, HRESULT load) const
    {
        return options.leftOut ? options.leftOut->PassOver(source, kind, recordId, load) : load;
    }

    bool Skips(const CCalendarItem &item) const
    {
        if (item.IsFlag28Set())
            return true; // a record kept only as a deletion mark is no item
        if (!options.applyFilter)
            return false;
        return (item.HasFlag(CCalendarItem::FlagHidden) && !options.includeHidden) ||
               !filter.MatchesItem(item);
    }
    bool InRange(const CEventItem &event) const
    {
        if (!options.range)
            return true;
        for (const COccurrence &o : event.OccurrencesInWindow(rangeStart, rangeEnd)) {
            const CRecurrenceException *change =
                o.exceptionIndex >= 0 ? event.GetExceptionAt(o.exceptionIndex) : nullptr;
            if (!change || !change->IsDeleted())
                return true;
        }
        return false;
    }
    bool InRange(const CTaskItem &task) const
    {
        if (!options.range)
            return true;
        return task.HasDueDate() && days > 0 && task.IsShownInRange(rangeStart, int(days));
    }
};

HRESULT CopyAllItems(CDataFile &source, CDataFile &target, CopyRules &rules)
{
    for (int id : {kFixedItemTypes, kFixedMasterCategories, kFixedLocations, kFixedWebPublishOptions,
                   kFixedPrintStyles}) {
        QByteArray blob;
        const HRESULT hr = source.ReadFixedObject(id, blob);
        if (hr != S_OK || blob.isEmpty())
            continue; // an object the source never had is left out, as in a fresh file
        if (const HRESULT w = target.WriteFixedObject(id, blob); w != S_OK)
            return w;
    }
    HRESULT hr = source.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
        CEventItem event(recordId);
        if (const HRESULT load = source.LoadEvent(event); load != S_OK)
            return rules.NotLoaded(source, CCalendarItem::KindEvent, recordId, load);
        if (rules.Skips(event) || !rules.InRange(event))
            return S_OK;
        event.SetRecordId(0);
        return rules.Copied(target.SaveEvent(event));
    });
    if (hr != S_OK)
        return hr;
    return source.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
        CTaskItem task(recordId);
        if (const HRESULT load = source.LoadTask(task); load != S_OK)
            return rules.NotLoaded(source, CCalendarItem::KindTask, recordId, load);
        if (rules.Skips(task) || !rules.InRange(task))
            return S_OK;
        task.SetRecordId(0);
        return rules.Copied(target.SaveTask(task));
    });
}

} // namespace

HRESULT CopyToNewDataFile(CDataFile &source, const CItemTypeList *types, const CCategoryListBase *categories,
                          const QString &path, const NewDataFileCopyOptions &options)
{
    if (!source.IsOpen())
        return HresultFromSystem(SystemError::AccessDenied);
    const QFileInfo info(path);
    if (IsSameFile(path, source.GetPath()) ||
        info.absoluteFilePath() == QFileInfo(source.GetPath()).absoluteFilePath())
        return kOpenFileRefused;
    if (info.fileName().isEmpty())
        return HresultFromSystem(SystemError::PathNotFound);
    // Beside the file a link names, so that the link stays and names the new file.
    const QFileInfo final(CFileReplace::FinalPath(path));
    const QString temp = final.absolutePath() + QStringLiteral("/.") + final.fileName() + QLatin1Char('.') +
                         QUuid::createUuid().toString(QUuid::Id128).left(12);

    CopyRules rules{options, {}, options.rangeStart.DatePart(), {}, 0};
    if (options.range) {
        rules.days = std::max(0L, long(options.rangeEnd.DatePart().Value() - rules.rangeStart.Value()) + 1);
        rules.rangeEnd = rules.rangeStart + CDateSpan(double(rules.days));
    }
    if (options.applyFilter && types && !options.filterName.isEmpty())
        rules.filter.SetByName(types, categories, CActiveFilter::KindSavedFilter, options.filterName,
                               CDateTime::Null(), QString());
    else
        rules.filter.SetByName(types, categories, CActiveFilter::KindNone, QString(), CDateTime::Null(),
                               QString());

    CDataFile target;
    HRESULT hr = target.Create(temp, options.title, options.password);
    if (hr != S_OK)
        return hr;
    if ((hr = target.Open(temp, false)) == S_OK) {
        hr = target.Validate();
        if (hr == QV_E_BAD_VERSION || hr == QV_E_NEWER_VERSION)
            hr = S_OK;
    }
    if (hr == S_OK && target.GetPasswordState() == CDataFile::PasswordRequired) {
        if (options.prompt) {
            if (options.prompt->PromptPassword(target, path, options.title) != MessageResult::Ok)
                hr = QV_E_WRONG_PASSWORD;
        } else {
            hr = target.CheckPassword(options.password);
        }
    }
    if (hr == S_OK && options.keepCreationTime) {
        // Only the creation time of the header: the file is closed before anything reads it again.
        const double created = source.GetCreationTime().Value();
        hr = target.GetStorageFile().WriteAt(StorageLayout::CreationTimeOffset, &created, sizeof created);
    }
    if (hr == S_OK) {
        // A file nobody uses yet: synced once at the end, before it takes its name.
        target.SetWriteThrough(false);
        try {
            hr = CopyAllItems(source, target, rules);
        } catch (const std::bad_alloc &) {
            hr = E_OUT_OF_MEMORY;
        }
    }
    if (hr == S_OK)
        hr = target.Flush();
    const HRESULT closed = target.IsOpen() ? target.Close() : S_OK;
    if (hr == S_OK)
        hr = closed;
    // A new file is private and no more readable than the calendar; one it replaces keeps its own
    // mode, and a file of another kind (its mode was for what it held) lends it no more than it has.
    if (hr == S_OK)
        hr = CFileReplace::TakeAttributesOfCopy(temp, source.GetPath(), info.absoluteFilePath());
    if (hr == S_OK)
        hr = CFileReplace::Replace(temp, info.absoluteFilePath(),
                                   CTargetFile::Inspect(info.absoluteFilePath()).kind ==
                                       CTargetFile::Kind::Foreign);
    if (hr != S_OK)
        QFile::remove(temp);
    return hr;
}
