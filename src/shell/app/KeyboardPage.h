// CKeyboardPage: the help page of the keyboard shortcuts when the installed help has none, made
// from the command table so that it lists the keys the program has: each command with a key,
// the key, the command's name and what it does.
#pragma once

#include <QString>

class CCommandTable;

class CKeyboardPage
{
  public:
    // The page as HTML, the commands in the order of their names.
    static QString Html(const CCommandTable &table);
    // Writes the page into the program's cache folder; its path, empty when it cannot be written.
    static QString Write(const CCommandTable &table);
};
