// The Appearance page's values.
#include "shell/options/OptionsColorsModel.h"

#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"

#include <QtEndian>

namespace {
QString Tasks()
{
    return GetConstString(ConstName::Tasks);
}
} // namespace

COptionsColorsModel::CustomColors COptionsColorsModel::DecodeCustomColors(const QByteArray &data)
{
    CustomColors colors;
    colors.fill(0xFFFFFF);
    if (data.size() != kCustomColorCount * 4)
        return colors;
    // Slot i is read from bytes 4i to 4i+3. For example, slot 2 comes from bytes 8 to 11.
    for (int i = 0; i < kCustomColorCount; ++i)
        colors[std::size_t(i)] = qFromLittleEndian<quint32>(data.constData() + i * 4);
    return colors;
}

QByteArray COptionsColorsModel::EncodeCustomColors(const CustomColors &colors)
{
    // The buffer is zeroed at its full length first. Each slot then writes its four bytes at
    // offset 4i, the layout DecodeCustomColors reads back.
    QByteArray data(kCustomColorCount * 4, '\0');
    for (int i = 0; i < kCustomColorCount; ++i)
        qToLittleEndian<quint32>(colors[std::size_t(i)], data.data() + i * 4);
    return data;
}

void COptionsColorsModel::Load(COLORREF livePaneBackground, COLORREF livePaneText)
{
    State &s = m_state;
    s.overdue = COLORREF(GetProfileInt(Tasks(), QStringLiteral("TCO"), int(kDefaultOverdue)));
    s.completed = COLORREF(GetProfileInt(Tasks(), QStringLiteral("TCC"), int(kDefaultCompleted)));
    s.customPanes = GetProfileInt(ConstName::Common, ConstName::CIC, 0) != 0;
    s.paneBackground = COLORREF(GetProfileInt(ConstName::Common, ConstName::ICB, int(livePaneBackground)));
    s.paneText = COLORREF(GetProfileInt(ConstName::Common, ConstName::ICT, int(livePaneText)));
    QByteArray custom;
    GetProfileBinary(ConstName::Common, ConstName::CCS, custom);
    s.customColors = DecodeCustomColors(custom);
    s.largeIcons = GetProfileInt(ConstName::Common, ConstName::TLI, 1) != 0;
    // m_loaded is the baseline. TakeStoredCustomColors compares each slot against it, and Apply
    // compares the pane values against it to set m_paneColorsChanged.
    m_loaded = s;
    m_changed = m_applied = m_paneColorsChanged = false;
}

bool COptionsColorsModel::CanLeave() const
{
    // Only panes in their own colours are limited. For example, with customPanes on and the same
    // value for background and text, the page cannot be left.
    return !m_state.customPanes || m_state.paneBackground != m_state.paneText;
}

COptionsColorsModel::CustomColors &COptionsColorsModel::CustomColorsNow()
{
    TakeStoredCustomColors();
    return m_state.customColors;
}

void COptionsColorsModel::TakeStoredCustomColors()
{
    QByteArray data;
    GetProfileBinary(ConstName::Common, ConstName::CCS, data);
    const CustomColors stored = DecodeCustomColors(data);
    // A slot still equal to what was last read counts as untouched by this page, and only such
    // slots take the stored value. For example, if this page changed slot 0 and another window
    // stored a new slot 1, the result keeps this page's slot 0 and the stored slot 1.
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (m_state.customColors[i] == m_loaded.customColors[i])
            m_state.customColors[i] = stored[i];
    // The stored colours become the new baseline, so the next call compares against them and not
    // against the first read.
    m_loaded.customColors = stored;
}

bool COptionsColorsModel::Apply()
{
    // When nothing was marked changed, nothing is written, and m_applied and m_paneColorsChanged
    // keep their earlier values.
    if (!m_changed)
        return false;
    // Written over what is stored now, the page's changes go with those another window made.
    TakeStoredCustomColors();
    const State &s = m_state;
    WriteProfileInt(Tasks(), QStringLiteral("TCO"), int(s.overdue));
    WriteProfileInt(Tasks(), QStringLiteral("TCC"), int(s.completed));
    WriteProfileInt(ConstName::Common, ConstName::CIC, s.customPanes ? 1 : 0);
    WriteProfileInt(ConstName::Common, ConstName::ICB, int(s.paneBackground));
    WriteProfileInt(ConstName::Common, ConstName::ICT, int(s.paneText));
    WriteProfileBinary(ConstName::Common, ConstName::CCS, EncodeCustomColors(s.customColors));
    WriteProfileInt(ConstName::Common, ConstName::TLI, s.largeIcons ? 1 : 0);
    // m_loaded is compared here before the next line replaces it. A second Apply then compares
    // against the values just written.
    m_paneColorsChanged = s.customPanes != m_loaded.customPanes ||
                          s.paneBackground != m_loaded.paneBackground || s.paneText != m_loaded.paneText;
    m_loaded = s;
    m_applied = true;
    return true;
}
