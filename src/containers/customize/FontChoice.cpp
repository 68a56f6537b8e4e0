// The font of a customise dialog.
#include "containers/customize/FontChoice.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
// Points stored as they are: at 72 dots per inch a pixel is a point.
constexpr int kPointsDpi = 72;
const QString kFontValue = QStringLiteral("Font");
} // namespace

void CFontChoice::Load(const QString &section, int defaultPoints)
{
    m_font = LoadFontSettingPoints(section, kFontValue, defaultPoints);
    // Kept positive in memory; Points and DiffersFrom also accept a negative height.
    m_font.height = std::abs(m_font.height);
}

void CFontChoice::Save(const QString &section) const
{
    LogFont stored = m_font;
    // Written negated, with the points at 72 per inch.
    stored.height = -Points();
    SaveFontSetting(stored, section, kFontValue, kPointsDpi);
}

void CFontChoice::Set(const QString &face, int points, bool bold, bool italic)
{
    m_font.SetFaceName(face);
    // With a range of 6 to 20, a size of 30 becomes 20 and a size of 4 becomes 6.
    m_font.height = std::clamp(points, m_min, m_max);
    // 700 is the threshold IsBold tests.
    m_font.weight = bold ? 700 : 400;
    m_font.italic = italic ? 1 : 0;
}

QString CFontChoice::SampleText() const
{
    return SampleText(Face());
}

QString CFontChoice::SampleText(const QString &drawnFamily) const
{
    return QCoreApplication::translate("CFontChoice", "%1 (%2 pt.)").arg(drawnFamily).arg(Points());
}

bool CFontChoice::DiffersFrom(const LogFont &other) const
{
    // Height compares as an absolute value, so a stored negative height equals the same positive
    // size.
    return std::abs(other.height) != Points() || other.weight != m_font.weight || other.italic != m_font.italic ||
           other.charSet != m_font.charSet || other.FaceName() != m_font.FaceName();
}
