// What an open of a damaged data file found and did about it, told in one message: the lists
// it set back, the events and tasks it could not read or find, and whether the file could only
// be opened read-only.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class COpenDamageReport
{
  public:
    QString path;
    // The lists set back (fixed object ids; 0 for the saved filters alone), in the order found.
    std::vector<int> resetLists;
    bool unreadableItems = false; // some events or tasks cannot be read; the views leave them out
    int lostEvents = 0;           // items whose records could not be told: not shown
    int lostTasks = 0;
    int hiddenEvents = 0; // items whose records are there but their collection no longer counts
    int hiddenTasks = 0;
    // What can be read of the items not counted, and of the records no item is sure of (what
    // may be what is lost), each as a line such as "Dentist" (Tuesday, 4 March 2025 09:00).
    QStringList hidden;
    QStringList unclaimed;
    bool readOnly = false; // the block chain is broken, or the damage too wide: open read-only
    bool askedReadOnly = false; // opened read-only as asked: nothing in the file was mended

    bool IsEmpty() const;
    // The message: which file, what is damaged, what the calendar holds now and what to do.
    QString Text() const;
};
