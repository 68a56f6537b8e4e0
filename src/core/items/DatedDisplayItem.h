// CDatedDisplayItem: a display item of an event for lists and printing, which also knows the
// series' next occurrence and the next reminder moment.
#pragma once

#include "core/items/DisplayItem.h"

class CDatedDisplayItem : public CDisplayItem
{
  public:
    using CDisplayItem::CDisplayItem;
    CDatedDisplayItem(const CDatedDisplayItem &other);
    CDatedDisplayItem(CDatedDisplayItem &&other) noexcept;

    void CopyFrom(const CDisplayItem &other) override;
    std::unique_ptr<CDisplayItem> Clone() const override;

    // Start of the occurrence to show for the event: the next one from today, else the last one.
    CDateTime GetNextDate() const { return DateAt(m_nextDate, SlotNextDate); }
    void SetNextDate(const CDateTime &t) { KeepDate(m_nextDate, SlotNextDate, t); }
    // Meaningful with FlagReminderTime.
    CDateTime GetReminderTime() const { return DateAt(m_reminderTime, SlotReminderTime); }
    void SetReminderTime(const CDateTime &t) { KeepDate(m_reminderTime, SlotReminderTime, t); }

  private:
    static constexpr int SlotNextDate = SlotOwn1;
    static constexpr int SlotReminderTime = SlotOwn2;
    double m_nextDate = 0.0;
    double m_reminderTime = 0.0;
};
