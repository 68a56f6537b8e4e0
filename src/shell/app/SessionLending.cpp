// Lending the data file across session switches.
#include "shell/app/SessionLending.h"

#include "core/document/CalendarDocument.h"
#include "core/storage/Cipher.h"

CSessionLending::CSessionLending(CCalendarDocument &document) : m_document(document) {}

CSessionLending::~CSessionLending() = default;

bool CSessionLending::OnSessionLeft(bool modalDialogRunning)
{
    // Nothing is lent while a file is already lent or when none is open.
    if (IsLent() || !m_document.IsOpen())
        return false;
    if (modalDialogRunning)
        return false;
    // Path, mode and key are taken before the document is closed, since afterwards the data file
    // holds them no longer.
    m_path = m_document.GetDataFile().GetPath();
    m_readOnly = m_document.IsReadOnly();
    m_key = m_document.GetDataFile().GetKey();
    m_document.HandleSessionError(1);
    return true;
}

HRESULT CSessionLending::OnSessionBack()
{
    if (!IsLent())
        return S_OK;
    // The kept state is moved out and cleared first, so IsLent is false during the reopening and a
    // failed reopening is not tried again on the next return.
    const QString path = m_path;
    const std::unique_ptr<CCipher> key = std::move(m_key);
    const bool readOnly = m_readOnly;
    m_path.clear();
    m_readOnly = false;
    // With the kept key the password is not asked again; without one the document asks.
    const CCalendarDocument::KeepLastMode keep(m_document, CCalendarDocument::KeptMode::Unchanged);
    // With no kept key, the last argument tells the document to ask for the password.
    const HRESULT hr = m_document.OpenCalendarFile(path, QString(), key.get(), key == nullptr, readOnly);
    // Result 1 and quiet codes are not reported; every other failure goes to the document's
    // open-error handling, and the code is returned either way.
    if (hr != S_OK && hr != 1 && !IsQuietCode(hr))
        m_document.HandleOpenError(path, hr);
    return hr;
}
