// An event record in the older layout (the one files of formats 0x10001 and 0x10004 hold),
// laid out by hand for tests that read such records or files.
#pragma once

#include "common/ByteBuilder.h"
#include "core/dates/DateTime.h"

#include <QByteArray>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

struct OldException
{
    std::uint32_t state = 0;
    std::uint32_t overrides = 0;
    CDateTime key, start;
    double durationDays = 0;
    QByteArray subject, notes;
};

struct OldEvent
{
    std::uint32_t flags = 0;
    std::uint32_t stamp = 0;
    CDateTime start;
    double durationDays = 0;
    std::uint32_t word = 0;
    std::uint16_t interval = 0, day = 0;
    CDateTime end;
    CDateTime created, modified;
    std::vector<OldException> exceptions;
    QByteArray subject, notes, typeName, categories, uid;
};

// No reserved value, exceptions without location; a reminder lead of 10 minutes, and 20 in
// every exception (used only where the exception's state says it has its own reminder).
inline QByteArray OldEventBytes(const OldEvent &o)
{
    constexpr std::uint32_t kTag = 0xF197120E;
    ByteBuilder b;
    b.U32(kTag).U32(0).U32(160).U32(o.flags).U32(o.stamp);
    b.F64(o.start.Value()).F64(o.durationDays).U32(o.word).U16(o.interval).U16(o.day).F64(o.end.Value());
    b.U32(static_cast<std::uint32_t>(o.exceptions.size()));
    b.F64(10.0 / 1440).F64(5.0 / 1440).F64(0).F64(0).F64(CDateTime(2020, 1, 1).Value()).U32(3).Zeros(60);
    EXPECT_EQ(b.Size(), 160);
    b.U32(kTag).U32(0).F64(o.created.Value()).F64(o.modified.Value());
    for (const OldException &x : o.exceptions) {
        b.U32(kTag).U32(x.state).U32(x.overrides).F64(x.key.Value()).F64(x.start.Value()).F64(x.durationDays);
        b.F64(20.0 / 1440).U32(0x77).F64(CDateTime(2019, 5, 5).Value()).Zeros(52).Str(x.subject).Str(x.notes);
    }
    b.U16(0x0101).U8(1).U8(15).Str("C:\\Sounds\\chime.wav");
    b.U32(0x00C80190).Zeros(4).U32(0x01000200);
    b.Str(o.subject).Str(o.notes).Str(o.typeName).Str(o.categories).Str(o.uid).Zeros(54);
    const int total = b.Size();
    b.PatchU32(4, total);
    b.PatchU32(164, total);
    return b.Bytes();
}
