// The item type record: tag, flags, name, lead span, colours, font, sound, reserved bytes.
#include "core/lists/ItemType.h"

#include "core/storage/ArchiveReader.h"
#include "core/storage/ArchiveWriter.h"

#include <cmath>

namespace {
// Longer than any two dates of the calendar lie apart.
constexpr double kLongestLeadDays = 1.0e6;
} // namespace

// The gradient pair is derived from the default fill colour, so a new type's shades agree with its
// fill before any colour is set.
CItemType::CItemType() : m_shades(MakeGradientPair(m_fillColor)) {}

CItemType::CItemType(const QString &name) : CItemType()
{
    SetName(name);
}

void CItemType::SetName(const QString &name)
{
    // Names are cut to kMaxNameLength characters here. Read assigns m_name directly instead, so a
    // longer stored name is kept whole.
    m_name = name.left(kMaxNameLength);
}

void CItemType::SetFillColor(COLORREF colour)
{
    m_fillColor = colour;
    // m_shades is always derived from the fill colour. Assigning m_fillColor anywhere else without
    // this call would leave the shades showing the old colour.
    m_shades = MakeGradientPair(colour);
}

// Every field is first read into a local. Any short read or wrong tag returns before a member
// changes, so a failed read leaves the type as it was. The field order must match Write exactly.
// The reserved tail is skipped only when `withReserved` is set.
HRESULT CItemType::Read(CArchiveReader &ar, bool withReserved)
{
    std::uint32_t tag = 0, flags = 0, leadStatus = 0, textColor = 0, fillColor = 0;
    double leadDays = 0;
    QString name, path;
    QByteArray fontBytes;
    std::uint8_t soundFlags = 0, spare = 0, minutes = 0, seconds = 0;
    if (!ar.ReadU32(tag) || tag != kTag || !ar.ReadU32(flags) || !ar.ReadString(name) ||
        !ar.ReadU32(leadStatus) || !ar.ReadDouble(leadDays) || !ar.ReadU32(textColor) ||
        !ar.ReadU32(fillColor) || !ar.ReadBytes(LogFont::kSize, fontBytes) || !ar.ReadU8(soundFlags) ||
        !ar.ReadU8(spare) || !ar.ReadU8(minutes) || !ar.ReadU8(seconds) || !ar.ReadString(path) ||
        (withReserved && !ar.Skip(kReservedBytes)))
        return QV_E_INTERNAL;

    m_flags = flags;
    m_name = name; // a stored name stays as items refer to it
    // A lead from damaged bytes that is no number of days is no lead at all.
    if (!std::isfinite(leadDays) || std::fabs(leadDays) > kLongestLeadDays) {
        // A lead of NaN, infinity or, for example, 2.0e6 days becomes 0 days with status invalid.
        leadDays = 0;
        leadStatus = CDateSpan::invalid;
    }
    m_reminderLead = CDateSpan(leadDays);
    // Stored status values above CDateSpan::null map to invalid. Being unsigned, leadStatus cannot
    // be below the first status.
    m_reminderLead.SetStatus(leadStatus <= CDateSpan::null ? CDateSpan::Status(leadStatus)
                                                           : CDateSpan::invalid);
    m_textColor = textColor;
    // This goes through SetFillColor rather than plain assignment, so the shades are rebuilt from
    // the colour just read.
    SetFillColor(fillColor);
    m_font.FromBytes(fontBytes);
    m_sound.SetFlags(soundFlags);
    m_sound.SetSpare(spare);
    m_sound.SetRepeatDelay(minutes, seconds);
    m_sound.SetPath(path);
    return S_OK;
}

// The fields are written in Read's order. The reserved zeros are always written, so reading this
// record back needs `withReserved` true.
void CItemType::Write(CArchiveWriter &ar) const
{
    ar.WriteU32(kTag);
    ar.WriteU32(m_flags);
    ar.WriteString(m_name);
    ar.WriteU32(std::uint32_t(m_reminderLead.GetStatus()));
    ar.WriteDouble(m_reminderLead.GetTotalDays());
    ar.WriteU32(m_textColor);
    ar.WriteU32(m_fillColor);
    ar.WriteBytes(m_font.ToBytes());
    ar.WriteU8(m_sound.GetFlags());
    ar.WriteU8(m_sound.GetSpare());
    ar.WriteU8(m_sound.GetRepeatMinutes());
    ar.WriteU8(m_sound.GetRepeatSeconds());
    ar.WriteString(m_sound.GetPath());
    ar.WriteZeros(kReservedBytes);
}

// m_shades is left out of the comparison because it follows from m_fillColor, which is compared.
bool CItemType::operator==(const CItemType &other) const
{
    return m_flags == other.m_flags && m_name == other.m_name && m_reminderLead == other.m_reminderLead &&
           m_textColor == other.m_textColor && m_fillColor == other.m_fillColor && m_font == other.m_font &&
           m_sound == other.m_sound;
}
