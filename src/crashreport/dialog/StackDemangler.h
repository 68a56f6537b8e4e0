// CStackDemangler: the report as a person reads it. The crash handler writes symbol names as
// the linker knows them (demangling allocates, which a signal handler must not); the dialog
// process turns them into C++ names when it shows the report.
#pragma once

#include <QString>

class CStackDemangler
{
  public:
    // The text with every mangled C++ name ("_Z...") replaced by its readable form; names
    // that do not demangle are left as they are.
    static QString Readable(const QString &reportText);
    // One name; empty when it is no mangled C++ name.
    static QString Demangle(const QString &symbol);
};
