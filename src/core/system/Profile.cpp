// The per-user settings store over QSettings.
#include "core/system/Profile.h"

#include "core/storage/FileReplace.h"
#include "core/system/ConstStrings.h"

#include <QEvent>
#include <QSettings>
#include <QStringList>
#include <cstdint>

namespace {

// The settings library writes its file anew beside the old one and renames it in, keeping the
// mode and a link but not the owner and group; its own deferred write comes here instead, so
// that every write gives them back.
class SettingsWriteFilter : public QObject
{
  public:
    // The filter is made a child of the settings object, so it is deleted with that object when
    // the profile's unique_ptr lets go, after the destructor's own Sync.
    SettingsWriteFilter(CProfile &profile, QObject *settings) : QObject(settings), m_profile(profile)
    {
        settings->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every other event reaches the settings object unchanged.
        if (event->type() != QEvent::UpdateRequest)
            return QObject::eventFilter(watched, event);
        // Returning true stops the settings object's own handling of the request, so each deferred
        // write goes through Sync and gets its owner and group back.
        m_profile.Sync();
        return true;
    }

  private:
    // The profile owns the settings object that owns this filter, so the profile outlives the
    // filter.
    CProfile &m_profile;
};

} // namespace

// Owned by the settings object, whose deferred writes it takes over.
CProfile::CProfile()
    : m_settings(std::make_unique<QSettings>(GetConstString(ConstName::CompanyKey),
                                             GetConstString(ConstName::ProgramKey)))
{
    // Not leaked: the settings object, as parent, deletes the filter.
    new SettingsWriteFilter(*this, m_settings.get());
}

CProfile::CProfile(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
    new SettingsWriteFilter(*this, m_settings.get());
}

CProfile::~CProfile()
{
    Sync(); // the settings object's own last write would not give the owner back
}

QString CProfile::Key(const QString &section, const QString &name)
{
    // QSettings separates groups with '/'; sections name sub-sections with '\'.
    QString key = section;
    // Example: section "Printing\Day" and name "Copies" give "Printing/Day/Copies"; an empty
    // section gives just "Copies", with no leading '/'.
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!key.isEmpty())
        key += QLatin1Char('/');
    return key + name;
}

int CProfile::GetInt(const QString &section, const QString &name, int defaultValue) const
{
    const QVariant v = m_settings->value(Key(section, name));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    // The value is read as text, so a number written by WriteInt and one typed into an INI file
    // both parse; surrounding blanks are allowed, anything else non-numeric gives the default.
    const qlonglong n = v.toString().trimmed().toLongLong(&ok, 10);
    if (!ok)
        return defaultValue;
    // Stored values are 32-bit words: keep the low 32 bits as the registry would.
    return static_cast<int>(static_cast<std::uint32_t>(n));
}

QString CProfile::GetString(const QString &section, const QString &name, const QString &defaultValue) const
{
    const QVariant v = m_settings->value(Key(section, name));
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() == QMetaType::QStringList) // an unquoted comma in a hand-edited file
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool CProfile::GetBinary(const QString &section, const QString &name, QByteArray &data) const
{
    const QVariant v = m_settings->value(Key(section, name));
    // Only a value stored as bytes counts; a string under the same key also gives false and an
    // empty array.
    if (v.typeId() != QMetaType::QByteArray) {
        data.clear();
        return false;
    }
    data = v.toByteArray();
    return true;
}

bool CProfile::HasValue(const QString &section, const QString &name) const
{
    return m_settings->contains(Key(section, name));
}

bool CProfile::WriteInt(const QString &section, const QString &name, int value)
{
    m_settings->setValue(Key(section, name), value);
    // setValue returns nothing and only holds the value in memory until a sync, so the result is
    // the settings object's recorded status.
    return m_settings->status() == QSettings::NoError;
}

bool CProfile::WriteString(const QString &section, const QString &name, const QString &value)
{
    m_settings->setValue(Key(section, name), value);
    return m_settings->status() == QSettings::NoError;
}

bool CProfile::WriteBinary(const QString &section, const QString &name, const QByteArray &data)
{
    m_settings->setValue(Key(section, name), data);
    return m_settings->status() == QSettings::NoError;
}

bool CProfile::DeleteValue(const QString &section, const QString &name)
{
    const QString key = Key(section, name);
    // An absent key is reported as false, so callers can tell a real delete from a no-op.
    if (!m_settings->contains(key))
        return false;
    m_settings->remove(key);
    return true;
}

bool CProfile::WriteIntIfUnset(const QString &section, const QString &name, int value, bool onlyIfUnset)
{
    // Reading with the sentinel as the default makes a missing value and a stored sentinel both
    // count as unset; any other stored number blocks the write.
    if (onlyIfUnset && GetInt(section, name, kUnsetInt) != kUnsetInt)
        return false;
    WriteInt(section, name, value);
    return true;
}

bool CProfile::WriteStringIfUnset(const QString &section, const QString &name, const QString &value,
                                  bool onlyIfUnset)
{
    const QString unset = QString::fromLatin1(kUnsetText);
    // The same test for text: missing or the sentinel text is unset.
    if (onlyIfUnset && GetString(section, name, unset) != unset)
        return false;
    WriteString(section, name, value);
    return true;
}

// A file replaced by the write keeps its owner and group.
void CProfile::Sync()
{
    const QString path = m_settings->fileName();
    // The owner is taken before the sync, because afterwards the path may name a new file written
    // in its place.
    const CFileReplace::Owner owner = CFileReplace::OwnerOf(path);
    m_settings->sync();
    CFileReplace::GiveOwner(path, owner);
}

QString CProfile::FileName() const
{
    return m_settings->fileName();
}

namespace {
std::unique_ptr<CProfile> &ProgramProfile()
{
    // Empty until first use; UseIniFile can replace it.
    static std::unique_ptr<CProfile> profile;
    return profile;
}
} // namespace

CProfile &CProfile::Instance()
{
    auto &p = ProgramProfile();
    // Created on first use, with the user's own settings.
    if (!p)
        p = std::make_unique<CProfile>();
    return *p;
}

void CProfile::UseIniFile(const QString &iniPath)
{
    auto &p = ProgramProfile();
    // The old profile is synced before it is replaced; its destructor then syncs again. A
    // reference got from Instance before this call names the destroyed profile.
    if (p)
        p->Sync();
    p = iniPath.isEmpty() ? std::make_unique<CProfile>() : std::make_unique<CProfile>(iniPath);
}

int GetProfileInt(const QString &section, const QString &name, int defaultValue)
{
    return CProfile::Instance().GetInt(section, name, defaultValue);
}

int GetProfileInt(int sectionIndex, int nameIndex, int defaultValue)
{
    // The indexes are turned into names through the fixed name table, then handled as the string
    // overload.
    return GetProfileInt(GetConstString(sectionIndex), GetConstString(nameIndex), defaultValue);
}

QString GetProfileString(const QString &section, const QString &name, const QString &defaultValue)
{
    return CProfile::Instance().GetString(section, name, defaultValue);
}

QString GetProfileString(int sectionIndex, int nameIndex, const QString &defaultValue)
{
    return GetProfileString(GetConstString(sectionIndex), GetConstString(nameIndex), defaultValue);
}

bool GetProfileBinary(const QString &section, const QString &name, QByteArray &data)
{
    return CProfile::Instance().GetBinary(section, name, data);
}

bool GetProfileBinary(int sectionIndex, int nameIndex, QByteArray &data)
{
    return GetProfileBinary(GetConstString(sectionIndex), GetConstString(nameIndex), data);
}

bool WriteProfileInt(const QString &section, const QString &name, int value)
{
    return CProfile::Instance().WriteInt(section, name, value);
}

bool WriteProfileInt(int sectionIndex, int nameIndex, int value)
{
    return WriteProfileInt(GetConstString(sectionIndex), GetConstString(nameIndex), value);
}

bool WriteProfileString(const QString &section, const QString &name, const QString &value)
{
    return CProfile::Instance().WriteString(section, name, value);
}

bool WriteProfileString(int sectionIndex, int nameIndex, const QString &value)
{
    return WriteProfileString(GetConstString(sectionIndex), GetConstString(nameIndex), value);
}

bool WriteProfileBinary(const QString &section, const QString &name, const QByteArray &data)
{
    return CProfile::Instance().WriteBinary(section, name, data);
}

bool WriteProfileBinary(int sectionIndex, int nameIndex, const QByteArray &data)
{
    return WriteProfileBinary(GetConstString(sectionIndex), GetConstString(nameIndex), data);
}

QString GetPrintingSection(int printStyleId)
{
    int section = ConstName::Details;
    switch (printStyleId) {
    case 64:
        section = ConstName::Memo;
        break;
    case 257:
        section = ConstName::Day;
        break;
    case 258:
        section = ConstName::MDay;
        break;
    case 259:
        section = ConstName::Week;
        break;
    case 260:
        section = ConstName::Month;
        break;
    case 261:
        section = ConstName::Year;
        break;
    case 262:
        section = ConstName::List;
        break;
    default:
        break;
    }
    // The backslash makes a sub-section, which Key turns into a '/' group; for example id 259
    // gives the Printing name, a backslash, then the Week name.
    return GetConstString(ConstName::Printing) + QLatin1Char('\\') + GetConstString(section);
}
