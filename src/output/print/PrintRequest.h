// PrintRequest: what the next print job prints, set by the main window's print commands and the
// print dialog, and kept between jobs so the dialog starts with the last choices.
#pragma once

#include "core/dates/DateTime.h"
#include "output/print/PrintPageChoice.h"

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
    // What the print dialog was left on, for the preview that dialog asked for and a print
    // from that preview alone: the next dialog starts from it, and the preview shows its page.
    // Without it the pages take the style's paper, orientation and margins.
    std::optional<PrintPageChoice> page;
};

// The program's one request.
PrintRequest &CurrentPrintRequest();
