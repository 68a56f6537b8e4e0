// The handler's allocation-free pieces: the report writer's formats and buffering, and the
// memory-map reader that names modules and logical addresses.
#include "crashreport/handler/MemoryMap.h"
#include "crashreport/handler/ReportText.h"

#include <QTemporaryFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

std::string ReadAll(int fd)
{
    std::string text;
    // The writer and this reader share one file offset, which sits at the end after writing, so
    // without this rewind nothing would be read.
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    // Reads 4096-byte chunks until read returns 0 at end of file; an error (-1) also ends the
    // loop, leaving whatever text was gathered so far.
    for (ssize_t n; (n = read(fd, buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

TEST(ReportTextTest, FormatsAndLineEnds)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    CReportText text(file.handle());
    // Hex pads with zeros to the given width in capitals: 0xB at 8 gives "0000000B". HexLower uses
    // small letters: 0xAB at 4 gives "00ab".
    text.Hex(0xB, 8).Add('|').Hex(0x5555DEADBEEFull, 16).Add('|').HexLower(0xAB, 4).Add('|');
    // DecZero pads with zeros (7 at 2 gives "07"). DecLeft pads on the right with spaces, so 1234
    // at 10 gives "1234" followed by six spaces.
    text.Dec(0).Add('|').Dec(-42).Add('|').DecZero(7, 2).Add('|').DecLeft(1234, 10).Add('|');
    // With no width, the all-ones value comes out as all 16 digits; Line ends the row with "\r\n".
    text.Hex(0xFFFFFFFFFFFFFFFFull).Line();
    // The settings file's bare line feeds become "\r\n"; existing ones stay single, also when
    // a "\r\n" is split between two reads.
    const char settings[] = "[Common]\nFDOW=1\r";
    // Subtracting one drops the array's terminating NUL. The chunk ends on "\r", so the "\n" that
    // opens the next call must be taken as the second half of that pair, not a bare line feed.
    text.AddLines(settings, sizeof(settings) - 1);
    text.AddLines("\nend\n", 5);
    ASSERT_TRUE(text.Flush());
    EXPECT_EQ(ReadAll(file.handle()),
              "0000000B|00005555DEADBEEF|00ab|0|-42|07|1234      |FFFFFFFFFFFFFFFF\r\n"
              "[Common]\r\nFDOW=1\r\nend\r\n");
}

TEST(ReportTextTest, LongTextFlushesAsItGoesAndKeepsEveryByte)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    CReportText text(file.handle());
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        text.Add("Module ").Dec(i).Line();
        expected += "Module " + std::to_string(i) + "\r\n";
    }
    // More than the flush limit has reached the file before the final flush.
    EXPECT_GT(lseek(file.handle(), 0, SEEK_END), static_cast<off_t>(CReportText::kFlushAt));
    ASSERT_TRUE(text.Flush());
    EXPECT_EQ(ReadAll(file.handle()), expected);

    // With descriptor -1 the write cannot succeed, so Flush reports false.
    CReportText closed(-1);
    closed.Add("x");
    EXPECT_FALSE(closed.Flush());
}

constexpr char kMaps[] =
    "55d0c0a00000-55d0c0a10000 r--p 00000000 08:01 1234   /usr/bin/tessivo\n"
    "55d0c0a10000-55d0c0b00000 r-xp 00010000 08:01 1234   /usr/bin/tessivo\n"
    "55d0c1000000-55d0c1100000 rw-p 00000000 00:00 0      [heap]\n"
    "7f0000000000-7f0000001000 r--p 00000000 08:01 99     /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n"
    "7f0000001000-7f0000400000 r-xp 00001000 08:01 99     /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n"
    "7f0000500000-7f0000501000 rw-s 00000000 00:05 7      /dev/zero (deleted)\n"
    "7f0000502000-7f0000503000 rw-s 00000000 00:01 8      /memfd:xorg (deleted)\n"
    "7f0000504000-7f0000505000 rw-s 00000000 00:01 9      /SYSV00000000 (deleted)\n"
    "7f0000600000-7f0000601000 r--p 00000000 08:01 100    /home/a/My Calendar/lib x.so\n"
    "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0      [stack]\n";

TEST(MemoryMapTest, LinesModulesAndLogicalAddresses)
{
    MapsEntry entry;
    const std::string line =
        "7f0000600000-7f0000601000 r--p 00000000 08:01 100    /home/a/My Calendar/lib x.so";
    ASSERT_TRUE(ParseMapsLine(line.data(), line.size(), entry));
    EXPECT_EQ(entry.start, 0x7f0000600000u);
    EXPECT_EQ(entry.end, 0x7f0000601000u);
    EXPECT_STREQ(entry.perms, "r--p");
    EXPECT_EQ(std::string(entry.path, entry.pathLength), "/home/a/My Calendar/lib x.so");
    const std::string anonymous = "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0 ";
    ASSERT_TRUE(ParseMapsLine(anonymous.data(), anonymous.size(), entry));
    EXPECT_FALSE(IsModuleEntry(entry));
    EXPECT_FALSE(ParseMapsLine("garbage", 7, entry));

    std::string modules;
    // Only the tessivo, libQt6Core and space-named library lines come out as modules. Each
    // module's mappings merge into one range, and the heap, stack and deleted shared mappings give
    // nothing.
    ForEachModule(kMaps, sizeof(kMaps) - 1,
                  [&](const char *path, std::size_t length, std::uintptr_t low, std::uintptr_t high) {
                      char range[64];
                      std::snprintf(range, sizeof(range), " %zx-%zx\n", static_cast<std::size_t>(low),
                                    static_cast<std::size_t>(high));
                      modules += std::string(path, length) + range;
                  });
    EXPECT_EQ(modules, "/usr/bin/tessivo 55d0c0a00000-55d0c0b00000\n"
                       "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2 7f0000000000-7f0000400000\n"
                       "/home/a/My Calendar/lib x.so 7f0000600000-7f0000601000\n");

    ModuleLocation where;
    // The address lies in tessivo's second mapping (r-xp from 0x55d0c0a10000), so section is 2 and
    // the offset is 0x55d0c0a12345 - 0x55d0c0a10000 = 0x2345. The base is the module's lowest
    // start.
    ASSERT_TRUE(LocateAddress(kMaps, sizeof(kMaps) - 1, 0x55d0c0a12345u, where));
    EXPECT_EQ(std::string(where.path, where.pathLength), "/usr/bin/tessivo");
    EXPECT_EQ(where.section, 2);
    EXPECT_EQ(where.sectionOffset, 0x2345u);
    EXPECT_EQ(where.base, 0x55d0c0a00000u);
    // The heap and unmapped addresses belong to no module.
    EXPECT_FALSE(LocateAddress(kMaps, sizeof(kMaps) - 1, 0x55d0c1000010u, where));
    // A failed lookup still clears the result, so the caller never sees stale fields from the
    // earlier hit.
    EXPECT_EQ(where.section, 0);
    EXPECT_EQ(where.pathLength, 0u);
    // Address 0 lies below every mapping in the table.
    EXPECT_FALSE(LocateAddress(kMaps, sizeof(kMaps) - 1, 0, where));
}

} // namespace
