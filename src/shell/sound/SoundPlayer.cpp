// The reminder sound player.
#include "shell/sound/SoundPlayer.h"

#include "shell/sound/QtSoundOutput.h"
#include "shell/sound/SoundOutput.h"
#include "shell/sound/WaveFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {
// Set through SetDefaultOutput; while it is non-null, every player without its own output uses it.
ISoundOutput *g_testOutput = nullptr;
}

ISoundOutput &CSoundPlayer::DefaultOutput()
{
    if (g_testOutput)
        return *g_testOutput;
    // Owned by the application, so that the audio objects go before the application does.
    static QPointer<CQtSoundOutput> output;
    // The QPointer turns null once the application deletes the output, so a later call builds a
    // new one.
    if (!output) {
        output = new CQtSoundOutput();
        output->setParent(QCoreApplication::instance());
    }
    return *output;
}

void CSoundPlayer::SetDefaultOutput(ISoundOutput *output)
{
    g_testOutput = output;
}

CSoundPlayer::CSoundPlayer(ISoundOutput *output, QObject *parent)
    : QObject(parent), m_output(output), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CSoundPlayer::OnRepeatTimer);
}

CSoundPlayer::~CSoundPlayer()
{
    Stop();
}

ISoundOutput &CSoundPlayer::Output() const
{
    return m_output ? *m_output : DefaultOutput();
}

bool CSoundPlayer::Play(const QString &path, std::uint32_t repeatIntervalMs)
{
    if (!Open(path, repeatIntervalMs))
        return false;
    Start();
    return true;
}

bool CSoundPlayer::Open(const QString &path, std::uint32_t repeatIntervalMs)
{
    // Opening always stops the current sound first, even when the new path then fails.
    Stop();
    QString file = path;
    // A directory is no sound file; a missing file turns into the beep.
    if (!file.isEmpty() && !(QFileInfo(file).isFile()))
        file.clear();
    Mode mode = Beep;
    if (!file.isEmpty()) {
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        const int slash = file.lastIndexOf(QLatin1Char('/'));
        // The dot must come after the last slash; a path such as a folder named "x.y" holding a
        // file named "tone" has no extension and fails.
        if (dot < 0 || dot < slash)
            return false;
        const QString extension = file.mid(dot + 1);
        if (extension.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0)
            mode = Wave;
        else if (extension.compare(QLatin1String("mid"), Qt::CaseInsensitive) == 0 ||
                 extension.compare(QLatin1String("rmi"), Qt::CaseInsensitive) == 0)
            mode = Midi;
        else
            return false;
    }
    m_interval = repeatIntervalMs;
    m_path = file;
    m_mode = mode;
    // The flag describes only the sound now opened, so it is cleared here.
    m_midiUnavailable = false;
    return true;
}

void CSoundPlayer::Start()
{
    switch (m_mode) {
    case Beep:
        Output().Beep();
        if (m_interval != 0)
            Arm(m_interval);
        break;
    case Wave: {
        const std::uint32_t length = CWaveFile::GetWaveDurationMs(m_path);
        // A wave whose length reads as 0 plays nothing and arms no repeat, so its repetition ends
        // here.
        if (length == 0)
            return; // unreadable: nothing plays
        Output().PlayWave(m_path);
        if (m_interval != 0)
            Arm(std::uint64_t(length) + m_interval); // a long sound plus a pause must not wrap
        break;
    }
    case Midi: {
        // Each MIDI start gets a new run number, which its end callback carries back.
        const std::uint64_t run = ++m_run;
        QPointer<CSoundPlayer> self(this);
        // The callback holds only a QPointer, so it does nothing if the player was deleted before
        // the MIDI ended.
        const bool started = Output().PlayMidi(m_path, [self, run](bool played) {
            if (self)
                self->OnMidiFinished(played, run);
        });
        if (!started) {
            // Nothing here plays MIDI: the beep stands in for it.
            m_midiUnavailable = true;
            Output().Beep();
            if (m_interval != 0)
                Arm(m_interval);
        }
        break;
    }
    case None:
        break;
    }
}

void CSoundPlayer::OnMidiFinished(bool played, std::uint64_t run)
{
    // An end notice from an earlier run, or one that arrives after a Stop or another Open, is
    // ignored.
    if (run != m_run || m_mode != Midi)
        return;
    if (!played) {
        m_midiUnavailable = true;
        Output().Beep();
    }
    // The repeat is armed only after the MIDI has ended, so its pause counts from the end of the
    // sound.
    if (m_interval != 0)
        Arm(m_interval);
}

void CSoundPlayer::Stop()
{
    m_timer->stop();
    // Raising the run number turns any pending MIDI end notice into a stale one.
    ++m_run;
    if (m_mode == Midi)
        Output().StopMidi();
    else if (m_mode == Wave)
        Output().StopWave();
    m_path.clear();
    m_interval = 0;
    m_mode = None;
}

void CSoundPlayer::Arm(std::uint64_t delayMs)
{
    // QTimer takes an int, so the delay is capped at the largest positive int.
    m_timer->start(int(std::min<std::uint64_t>(delayMs, 0x7FFFFFFF)));
}

int CSoundPlayer::GetArmedDelayMs() const
{
    return m_timer->isActive() ? m_timer->interval() : 0;
}

void CSoundPlayer::OnRepeatTimer()
{
    // Start plays once and arms the timer again while an interval is set, which makes the repeat
    // loop.
    m_timer->stop();
    Start();
}
