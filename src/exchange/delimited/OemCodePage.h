// COemCodePage: the DOS ("OEM") code pages 437 and 850 that the DOS variants of delimited text
// files are written in.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class COemCodePage
{
  public:
    // 437 in the United States, 850 elsewhere, as the system's DOS code page is chosen.
    static int SystemCodePage();
    // Appends the characters of the bytes; every byte maps to one character.
    static void Decode(const char *bytes, qsizetype length, int codePage, QString &out);
    // Appends the bytes of the text; a character the code page lacks becomes '?'.
    static void Encode(QStringView text, int codePage, QByteArray &out);
};
