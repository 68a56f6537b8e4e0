// Data files whose sizes, counts and offsets are set to values no file of their size can hold:
// each such field of the header, the object table, the blocks, the collections, the records and
// the lists' blobs set to 0x7FFFFFF0, to 0xFFFFFFFF and to just past the end of the file. Made
// from one small calendar of events (a series with changed occurrences among them), tasks, item
// types, categories and locations.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace hostile_files {

struct HostileFile
{
    std::string name;
    QByteArray bytes;
};

// The calendar the hostile files are made from, written at `path` (replacing what is there); the
// test needs a settings profile of its own.
void MakeCalendar(const QString &path);

// Every hostile file, each made from the calendar's bytes; `scratch` is a path the making may
// write to.
std::vector<HostileFile> HostileFiles(const QByteArray &calendar, const QString &scratch);

} // namespace hostile_files
