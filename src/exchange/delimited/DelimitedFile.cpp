// The delimited text reader and writer.
#include "exchange/delimited/DelimitedFile.h"

#include "core/storage/FileReplace.h"
#include "core/system/CodePages.h"
#include "exchange/delimited/OemCodePage.h"
#include "exchange/delimited/UnmarkedUtf16.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes per read and the size at which buffered output is flushed; the encoding check also looks
// at this many leading bytes.
constexpr qsizetype kChunk = 64 * 1024;
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kQuote = u'"';

// The length of the longest prefix of whole, legal UTF-8 sequences; `bad` is set at the first
// illegal one. What is left over is an incomplete sequence the next chunk may finish.
qsizetype ValidUtf8Prefix(const unsigned char *s, qsizetype n, bool &bad)
{
    // Stops at the first sequence that is illegal or cut off. For example, bytes 41 E2 82 give 1
    // with `bad` still false, so the caller keeps E2 82 for the next chunk.
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int trail = 0;
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 can only start overlong forms, so like 80–BF and F5–FF they fall through to
        // `bad`.
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            // Only the first trail byte gets the narrowed range: after E0 it must be A0 or higher
            // (no overlong form), and after F4 at most 8F (nothing past U+10FFFF).
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            bad = true;
            return i;
        }
        for (int k = 1; k <= trail; ++k) {
            // Running out of bytes is not an error: `bad` stays false and the sequence is left out
            // of the prefix.
            if (i + k >= n)
                return i; // incomplete: wait for more
            const unsigned char c = s[i + k];
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) {
                bad = true;
                return i;
            }
        }
        i += trail + 1;
    }
    return i;
}

} // namespace

CDelimitedFile::CDelimitedFile() = default;

CDelimitedFile::~CDelimitedFile()
{
    // Closing here throws away a write that was never committed.
    Close();
}

bool CDelimitedFile::IsOpen() const
{
    // A reader is open on either a descriptor or a memory copy.
    return m_fd >= 0 || m_memory.has_value();
}

void CDelimitedFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        // Only a write that was never committed still has its temporary file; Commit clears
        // `m_tempPath` and the descriptor.
        if (m_writing && !m_tempPath.isEmpty())
            ::unlink(QFile::encodeName(m_tempPath).constData());
    }
    m_memory.reset();
    m_memoryPos = 0;
    // Close clears the simulated failure, so FailReadsFrom must come after OpenReadMemory.
    m_failAt = -1;
    m_writing = false;
    m_tempPath.clear();
    m_targetPath.clear();
    m_chars.clear();
    m_pos = 0;
    m_atEnd = false;
    m_skipLf = false;
    m_readError = S_OK;
    m_writeError = S_OK;
    m_out.clear();
}

HRESULT CDelimitedFile::OpenRead(const QString &path, Variant variant, int oemCodePage)
{
    Close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return HresultFromErrno(errno);
    struct stat info = {};
    // A directory opens read-only without complaint, so it is refused here. If fstat itself fails,
    // the open goes on.
    if (::fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        Close();
        return HresultFromSystem(SystemError::AccessDenied);
    }
    // A code page of 0 means the system's.
    m_oemCodePage = oemCodePage ? oemCodePage : COemCodePage::SystemCodePage();
    const HRESULT hr = DetectEncoding(variant);
    if (hr != S_OK)
        Close();
    return hr;
}

HRESULT CDelimitedFile::OpenReadMemory(const QByteArray &bytes, Variant variant, int oemCodePage)
{
    Close();
    m_memory = bytes;
    m_oemCodePage = oemCodePage ? oemCodePage : COemCodePage::SystemCodePage();
    return DetectEncoding(variant);
}

HRESULT CDelimitedFile::ReadBytes(char *buffer, qsizetype size, qsizetype &got)
{
    got = 0;
    if (m_memory) {
        // Once the position reaches `m_failAt`, every read returns the set code. Earlier reads
        // stop short of that offset: with 100 bytes and a failure at 40, a 64-byte read gets 40
        // and the next read fails.
        if (m_failAt >= 0 && m_memoryPos >= m_failAt)
            return m_failCode;
        qsizetype end = m_memory->size();
        if (m_failAt >= 0)
            end = std::min(end, m_failAt);
        got = std::min(size, end - m_memoryPos);
        std::memcpy(buffer, m_memory->constData() + m_memoryPos, size_t(got));
        m_memoryPos += got;
        return S_OK;
    }
    // A read cut short by a signal is retried; 0 bytes means the end of the file.
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size_t(size));
        if (n >= 0) {
            got = n;
            return S_OK;
        }
        if (errno != EINTR)
            return HresultFromErrno(errno);
    }
}

HRESULT CDelimitedFile::DetectEncoding(Variant variant)
{
    // Enough of the start to tell UTF-16 that has no byte-order mark.
    QByteArray head(kChunk, '\0');
    qsizetype got = 0, have = 0;
    HRESULT hr = S_OK;
    // A single read may return fewer bytes than asked, so reads repeat until the head is full or
    // the file ends.
    do {
        if ((hr = ReadBytes(head.data() + have, head.size() - have, got)) != S_OK)
            return hr;
        have += got;
    } while (got > 0 && have < head.size());
    head.truncate(have);
    qsizetype skip = 0;
    // `skip` becomes the length of the mark found, so the mark is never handed to the decoder.
    ByteOrderMark mark = FindByteOrderMark(head, &skip);
    if (mark == ByteOrderMark::None)
        mark = FindUnmarkedUtf16(head);
    if (mark == ByteOrderMark::Utf8) {
        m_encoding = Encoding::Utf8;
    } else if (mark == ByteOrderMark::Utf16LE) {
        m_encoding = Encoding::Utf16LE;
    } else if (mark == ByteOrderMark::Utf16BE) {
        m_encoding = Encoding::Utf16BE;
    } else if (variant == Variant::Dos) {
        m_encoding = Encoding::Oem;
    } else {
        // Without a mark, the Windows variant is UTF-8 only when the whole file is.
        m_encoding = Encoding::Utf8;
        // The whole file is checked before the first field is read, and the position is rewound
        // afterwards. `carry` starts as the head and keeps only what ValidUtf8Prefix could not yet
        // accept.
        QByteArray carry = head;
        QByteArray chunk(kChunk, '\0');
        bool bad = false;
        for (;;) {
            // What is read so far, less a character the next chunk may finish.
            const qsizetype valid = ValidUtf8Prefix(
                reinterpret_cast<const unsigned char *>(carry.constData()), carry.size(), bad);
            if (bad)
                break;
            carry.remove(0, valid);
            if ((hr = ReadBytes(chunk.data(), chunk.size(), got)) != S_OK)
                return hr;
            if (got == 0)
                break;
            carry.append(chunk.constData(), got);
        }
        // Bytes still left in `carry` at the end of the file are a sequence the file cut off. Like
        // an illegal byte, they make the file Windows-1252.
        if (bad || !carry.isEmpty())
            m_encoding = Encoding::Windows1252;
    }
    // Back to the first character.
    if (m_memory) {
        // Reading starts just past the mark; an unmarked file starts at 0.
        m_memoryPos = skip;
    } else if (::lseek(m_fd, skip, SEEK_SET) < 0) {
        return HresultFromErrno(errno);
    }
    // Windows-1252 and OEM text is converted by Decode itself, so `m_decoder` is set up only for
    // the Unicode encodings.
    switch (m_encoding) {
    case Encoding::Utf8:
        m_decoder = QStringDecoder(QStringDecoder::Utf8);
        break;
    case Encoding::Utf16LE:
        m_decoder = QStringDecoder(QStringDecoder::Utf16LE);
        break;
    case Encoding::Utf16BE:
        m_decoder = QStringDecoder(QStringDecoder::Utf16BE);
        break;
    default:
        break;
    }
    return S_OK;
}

void CDelimitedFile::Decode(const char *bytes, qsizetype length)
{
    switch (m_encoding) {
    case Encoding::Windows1252:
        m_chars.append(AnsiToUtf16(QByteArray::fromRawData(bytes, length)));
        break;
    case Encoding::Oem:
        COemCodePage::Decode(bytes, length, m_oemCodePage, m_chars);
        break;
    default:
        // A QStringDecoder keeps a sequence split between two chunks and finishes it with the next
        // one.
        m_chars.append(m_decoder.decode(QByteArrayView(bytes, length)));
        break;
    }
}

bool CDelimitedFile::Fill()
{
    // Characters already read are dropped first, so `m_pos` is 0 in the refilled buffer.
    m_chars.remove(0, m_pos);
    m_pos = 0;
    char buffer[kChunk];
    // The loop goes on while decoding has produced no characters, for example when a chunk held
    // only part of a character.
    while (m_chars.isEmpty()) {
        if (m_atEnd)
            return false;
        qsizetype got = 0;
        const HRESULT hr = ReadBytes(buffer, kChunk, got);
        if (hr != S_OK) {
            // A read error is kept for ReadField and GetLastReadError, and it ends reading as if
            // the file had ended.
            m_readError = hr;
            m_atEnd = true;
            return false;
        }
        if (got == 0) {
            m_atEnd = true;
            return false;
        }
        Decode(buffer, got);
    }
    return true;
}

HRESULT CDelimitedFile::ReadField(QChar delimiter, QString &field, bool &endOfRecord, bool &endOfFile)
{
    field.clear();
    endOfRecord = endOfFile = false;
    m_fieldCut = false;
    const char16_t delim = delimiter.unicode();
    // At a clean end this returns S_OK; after a failed read it returns that read's error.
    auto atEnd = [&]() {
        endOfRecord = endOfFile = true;
        return m_readError;
    };
    auto append = [&](char16_t c) {
        if (field.size() < kMaxFieldLength)
            field.append(QChar(c));
        else
            m_fieldCut = true;
    };
    // A run of characters, as far as the limit lets it in.
    auto appendRun = [&](const char16_t *run, qsizetype length) {
        // For example, with room for 2 more characters and a run of 5, the 2 are appended and the
        // cut is noted; at room 0 nothing is appended.
        const qsizetype room = kMaxFieldLength - field.size();
        if (length > room)
            m_fieldCut = true;
        if (room > 0)
            field.append(QStringView(run, std::min(room, length)));
    };
    // The LF of a CR LF is skipped at the start of the next call, so the pair is still one break
    // when it spans two chunks.
    if (m_skipLf) {
        m_skipLf = false;
        if (PeekChar() == kLf)
            ++m_pos;
    }
    int c = NextChar();
    if (c < 0)
        return atEnd();
    // A delimiter right away gives an empty field.
    if (c == delim)
        return S_OK;
    // A line break right away ends the record with an empty field, so an empty line is read as one
    // empty field.
    if (c == kCr || c == kLf) {
        m_skipLf = c == kCr;
        endOfRecord = true;
        return S_OK;
    }
    // An unquoted field keeps any quotes inside it as plain characters.
    if (c != kQuote) {
        append(char16_t(c));
        for (;;) {
            // Copy the run of ordinary characters in one piece.
            if (m_pos >= m_chars.size() && !Fill())
                return atEnd();
            const char16_t *data = reinterpret_cast<const char16_t *>(m_chars.constData());
            qsizetype end = m_pos;
            const qsizetype size = m_chars.size();
            while (end < size) {
                const char16_t ch = data[end];
                // The scan stops before a NUL so that NextChar sees it and ends the file.
                if (ch == delim || ch == kCr || ch == kLf || ch == 0)
                    break;
                ++end;
            }
            if (end > m_pos) {
                appendRun(data + m_pos, end - m_pos);
                m_pos = end;
                continue;
            }
            c = NextChar();
            if (c < 0)
                return atEnd();
            if (c == delim)
                return S_OK;
            m_skipLf = c == kCr;
            endOfRecord = true;
            return S_OK;
        }
    }
    bool pending = false; // a quote that may close the field
    for (;;) {
        if (!pending) {
            if (m_pos >= m_chars.size() && !Fill())
                return atEnd();
            const char16_t *data = reinterpret_cast<const char16_t *>(m_chars.constData());
            qsizetype end = m_pos;
            const qsizetype size = m_chars.size();
            // Inside quotes, delimiters and line breaks are data; only a quote or a NUL stops the
            // run.
            while (end < size && data[end] != kQuote && data[end] != 0)
                ++end;
            if (end > m_pos) {
                appendRun(data + m_pos, end - m_pos);
                m_pos = end;
                continue;
            }
        }
        c = NextChar();
        if (c < 0)
            return atEnd(); // a pending closing quote is dropped
        if (!pending) {
            pending = true; // c is a quote
            continue;
        }
        pending = false;
        if (c == kQuote) {
            append(kQuote); // a doubled quote
        } else if (c == delim) {
            return S_OK;
        } else if (c == kCr || c == kLf) {
            m_skipLf = c == kCr;
            endOfRecord = true;
            return S_OK;
        } else {
            // A quote followed by other text is data, and the field goes on.
            append(kQuote);
            append(char16_t(c));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Writing

HRESULT CDelimitedFile::OpenWrite(const QString &path, Variant variant, int oemCodePage)
{
    Close();
    const QFileInfo info(path);
    // Beside the file a link names: the link stays and names the new file.
    const QFileInfo final(CFileReplace::FinalPath(path));
    QByteArray pattern = QFile::encodeName(final.absolutePath() + QLatin1Char('/') + QLatin1Char('.') +
                                           final.fileName() + QStringLiteral(".XXXXXX"));
    // mkstemp creates the file with mode 0600, hence the fchmod calls below.
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0)
        return HresultFromErrno(errno);
    struct stat replaced = {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &replaced) == 0 &&
        S_ISREG(replaced.st_mode)) {
        // The replaced file's mode, owner and group stay with the new text (as far as this
        // user may give them).
        if (::fchown(m_fd, replaced.st_uid, replaced.st_gid) != 0)
            (void)!::fchown(m_fd, static_cast<uid_t>(-1), replaced.st_gid);
        ::fchmod(m_fd, replaced.st_mode & 07777);
    } else {
        // A new file gets the permissions any new file of the user gets.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
    }
    m_writing = true;
    m_tempPath = QFile::decodeName(pattern);
    m_targetPath = info.absoluteFilePath();
    m_encoding = variant == Variant::Dos ? Encoding::Oem : Encoding::Utf8;
    m_oemCodePage = oemCodePage ? oemCodePage : COemCodePage::SystemCodePage();
    // Only the Windows variant gets the byte-order mark; OEM output has none.
    if (m_encoding == Encoding::Utf8)
        m_out.append("\xEF\xBB\xBF"); // so that spreadsheet programs read it as UTF-8
    return S_OK;
}

HRESULT CDelimitedFile::FlushOut()
{
    const char *data = m_out.constData();
    qsizetype left = m_out.size();
    // A short write carries on from where it stopped. A signal retries the write, and any other
    // error stops the loop and stays in `m_writeError`.
    while (left > 0 && m_writeError == S_OK) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0) {
            if (errno != EINTR)
                m_writeError = HresultFromErrno(errno);
            continue;
        }
        data += n;
        left -= n;
    }
    // The buffer is emptied even when writing failed.
    m_out.clear();
    return m_writeError;
}

HRESULT CDelimitedFile::WriteField(QChar delimiter, QStringView text, bool lastField)
{
    // After Commit or Close, writing is refused.
    if (!m_writing)
        return HresultFromSystem(SystemError::AccessDenied);
    // Once a write has failed, every later field returns the same error.
    if (m_writeError != S_OK)
        return m_writeError;
    const char16_t delim = delimiter.unicode();
    QString piece;
    if (text.isEmpty()) {
        // With the comma, three fields "a", "" and a last "" are written as "a","",\r\n.
        if (lastField)
            piece = QStringLiteral("\r\n");
        else if (delim == u',')
            piece = QStringLiteral("\"\",");
        else
            piece = QChar(delim);
    } else {
        bool quote = delim == u',';
        if (!quote)
            for (const QChar c : text) {
                const char16_t u = c.unicode();
                // A lone CR ends a record when read back, so it is quoted as well.
                if (u == u',' || u == kQuote || u == u'\t' || u == kLf || u == kCr || u == delim) {
                    quote = true;
                    break;
                }
            }
        piece.reserve(text.size() * 2 + 4);
        if (quote) {
            piece.append(QChar(kQuote));
            for (const QChar c : text) {
                piece.append(c);
                // Quotes are doubled: he said "hi" becomes "he said ""hi""".
                if (c.unicode() == kQuote)
                    piece.append(c);
            }
            piece.append(QChar(kQuote));
        } else {
            piece.append(text);
        }
        if (lastField)
            piece.append(QStringLiteral("\r\n"));
        else
            piece.append(QChar(delim));
    }
    if (m_encoding == Encoding::Oem)
        COemCodePage::Encode(piece, m_oemCodePage, m_out);
    else
        m_out.append(piece.toUtf8());
    // Output is buffered until it reaches a chunk.
    if (m_out.size() >= kChunk)
        return FlushOut();
    return S_OK;
}

HRESULT CDelimitedFile::Commit()
{
    if (!m_writing || m_fd < 0)
        return HresultFromSystem(SystemError::AccessDenied);
    // Buffered text is flushed and synced, and the descriptor closed, before the rename, so the
    // replacement holds all the text. Any failure on the way removes the temporary file.
    HRESULT hr = FlushOut();
    if (hr == S_OK && ::fsync(m_fd) != 0)
        hr = HresultFromErrno(errno);
    if (::close(m_fd) != 0 && hr == S_OK)
        hr = HresultFromErrno(errno);
    // The descriptor is set to -1 in every case, so a later Close will not unlink the temporary
    // file a second time.
    m_fd = -1;
    if (hr == S_OK)
        hr = CFileReplace::Replace(m_tempPath, m_targetPath);
    if (hr != S_OK)
        ::unlink(QFile::encodeName(m_tempPath).constData());
    m_tempPath.clear();
    m_writing = false;
    return hr;
}
