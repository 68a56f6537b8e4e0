// Drawing the header and footer lines: each of the three texts on one line, shortened with
// "..." to the page width, left, centred or right-aligned.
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
    auto draw = [&](const QString &text, Qt::Alignment align) {
        QString replaced = ReplaceFields(text, m_fields, pageText);
        // One line: tabs keep their spacing, and what is too long ends in "...".
        replaced.replace(QLatin1Char('\t'), QStringLiteral("    "));
        replaced.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString shown = metrics.elidedText(replaced, Qt::ElideRight, box.width());
        painter.drawText(box, int(align | Qt::AlignTop | Qt::TextSingleLine), shown);
    };
    if (!right.isEmpty() && !(m_twoPage && odd))
        draw(right, Qt::AlignRight);
    if (!center.isEmpty() && (!m_twoPage || odd))
        draw(center, m_twoPage ? Qt::AlignRight : Qt::AlignHCenter);
    if (!left.isEmpty() && (!m_twoPage || odd))
        draw(left, Qt::AlignLeft);
    painter.restore();
    // A small gap between the line and the page body, under the header and over the footer, so
    // that a frame drawn round the body never touches the text: two screen pixels at the
    // printer's resolution.
    const int gap = units.HeightToUnits(2.0 * painter.device()->logicalDpiY() / 96.0);
    return height + gap;
}
