// CFieldMapping: the model of the import's field page: one row per column of the file with its
// name, a sample value and the program field it feeds; automatic mapping by name, one column
// per field, and the checks made before the import starts.
#pragma once

#include "core/system/ResultCode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class CDelimitedFile;
struct LocaleDateData;

class CFieldMapping
{
  public:
    struct Row
    {
        QString fileField; // the column's name, or "FIELD n"
        QString value;     // a sample from the first data record
        int field = -1;    // the program field, -1 none
        bool checked = false;
    };

    // Reads the columns from the start of the file: with the header flag the first record names
    // them and the second gives the samples, and columns named as program fields are mapped;
    // without it the first record gives the samples and nothing is mapped.
    HRESULT ReadColumns(CDelimitedFile &file, QChar delimiter, bool header, int kind);
    // Maps each field of the kind, in the kind's order, to the first column of the same name
    // (ignoring case).
    void AutoMap(int kind);

    const std::vector<Row> &Rows() const { return m_rows; }
    int RowCount() const { return int(m_rows.size()); }
    // Gives a row a field: any other row with that field loses it, so each field is fed by one
    // column at most.
    void Assign(int row, int field);
    // Takes back the fields and ticks of rows made earlier from the same columns (a person went
    // back a page and on again); false, with nothing changed, when the columns differ.
    bool RestoreFields(const std::vector<Row> &earlier);
    // Ticks or clears a row's box; a row without a field cannot be ticked (false).
    bool SetChecked(int row, bool checked);

    // One byte per column: the field of a ticked row, else 255.
    QByteArray Mapping() const;
    // The warning when the fields the kind needs are not mapped; empty when they are.
    QString MissingFieldsWarning(int kind) const;
    // The questions about sample values that do not read as dates in the order or as times.
    QStringList SampleQuestions(int order, int currentYear, const LocaleDateData &locale) const;

  private:
    std::vector<Row> m_rows;
};
