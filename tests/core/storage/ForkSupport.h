// A child process for tests of several processes on one file: the child runs a function and
// talks to the test through two pipes; and a limit on how far a process may grow.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace storage_test {

// Lets the calling process grow by at most `room` bytes past what it holds now of a resource
// (RLIMIT_AS or RLIMIT_DATA), as /proc/self/status tells it in `field` ("VmSize:", "VmData:"):
// a sanitized build holds terabytes of address space it never touches, so the limit counts from
// there. An allocation past it fails (a sanitized build aborts on it). False when it cannot be set.
inline bool LimitGrowth(int resource, const char *field, std::uint64_t room)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    long long heldKb = -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            heldKb = line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    if (heldKb < 0)
        return false;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(heldKb) * 1024 + rlim_t(room);
    return ::setrlimit(resource, &limit) == 0;
}

class ChildProcess
{
  public:
    // body(channel) runs in the child; its result is the child's exit code.
    explicit ChildProcess(const std::function<int(ChildProcess &)> &body)
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            m_write = up[1];
            m_read = down[0];
            const int code = body(*this);
            ::_exit(code);
        }
        ::close(up[1]);
        ::close(down[0]);
        m_read = up[0];
        m_write = down[1];
    }
    ~ChildProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_read >= 0)
            ::close(m_read);
        if (m_write >= 0)
            ::close(m_write);
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool Started() const { return m_pid > 0; }

    bool Send(const void *data, std::size_t n)
    {
        const auto *p = static_cast<const char *>(data);
        while (n > 0) {
            const ssize_t w = ::write(m_write, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }
    // False at end of stream (the other side has gone).
    bool Receive(void *data, std::size_t n)
    {
        auto *p = static_cast<char *>(data);
        while (n > 0) {
            const ssize_t r = ::read(m_read, p, n);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return false;
            p += r;
            n -= static_cast<std::size_t>(r);
        }
        return true;
    }
    bool SendValue(std::uint32_t v) { return Send(&v, 4); }
    std::uint32_t ReceiveValue()
    {
        std::uint32_t v = 0xFFFFFFFF;
        Receive(&v, 4);
        return v;
    }

    void Kill() { ::kill(m_pid, SIGKILL); }
    // The exit code, or -1 when the child was killed.
    int Wait()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t m_pid = -1;
    int m_read = -1;
    int m_write = -1;
    bool m_reaped = false;
};

// Runs `body` in a child process whose address space may grow by at most `room` bytes, and takes
// what it gives back. The result: 0 when the child ended by itself; 3 when a std::bad_alloc
// reached its end; 4 when the limit could not be set; -1 when it was killed or aborted (a
// sanitized build aborts an allocation past the limit); 5 when the child could not be started.
inline int RunWithinMemory(std::uint64_t room, const std::function<QByteArray()> &body, QByteArray &result)
{
    result.clear();
    ChildProcess child([&](ChildProcess &channel) {
        if (!LimitGrowth(RLIMIT_AS, "VmSize:", room))
            return 4;
        try {
            const QByteArray out = body();
            const std::uint32_t length = std::uint32_t(out.size());
            return channel.Send(&length, 4) && channel.Send(out.constData(), length) ? 0 : 6;
        } catch (const std::bad_alloc &) {
            return 3;
        }
    });
    if (!child.Started())
        return 5;
    std::uint32_t length = 0;
    if (child.Receive(&length, 4)) {
        result.resize(qsizetype(length));
        if (!child.Receive(result.data(), length))
            result.clear();
    }
    return child.Wait();
}

} // namespace storage_test
