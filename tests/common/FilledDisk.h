// A file system with little or no room left, under one data file: writes inside what the file
// already holds go through, a write that grows the file takes what room there is and then fails
// as a full disk does (ENOSPC). Freeing room lets the next writes through.
#pragma once

#include "core/storage/DataFile.h"
#include "core/storage/StorageFileIo.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

class FilledDisk final : public IStorageFileIo
{
  public:
    // room: the bytes the file may still grow by.
    explicit FilledDisk(CStorageFile &file, std::uint64_t room = 0) : m_file(file), m_room(room)
    {
        m_file.SetFileIo(this);
    }
    explicit FilledDisk(CDataFile &file, std::uint64_t room = 0) : FilledDisk(file.GetStorageFile(), room) {}
    ~FilledDisk() override { m_file.SetFileIo(nullptr); }
    FilledDisk(const FilledDisk &) = delete;
    FilledDisk &operator=(const FilledDisk &) = delete;

    // Room appears (another file was deleted): the file may grow by this much more.
    void Free(std::uint64_t bytes) { m_room += bytes; }
    int Refused() const { return m_refused; }

    ssize_t Write(int fd, const void *buffer, std::size_t length, std::uint64_t offset) override
    {
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return -1;
        const std::uint64_t size = std::uint64_t(st.st_size);
        const std::uint64_t limit = size + m_room;
        std::size_t take = length;
        if (offset + length > limit)
            take = offset >= limit ? 0 : std::size_t(limit - offset);
        if (take == 0) {
            ++m_refused;
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = ::pwrite(fd, buffer, take, static_cast<off_t>(offset));
        if (n > 0 && offset + std::uint64_t(n) > size)
            m_room -= offset + std::uint64_t(n) - size;
        return n;
    }
    int Sync(int fd) override { return ::fdatasync(fd); }

  private:
    CStorageFile &m_file;
    std::uint64_t m_room = 0;
    int m_refused = 0;
};
