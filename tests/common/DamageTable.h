// The damage table's calendars: two calendars of about a thousand items (one of them protected),
// each as its last change before closing left it (a delete, an update, a new item, a change of a
// series, a task's completion), and the damages the object table, the collections and the block
// flags can take, alone and two at once, for events and for tasks; and a small calendar with one
// record of each kind, whose count and length fields take damage inside the records. Made once
// per test program; each test writes the damaged bytes where it reads them.
#pragma once

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/MemoryStream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCalendarDocument;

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

// Gives the open calendar lists of its own: an item type "Choir" and a filter "Only choir" of
// it, the master categories "Family" and "Work", the location "Town hall" and the Day print
// style's left header text "Choir rota"; each list saved.
void AddOwnLists(CCalendarDocument &doc);

// What the lists of an open calendar hold: the item types' names, the master categories, the
// locations and the Day print style's left header text.
struct Lists
{
    QStringList types, categories, locations;
    QString dayHeader;
    bool operator==(const Lists &) const = default;
};
Lists ListsOf(CCalendarDocument &document);

// The calendar whose records take the damages inside them: an event with a reminder, a series with
// two changed occurrences, a task with a reminder, a recurring task, an item type and a filter of
// its own, master categories, a location and a print style's texts; plain, and protected. Each as
// a reopen settled it, with the object ids of its records by their kind.
struct RecordCalendar
{
    QString name; // "plain", "protected"
    QString password;
    QByteArray bytes;
    Snapshot items;
    Lists lists;
    std::vector<std::pair<std::string, std::uint32_t>> records; // "series with exceptions" -> id
};
const std::vector<RecordCalendar> &RecordCalendars();

// Each count and length field of the plain part of each record, lowered, raised, zeroed and set
// to its maximum (lengths also by a cipher block either way): one damage each, on a copy.
std::vector<Damage> RecordDamages(const RecordCalendar &calendar);

} // namespace damage_table
