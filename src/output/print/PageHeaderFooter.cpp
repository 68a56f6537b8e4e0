// Drawing the header and footer lines: the three texts on one line, left, centred and
// right-aligned, each shortened with "..." to the part of the line the others leave it.
#include "output/print/PageHeaderFooter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <utility>

QString CPageHeaderFooter::ReplaceFields(QString text, const HeaderFooterFields &fields,
                                         const QString &pageText)
{
    // One pass over the typed text: a value put in is never read as a field again, so a
    // calendar or filter whose name holds "[Page #]" prints under its own name.
    const std::pair<QLatin1String, const QString *> kinds[] = {
        {QLatin1String("[Current Calendar]"), &fields.calendar}, {QLatin1String("[Current Filter]"), &fields.filter},
        {QLatin1String("[Current Date]"), &fields.date},         {QLatin1String("[Current Time]"), &fields.time},
        {QLatin1String("[Page #]"), &pageText}};
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text.at(i) == QLatin1Char('[')) {
            for (const auto &[field, value] : kinds)
                if (QStringView(text).mid(i).startsWith(field, Qt::CaseSensitive)) {
                    out += *value;
                    i += field.size();
                    replaced = true;
                    break;
                }
        }
        if (!replaced)
            out += text.at(i++);
    }
    return out;
}

QString CPageHeaderFooter::PageText(int styleId, int page, int columnPages)
{
    if (styleId == kTableStyle && columnPages > 1 && page >= 1)
        return QStringLiteral("%1 (%2)")
            .arg((page - 1) / columnPages + 1)
            .arg(QChar(QLatin1Char('a').unicode() + (page - 1) % columnPages));
    return QString::number(page);
}

HeaderFooterWidths CPageHeaderFooter::ShareLine(double width, double gap, double left, double center,
                                                double right, bool twoPage)
{
    HeaderFooterWidths out;
    width = std::max(0.0, width);
    // Two texts side by side: each keeps what it needs when both fit; otherwise the shorter
    // keeps its width up to half the line and the other takes the rest.
    auto share = [&](double a, double b, double &wa, double &wb) {
        const double room = std::max(0.0, width - gap);
        if (a <= 0 || b <= 0) {
            wa = a > 0 ? std::min(a, width) : 0;
            wb = b > 0 ? std::min(b, width) : 0;
        } else if (a + b <= room) {
            wa = a;
            wb = b;
        } else if (a <= room / 2) {
            wa = a;
            wb = room - a;
        } else if (b <= room / 2) {
            wa = room - b;
            wb = b;
        } else {
            wa = wb = room / 2;
        }
    };
    if (twoPage) {
        // The middle text stands at the right edge on the first page of a spread.
        double centerAsRight = 0;
        share(left, std::max(center, right), out.left, centerAsRight);
        out.center = center > 0 ? centerAsRight : 0;
        out.right = right > 0 ? centerAsRight : 0;
        return out;
    }
    if (center <= 0) {
        share(left, right, out.left, out.right);
        return out;
    }
    // The middle text stays centred; it gives way, down to a third of the line, to the longer
    // of the two sides, and the sides end short of it.
    const double side = std::max(left, right);
    out.center = std::min(center, width);
    if (side > 0 && (width - out.center) / 2 - gap < side)
        out.center = std::max(std::min(center, width / 3), width - 2 * (gap + side));
    out.center = std::min(out.center, width);
    const double room = std::max(0.0, (width - out.center) / 2 - gap);
    out.left = left > 0 ? std::min(left, room) : 0;
    out.right = right > 0 ? std::min(right, room) : 0;
    return out;
}

int CPageHeaderFooter::PrintHeader(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                                   const QString &pageText, int pageNumber) const
{
    return PrintLine(painter, units, page, pageText, pageNumber, true);
}

int CPageHeaderFooter::PrintFooter(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                                   const QString &pageText, int pageNumber) const
{
    return PrintLine(painter, units, page, pageText, pageNumber, false);
}

int CPageHeaderFooter::PrintLine(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                                 const QString &pageText, int pageNumber, bool header) const
{
    const QString left = header ? m_texts.headerLeft : m_texts.footerLeft;
    const QString center = header ? m_texts.headerCenter : m_texts.footerCenter;
    const QString right = header ? m_texts.headerRight : m_texts.footerRight;
    if (left.isEmpty() && center.isEmpty() && right.isEmpty())
        return 0;
    const QFont &font = header ? m_headerFont : m_footerFont;
    const QFontMetricsF metrics(font, painter.device());
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int lineHeight = units.HeightToUnits(metrics.height());
    int height = lineHeight;
    const bool odd = pageNumber % 2 != 0;
    // The line hangs from the top edge (header) or stands on the bottom edge (footer).
    PrintRect line = page;
    if (header)
        line.bottom = page.top - lineHeight;
    else
        line.top = page.bottom + lineHeight;
    const QRectF box = units.ToDevice(line).normalized();
    auto prepare = [&](const QString &text) {
        QString replaced = ReplaceFields(text, m_fields, pageText);
        // One line: tabs keep their spacing, and what is too long ends in "...".
        replaced.replace(QLatin1Char('\t'), QStringLiteral("    "));
        replaced.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return replaced;
    };
    const QString leftText = !left.isEmpty() && (!m_twoPage || odd) ? prepare(left) : QString();
    const QString centerText = !center.isEmpty() && (!m_twoPage || odd) ? prepare(center) : QString();
    const QString rightText = !right.isEmpty() && !(m_twoPage && odd) ? prepare(right) : QString();
    const HeaderFooterWidths widths =
        ShareLine(box.width(), 2 * metrics.averageCharWidth(), metrics.horizontalAdvance(leftText),
                  metrics.horizontalAdvance(centerText), metrics.horizontalAdvance(rightText), m_twoPage);
    auto draw = [&](const QString &text, double from, double width, Qt::Alignment align) {
        if (text.isEmpty() || width <= 0)
            return;
        const QRectF part(box.left() + from, box.top(), width, box.height());
        painter.drawText(part, int(align | Qt::AlignTop | Qt::TextSingleLine),
                         metrics.elidedText(text, Qt::ElideRight, width));
    };
    draw(rightText, box.width() - widths.right, widths.right, Qt::AlignRight);
    if (m_twoPage)
        draw(centerText, box.width() - widths.center, widths.center, Qt::AlignRight);
    else
        draw(centerText, (box.width() - widths.center) / 2, widths.center, Qt::AlignHCenter);
    draw(leftText, 0, widths.left, Qt::AlignLeft);
    painter.restore();
    // A small gap between the line and the page body, under the header and over the footer, so
    // that a frame drawn round the body never touches the text: two screen pixels at the
    // printer's resolution.
    const int gap = units.HeightToUnits(2.0 * painter.device()->logicalDpiY() / 96.0);
    return height + gap;
}
