// The item type editor's rules.
#include "editing/types/ItemTypeEditor.h"

#include "core/system/ConstStrings.h"
#include "core/system/PrintfText.h"
#include "core/system/Profile.h"
#include "editing/base/EditingStrings.h"

#include <QFileInfo>

// The custom colours are read from the settings once, when the editor is made; later changes
// through Custom() stay in memory until Apply.
CItemTypeEditor::CItemTypeEditor(const QStringList &typeNames, const CItemType &type, int index)
    : m_names(typeNames), m_type(type), m_index(index), m_custom(LoadCustomColors())
{
}

ItemTypeChecks CItemTypeEditor::ChecksFromFlags() const
{
    ItemTypeChecks c;
    c.ownColors = m_type.HasFlag(CItemType::kFlagOwnColors);
    c.ownFont = m_type.HasFlag(CItemType::kFlagOwnFont);
    c.noWindowAfterTime = m_type.HasFlag(CItemType::kFlagNoWindowAfterTime);
    // This flag is the editor's own constant, not a CItemType one.
    c.synchronise = m_type.HasFlag(kFlagSynchronise);
    c.busyDays = m_type.HasFlag(CItemType::kFlagBusyDays);
    return c;
}

int CItemTypeEditor::CheckName(const QString &name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return EditText::TypeNameMissing;
    // The edited type's own entry is skipped, so keeping its name passes. For names
    // {"Meeting","Call"} with index 0, "  meeting " passes; with index 1 it is TypeNameTaken.
    // Index -1 checks every name.
    for (int i = 0; i < m_names.size(); ++i) {
        if (i != m_index && m_names.at(i).compare(trimmed, Qt::CaseInsensitive) == 0)
            return EditText::TypeNameTaken;
    }
    return 0;
}

std::uint32_t CItemTypeEditor::RebuildFlags(std::uint32_t old, const ItemTypeChecks &c)
{
    // Only the kept bits survive from the old flags; every other flag comes from the check boxes.
    // For example, old 0x3F with no boxes ticked gives 0x18.
    std::uint32_t flags = old & kKeptFlags;
    if (c.ownFont)
        flags |= CItemType::kFlagOwnFont;
    if (c.ownColors)
        flags |= CItemType::kFlagOwnColors;
    if (c.noWindowAfterTime)
        flags |= CItemType::kFlagNoWindowAfterTime;
    if (c.synchronise)
        flags |= kFlagSynchronise;
    if (c.busyDays)
        flags |= CItemType::kFlagBusyDays;
    return flags;
}

void CItemTypeEditor::Apply(const QString &name, const CDateSpan &lead, const ItemTypeChecks &checks)
{
    m_type.SetReminderLead(lead);
    m_type.SetFlags(RebuildFlags(m_type.GetFlags(), checks));
    m_type.SetName(name.trimmed());
    m_type.SetFillColor(m_type.GetFillColor()); // renews the gradient pair
    // The custom colours are written on every Apply, and a failed write is not reported.
    SaveCustomColors(m_custom);
}

QString CItemTypeEditor::FontSizeProblem(int points)
{
    // Both bounds are accepted: 6 and 24 points give an empty text.
    if (points >= kMinFontPoints && points <= kMaxFontPoints)
        return {};
    return QStringLiteral("Size must be between %1 and %2 points.").arg(kMinFontPoints).arg(kMaxFontPoints);
}

QString CItemTypeEditor::FontSampleText(const LogFont &font, int dpi)
{
    return PrintfText(EditingText(EditText::FontSample),
                      {font.FaceName(), FontPointsFromHeight(font.height, dpi)});
}

QString CItemTypeEditor::SoundText(const CReminderSound &sound)
{
    QString text = sound.GetDescription();
    // Only file sounds are checked on disk; other modes show the description unchanged.
    if (sound.GetMode() == CReminderSound::SoundFile && !QFileInfo::exists(sound.GetPath()))
        text += EditingText(EditText::SoundNotFound);
    return text;
}

CItemTypeEditor::CustomColors CItemTypeEditor::LoadCustomColors()
{
    CustomColors colors;
    // White stays in every slot unless the setting exists and is exactly 64 bytes.
    colors.fill(0xFFFFFF);
    QByteArray data;
    if (GetProfileBinary(ConstName::Common, ConstName::CCS, data) && data.size() == 64) {
        for (int i = 0; i < 16; ++i) {
            std::uint32_t v = 0;
            for (int b = 0; b < 4; ++b)
                v |= std::uint32_t(std::uint8_t(data[i * 4 + b])) << (8 * b);
            colors[std::size_t(i)] = v;
        }
    }
    return colors;
}

bool CItemTypeEditor::SaveCustomColors(const CustomColors &colors)
{
    QByteArray data;
    // The same 16×4-byte layout LoadCustomColors reads, so a saved set always reads back.
    for (COLORREF c : colors) {
        for (int b = 0; b < 4; ++b)
            data.append(char((c >> (8 * b)) & 0xFF));
    }
    return WriteProfileBinary(ConstName::Common, ConstName::CCS, data);
}
