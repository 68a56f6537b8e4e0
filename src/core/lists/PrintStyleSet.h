// CPrintStyle and CPrintStyleSet: the six header and footer texts of each print style, kept for
// all eight styles together in the data file's fixed object 5.
#pragma once

#include "core/system/ResultCode.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class IFixedObjectStore;

class CPrintStyle
{
  public:
    virtual ~CPrintStyle() = default;

    QString headerLeft;
    QString headerCenter;
    QString headerRight;
    QString footerLeft;
    QString footerCenter;
    QString footerRight;
};

class CPrintStyleSet
{
  public:
    static constexpr std::uint32_t kMagic = 0xFF50524E;
    static constexpr std::uint32_t kVersion = 0x00030100;
    static constexpr int kStyleCount = 8;

    CPrintStyleSet() = default;

    void RemoveAll() { m_styles.clear(); }
    int GetCount() const { return int(m_styles.size()); }
    // The record of a print style id; null for an unknown id or a slot the set does not hold.
    const CPrintStyle *GetStyle(int styleId) const;
    void SetStyle(int styleId, const CPrintStyle &style);

    // Reads fixed object 5. A file without the object takes the texts of the style settings
    // and, unless read-only, stores them at once.
    HRESULT Load(IFixedObjectStore &file, bool readOnly);
    // Load for a print run or the options dialog: stored bytes that do not read as print styles
    // (which the calendar's open sets aside and replaces, telling the person) give the set a
    // fresh start from the style settings, and S_OK. Other failures (the disk, memory) are
    // returned with eight empty records.
    HRESULT LoadOrStartAfresh(IFixedObjectStore &file, bool readOnly);
    HRESULT Save(IFixedObjectStore &file) const;
    void SetDefaults();
    // Eight records holding the texts of the style settings, as a file without the object
    // starts; nothing is read or written.
    void StartAfresh();

    // Whether the last Load read the texts the file holds (or made the first ones). A set that
    // failed to load, or started afresh over bytes it could not read, must never be saved over
    // the file's own.
    bool IsLoaded() const { return m_loaded; }

    // Whether the file's stored object reads as print styles, without changing anything: S_OK
    // for a whole set or for no object at all, else the read's or the blob's failure.
    static HRESULT CheckStored(IFixedObjectStore &file);
    // Results of Load (or CheckStored) that say the stored bytes are not print styles, as
    // against a failing disk or lack of memory.
    static bool IsUnreadableResult(HRESULT hr);

    // The blob of fixed object 5 and its reading, apart from the file.
    QByteArray ToBlob() const;
    HRESULT FromBlob(const QByteArray &blob);

    // The slot of a print style id in the fixed order (Day .. Memo), -1 for other ids.
    static int SlotOf(int styleId);
    static int StyleIdOfSlot(int slot);

  private:
    void MakeEmptyRecords();

    std::vector<std::unique_ptr<CPrintStyle>> m_styles;
    bool m_loaded = false;
};
