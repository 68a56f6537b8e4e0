// CBulkWrite: a batch of writes into one data file, synced once.
#include "core/storage/BulkWrite.h"

#include "core/storage/DataFile.h"

CBulkWrite::CBulkWrite(CDataFile &file) : m_file(file), m_wasWriteThrough(file.GetWriteThrough())
{
    m_file.SetWriteThrough(false);
}

CBulkWrite::~CBulkWrite()
{
    if (m_file.IsOpen() && !m_file.IsReadOnly())
        m_file.Flush();
    m_file.SetWriteThrough(m_wasWriteThrough);
}

HRESULT CBulkWrite::Commit()
{
    return m_file.Flush();
}
