// CModuleImport: the import of the earlier reminder product's event and holiday files. Only its
// outside import module reads those files, and no such module exists on this platform: the
// import ends with the module-missing code. The two callbacks the module would call are kept as
// plain functions over its records, so the rules they apply stay with the program.
#pragma once

#include "core/dates/DateTime.h"
#include "core/lists/ImageList.h"
#include "core/lists/LogFont.h"
#include "core/system/ResultCode.h"

#include <QString>
#include <cstdint>
#include <vector>

class CDataFile;
class CItemTypeList;
struct ItemStamp;

class CModuleImport
{
  public:
    enum Engine
    {
        EventFile = 1,
        HolidayFile = 2,
    };

    // An event as the module hands it over.
    struct EventRecord
    {
        bool recurring = false;
        bool reminderOn = false;
        bool windowSizePresent = false;
        bool ownSound = false;
        bool calculateAge = false;
        bool noWindowAfterTime = false;
        std::uint32_t contentKey = 0;
        CDateTime start;
        CDateSpan duration;
        std::uint32_t patternWord = 0;
        std::uint16_t interval = 0;
        std::uint16_t dayNumber = 0;
        CDateTime patternEnd;
        CDateSpan reminderLead;
        std::uint16_t soundMode = 0;
        std::uint8_t repeatMinutes = 0;
        std::uint8_t repeatSeconds = 0;
        QString soundPath;
        std::uint32_t windowSize = 0; // low word width, high word height
        QString subject;
        QString notes;
        QString itemTypeName;
    };

    // An item type as the module hands it over.
    struct TypeRecord
    {
        bool ownColors = false; // type flag 0x1
        bool ownFont = false;   // type flag 0x2
        CDateSpan dateValue;    // the type's reminder lead
        QString name;
        std::uint16_t soundMode = 0;
        std::uint8_t repeatMinutes = 0;
        std::uint8_t repeatSeconds = 0;
        QString soundPath;
        std::uint32_t firstColor = 0;  // text (COLORREF)
        std::uint32_t secondColor = 0; // fill (COLORREF)
        LogFont font;
        ImagePixels smallIcon;
        ImagePixels secondIcon;
    };

    // What the callbacks share during one run.
    struct Context
    {
        std::vector<ItemStamp> *stored = nullptr; // record id and content key of the stored events
        int duplicates = 2;                       // 0 do not import, 1 replace, 2 allow
        int engine = EventFile;
        CDataFile *file = nullptr;
        CItemTypeList *types = nullptr;
        CDateTime now;
        HRESULT lastError = S_OK; // what a callback that stopped reported
    };

    // Whether the module can be loaded; the wizard offers its two file types only then.
    static bool Available() { return false; }

    // Loads the module and runs it over the file: the module-missing code here.
    static HRESULT Run(int engine, const QString &path, int duplicates, CDataFile &file,
                       CItemTypeList &types);

    // Builds and saves one event; 1 goes on, 0 stops (the error is kept in the context).
    static int EventCallback(const EventRecord &record, Context &context);

    // Adds a type the list lacks by name (a type of that name stays as it is: 1); otherwise the
    // list's answer: 0 when it is full, which stops the module. Out of memory keeps 14 in the
    // context and gives 0.
    static int TypeCallback(const TypeRecord &record, Context &context);

    // A holiday's subject "Christmas Day (United Kingdom)" splits into the subject and the location.
    static void SplitHolidaySubject(const QString &text, QString &subject, QString &location);
};
