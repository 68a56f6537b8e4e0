// Font measurements for the text fitters.
#include "toolkit/text/FontTextMeasurer.h"

// Without a device the metrics use the default screen resolution; with one they follow that
// device's resolution.
CFontTextMeasurer::CFontTextMeasurer(const QFont &font, QPaintDevice *device)
    : m_metrics(device ? QFontMetricsF(font, device) : QFontMetricsF(font))
{
}

double CFontTextMeasurer::TextWidth(const QString &text) const
{
    return m_metrics.horizontalAdvance(text);
}

double CFontTextMeasurer::TabStop() const
{
    // With a 6-pixel average width, tab stops fall every 48 pixels.
    return 8 * m_metrics.averageCharWidth();
}

double CFontTextMeasurer::LineHeight() const
{
    return m_metrics.height() + m_metrics.leading();
}
