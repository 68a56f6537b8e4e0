// One fuzz input for the wave length reader of the reminder sounds, shared by the fuzz target and
// the test that replays the inputs kept under tests/data/fuzz-wave. The first byte chooses raw
// bytes or edits of a small valid wave. Read from memory and from a file, the length must agree.
#pragma once

#include "fuzz/FuzzBytes.h"
#include "shell/sound/WaveFile.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>

namespace WaveFuzz {

inline QByteArray Seed()
{
    auto u32 = [](std::uint32_t v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    // A "LIST" chunk before the format, as editors write them, and a padded odd-sized chunk.
    const QByteArray fmt =
        QByteArray::fromHex("01000100") + u32(8000) + u32(8000) + QByteArray::fromHex("01000800");
    const QByteArray body = QByteArray("WAVE") + "LIST" + u32(3) + "abc" + QByteArray(1, '\0') + "fmt " +
                            u32(16) + fmt + "data" + u32(80) + QByteArray(80, '\x80');
    return QByteArray("RIFF") + u32(std::uint32_t(body.size())) + body;
}

// Runs one input; returns a description of the first broken rule, or null.
inline const char *RunInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return nullptr;
    static const QByteArray seed = Seed();
    const QByteArray bytes = FuzzBytes(data, size, seed);
    const std::uint32_t fromMemory = CWaveFile::DurationFromBytes(bytes);
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return nullptr; // no room for the file: nothing to compare
    if (CWaveFile::GetWaveDurationMs(file.fileName()) != fromMemory)
        return "the length read from a file differs from the length read from memory";
    return nullptr;
}

} // namespace WaveFuzz
