// Reading the process's memory map (/proc/self/maps) without allocating: one line into a
// MapsEntry, and the walk over the modules (mapped files) it names.
#pragma once

#include <cstddef>
#include <cstdint>

struct MapsEntry
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uint64_t offset = 0; // offset of the mapping in its file
    char perms[5] = {};       // "r-xp" and the like
    const char *path = "";    // not NUL-terminated: pathLength characters
    std::size_t pathLength = 0;
};

// One line of the map, without its line feed. False for a line that does not parse.
bool ParseMapsLine(const char *line, std::size_t length, MapsEntry &entry);

// A module is a file mapped by its absolute path (not a device or a deleted memory file).
bool IsModuleEntry(const MapsEntry &entry);

// Where an address lies: its module's path, the 1-based number of the module's mapping that
// holds it and the offset in that mapping, and the module's base (its first mapping).
struct ModuleLocation
{
    const char *path = "";
    std::size_t pathLength = 0;
    int section = 0;
    std::uintptr_t sectionOffset = 0;
    std::uintptr_t base = 0;
};

// Walks a whole map text; false (section 0, offset 0, empty path) when no module holds it.
bool LocateAddress(const char *maps, std::size_t length, std::uintptr_t address, ModuleLocation &location);

// Calls `visit` for each module once, with its path, its lowest and highest address.
template <typename Visit> void ForEachModule(const char *maps, std::size_t length, Visit visit);

// --- implementation of the template

namespace memorymap_detail {
// Next line of the map text from `pos`; false at the end.
bool NextLine(const char *maps, std::size_t length, std::size_t &pos, const char *&line,
              std::size_t &lineLength);
bool SamePath(const MapsEntry &a, const char *path, std::size_t pathLength);
} // namespace memorymap_detail

template <typename Visit> void ForEachModule(const char *maps, std::size_t length, Visit visit)
{
    std::size_t pos = 0;
    const char *line = nullptr;
    std::size_t lineLength = 0;
    const char *current = nullptr;
    std::size_t currentLength = 0;
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    while (memorymap_detail::NextLine(maps, length, pos, line, lineLength)) {
        MapsEntry entry;
        if (!ParseMapsLine(line, lineLength, entry) || !IsModuleEntry(entry))
            continue;
        if (current && memorymap_detail::SamePath(entry, current, currentLength)) {
            if (entry.end > high)
                high = entry.end;
            continue;
        }
        if (current)
            visit(current, currentLength, low, high);
        current = entry.path;
        currentLength = entry.pathLength;
        low = entry.start;
        high = entry.end;
    }
    if (current)
        visit(current, currentLength, low, high);
}
