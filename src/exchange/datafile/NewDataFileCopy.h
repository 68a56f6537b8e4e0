// Writing a new data file from the open one: the export to a new data file (a chosen part of
// the items) and the full copy Change Password puts in the file's place.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>
#include <functional>

class CDataFile;
class CItemTypeList;
class CLeftOutItems;
class CCategoryListBase;
class IPasswordPrompt;

struct NewDataFileCopyOptions
{
    QString title;
    QString password;
    // Ask for the new file's password before the copy (the export); otherwise `password` opens it.
    IPasswordPrompt *prompt = nullptr;
    // Only items that are not hidden (unless included) and pass the saved filter of that name
    // (none when empty).
    bool applyFilter = false;
    QString filterName;
    bool includeHidden = true;
    // Only items with an occurrence from the first to the last day.
    bool range = false;
    CDateTime rangeStart;
    CDateTime rangeEnd;
    // The copy takes the source's place (Change Password): it keeps the creation time, which
    // keys the file's own settings.
    bool keepCreationTime = false;
    // Told the items copied so far, after each one.
    std::function<void(long long items)> progress;
    // When given, an item whose record cannot be read is left out and noted here (an export
    // that saves what a damaged calendar still holds); without it such an item fails the copy,
    // which must then not take the source's place.
    CLeftOutItems *leftOut = nullptr;
};

// Writes the new file beside `path` and renames it into place once it is complete, so a copy
// that fails leaves whatever was at `path` as it was. Every item that is not marked deleted and
// passes the options is copied, then the item types with their icons and filters, the category
// and location lists, the publishing options and the print styles. Refuses to write over the
// source itself. `types` and `categories` resolve the filter; they may be null without one.
HRESULT CopyToNewDataFile(CDataFile &source, const CItemTypeList *types, const CCategoryListBase *categories,
                          const QString &path, const NewDataFileCopyOptions &options);

// The code for a target or source that is the open data file itself.
inline constexpr HRESULT kOpenFileRefused = HresultFromSystem(SystemError::SharingViolation);
