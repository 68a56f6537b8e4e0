// One fuzz input for the item-type icons loaded from a file the person picks: ".ico" through the
// program's reader, then the image readers, and ".png" through the image readers, scaled to the
// icon sizes. Shared by the fuzz target and the test that replays the inputs kept under
// tests/data/fuzz-iconsource. The first byte chooses raw bytes or edits of a valid file, and
// (its second bit) the file's kind. Whatever the bytes, a loaded icon has the icon sizes.
#pragma once

#include "editing/types/IconSource.h"
#include "fuzz/FuzzBytes.h"
#include "fuzz/IconFileFuzzInput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace IconSourceFuzz {

// A small picture with transparency, larger than the small icon and not square.
inline QByteArray PngSeed()
{
    QImage image(40, 24, QImage::Format_ARGB32);
    image.fill(0x00000000u);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x + y) % 5 != 0)
                image.setPixel(x, y,
                               0xFF000000u | std::uint32_t(x * 6) << 16 | std::uint32_t(y * 10) << 8 | 0x40u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray Seed()
{
    return PngSeed();
}

inline const char *RunInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return nullptr;
    const bool ico = (data[0] >> 1) & 1;
    static const QByteArray pngSeed = PngSeed();
    static const QByteArray icoSeed = IconFileFuzz::Seed();
    const QByteArray bytes = FuzzBytes(data, size, ico ? icoSeed : pngSeed);
    static QTemporaryDir dir;
    const QString path = dir.filePath(ico ? QStringLiteral("input.ico") : QStringLiteral("input.png"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return nullptr;
    }
    ImagePixels small, large;
    if (LoadIconFromFile(path, 0, small, large) &&
        (small.size() != std::size_t(CIconSource::kSmall * CIconSource::kSmall) ||
         large.size() != std::size_t(CIconSource::kLarge * CIconSource::kLarge)))
        return "a loaded icon is not of the icon sizes";
    if (CIconSource::Count(path) > 1)
        return "a file holds more than one icon";
    return nullptr;
}

} // namespace IconSourceFuzz
