// CDelimitedFile: comma- and tab-separated text files, read field by field and written field by
// field, in the Windows (UTF-8 or Windows-1252) or the DOS (code page 437 or 850) variant.
#pragma once

#include "core/system/ResultCode.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <optional>

class CDelimitedFile
{
  public:
    enum class Variant
    {
        Windows, // UTF-8 when the file is valid UTF-8, else Windows-1252; written as UTF-8 with a mark
        Dos,     // the system's DOS code page
    };
    // What the reader found the text to be written in.
    enum class Encoding
    {
        Utf8,
        Windows1252,
        Oem,
        Utf16LE,
        Utf16BE,
    };

    // A field longer than this keeps its first characters only (LastFieldWasCut says so): no
    // sane calendar field is this long, and a hostile file must not take all memory.
    static constexpr qsizetype kMaxFieldLength = 4 * 1024 * 1024;

    CDelimitedFile();
    ~CDelimitedFile();
    CDelimitedFile(const CDelimitedFile &) = delete;
    CDelimitedFile &operator=(const CDelimitedFile &) = delete;

    // Opens a file for reading: a byte-order mark (UTF-8, UTF-16) decides the encoding and is
    // skipped; without one the variant does. `oemCodePage` 0 takes the system's.
    HRESULT OpenRead(const QString &path, Variant variant, int oemCodePage = 0);
    // Reads from bytes in memory, as from a file holding them.
    HRESULT OpenReadMemory(const QByteArray &bytes, Variant variant, int oemCodePage = 0);
    // Makes reads from memory fail once `offset` bytes were read: a disk that fails mid-file.
    void FailReadsFrom(qsizetype offset, HRESULT code)
    {
        m_failAt = offset;
        m_failCode = code;
    }
    // Opens for writing. The text goes to a new file beside `path`, which Commit renames into
    // place, so an export that fails leaves any file at `path` as it was.
    HRESULT OpenWrite(const QString &path, Variant variant, int oemCodePage = 0);
    // Writes what is buffered, syncs and renames the new file into place.
    HRESULT Commit();
    // Closes; a write that was not committed is thrown away.
    void Close();
    bool IsOpen() const;

    // Reads one field. A record ends at CR LF, a lone LF or a lone CR; a quoted field keeps
    // delimiters and line breaks, and two quotes in it stand for one. At the end of the file
    // (or a NUL character) both flags are set. A failing read gives its error code, with both
    // flags set, and stays available as the last read error.
    HRESULT ReadField(QChar delimiter, QString &field, bool &endOfRecord, bool &endOfFile);
    HRESULT GetLastReadError() const { return m_readError; }
    // The field ReadField gave last was longer than kMaxFieldLength and holds its start only.
    bool LastFieldWasCut() const { return m_fieldCut; }
    Encoding GetEncoding() const { return m_encoding; }

    // Writes one field and its terminator (the delimiter, or CR LF after the last field). With
    // the comma every non-empty field is quoted; with TAB only a field holding a comma, a quote,
    // a TAB or a line break. The text is written whole, a final line break too: inside the
    // quotes it is data, and a note read back ends as it did.
    HRESULT WriteField(QChar delimiter, QStringView text, bool lastField);

  private:
    bool Fill();
    int NextChar()
    {
        if (m_pos >= m_chars.size() && !Fill())
            return -1;
        const char16_t c = m_chars.at(m_pos++).unicode();
        if (c != 0)
            return int(c);
        // A NUL character ends the file.
        m_atEnd = true;
        m_chars.clear();
        m_pos = 0;
        return -1;
    }
    int PeekChar()
    {
        if (m_pos >= m_chars.size() && !Fill())
            return -1;
        const char16_t c = m_chars.at(m_pos).unicode();
        return c == 0 ? -1 : int(c);
    }
    HRESULT ReadBytes(char *buffer, qsizetype size, qsizetype &got);
    void Decode(const char *bytes, qsizetype length);
    HRESULT DetectEncoding(Variant variant);
    HRESULT FlushOut();

    int m_fd = -1;
    bool m_writing = false;
    QString m_targetPath;
    QString m_tempPath;
    std::optional<QByteArray> m_memory;
    qsizetype m_memoryPos = 0;
    qsizetype m_failAt = -1;
    HRESULT m_failCode = S_OK;
    Encoding m_encoding = Encoding::Utf8;
    int m_oemCodePage = 850;
    QStringDecoder m_decoder;
    QString m_chars; // decoded characters not yet read
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_skipLf = false; // the last record ended at a CR: an LF right after it belongs to it
    HRESULT m_readError = S_OK;
    bool m_fieldCut = false;
    QByteArray m_out;
    HRESULT m_writeError = S_OK;
};
