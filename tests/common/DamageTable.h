// The damage table's calendars: two calendars of about a thousand items (one of them protected),
// each as its last change before closing left it (a delete, an update, a new item, a change of a
// series, a task's completion), and the damages the object table, the collections and the block
// flags can take, alone and two at once, for events and for tasks. Made once per test program;
// each test writes the damaged bytes where it reads them.
#pragma once

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/MemoryStream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace damage_table {

// The items a reader finds, each by its record id, as its record's bytes.
using Snapshot = std::map<std::uint32_t, QByteArray>;

template <class Item> QByteArray RecordOf(const Item &item)
{
    CMemoryStream stream;
    item.Write(stream);
    return QByteArray(reinterpret_cast<const char *>(stream.GetBuffer()), qsizetype(stream.GetPosition()));
}

// The events and tasks a read-only open of the file loads.
Snapshot ReadItems(const QString &path, const QString &password = QString());

QByteArray ReadBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);

// A calendar as its last change left it: its bytes, and what a reader finds in it.
struct Variant
{
    QString name; // "plain, a delete", "protected, an update", ...
    QString password;
    QByteArray bytes;
    Snapshot items;
    std::vector<std::uint32_t> gone; // items the last change deleted
};

// One damage of the table, made on a copy of a variant's bytes.
struct Damage
{
    std::string name;
    QByteArray bytes;
};

// The two calendars, each with its five last changes. The first call builds them (it needs a
// settings profile of the test's own); later calls give the same.
const std::vector<Variant> &Variants();

// The damages of the table for the items of one kind (EventCollection or TaskCollection).
std::vector<Damage> Damages(const Variant &v, std::uint32_t collection);

} // namespace damage_table
