// PrintRequest: what the next print job prints, set by the main window's print commands and the
// print dialog, and kept between jobs so the dialog starts with the last choices.
#pragma once

#include "core/dates/DateTime.h"
#include "views/print/PrintUnits.h"

#include <cstdint>
#include <optional>

struct PrintRequest
{
    static constexpr std::uint32_t FlagSelectedOnly = 0x1;
    static constexpr std::uint32_t FlagItemPerPage = 0x2;
    static constexpr std::uint32_t FlagDateRange = 0x4;

    int style = 64;
    CDateTime rangeStart;
    CDateTime rangeEnd;
    std::uint32_t flags = 0;
    // The margins typed under the print dialog's Properties, for the preview that dialog asked
    // for alone; without them the pages take the style's.
    std::optional<PrintRect> margins;
};

// The program's one request.
PrintRequest &CurrentPrintRequest();
