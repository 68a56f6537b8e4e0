// CBulkWrite: a batch of writes into one data file, synced once per commit.
#include "core/storage/BulkWrite.h"

#include "core/storage/DataFile.h"

CBulkWrite::CBulkWrite(CDataFile &file) : m_file(file), m_owns(false)
{
    if (m_file.IsOpen() && !m_file.IsReadOnly() && !m_file.InBatch())
        m_owns = m_file.BeginBatch() == S_OK;
}

CBulkWrite::~CBulkWrite()
{
    Finish();
}

HRESULT CBulkWrite::Commit()
{
    return m_file.IsOpen() ? m_file.Flush() : S_OK;
}

HRESULT CBulkWrite::Finish()
{
    if (!m_owns)
        return S_OK;
    m_owns = false;
    return m_file.IsOpen() ? m_file.EndBatch() : S_OK;
}
