// The conversion of item text to HTML.
#include "output/web/HtmlText.h"

#include <array>

namespace HtmlText {

namespace {

bool IsDroppedControl(char16_t c);

// Letters and digits of every script belong to words and addresses ("jörg@example.de",
// "https://de.example/Köln"); other characters above 127 (typographic quotes, dashes, blanks)
// part words as the ASCII punctuation does.
bool IsWordCharacterAbove127(QChar ch)
{
    return ch.unicode() > 127 && (ch.isLetterOrNumber() || ch.isMark());
}

// What parts words outside a link.
bool IsTerminator(QChar ch)
{
    const char16_t c = ch.unicode();
    if (ch.isSpace())
        return true;
    if (c > 127)
        return !IsWordCharacterAbove127(ch);
    // The double quote ends a token too, so that an address can never leave its attribute.
    return !((c >= 35 && c <= 43) || (c >= 45 && c <= 58) || c == 61 || c >= 63);
}

// What ends a link once it has begun: blanks, controls, the angle brackets and the double
// quote. Commas, semicolons and exclamation marks inside an address ("?ll=52.1,13.4",
// "/x;v=1", "#!/page") belong to it, so the link goes where the note says; one at its end is
// sentence punctuation and is cut off as such.
bool EndsLink(QChar ch)
{
    const char16_t c = ch.unicode();
    if (ch.isSpace() || IsDroppedControl(c) || c == u'"' || c == u'<' || c == u'>')
        return true;
    return c > 127 && !IsWordCharacterAbove127(ch);
}

bool IsDroppedControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE ||
           c == 0xFFFF;
}

enum class Kind
{
    None,
    Http,
    Ftp,
    FtpShort,
    Www,
    File,
    Mailto,
    Email
};

struct Prefix
{
    const char16_t *text;
    Kind kind;
};

// The web schemes are those the notes fields open (http and https); the rest are the page's own.
constexpr std::array<Prefix, 7> kPrefixes = {{{u"http://", Kind::Http},
                                              {u"https://", Kind::Http},
                                              {u"ftp://", Kind::Ftp},
                                              {u"ftp.", Kind::FtpShort},
                                              {u"www.", Kind::Www},
                                              {u"file://", Kind::File},
                                              {u"mailto:", Kind::Mailto}}};

bool StartsPrefix(QChar c)
{
    const QChar l = c.toLower();
    return l == u'f' || l == u'h' || l == u'm' || l == u'w';
}

// How the word so far (lower case) stands against the prefixes: -1 no prefix begins so, 0 one
// still may, 1 a whole prefix is matched (its kind in `kind`).
int MatchPrefix(const QString &word, Kind &kind)
{
    bool partial = false;
    for (const Prefix &p : kPrefixes) {
        const QString prefix = QString::fromUtf16(p.text);
        if (prefix.startsWith(word)) {
            if (prefix.size() == word.size()) {
                kind = p.kind;
                return 1;
            }
            partial = true;
        }
    }
    return partial ? 0 : -1;
}

bool IsOpening(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{' || c == u'\'';
}

bool IsTrimmedTrailer(QChar c)
{
    switch (c.unicode()) {
    case u'"':
    case u'\'':
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'{':
    case u'}':
    case u',':
    case u'.':
    case u';':
    case u'!':
    case u'?':
    case u':':
        return true;
    default:
        return false;
    }
}

} // namespace

QString Escape(const QString &text, bool lineBreaks)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\r':
            if (lineBreaks && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                out += QLatin1String("<br>");
                ++i;
            } else {
                out += c;
            }
            break;
        default:
            if (!IsDroppedControl(c.unicode()))
                out += c;
        }
    }
    return out;
}

QString TextToHtml(const QString &text, bool lineBreaks, bool links)
{
    enum class State
    {
        Boundary,
        InWord,
        Prefix,
        Scanning
    };
    QString out;
    State state = State::Boundary;
    Kind kind = Kind::None;
    qsizetype wordStart = 0;
    qsizetype plainStart = 0;

    qsizetype prefixLength = 0; // of the prefix that began the link ("www.", "mailto:"), 0 for e-mail

    auto endToken = [&](qsizetype end) {
        QString part = text.mid(wordStart, end - wordStart);
        QString trailer;
        while (part.size() > prefixLength && IsTrimmedTrailer(part.back()) &&
               !(part.back() == u')' && part.count(u'(') >= part.count(u')'))) {
            trailer.prepend(part.back());
            part.chop(1);
        }
        out += Escape(text.mid(plainStart, wordStart - plainStart), lineBreaks);
        // A prefix with nothing after it but what the page drops (controls, DEL) is no address:
        // "ftp." ending a sentence, "http://" alone, "mailto:" stay plain text.
        if (Escape(part.mid(prefixLength), false).isEmpty()) {
            out += Escape(text.mid(wordStart, end - wordStart), false);
        } else {
            // A file link is shown as written, its scheme too; a mail link by its address.
            const qsizetype schemeLength = kind == Kind::File || kind == Kind::Mailto ? 7 : 0;
            const QString shownPart = kind == Kind::Mailto ? part.mid(schemeLength) : part;
            part = part.mid(schemeLength);
            QString address;
            switch (kind) {
            case Kind::FtpShort:
                address = QStringLiteral("ftp://") + part;
                break;
            case Kind::Www:
                address = QStringLiteral("http://") + part;
                break;
            case Kind::File:
                address = QStringLiteral("file://") + part;
                break;
            case Kind::Mailto:
            case Kind::Email:
                address = QStringLiteral("mailto:") + part;
                break;
            default:
                address = part;
            }
            const QString shown = Escape(shownPart, false);
            if (links)
                out += QStringLiteral("<a href=\"%1\"><span style=\"color:blue;\">%2</span></a>")
                           .arg(Escape(address, false), shown);
            else
                out += QStringLiteral("<span style=\"color:blue;\">%1</span>").arg(shown);
            out += Escape(trailer, false);
        }
        plainStart = end;
        state = State::Boundary;
        kind = Kind::None;
        prefixLength = 0;
    };

    for (qsizetype p = 0; p < text.size(); ++p) {
        const QChar c = text.at(p);
        const bool term = IsTerminator(c);
        switch (state) {
        case State::Boundary:
            wordStart = p;
            // Opening brackets and quotes before a word stay plain text: "(mailto:a@b)" links a@b.
            if (term || IsOpening(c))
                break;
            state = StartsPrefix(c) ? State::Prefix : State::InWord;
            break;
        case State::Prefix: {
            if (term) {
                state = State::Boundary;
                break;
            }
            Kind matched = Kind::None;
            const int m = MatchPrefix(text.mid(wordStart, p - wordStart + 1).toLower(), matched);
            if (m == 1) {
                kind = matched;
                prefixLength = p - wordStart + 1;
                state = State::Scanning;
            } else if (m < 0) {
                // Not a link prefix: the character counts as part of a plain word.
                state = State::InWord;
                if (c == u'@' && p > wordStart) {
                    kind = Kind::Email;
                    state = State::Scanning;
                }
            }
            break;
        }
        case State::InWord:
            if (term)
                state = State::Boundary;
            else if (c == u'@' && p > wordStart) {
                kind = Kind::Email;
                state = State::Scanning;
            }
            break;
        case State::Scanning:
            if (EndsLink(c))
                endToken(p);
            break;
        }
        if (state == State::Scanning && p == text.size() - 1)
            endToken(p + 1);
    }
    out += Escape(text.mid(plainStart), lineBreaks);
    return out;
}

} // namespace HtmlText
