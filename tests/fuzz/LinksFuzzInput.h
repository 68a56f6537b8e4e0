// One fuzz input for the link detector of the notes fields, shared by the fuzz target and the
// test that replays the inputs kept under tests/data/fuzz-links. The bytes are read as UTF-8
// text (the first byte, when odd, as UTF-16 instead). Every link found lies inside the text, in
// order and apart from the others, and names an address of a scheme that may open.
#pragma once

#include "editing/base/LinkDetector.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace LinksFuzz {

inline const char *RunInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return nullptr;
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    const QString text = data[0] % 2 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(rest), n / 2)
                                     : QString::fromUtf8(rest, n);
    int end = 0;
    for (const DetectedLink &link : CLinkDetector::Find(text)) {
        if (link.start < end || link.length <= 0 || link.start + link.length > text.size())
            return "a link lies outside the text or over another";
        end = link.start + link.length;
        if (!link.url.isValid() || !CLinkDetector::MayOpen(link.url))
            return "a found link is no address that may open";
    }
    return nullptr;
}

} // namespace LinksFuzz
