// The earlier product's file import: the missing module and the event callback's rules.
#include "exchange/datafile/ModuleImport.h"

#include "core/items/EventItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"

HRESULT CModuleImport::Run(int engine, const QString &path, int duplicates, CDataFile &file,
                           CItemTypeList &types)
{
    Q_UNUSED(engine);
    Q_UNUSED(path);
    Q_UNUSED(duplicates);
    Q_UNUSED(file);
    Q_UNUSED(types);
    // The module that reads these files is a program of another system; it cannot be loaded here.
    return QV_E_NO_VADOV;
}

void CModuleImport::SplitHolidaySubject(const QString &text, QString &subject, QString &location)
{
    subject = text;
    location.clear();
    const qsizetype open = text.lastIndexOf(u'(');
    const qsizetype close = text.lastIndexOf(u')');
    if (open < 0 || close < open)
        return;
    location = text.mid(open + 1, close - open - 1).trimmed();
    // Blanks before the bracket are trimmed; a letter right before it stays.
    subject = text.left(open).trimmed();
}

int CModuleImport::EventCallback(const EventRecord &record, Context &context)
{
    try {
        CEventItem event;
        event.SetStart(record.start);
        event.SetCreatedTime(record.start);
        event.SetModified(context.now);
        event.SetHandledUpTo(context.now);
        event.SetDuration(record.duration);
        event.SetFlag(CCalendarItem::FlagCalculateAge, record.calculateAge);
        event.SetFlag(CCalendarItem::FlagNoWindowAfterTime, record.noWindowAfterTime);
        event.SetDataFileStamp(record.contentKey);
        if (record.recurring) {
            event.SetRecurrence(record.patternWord, record.interval, record.dayNumber,
                                record.start.DatePart(), record.patternEnd);
        }
        if (record.reminderOn) {
            if (!record.recurring && record.start + record.duration < context.now) {
                event.ClearReminder(); // long past: nothing left to remind of
            } else {
                event.ClearSnooze();
                event.SetReminder(true, record.reminderLead);
                event.SetHandledUpTo(context.now);
            }
        }
        if (record.ownSound) {
            CReminderSound sound;
            sound.SetFlags(std::uint8_t(record.soundMode));
            sound.SetRepeatDelay(0, 30);
            if (record.repeatMinutes || record.repeatSeconds) {
                sound.SetRepeat(true);
                sound.SetRepeatDelay(record.repeatMinutes, record.repeatSeconds);
            }
            sound.SetPath(record.soundPath);
            event.SetReminderSound(true, sound);
        }
        if (record.windowSizePresent)
            event.SetReminderWindowSize(true, int(record.windowSize & 0xFFFF), int(record.windowSize >> 16));
        QString subject = record.subject, location;
        if (context.engine == HolidayFile)
            SplitHolidaySubject(record.subject, subject, location);
        event.SetSubject(subject);
        if (!location.isEmpty())
            event.SetLocation(location);
        QString notes = record.notes;
        if (notes.size() > 4 && !notes.endsWith(u'\n') && notes.at(notes.size() - 2) != u'\r')
            notes.append(u'\n');
        event.SetNotes(notes);
        event.SetItemTypeName(record.itemTypeName);

        if (context.stored) {
            for (ItemStamp &stamp : *context.stored) {
                if (stamp.stamp == 0 || stamp.stamp != record.contentKey)
                    continue;
                if (context.duplicates == 0)
                    return 1;
                if (context.duplicates == 1) {
                    stamp.stamp = 0;
                    event.SetRecordId(stamp.recordId);
                } else {
                    event.SetDataFileStamp(0);
                    event.SetUniqueId(QString());
                }
                break;
            }
        }
        if (!context.file)
            return 0;
        const HRESULT hr = context.file->SaveEvent(event);
        if (hr != S_OK) {
            context.lastError = hr;
            return 0;
        }
        return 1;
    } catch (const std::bad_alloc &) {
        context.lastError = E_OUT_OF_MEMORY;
        return 0;
    }
}

int CModuleImport::TypeCallback(const TypeRecord &record, Context &context)
{
    if (!context.types)
        return 0;
    try {
        if (context.types->FindType(record.name) >= 0)
            return 1;
        CItemType type(record.name);
        // The flags every type the module brings carries, beside the two the record sets.
        type.SetFlags((record.ownColors ? CItemType::kFlagOwnColors : 0u) |
                      (record.ownFont ? CItemType::kFlagOwnFont : 0u) | 0x08u | 0x40u);
        type.SetReminderLead(record.dateValue);
        type.SetTextColor(record.firstColor);
        type.SetFillColor(record.secondColor);
        type.SetFont(record.font);
        CReminderSound sound;
        sound.SetFlags(std::uint8_t(record.soundMode));
        if (record.repeatMinutes || record.repeatSeconds) {
            sound.SetRepeat(true);
            sound.SetRepeatDelay(record.repeatMinutes, record.repeatSeconds);
        }
        sound.SetPath(record.soundPath);
        type.SetSound(sound);
        return context.types->AddType(type, record.secondIcon, record.smallIcon) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        context.lastError = E_OUT_OF_MEMORY;
        return 0;
    }
}
