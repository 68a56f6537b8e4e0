// What a person is told when a data file cannot be opened: which file, what is wrong with it
// and what to do about it. The result code goes into the box's details, where support finds it
// and the person does not have to read it.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>

class QObject;

struct OpenErrorMessage
{
    QString text;    // empty: the result is not reported (success, nothing done, a quiet code)
    QString details; // the file, the result code and the program's own text for it
};

// The message for a failed open of the data file at `path`. The file itself is looked at (is it
// there, is it a folder, is it empty, may it be read) but never changed.
OpenErrorMessage MakeOpenErrorMessage(const QString &path, HRESULT code);

// Shows the message in an error box (nothing for a result that is not reported); returns the
// code.
HRESULT ReportOpenError(const QString &path, HRESULT code, QObject *owner = nullptr);
