// Text in UTF-16 without a byte-order mark ("Unicode text" of some programs), told apart from
// the one-byte encodings by the zero bytes of its ASCII characters.
#pragma once

#include "core/system/CodePages.h"

#include <QByteArray>

// Utf16LE or Utf16BE when `head` (the start of a file) reads as UTF-16 of that order, None
// otherwise. The line ends and tabs of a calendar or a table are ASCII characters, whose other
// byte is zero, whatever script the rest of the text is in; where the start has none, its other
// ASCII characters tell. No character of text is zero, and text of one byte a character has
// no zero bytes, or a stray one.
ByteOrderMark FindUnmarkedUtf16(const QByteArray &head);
