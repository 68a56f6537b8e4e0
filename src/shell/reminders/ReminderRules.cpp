// Decisions of the reminder windows.
#include "shell/reminders/ReminderRules.h"

// Bring to top takes precedence over the other flags. Otherwise focus, the global on-top setting
// or a topmost item decides. A window with none of these goes just behind the foreground window.
// Activation always follows takeFocus alone.
ReminderZOrder CReminderRules::ZOrder(bool takeFocus, bool alwaysOnTop, bool bringToTop, bool itemTopmost)
{
    ReminderZOrder z;
    z.activate = takeFocus;
    if (bringToTop) {
        // On top once; it stays there only when the reminders or this item are topmost.
        z.raiseOnce = true;
        z.topmost = alwaysOnTop || itemTopmost;
        return z;
    }
    if (takeFocus || alwaysOnTop || itemTopmost) {
        // With the focus the window comes up where it is, unless the item itself is topmost.
        z.topmost = !takeFocus || itemTopmost;
        return z;
    }
    z.behindForeground = true;
    z.flashIfMaximised = true;
    return z;
}

SnoozeCheck CReminderRules::CheckSnooze(bool spanValid, bool spanTooLong, const CDateSpan &span,
                                        bool beforeStart, const CDateTime &occurrenceStart,
                                        const CDateTime &now)
{
    if (!spanValid)
        return spanTooLong ? SnoozeCheck::TooLong : SnoozeCheck::Invalid;
    if (beforeStart) {
        const CDateTime back = occurrenceStart - span;
        const CDateTime limit(now.Value() + 1.0 / 1440.0);
        // The limit is now plus 1/1440, the minute of the rule when Value counts days. A back time
        // equal to the limit still fails, because only a strictly later one passes.
        if (!(back > limit))
            return SnoozeCheck::BeforeStart;
    }
    return SnoozeCheck::Ok;
}

ReminderOutcome CReminderRules::AcceptOutcome(HRESULT result)
{
    if (result == S_OK)
        return ReminderOutcome::Close;
    if (result == QV_E_NO_ENTRY)
        return ReminderOutcome::ItemGone;
    if (result == 1 || (result >= HRESULT(0x80040500) && result <= HRESULT(0x80040509)))
        return ReminderOutcome::ReportAndClose;
    return ReminderOutcome::ReportAndStay;
}

ReminderOutcome CReminderRules::SnoozeOutcome(HRESULT result, bool pastNext)
{
    if (result == S_OK)
        return ReminderOutcome::Close;
    if (result == QV_E_NO_ENTRY)
        return ReminderOutcome::ItemGone;
    // pastNext is tested before any specific code, so every failing result with the flag set
    // becomes the next-occurrence warning, even one that would otherwise close.
    if (pastNext)
        return ReminderOutcome::WarnNextOccurrence;
    if (result == HRESULT(0x80040501))
        return ReminderOutcome::WarnEndOfOccurrence;
    return result == HRESULT(0x80040526) ? ReminderOutcome::ReportAndClose : ReminderOutcome::ReportAndStay;
}

ReminderEnabling CReminderRules::Enabling(bool enable, bool heldByEditor, bool acceptEnabled)
{
    ReminderEnabling e;
    e.commands = true;
    // Disabling changes the window whole only when an editor holds it. Enabling restores it whole
    // only when Accept is still disabled, meaning it was disabled whole before.
    e.changeWhole = enable ? !acceptEnabled : heldByEditor;
    return e;
}

bool CReminderRules::ShouldAutoDismiss(bool mayAutoDismiss, const CDateTime &now,
                                       const CDateTime &occurrenceEnd, bool windowEnabled, bool acceptEnabled,
                                       bool heldByEditor)
{
    if (!mayAutoDismiss || !(now > occurrenceEnd) || !windowEnabled)
        return false;
    // Once the window is enabled and past the end, an editor's hold blocks the dismissal only
    // while Accept is disabled.
    return acceptEnabled || !heldByEditor;
}
