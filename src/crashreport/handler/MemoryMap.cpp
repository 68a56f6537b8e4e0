// The memory-map reader: hand-written parsing, since the crash handler may not allocate.
#include "crashreport/handler/MemoryMap.h"

namespace {

// Value of one hexadecimal digit in either case, or -1 for any other character, which is how
// ReadHex finds the end of a number.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads at most 16 digits, so the value always fits in 64 bits; a 17th digit stays at pos, which
// makes the caller's next Expect fail. False when no digit is at pos, with pos unchanged.
bool ReadHex(const char *line, std::size_t length, std::size_t &pos, std::uint64_t &value)
{
    value = 0;
    const std::size_t first = pos;
    while (pos < length && HexDigit(line[pos]) >= 0 && pos - first < 16) {
        value = value * 16 + static_cast<std::uint64_t>(HexDigit(line[pos]));
        ++pos;
    }
    return pos > first;
}

// Advances past c only when it is exactly the character at pos; on a mismatch or at the end pos
// stays where it was.
bool Expect(const char *line, std::size_t length, std::size_t &pos, char c)
{
    if (pos >= length || line[pos] != c)
        return false;
    ++pos;
    return true;
}

void SkipSpaces(const char *line, std::size_t length, std::size_t &pos)
{
    while (pos < length && line[pos] == ' ')
        ++pos;
}

// Skips one field of non-blank characters.
bool SkipField(const char *line, std::size_t length, std::size_t &pos)
{
    const std::size_t first = pos;
    while (pos < length && line[pos] != ' ')
        ++pos;
    return pos > first;
}

} // namespace

// Fields are read in order and any mismatch rejects the whole line. The path is not copied:
// entry.path points into line, so it is valid only as long as that text. For "7f00-7f80 r-xp
// 00001000 08:01 42   /lib/a.so" start is 0x7f00, end 0x7f80, offset 0x1000 and the path is
// "/lib/a.so"; an anonymous mapping ends after the inode and gets an empty path.
bool ParseMapsLine(const char *line, std::size_t length, MapsEntry &entry)
{
    // "start-end perms offset dev inode   path"
    std::size_t pos = 0;
    std::uint64_t start = 0, end = 0, offset = 0;
    if (!ReadHex(line, length, pos, start) || !Expect(line, length, pos, '-') ||
        !ReadHex(line, length, pos, end))
        return false;
    // The four permission characters are copied as they stand, unchecked; the pos + 4 > length
    // test keeps the copy inside the line.
    if (!Expect(line, length, pos, ' ') || pos + 4 > length)
        return false;
    for (int i = 0; i < 4; ++i)
        entry.perms[i] = line[pos + i];
    entry.perms[4] = '\0';
    pos += 4;
    if (!Expect(line, length, pos, ' ') || !ReadHex(line, length, pos, offset) ||
        !Expect(line, length, pos, ' '))
        return false;
    if (!SkipField(line, length, pos)) // device
        return false;
    SkipSpaces(line, length, pos);
    if (!SkipField(line, length, pos)) // inode
        return false;
    SkipSpaces(line, length, pos);
    if (end < start)
        return false;
    entry.start = static_cast<std::uintptr_t>(start);
    entry.end = static_cast<std::uintptr_t>(end);
    entry.offset = offset;
    entry.path = line + pos;
    entry.pathLength = length - pos;
    return true;
}

namespace {
bool StartsWith(const MapsEntry &entry, const char *prefix)
{
    // Compares only within pathLength, since the path has no terminating NUL.
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= entry.pathLength || entry.path[i] != prefix[i])
            return false;
    }
    return true;
}
} // namespace

bool IsModuleEntry(const MapsEntry &entry)
{
    // Devices, memory files and shared memory are mapped by name but hold no code of a file.
    return entry.pathLength > 0 && entry.path[0] == '/' && !StartsWith(entry, "/dev/") &&
           !StartsWith(entry, "/memfd:") && !StartsWith(entry, "/SYSV");
}

namespace memorymap_detail {

bool NextLine(const char *maps, std::size_t length, std::size_t &pos, const char *&line,
              std::size_t &lineLength)
{
    // A map ending in a line feed yields no empty last line, because pos then equals length. A
    // last line without one is still returned, and pos = end + 1 then passes length, so the next
    // call stops.
    if (pos >= length)
        return false;
    line = maps + pos;
    std::size_t end = pos;
    while (end < length && maps[end] != '\n')
        ++end;
    lineLength = end - pos;
    pos = end + 1;
    return true;
}

bool SamePath(const MapsEntry &a, const char *path, std::size_t pathLength)
{
    if (a.pathLength != pathLength)
        return false;
    for (std::size_t i = 0; i < pathLength; ++i) {
        if (a.path[i] != path[i])
            return false;
    }
    return true;
}

} // namespace memorymap_detail

bool LocateAddress(const char *maps, std::size_t length, std::uintptr_t address, ModuleLocation &location)
{
    location = ModuleLocation();
    std::size_t pos = 0;
    const char *line = nullptr;
    std::size_t lineLength = 0;
    const char *module = nullptr;
    std::size_t moduleLength = 0;
    // section counts the consecutive mappings of the current module from 1, and base is the start
    // of the first of them.
    int section = 0;
    std::uintptr_t base = 0;
    while (memorymap_detail::NextLine(maps, length, pos, line, lineLength)) {
        MapsEntry entry;
        // Lines that fail to parse or name no module are skipped without resetting the current
        // module, so anonymous mappings between two mappings of one file do not restart its count.
        if (!ParseMapsLine(line, lineLength, entry) || !IsModuleEntry(entry))
            continue;
        if (module && memorymap_detail::SamePath(entry, module, moduleLength)) {
            ++section;
        } else {
            module = entry.path;
            moduleLength = entry.pathLength;
            section = 1;
            base = entry.start;
        }
        // The end of a mapping is exclusive. Example: with /lib/a.so mapped at 0x1000-0x2000 and
        // 0x2000-0x5000, address 0x2100 gives section 2, sectionOffset 0x100 and base 0x1000.
        if (address >= entry.start && address < entry.end) {
            location.path = entry.path;
            location.pathLength = entry.pathLength;
            location.section = section;
            location.sectionOffset = address - entry.start;
            location.base = base;
            return true;
        }
    }
    return false;
}
