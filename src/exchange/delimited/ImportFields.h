// CImportFields: the program fields a delimited file's columns map to, with their captions
// and the order in which the mapping and the export list them.
#pragma once

#include <QString>
#include <vector>

class CImportFields
{
  public:
    enum Field
    {
        Subject = 16,
        ItemType = 17,
        Categories = 18,
        Notes = 19,
        Hidden = 20,
        StartDate = 21,
        StartTime = 22,
        EndDate = 23,
        EndTime = 24,
        Location = 25,
        DueDate = 26,
        DateCompleted = 27,
        NotImported = 255,
    };
    enum Kind
    {
        Events = 1,
        Tasks = 2,
    };

    // "Subject", "Start Date", ...; empty for an id that is no field.
    static QString Caption(int field);
    // The fields of a kind in their order; empty for any other kind.
    static const std::vector<int> &Order(int kind);
    static bool IsDateField(int field);
    static bool IsTimeField(int field);
};
