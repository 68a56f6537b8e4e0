// CBulkWrite: many writes into one data file as one batch. While it lives the file does not
// sync after every change; Commit makes everything written so far durable at once. A power
// loss costs at most the changes since the last commit, never an item that was there before.
// Every bulk writer (imports, archive, copies, start-up housekeeping) goes through it, so the
// ordering rules for a batch live in the data file alone.
#pragma once

#include "core/system/ResultCode.h"

class CDataFile;

class CBulkWrite
{
  public:
    explicit CBulkWrite(CDataFile &file);
    // Commits what is left and ends the batch.
    ~CBulkWrite();
    CBulkWrite(const CBulkWrite &) = delete;
    CBulkWrite &operator=(const CBulkWrite &) = delete;

    // Makes what the batch wrote so far durable. The batch goes on afterwards.
    HRESULT Commit();
    // Commits and ends the batch now, with the result the destructor cannot give.
    HRESULT Finish();

  private:
    CDataFile &m_file;
    bool m_owns; // false inside another batch of the same file, which commits for both
};
