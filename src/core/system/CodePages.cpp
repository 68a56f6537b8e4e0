// UTF-8 checks and Windows-1252 conversions.
#include "core/system/CodePages.h"
#include "core/storage/StoredText.h"

#include <QList>
#include <array>
#include <cstring>

namespace {

// Gives the number of continuation bytes a UTF-8 lead byte announces, by its range. A byte below
// 0xC0 gives 0, which covers ASCII and also stray continuation bytes 0x80 to 0xBF. For example,
// 0xE2 gives 2, so the sequence is 3 bytes long.
int TrailingBytes(unsigned char lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

bool IsLegalSequence(const unsigned char *s, int length)
{
    // Sequences of 5 or 6 bytes, which leads 0xF8 and above announce, are never legal.
    if (length > 4)
        return false;
    // Every byte after the lead must be a continuation byte from 0x80 to 0xBF.
    for (int i = length - 1; i >= 1; --i) {
        const unsigned char c = s[i];
        if (c < 0x80 || c > 0xBF)
            return false;
    }
    const unsigned char lead = s[0];
    if (length > 1) {
        const unsigned char second = s[1];
        // These lead bytes narrow the allowed second byte, which rules out overlong forms,
        // surrogates and code points above U+10FFFF. For example, E0 9F 80 fails here because 0x9F
        // is below 0xA0.
        switch (lead) {
        case 0xE0:
            if (second < 0xA0)
                return false;
            break;
        case 0xED:
            if (second > 0x9F)
                return false;
            break;
        case 0xF0:
            if (second < 0x90)
                return false;
            break;
        case 0xF4:
            if (second > 0x8F)
                return false;
            break;
        default:
            break;
        }
    }
    // A lone continuation byte (0x80 to 0xBF) and the overlong leads 0xC0 and 0xC1 are illegal, as
    // is any lead above 0xF4.
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}

int CheckUtf8Bytes(const unsigned char *s, std::size_t length)
{
    std::size_t i = 0;
    while (i < length) {
        const int extra = TrailingBytes(s[i]);
        // Fails when the announced sequence would run past the end, so a text like "\xE0\x80"
        // reports cut short rather than illegal. The check runs before IsLegalSequence, so nothing
        // is read past `length`.
        if (static_cast<std::size_t>(extra) >= length - i)
            return Utf8CutShort;
        if (!IsLegalSequence(s + i, extra + 1))
            return Utf8Illegal;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return Utf8Ok;
}
} // namespace

int CheckUtf8String(const char *text)
{
    if (!text)
        return Utf8Ok;
    // A null pointer counts as well-formed, the same as an empty text.
    return CheckUtf8Bytes(reinterpret_cast<const unsigned char *>(text), std::strlen(text));
}

int CheckUtf8String(const QByteArray &text)
{
    // Only the bytes before the first NUL count, as for a C string.
    const qsizetype nul = text.indexOf('\0');
    const qsizetype length = nul < 0 ? text.size() : nul;
    return CheckUtf8Bytes(reinterpret_cast<const unsigned char *>(text.constData()),
                          static_cast<std::size_t>(length));
}

QString AnsiToUtf16(const QByteArray &ansi)
{
    return DecodeWindows1252(ansi);
}

ByteOrderMark FindByteOrderMark(const QByteArray &head, qsizetype *length)
{
    ByteOrderMark mark = ByteOrderMark::None;
    qsizetype size = 0;
    // Only a match at the very start counts, and `*length` receives the number of mark bytes to
    // skip, or 0 when there is no mark.
    if (head.startsWith("\xEF\xBB\xBF")) {
        mark = ByteOrderMark::Utf8;
        size = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        mark = ByteOrderMark::Utf16LE;
        size = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        mark = ByteOrderMark::Utf16BE;
        size = 2;
    }
    if (length)
        *length = size;
    return mark;
}
