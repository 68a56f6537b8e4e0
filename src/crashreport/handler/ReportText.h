// CReportText: the crash report's text, built in a fixed buffer and written to a file
// descriptor with write() only, so that it can run inside a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>

class CReportText
{
  public:
    // Pending text is written once more than this many characters wait, and on Flush.
    static constexpr std::size_t kFlushAt = 7168;

    explicit CReportText(int fd = -1) : m_fd(fd) {}
    void SetFd(int fd) { m_fd = fd; }
    int Fd() const { return m_fd; }

    CReportText &Add(const char *text);
    CReportText &Add(const char *text, std::size_t length);
    CReportText &Add(char c) { return Add(&c, 1); }
    // Upper-case hexadecimal, zero-padded to at least `width` digits.
    CReportText &Hex(std::uint64_t value, int width = 0);
    // Lower-case hexadecimal, zero-padded.
    CReportText &HexLower(std::uint64_t value, int width = 0);
    CReportText &Dec(std::int64_t value);
    // Decimal, left-aligned and padded with spaces to `width` characters.
    CReportText &DecLeft(std::int64_t value, int width);
    // Decimal, zero-padded to `width` digits.
    CReportText &DecZero(std::int64_t value, int width);
    CReportText &Line(const char *text = "") { return Add(text).Add("\r\n"); }
    // Text whose line feeds become "\r\n" (bare carriage returns stay).
    CReportText &AddLines(const char *text, std::size_t length);

    // Writes everything pending; false once any write has failed.
    bool Flush();
    bool Failed() const { return m_failed; }

  private:
    CReportText &Number(std::uint64_t value, unsigned base, bool upper, int width, char pad, bool negative);

    int m_fd;
    bool m_failed = false;
    bool m_lastWasCr = false;
    std::uint64_t m_total = 0;
    std::size_t m_used = 0;
    char m_buffer[kFlushAt + 1024];
};
