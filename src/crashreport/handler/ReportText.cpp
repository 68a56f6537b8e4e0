// The crash report's buffered writer: formatting by hand, output through write() alone.
#include "crashreport/handler/ReportText.h"

#include <cerrno>
#include <unistd.h>

CReportText &CReportText::Add(const char *text)
{
    // A null text adds nothing.
    if (!text)
        return *this;
    std::size_t length = 0;
    while (text[length])
        ++length;
    return Add(text, length);
}

CReportText &CReportText::Add(const char *text, std::size_t length)
{
    while (length > 0) {
        // room reaches 0 only partway through a long text, because after each Add at most kFlushAt
        // characters wait and the buffer holds 1024 more.
        std::size_t room = sizeof(m_buffer) - m_used;
        if (room == 0) {
            Flush();
            room = sizeof(m_buffer);
        }
        const std::size_t part = length < room ? length : room;
        for (std::size_t i = 0; i < part; ++i)
            m_buffer[m_used + i] = text[i];
        m_used += part;
        // m_total counts every character added, including any that a failed write dropped; DecLeft
        // measures its own output by it.
        m_total += part;
        text += part;
        length -= part;
    }
    if (m_used > kFlushAt)
        Flush();
    return *this;
}

CReportText &CReportText::AddLines(const char *text, std::size_t length)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            // m_lastWasCr records whether the previous call ended in '\r', so a "\r\n" split
            // across two calls gets no second carriage return. Example: "a\nb\r\n" becomes
            // "a\r\nb\r\n".
            const bool hadCr = i > start ? text[i - 1] == '\r' : m_lastWasCr;
            Add(text + start, i - start);
            Add(hadCr ? "\n" : "\r\n");
            start = i + 1;
        }
    }
    if (start < length) {
        Add(text + start, length - start);
        m_lastWasCr = text[length - 1] == '\r';
    } else {
        m_lastWasCr = false;
    }
    return *this;
}

CReportText &CReportText::Number(std::uint64_t value, unsigned base, bool upper, int width, char pad,
                                 bool negative)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[24];
    int n = 0;
    // The do-while makes zero still yield the digit "0". width counts digits only, so DecZero(-7,
    // 3) gives "-007", and padding stops at 64 characters.
    do {
        text[n++] = digits[value % base];
        value /= base;
    } while (value != 0 && n < 22);
    char out[96];
    int length = 0;
    if (negative)
        out[length++] = '-';
    for (int i = n; i < width && length < 64; ++i)
        out[length++] = pad;
    while (n > 0)
        out[length++] = text[--n];
    return Add(out, static_cast<std::size_t>(length));
}

CReportText &CReportText::Hex(std::uint64_t value, int width)
{
    return Number(value, 16, true, width, '0', false);
}

CReportText &CReportText::HexLower(std::uint64_t value, int width)
{
    return Number(value, 16, false, width, '0', false);
}

CReportText &CReportText::Dec(std::int64_t value)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also gives the magnitude of the most negative value, 2^63,
    // which negating the signed value could not.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return Number(magnitude, 10, true, 0, '0', negative);
}

CReportText &CReportText::DecZero(std::int64_t value, int width)
{
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return Number(magnitude, 10, true, width, '0', negative);
}

CReportText &CReportText::DecLeft(std::int64_t value, int width)
{
    const std::uint64_t before = m_total;
    Dec(value);
    // Pads by the number of characters Dec actually wrote: DecLeft(-5, 4) writes "-5" and then two
    // spaces.
    for (std::uint64_t written = m_total - before;
         written < static_cast<std::uint64_t>(width > 0 ? width : 0); ++written)
        Add(' ');
    return *this;
}

bool CReportText::Flush()
{
    std::size_t done = 0;
    // A failure is sticky: the pending text is discarded by m_used = 0, and every later Flush
    // writes nothing and returns false. Having no descriptor counts as a failure once there is
    // text to write. A write interrupted by a signal is retried.
    while (done < m_used && !m_failed) {
        if (m_fd < 0) {
            m_failed = true;
            break;
        }
        const ssize_t n = ::write(m_fd, m_buffer + done, m_used - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    m_used = 0;
    return !m_failed;
}
