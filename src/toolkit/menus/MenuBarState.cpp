// The menu bar's mode rules.
#include "toolkit/menus/MenuBarState.h"

#include "toolkit/menus/MenuMetrics.h"

// Replaces the item list; when the hot index is past the new count, the state drops to Idle, which
// also clears menu mode and the keyboard-opened flag.
void CMenuBarState::SetItems(const QList<MenuBarItemInfo> &items)
{
    m_items = items;
    if (m_hot >= Count())
        SetHotItem(-1, Idle);
}

unsigned CMenuBarState::ItemState(int index) const
{
    // The accelerator-hiding flag is set unless mnemonics show. Only the hot item gets more: kHot
    // while merely hot, or kSelected with kPressed while its popup is tracked.
    unsigned state = ShowsMnemonics() ? 0 : kNoAccel;
    if (index == m_hot && index >= 0) {
        if (m_mode == Hot)
            state |= kHot;
        else if (m_mode == Tracking)
            state |= kSelected | kPressed;
    }
    return state;
}

void CMenuBarState::SetHotItem(int index, Mode mode)
{
    // Idle forces the hot index to -1 and clears both mode flags. Other modes leave the flags as
    // they are, so callers set m_menuMode themselves after this call.
    if (mode == Idle) {
        m_keyboardOpened = false;
        m_menuMode = false;
    }
    m_mode = mode;
    m_hot = mode == Idle ? -1 : index;
}

int CMenuBarState::NextItem(int index, bool forward) const
{
    const int count = Count();
    // Nothing to step through: stepping "modulo the count" would divide by zero.
    if (count == 0)
        return -1;
    // A negative index counts from the end: with four items, -1 becomes 3, so stepping forward
    // from -1 lands on item 0.
    if (index < 0)
        index += count;
    if (index < 0)
        index = forward ? count - 1 : 0;
    for (int step = 0; step < count; ++step) {
        // Adding count - 1 steps back without going negative before the modulo: with four items,
        // backward from 0 gives (0 + 3) % 4 = 3.
        index = (index + (forward ? 1 : count - 1)) % count;
        const int id = m_items[index].commandId;
        // Items without a popup whose command is in the system range are skipped; after count
        // steps every item has been tried, and -1 means none qualified.
        if (m_items[index].hasPopup || id < kFirstSystemCommand || id > kLastSystemCommand)
            return index;
    }
    return -1;
}

BarKeyResult CMenuBarState::KeyPress(BarKey key, bool alt, bool ctrl, QChar character)
{
    BarKeyResult result;
    // Alt is always consumed on press. Setting m_altPressed makes the coming release do nothing
    // instead of entering menu mode again; from Idle the release alone decides.
    if (key == BarKey::Menu) {
        result.consumed = true;
        if (m_mode == Tracking) {
            // The system closes an open menu on Alt; its release must not start menu mode again.
            m_altPressed = true;
            result.kind = BarKeyResult::ClosePopup;
        } else if (m_mode == Hot && m_menuMode) {
            LeaveMenuMode(-1);
            m_altPressed = true;
        }
        return result;
    }
    // Navigation keys act only while the keyboard drives the bar, either in menu mode or with a
    // popup open.
    const bool driving = (m_mode == Hot && m_menuMode) || m_mode == Tracking;
    if (driving) {
        switch (key) {
        case BarKey::Enter:
            if (m_hot >= 0 && m_hot < Count()) {
                result.consumed = true;
                if (m_items[m_hot].hasPopup) {
                    result.kind = BarKeyResult::Open;
                    result.index = m_hot;
                } else {
                    result.kind = BarKeyResult::Execute;
                    result.commandId = m_items[m_hot].commandId;
                    SetHotItem(-1, Idle);
                }
                return result;
            }
            break;
        case BarKey::Up:
        case BarKey::Down:
            // Up and Down open only a popup item; otherwise they fall through to the mnemonic
            // check below.
            if (m_hot >= 0 && m_hot < Count() && m_items[m_hot].hasPopup) {
                result.consumed = true;
                result.kind = BarKeyResult::Open;
                result.index = m_hot;
                return result;
            }
            break;
        case BarKey::Left:
        case BarKey::Right: {
            result.consumed = true;
            const int next = NextItem(m_hot, key == BarKey::Right);
            if (next < 0)
                return result;
            // While tracking, sliding onto a popup item asks for it to open; the mode changes
            // later through PopupOpened. Sliding onto a plain item drops to Hot, keeping menu
            // mode.
            if (m_mode == Tracking && m_items[next].hasPopup) {
                result.kind = BarKeyResult::Open;
                result.index = next;
            } else {
                SetHotItem(next, m_mode == Tracking ? Hot : m_mode);
                m_menuMode = true;
            }
            return result;
        }
        case BarKey::Escape:
            result.consumed = true;
            LeaveMenuMode(-1);
            return result;
        default:
            if (ctrl) {
                result.consumed = true;
                result.kind = BarKeyResult::Beep;
                return result;
            }
            break;
        }
    }
    // Mnemonics: a letter with Alt held, or alone in menu mode. Without a hit, a letter alone
    // in menu mode beeps; with Alt it goes on as an ordinary key.
    const bool menuModeLetter = m_mode == Hot && m_menuMode && !alt;
    if ((alt || menuModeLetter) && m_mode != Tracking && !ctrl && character.isLetterOrNumber()) {
        QStringList texts;
        for (const MenuBarItemInfo &item : std::as_const(m_items))
            texts.append(item.text);
        const int found = FindMenuMnemonic(texts, character);
        // With Alt and no matching mnemonic, the result stays unconsumed so the key reaches its
        // usual target.
        if (found < 0 && !menuModeLetter)
            return result;
        result.consumed = true;
        if (found < 0) {
            result.kind = BarKeyResult::Beep;
        } else if (m_items[found].hasPopup) {
            result.kind = BarKeyResult::Open;
            result.index = found;
        } else {
            result.kind = BarKeyResult::Execute;
            result.commandId = m_items[found].commandId;
            SetHotItem(-1, Idle);
        }
    }
    return result;
}

BarKeyResult CMenuBarState::KeyRelease(BarKey key)
{
    BarKeyResult result;
    if (key != BarKey::Menu)
        return result;
    result.consumed = true;
    // A release that follows a swallowing press only clears the flag. Otherwise Alt pressed and
    // released in Idle makes item 0 hot in menu mode.
    if (m_altPressed) {
        m_altPressed = false;
    } else if (!(m_mode == Hot && m_menuMode) && m_mode != Tracking && Count() > 0) {
        SetHotItem(0, Hot);
        m_menuMode = true;
    }
    return result;
}

void CMenuBarState::LeaveMenuMode(int itemUnderCursor)
{
    m_menuMode = false;
    m_keyboardOpened = false;
    // A non-negative index keeps the hover highlight with menu mode off.
    if (itemUnderCursor >= 0)
        SetHotItem(itemUnderCursor, Hot);
    else
        SetHotItem(-1, Idle);
}

void CMenuBarState::Deactivated()
{
    // Clearing the pending flag lets the next Alt release be judged fresh.
    m_altPressed = false;
    SetHotItem(-1, Idle);
}

void CMenuBarState::PopupOpened(int index, bool fromKeyboard)
{
    // A popup counts as keyboard-opened when menu mode was already on, as when Right slides from
    // one open menu to the next.
    const bool keyboard = fromKeyboard || m_menuMode;
    SetHotItem(index, Tracking);
    m_keyboardOpened = keyboard;
    m_menuMode = true;
    m_altPressed = false;
}

void CMenuBarState::PopupClosed(bool byEscape, int itemUnderCursor)
{
    // A close reported while not tracking changes nothing.
    if (m_mode != Tracking)
        return;
    if (byEscape) {
        // Escape leaves the bar item selected, still in menu mode.
        const bool keyboard = m_keyboardOpened;
        SetHotItem(m_hot, Hot);
        m_menuMode = true;
        m_keyboardOpened = keyboard;
    } else if (itemUnderCursor >= 0) {
        SetHotItem(itemUnderCursor, Hot);
        m_menuMode = false;
        m_keyboardOpened = false;
    } else {
        SetHotItem(-1, Idle);
    }
}

void CMenuBarState::MouseOver(int index)
{
    m_altPressed = false;
    // While a popup is tracked, hovering does not move the hot item.
    if (m_mode == Tracking)
        return;
    if (index >= 0) {
        // In menu mode, hovering another item moves the selection but keeps menu mode, since
        // SetHotItem with Hot does not clear it.
        if (!m_menuMode || index != m_hot)
            SetHotItem(index, Hot);
    } else if (m_mode == Hot && !m_menuMode) {
        SetHotItem(-1, Idle);
    }
}

void CMenuBarState::MouseLeft()
{
    // In menu mode the selection survives the pointer leaving the bar.
    if (m_mode == Hot && !m_menuMode)
        SetHotItem(-1, Idle);
}
