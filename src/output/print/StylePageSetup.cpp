// Reading and keeping a print style's page setup.
#include "output/print/StylePageSetup.h"

#include "core/system/Profile.h"
#include "output/print/PrintJob.h"

#include <QtEndian>
#include <cmath>

namespace {
// Printer paper codes and the sizes they name.
constexpr std::pair<int, QPageSize::PageSizeId> kPapers[] = {
    {1, QPageSize::Letter}, {3, QPageSize::Tabloid}, {5, QPageSize::Legal}, {7, QPageSize::Executive},
    {8, QPageSize::A3},     {9, QPageSize::A4},      {11, QPageSize::A5},   {12, QPageSize::JisB4},
    {13, QPageSize::JisB5}, {70, QPageSize::A6},
};

// A stored margin in millimetres as a person typed it: the thousandths of an inch cannot hold
// 25.00 mm (984 of them read back as 24.99), so the shortest value of at most two decimals that
// is stored as the same thousandths is the one shown.
double TypedMillimetres(qint32 thousandths)
{
    const double exact = thousandths * 25.4 / 1000.0;
    for (const double scale : {1.0, 10.0, 100.0}) {
        const double shown = std::round(exact * scale) / scale;
        if (std::lround(shown * 1000.0 / 25.4) == thousandths)
            return shown;
    }
    return exact;
}
} // namespace

int CStylePageSetup::PaperCodeOf(const QPageSize &size)
{
    for (const auto &[code, id] : kPapers)
        if (size.id() == id)
            return code;
    return -1;
}

QPageSize CStylePageSetup::PageSizeOf(int paperCode)
{
    for (const auto &[code, id] : kPapers)
        if (code == paperCode)
            return QPageSize(id);
    return {};
}

QPageLayout CStylePageSetup::Load(int styleId, const QPageSize &defaultSize, bool metric)
{
    const QString section = GetPrintingSection(styleId);
    QPageSize size = PageSizeOf(GetProfileInt(section, QStringLiteral("Paper"), -1));
    if (!size.isValid())
        size = defaultSize.isValid() ? defaultSize : QPageSize(QPageSize::A4);
    const QPageLayout::Orientation orientation = GetProfileInt(section, QStringLiteral("Orient"), -1) == 2
                                                     ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait;
    QByteArray stored;
    GetProfileBinary(section, QStringLiteral("Margins"), stored);
    // As the job prints them, to the thousandth of an inch: an OK that changes nothing stores
    // the same values again.
    QMarginsF margins;
    if (stored.size() == 16) {
        double sides[4];
        for (int i = 0; i < 4; ++i)
            sides[i] = TypedMillimetres(std::max(0, qFromLittleEndian<qint32>(stored.constData() + 4 * i)));
        margins = QMarginsF(sides[0], sides[1], sides[2], sides[3]);
    } else {
        const PrintRect m = CPrintJob::MarginsFromSetting({}, metric);
        margins = QMarginsF(m.left / 10.0, m.top / 10.0, m.right / 10.0, m.bottom / 10.0);
    }
    QPageLayout layout(size, orientation, QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    // Margins that do not fit the paper are left out rather than the paper refused.
    layout.setMargins(margins);
    return layout;
}

void CStylePageSetup::Store(int styleId, const QPageLayout &layout)
{
    const QString section = GetPrintingSection(styleId);
    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    QByteArray margins(16, 0);
    const double toThousandths = 1000.0 / 25.4;
    const double sides[] = {mm.left(), mm.top(), mm.right(), mm.bottom()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(qint32(std::lround(sides[i] * toThousandths)), margins.data() + 4 * i);
    WriteProfileBinary(section, QStringLiteral("Margins"), margins);
    WriteProfileInt(section, QStringLiteral("Paper"), PaperCodeOf(layout.pageSize()));
    WriteProfileInt(section, QStringLiteral("Orient"),
                    layout.orientation() == QPageLayout::Landscape ? 2 : 1);
}
