// The field page's model.
#include "exchange/delimited/FieldMapping.h"

#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/DelimitedValues.h"
#include "exchange/delimited/ImportFields.h"

namespace {

// A file with more columns than this is no calendar export; the rest are left unmapped.
constexpr int kMaxColumns = 1024;

} // namespace

HRESULT CFieldMapping::ReadColumns(CDelimitedFile &file, QChar delimiter, bool header, int kind)
{
    m_rows.clear();
    QString text;
    bool eor = false, eof = false;
    do {
        const HRESULT hr = file.ReadField(delimiter, text, eor, eof);
        if (hr != S_OK)
            return hr;
        // When the field that ends the record is empty and also ends the file, and at least one
        // column already exists, no column is added for it, so a first line "Subject,Notes,"
        // ending the file gives two rows; in an empty file the one empty field still makes a row,
        // since m_rows is empty.
        if (eof && eor && text.isEmpty() && !m_rows.empty())
            break;
        // Fields past kMaxColumns are still read, so that the loop reaches the end of the record,
        // but they get no row.
        if (int(m_rows.size()) < kMaxColumns) {
            Row row;
            if (header) {
                row.fileField = text.trimmed();
            } else {
                // Rows are numbered from 1: the first column becomes "FIELD 1", because the size
                // is taken before the push.
                row.fileField = QStringLiteral("FIELD %1").arg(m_rows.size() + 1);
                row.value = text;
            }
            m_rows.push_back(row);
        }
    } while (!eor);
    // Without a header there are no names to match, so AutoMap is never called and every row stays
    // without a field.
    if (!header)
        return S_OK;
    // When the header line is the whole file, the rows keep empty samples but are still mapped by
    // name below.
    if (!eof) {
        std::size_t index = 0;
        do {
            const HRESULT hr = file.ReadField(delimiter, text, eor, eof);
            if (hr != S_OK)
                return hr;
            // A second record longer than the header has its extra fields read to the record's end
            // and dropped; a shorter one leaves the later rows' samples as they were, empty.
            if (index < m_rows.size())
                m_rows[index].value = text;
            ++index;
        } while (!eor);
    }
    AutoMap(kind);
    return S_OK;
}

// Rows that already have a field are passed over, so with two columns named "Subject" only the
// first gets it; AutoMap does not look at which fields rows already hold.
void CFieldMapping::AutoMap(int kind)
{
    for (const int field : CImportFields::Order(kind)) {
        const QString caption = CImportFields::Caption(field);
        for (Row &row : m_rows)
            if (row.field < 0 && row.fileField.compare(caption, Qt::CaseInsensitive) == 0) {
                row.field = field;
                row.checked = true;
                break;
            }
    }
}

void CFieldMapping::Assign(int row, int field)
{
    if (row < 0 || row >= RowCount())
        return;
    // Clearing comes before setting, so assigning a row the field it already has leaves it mapped
    // and ticked.
    for (Row &other : m_rows)
        if (other.field == field) {
            other.field = -1;
            other.checked = false;
        }
    m_rows[std::size_t(row)].field = field;
    m_rows[std::size_t(row)].checked = true;
}

// Every name is compared, position by position, before any row changes, so a mismatch anywhere
// leaves all rows as they were.
bool CFieldMapping::RestoreFields(const std::vector<Row> &earlier)
{
    if (earlier.size() != m_rows.size())
        return false;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (earlier[i].fileField != m_rows[i].fileField)
            return false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].field = earlier[i].field;
        // A row restored without a field is left unticked, which keeps SetChecked's rule that only
        // mapped rows are ticked.
        m_rows[i].checked = earlier[i].checked && earlier[i].field >= 0;
    }
    return true;
}

bool CFieldMapping::SetChecked(int row, bool checked)
{
    if (row < 0 || row >= RowCount())
        return false;
    Row &r = m_rows[std::size_t(row)];
    // Clearing a tick is always allowed; only ticking needs a field.
    if (checked && r.field < 0)
        return false;
    r.checked = checked;
    return true;
}

QByteArray CFieldMapping::Mapping() const
{
    QByteArray mapping;
    mapping.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        mapping.append(char(row.checked && row.field >= 0 ? row.field : CImportFields::NotImported));
    return mapping;
}

QString CFieldMapping::MissingFieldsWarning(int kind) const
{
    auto mapped = [&](int field) {
        for (const Row &row : m_rows)
            if (row.checked && row.field == field)
                return true;
        return false;
    };
    // Tasks need only Subject; any other kind needs Subject and StartDate. A field counts only on
    // a ticked row.
    if (kind == CImportFields::Tasks)
        return mapped(CImportFields::Subject)
                   ? QString()
                   : QStringLiteral("Please set mapping for Tessivo field \"Subject\".");
    if (mapped(CImportFields::Subject) && mapped(CImportFields::StartDate))
        return QString();
    return QStringLiteral("Please set mapping for Tessivo fields \"Subject\" and \"Start Date\".");
}

QStringList CFieldMapping::SampleQuestions(int order, int currentYear, const LocaleDateData &locale) const
{
    QStringList questions;
    for (const Row &row : m_rows) {
        // Rows that are unticked or have an empty sample give no question, and neither does a
        // field that is neither a date nor a time. A failing row gives one question, in row order.
        if (!row.checked || row.value.isEmpty())
            continue;
        if (CImportFields::IsTimeField(row.field)) {
            int seconds = 0;
            if (CDelimitedValues::ParseTime(row.value, locale, seconds) != S_OK)
                questions << QStringLiteral(
                                 "ATTENTION!\nThe value '%1' of the time field is not recognized.\nContinue?")
                                 .arg(row.value);
        } else if (CImportFields::IsDateField(row.field)) {
            CDateTime date;
            if (CDelimitedValues::ParseDate(row.value, order, currentYear, date) != S_OK)
                questions << QStringLiteral(
                                 "ATTENTION!\nThe value '%1' of the date field does not match to the "
                                 "selected date format.\nContinue?")
                                 .arg(row.value);
        }
    }
    return questions;
}
