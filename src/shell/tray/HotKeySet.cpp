// The hot-key words and their grabs.
#include "shell/tray/HotKeySet.h"

#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"

// Bit 8 (the extended flag) is dropped, so two words that differ only in it give equal combos. For
// example, 0x0341 gives key code 0x41 with Shift and Ctrl.
HotKeyCombo HotKeyCombo::FromWord(std::uint16_t word)
{
    HotKeyCombo combo;
    combo.keyCode = std::uint8_t(word & 0xFF);
    const int flags = word >> 8;
    combo.shift = flags & 1;
    combo.control = flags & 2;
    combo.alt = flags & 4;
    return combo;
}

QString CHotKeySet::ValueName(int id)
{
    // "HKMW", "HKNE", "HKNT", "HKMA", "HKSA": fixed name table entries 73 to 77.
    constexpr int kFirstHotKeyName = 73;
    // The position of the id in kIds is added to the first name's index, so kIds must stay in the
    // order of the name table.
    for (std::size_t i = 0; i < kIds.size(); ++i)
        if (kIds[i] == id)
            return GetConstString(kFirstHotKeyName + int(i));
    return {};
}

int CHotKeySet::Slot(int id) const
{
    // Gives the index into m_words, or -1 for an id outside kIds.
    for (std::size_t i = 0; i < kIds.size(); ++i)
        if (kIds[i] == id)
            return int(i);
    return -1;
}

std::uint16_t CHotKeySet::GetWord(int id) const
{
    const int slot = Slot(id);
    return slot < 0 ? 0 : m_words[slot];
}

bool CHotKeySet::SetHotKey(int id, std::uint16_t word)
{
    const int slot = Slot(id);
    if (slot < 0)
        return false;
    const std::uint16_t old = m_words[slot];
    const HotKeyCombo oldCombo = HotKeyCombo::FromWord(old);
    if (word == 0) {
        if (old != 0)
            m_grabber.Release(id, oldCombo);
        m_words[slot] = 0;
        return true;
    }
    const HotKeyCombo combo = HotKeyCombo::FromWord(word);
    if (old != 0 && combo == oldCombo) {
        m_words[slot] = word; // only the extended flag differs: the same grab
        return true;
    }
    // Without hot keys on this display nothing is released, so the old grab and word stay as they
    // were.
    if (!m_grabber.IsAvailable())
        return false;
    if (old != 0)
        m_grabber.Release(id, oldCombo);
    // The old combination is released before the new one is grabbed; if the grab is refused, the
    // old one is grabbed back, and the result of that is not checked.
    if (!m_grabber.Grab(id, combo)) {
        if (old != 0)
            m_grabber.Grab(id, oldCombo);
        return false;
    }
    m_words[slot] = word;
    return true;
}

bool CHotKeySet::ChangeHotKey(int id, std::uint16_t word)
{
    // The word is stored in the settings only after the grab has succeeded, so a refused key never
    // reaches the profile.
    if (!SetHotKey(id, word))
        return false;
    WriteProfileInt(GetConstString(ConstName::Common), ValueName(id), word);
    return true;
}

void CHotKeySet::LoadFromSettings()
{
    // Only the low 16 bits of each stored value are used; a refused word leaves its slot as it
    // was.
    for (int id : kIds)
        SetHotKey(id, std::uint16_t(GetProfileInt(GetConstString(ConstName::Common), ValueName(id), 0) & 0xFFFF));
}

void CHotKeySet::ReleaseAll()
{
    // Word 0 releases every key that is set and clears every slot.
    for (int id : kIds)
        SetHotKey(id, 0);
}
