// The sound controls' state and the record they make.
#include "shell/sound/SoundChoice.h"

#include <algorithm>

// The exists function goes to the recent-sounds list, which it uses when checking the sound files
// it holds.
CSoundChoice::CSoundChoice(CRecentSounds::ExistsFn exists) : m_recent(std::move(exists)) {}

void CSoundChoice::Init(const CReminderSound &record)
{
    // Any mode other than DefaultBeep or SoundFile becomes NoSound, so the choice only ever holds
    // one of the three modes the panel shows.
    const int mode = record.GetMode();
    m_mode = mode == CReminderSound::DefaultBeep || mode == CReminderSound::SoundFile
                 ? mode
                 : CReminderSound::NoSound;
    m_repeat = record.GetRepeat();
    // The stored list is loaded first, then the record's own path is added to it, so the record's
    // file is among the recent entries.
    m_recent.Load();
    m_recent.Add(record.GetPath());
    m_minutes = record.GetRepeatMinutes();
    m_seconds = record.GetRepeatSeconds();
    // Applying the mode again enforces its rule: a record with repeat set but NoSound starts with
    // repeat off.
    SetMode(m_mode);
}

void CSoundChoice::SetMode(int mode)
{
    m_mode = mode;
    if (m_mode == CReminderSound::NoSound)
        m_repeat = false;
}

void CSoundChoice::SetRepeat(bool on)
{
    // Repeat can only be on while a sound is chosen; turning it on under NoSound leaves it off.
    m_repeat = on && m_mode != CReminderSound::NoSound;
}

void CSoundChoice::SetMinutes(int minutes)
{
    m_minutes = std::clamp(minutes, 0, kMaxMinutes);
}

void CSoundChoice::SetSeconds(int seconds)
{
    m_seconds = std::clamp(seconds, 0, kMaxSeconds);
}

void CSoundChoice::SetCustomSwitch(bool present, bool on)
{
    m_hasCustomSwitch = present;
    m_custom = on;
}

SoundControls CSoundChoice::Controls() const
{
    SoundControls c;
    // When IsCustom is false, only the mode buttons are turned off here; every other field keeps
    // the default of SoundControls.
    if (!IsCustom()) {
        c.modes = false;
        return c;
    }
    const bool file = m_mode == CReminderSound::SoundFile;
    c.fileList = file;
    c.browse = file;
    c.play = file && !SelectedPath().isEmpty(); // nothing chosen, nothing to try out
    c.repeat = m_mode != CReminderSound::NoSound;
    c.pause = c.repeat && m_repeat;
    return c;
}

std::uint32_t CSoundChoice::PlayIntervalMs() const
{
    if (!m_repeat)
        return 0;
    // A repeat with no pause plays every second, as BuildRecord stores it; 2 min 5 s gives 5 *
    // 1000 + 2 * 60000 = 125000 ms.
    if (m_minutes == 0 && m_seconds == 0)
        return 1000;
    return std::uint32_t(m_seconds) * 1000u + std::uint32_t(m_minutes) * 60000u;
}

CSoundChoice::OkResult CSoundChoice::BuildRecord(CReminderSound &record, bool inPlace) const
{
    const QString path = SelectedPath();
    if (m_mode == CReminderSound::SoundFile && path.isEmpty())
        return OkResult::NeedFile;

    // In place, the record's other fields are kept; otherwise everything not set below starts from
    // a default record.
    CReminderSound out = inPlace ? record : CReminderSound();
    // The mode is written with the spare byte as one 16-bit value: the repeat bit goes.
    out.SetFlags(std::uint8_t(m_mode));
    out.SetSpare(0);
    if (m_mode == CReminderSound::SoundFile) {
        out.SetPath(path);
        // The recent list is stored only when a file is written into the record.
        m_recent.Save();
    }
    if (m_repeat) {
        int minutes = m_minutes;
        int seconds = m_seconds;
        // A zero pause is stored as 1 second, the same value PlayIntervalMs uses.
        if (minutes == 0 && seconds == 0)
            seconds = 1;
        out.SetRepeatDelay(std::uint8_t(minutes), std::uint8_t(seconds));
        out.SetRepeat(true);
    }
    record = out;
    if (inPlace)
        record.SetSpare(0);
    return OkResult::Ok;
}
