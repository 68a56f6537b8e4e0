// Demangling the report's symbol names.
#include "crashreport/dialog/StackDemangler.h"

#include <cstdlib>
#include <cxxabi.h>

namespace {

// Characters a mangled name may hold (clone suffixes such as ".cold" included).
bool IsSymbolChar(QChar c)
{
    // Letters, digits, '_', '.' and '$': a scan over these runs from "_Z" to the first space, '+',
    // '(' or other separator, so "_ZN3foo3barEv+0x10" yields just "_ZN3foo3barEv".
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.' || c == u'$';
}

} // namespace

QString CStackDemangler::Demangle(const QString &symbol)
{
    if (!symbol.startsWith(QLatin1String("_Z")))
        return {};
    const QByteArray bytes = symbol.toLatin1();
    int status = 0;
    // __cxa_demangle allocates its result with malloc; status 0 means success, anything else
    // leaves the result empty, and free also takes the null pointer a failure returns.
    char *name = abi::__cxa_demangle(bytes.constData(), nullptr, nullptr, &status);
    QString result;
    if (status == 0 && name)
        result = QString::fromUtf8(name);
    std::free(name);
    return result;
}

QString CStackDemangler::Readable(const QString &reportText)
{
    QString out;
    out.reserve(reportText.size());
    const qsizetype n = reportText.size();
    qsizetype i = 0;
    while (i < n) {
        // A name starts "_Z" at the start of a word.
        const bool wordStart = i == 0 || !IsSymbolChar(reportText[i - 1]);
        // A match only counts at a word start: in "x_Z1f" the '_' follows 'x' and is copied as
        // plain text.
        if (wordStart && reportText[i] == u'_' && i + 1 < n && reportText[i + 1] == u'Z') {
            qsizetype end = i + 2;
            while (end < n && IsSymbolChar(reportText[end]))
                ++end;
            const QString readable = Demangle(reportText.mid(i, end - i));
            // When the run does not demangle, only its '_' is copied below and the scan resumes at
            // 'Z', which is mid-word, so the whole run comes through unchanged.
            if (!readable.isEmpty()) {
                out += readable;
                i = end;
                continue;
            }
        }
        out += reportText[i++];
    }
    return out;
}
