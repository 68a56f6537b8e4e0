// Item text as published HTML: escaping, CR LF line breaks and the links found in the text.
#pragma once

#include <QString>

namespace HtmlText {

// Escapes the characters markup gives meaning to (& < > and the double quote) and drops the
// control characters a page may not hold; with lineBreaks, CR LF becomes "<br>".
QString Escape(const QString &text, bool lineBreaks = false);

// One pass over the text: plain runs are escaped, web (http and https), ftp and file addresses,
// mailto: words and e-mail addresses become links (with links set) or blue text (without). A
// link ends at a blank, a control character, < > the double quote or punctuation above 127;
// trailing quotes, brackets (an unmatched closing one), and , . ; : ! ? are left out of the
// link and written after it. A prefix with nothing after it links nothing.
QString TextToHtml(const QString &text, bool lineBreaks, bool links);

} // namespace HtmlText
