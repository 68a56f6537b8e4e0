// PrintRequest: what the next print job prints, set by the main window's print commands and the
// print dialog, and kept between jobs so the dialog starts with the last choices.
#pragma once

#include "core/dates/DateTime.h"

#include <cstdint>

struct PrintRequest
{
    static constexpr std::uint32_t FlagSelectedOnly = 0x1;
    static constexpr std::uint32_t FlagItemPerPage = 0x2;
    static constexpr std::uint32_t FlagDateRange = 0x4;

    int style = 64;
    CDateTime rangeStart;
    CDateTime rangeEnd;
    std::uint32_t flags = 0;
};

// The program's one request.
PrintRequest &CurrentPrintRequest();
