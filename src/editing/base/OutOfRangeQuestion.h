// COutOfRangeQuestion: the question a recurrence dialog asks before a new range of a series
// leaves out occurrences a person changed or moved, which saving then drops.
#pragma once

class QString;

class COutOfRangeQuestion
{
  public:
    // The text naming how many go.
    static QString Text(int count);
    // Asks it (Yes and No, No the default); true on Yes.
    static bool Confirm(int count);
};
