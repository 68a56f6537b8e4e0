// Peak memory measured in a fresh process: the benchmark program started again with a job in
// an environment variable. A forked copy would bring the parent's heap along, whose freed but
// resident pages the measured work could reuse unseen.
#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
inline long StatusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts this program again with `variable` set to `job` followed by a line holding the write
// end of a pipe, and the benchmark filter given; returns the one long the child writes there,
// or -1.
inline long RunPeakChild(const char *variable, const QByteArray &job, const char *benchmarkFilter)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return -1;
    const QByteArray value = job + '\n' + QByteArray::number(pipeFd[1]);
    const QByteArray filter = QByteArray("--benchmark_filter=") + benchmarkFilter;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        setenv(variable, value.constData(), 1);
        char program[] = "/proc/self/exe";
        char *argv[] = {program, const_cast<char *>(filter.constData()), nullptr};
        execv(program, argv);
        _exit(127);
    }
    close(pipeFd[1]);
    long result = -1;
    if (read(pipeFd[0], &result, sizeof result) != sizeof result)
        result = -1;
    waitpid(pid, nullptr, 0);
    close(pipeFd[0]);
    return result;
}
