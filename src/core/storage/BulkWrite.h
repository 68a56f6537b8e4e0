// CBulkWrite: many writes into one data file as one batch. While it lives the file does not
// sync after every change; Commit syncs once so that everything written so far is on disk.
// Every bulk writer (imports, archive, copies, start-up housekeeping) goes through it, so the
// ordering rules for a batch live in the data file alone.
#pragma once

#include "core/system/ResultCode.h"

class CDataFile;

class CBulkWrite
{
  public:
    explicit CBulkWrite(CDataFile &file);
    ~CBulkWrite();
    CBulkWrite(const CBulkWrite &) = delete;
    CBulkWrite &operator=(const CBulkWrite &) = delete;

    // Makes what the batch wrote so far durable. The batch goes on afterwards.
    HRESULT Commit();

  private:
    CDataFile &m_file;
    bool m_wasWriteThrough;
};
