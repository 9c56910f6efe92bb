/*
 * Checks how ArchiveIndex finds files by name: loose files in the current folder first, then the
 * archives pldat100.pr6 and pldat101.pr6 in that order. Test archives are built with ArchiveWriter
 * and, for the hostile cases, damaged by patching 32-bit fields at known offsets. Index() rebuilds
 * the singleton index over the archive folder, and Load() reads through it. Other tests check what
 * gets reported for cut or damaged entries and that each report is made only once, tracked through
 * TellOnce, HasTold and ToldAbout.
 */
#include "engine/files/ArchiveIndex.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "engine/files/ArchiveFormat.h"
#include "engine/files/FileFixtures.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

using engine::ArchiveIndex;
using test::Bytes;
using test::BytesOf;

struct Entry {
  // Both strings are raw bytes. The name goes into the archive unchanged.
  std::string name;  // CP932
  std::string data;
};

Bytes MakeArchive(const std::vector<Entry>& entries) {
  engine::ArchiveWriter writer;
  for (const Entry& entry : entries) writer.Add(entry.name, BytesOf(entry.data));
  return writer.Build();
}

// Archives in one temporary folder, loose files in a temporary current folder.
class ArchiveIndexTest : public testing::Test {
 protected:
  test::GameServices services_;
  // Ends the services after each test, so the next test starts without them.
  void TearDown() override { services_.End(); }

  void WriteArchive(const char* name, const Bytes& bytes) {
    test::WriteBytes(archives_.path() / name, bytes);
  }
  void WriteLoose(const std::string& cp932Name, const std::string& data) {
    // The loose file gets the UTF-8 form of the CP932 name, yet is looked up by the CP932 name.
    test::WriteBytes(cwd_.path() / platform::Cp932ToUtf8(cp932Name), BytesOf(data));
  }
  ArchiveIndex& Index() {
    // Rebuilds the index on every call, so loops that rewrite the archives call it again on each
    // pass.
    ArchiveIndex::Instance()->Build(archives_.path());
    return *ArchiveIndex::Instance();
  }
  std::optional<std::string> Load(const std::string& name) {
    auto bytes = ArchiveIndex::Instance()->LoadFile(name);
    if (!bytes) return std::nullopt;
    // A missing file gives nullopt, while an empty file gives an empty string.
    return std::string(bytes->begin(), bytes->end());
  }

  test::TempDir archives_;
  test::TempCurrentFolder cwd_;
};

TEST_F(ArchiveIndexTest, LookupOrder) {
  WriteArchive("pldat100.pr6", MakeArchive({{"item.txt", "first archive"},
                                            {"both.txt", "first archive"},
                                            {"twice.txt", "first entry"},
                                            {"twice.txt", "second entry"}}));
  WriteArchive("pldat101.pr6", MakeArchive({{"item.txt", "second archive"},
                                            {"both.txt", "second archive"},
                                            {"only101.txt", "second archive"},
                                            {"map.scm.pr3", "packed map"},
                                            {"empty.txt", ""}}));
  WriteLoose("item.txt", "loose");
  Index();
  // The loose file beats both archives, and pldat100 beats pldat101. Within one archive the first
  // of two entries with the same name wins.
  EXPECT_EQ(Load("item.txt"), "loose");
  EXPECT_EQ(Load("both.txt"), "first archive");
  EXPECT_EQ(Load("twice.txt"), "first entry");
  EXPECT_EQ(Load("only101.txt"), "second archive");
  // An entry stored as "map.scm.pr3" is found under "map.scm".
  EXPECT_EQ(Load("map.scm"), "packed map");
  EXPECT_EQ(Load("empty.txt"), "");
  // Lookups are case-sensitive: "Item.txt" does not find "item.txt".
  EXPECT_EQ(Load("Item.txt"), std::nullopt);
  EXPECT_EQ(Load("missing.txt"), std::nullopt);
}

TEST_F(ArchiveIndexTest, Pr3FormIsNeverALooseFile) {
  WriteLoose("only.txt.pr3", "loose pr3");
  Index();
  // A loose ".pr3" file answers only to its own full name, never to the name without the suffix.
  EXPECT_EQ(Load("only.txt"), std::nullopt);
  EXPECT_EQ(Load("only.txt.pr3"), "loose pr3");
}

TEST_F(ArchiveIndexTest, OnlySecondArchivePresent) {
  // pldat100.pr6 is missing, and the index still reads pldat101.pr6.
  WriteArchive("pldat101.pr6", MakeArchive({{"a.txt", "from 101"}}));
  Index();
  EXPECT_EQ(Load("a.txt"), "from 101");
}

TEST_F(ArchiveIndexTest, JapaneseNamesAndTrailBytes) {
  // 表 is 0x95 0x5C in CP932: its trail byte is a backslash and must not refuse the name.
  const std::string table = SJIS("表.txt");
  const std::string monsters = SJIS("モンスターデータ.txt");
  ASSERT_EQ(table.substr(0, 2), "\x95\x5C");
  WriteArchive("pldat100.pr6",
               MakeArchive({{monsters, "in the archive"}, {table, "archived table"}}));
  WriteLoose(table, "loose table");
  Index();
  EXPECT_EQ(Load(monsters), "in the archive");
  // The loose file wins for a Japanese name too.
  EXPECT_EQ(Load(table), "loose table");
}

TEST_F(ArchiveIndexTest, PathNamesAreNeverOpenedLoose) {
  test::TempDir outside;
  test::WriteBytes(outside.path() / "secret.txt", BytesOf("secret"));
  std::filesystem::create_directory(cwd_.path() / "sub");
  test::WriteBytes(cwd_.path() / "sub" / "file.txt", BytesOf("in a folder"));
  test::WriteBytes(cwd_.path() / "a\\b.txt", BytesOf("backslash in the name"));
  const std::string relativeOut = "../" + outside.path().filename().string() + "/secret.txt";
  const std::string absolute = (outside.path() / "secret.txt").string();
  WriteArchive("pldat100.pr6",
               MakeArchive({{"a\\b.txt", "archived"}, {"sub/file.txt", "archived too"}}));
  Index();
  // Both a relative name that climbs out of the folder and an absolute path give nothing, even
  // though the file exists.
  EXPECT_EQ(Load(relativeOut), std::nullopt);
  EXPECT_EQ(Load(absolute), std::nullopt);
  // Refused as loose files, still found in the index.
  EXPECT_EQ(Load("sub/file.txt"), "archived too");
  EXPECT_EQ(Load("a\\b.txt"), "archived");
}

TEST_F(ArchiveIndexTest, LooseFolderOfTheNameFallsBackToTheArchive) {
  std::filesystem::create_directory(cwd_.path() / "item.txt");
  WriteArchive("pldat100.pr6", MakeArchive({{"item.txt", "archived"}}));
  Index();
  // A folder with the entry's name is not read as a loose file, so the lookup goes on to the
  // archive.
  EXPECT_EQ(Load("item.txt"), "archived");
}

TEST_F(ArchiveIndexTest, TextFilesGetTheEndMarker) {
  WriteArchive("pldat100.pr6", MakeArchive({{"ten.txt", "0123456789"}}));
  WriteLoose("loose.txt", "ab");
  Index();
  const auto text = ArchiveIndex::Instance()->LoadTextFile("ten.txt");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, BytesOf(std::string("0123456789//\0\0", 14)));
  EXPECT_EQ(ArchiveIndex::Instance()->LoadTextFile("loose.txt"),
            BytesOf(std::string("ab//\0\0", 6)));
  EXPECT_FALSE(ArchiveIndex::Instance()->LoadTextFile("none.txt").has_value());
  EXPECT_EQ(ArchiveIndex::Instance()->LoadFile("ten.txt"), BytesOf("0123456789"));
}

TEST_F(ArchiveIndexTest, EmptyAndMissingArchives) {
  WriteArchive("pldat100.pr6", MakeArchive({}));
  Index();
  EXPECT_EQ(Load("anything"), std::nullopt);
  // An empty archive indexes nothing, and an empty name finds nothing.
  EXPECT_EQ(Load(""), std::nullopt);
}

// Offsets into an archive made by the writer: header 32, entries of 272, items of 36 + packed.
constexpr size_t EntryAt(size_t i) {
  // For example, EntryAt(1) is 32 + 272 = 304. The 32-bit field at +260 within an entry holds the
  // offset of that entry's item.
  return engine::kArchiveHeaderSize + i * engine::kArchiveEntrySize;
}

TEST_F(ArchiveIndexTest, HostileCountSkipsOnlyThatArchive) {
  // Three claims one entry more than the archive holds, and the other two are far beyond its size.
  // In every case the whole of pldat100 is skipped, so a.txt comes from pldat101 and b.txt is not
  // found.
  for (uint32_t count : {3u, 1000000u, 0xFFFFFFFFu}) {
    Bytes broken = MakeArchive({{"a.txt", "broken"}, {"b.txt", "broken"}});
    test::PatchU32(broken, 0, count);
    WriteArchive("pldat100.pr6", broken);
    WriteArchive("pldat101.pr6", MakeArchive({{"a.txt", "good"}}));
    Index();
    EXPECT_EQ(Load("a.txt"), "good") << count;
    EXPECT_EQ(Load("b.txt"), std::nullopt) << count;
  }
}

TEST_F(ArchiveIndexTest, TruncatedArchives) {
  const Bytes good = MakeArchive({{"a.txt", "alpha"}, {"b.txt", "beta beta beta"}});
  // 0 is empty, 10 and 31 fall short of the 32-byte header, 32 is the header alone, and 100 and
  // 303 stop inside entry 0, which ends at 304. None of these loads anything.
  for (size_t size : {0, 10, 31, 32, 100, 303}) {
    WriteArchive("pldat100.pr6", Bytes(good.begin(), good.begin() + static_cast<long>(size)));
    Index();
    EXPECT_EQ(Load("a.txt"), std::nullopt) << size;
    EXPECT_EQ(Load("b.txt"), std::nullopt) << size;
  }
  // Cut inside the last item: the entries before it still load.
  WriteArchive("pldat100.pr6", Bytes(good.begin(), good.end() - 3));
  Index();
  EXPECT_EQ(Load("a.txt"), "alpha");
  EXPECT_EQ(Load("b.txt"), std::nullopt);
}

// A cut archive tells each entry it lost once, by name, when it is read; a reader that then finds
// nothing under that name knows it was told of already.
TEST_F(ArchiveIndexTest, EntriesLostToACutAreToldOnceByName) {
  const Bytes good = MakeArchive({{"a.txt", "alpha"},
                                  {platform::Utf8ToCp932("学校.scm"), "map map map map"},
                                  {"c.txt", "gamma gamma"}});
  // Cutting at bItem + 40 keeps b's 36-byte item header and 4 of its packed bytes. The test
  // expects c's header to lie past that point.
  const uint32_t bItem = test::U32At(good, EntryAt(1) + 260);
  WriteArchive("pldat100.pr6", Bytes(good.begin(), good.begin() + bItem + 40));
  WriteArchive("pldat101.pr6", MakeArchive({{"c.txt", "second archive"}}));
  platform::ReportCapture reports;
  ArchiveIndex& index = Index();
  // The reports are made while the index is built, one line per lost entry, with the archive path
  // and the name in UTF-8.
  const std::string told = reports.Take();
  const std::string folder = archives_.path().string() + "/pldat100.pr6: ";
  EXPECT_EQ(told, "tolvarine: " + folder +
                      "entry 1 \"学校.scm\" left out, its packed data runs past the end of the "
                      "archive\n"
                      "tolvarine: " +
                      folder +
                      "entry 2 \"c.txt\" left out, its header lies past the end of the archive\n");
  EXPECT_EQ(Load("a.txt"), "alpha");
  // The lost entry is not looked up in pldat101, so it gives nothing. c.txt, which pldat101 does
  // hold, comes from there.
  EXPECT_EQ(Load(platform::Utf8ToCp932("学校.scm")), std::nullopt);
  EXPECT_EQ(Load("c.txt"), "second archive");
  EXPECT_EQ(reports.Take(), "") << "nothing is told twice";
  // Lost entries are still known by name, so a reader that finds nothing for them can tell that
  // the loss was already reported.
  EXPECT_TRUE(index.Knows(platform::Utf8ToCp932("学校.scm")));
  EXPECT_TRUE(index.Knows("c.txt"));
  EXPECT_TRUE(index.Knows("a.txt"));
  EXPECT_FALSE(index.Knows("d.txt"));
}

TEST_F(ArchiveIndexTest, HostileEntriesLoadNothing) {
  const Bytes good =
      MakeArchive({{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}, {"d.txt", "delta"}});
  const uint32_t bItem = test::U32At(good, EntryAt(1) + 260);
  const uint32_t cItem = test::U32At(good, EntryAt(2) + 260);
  const uint32_t dItem = test::U32At(good, EntryAt(3) + 260);
  Bytes bad = good;
  // Entry a's item offset is set to the file size, which points past the end and leaves the entry
  // out of the index. The next three patches damage the item headers of b, c and d.
  test::PatchU32(bad, EntryAt(0) + 260, static_cast<uint32_t>(good.size()));  // offset past the end
  test::PatchU32(bad, bItem + 20, 1000);                              // packed size past the end
  test::PatchU32(bad, cItem + 16, engine::kMaxArchiveEntrySize + 1);  // unpacked over the cap
  test::PatchU32(bad, dItem + 16,
                 9 * test::U32At(good, dItem + 20) + 1);  // more than it can decode to
  WriteArchive("pldat100.pr6", bad);
  WriteArchive("pldat101.pr6", MakeArchive({{"a.txt", "second archive"}}));
  Index();
  // An entry past the end is left out of the index, so the next archive's entry is found.
  EXPECT_EQ(Load("a.txt"), "second archive");
  EXPECT_EQ(Load("b.txt"), std::nullopt);
  EXPECT_EQ(Load("c.txt"), std::nullopt);
  EXPECT_EQ(Load("d.txt"), std::nullopt);
}

TEST_F(ArchiveIndexTest, ADamagedEntryIsToldOnceHoweverOftenItIsLoaded) {
  const Bytes good = MakeArchive({{"a.txt", "alpha"}, {"b.txt", "beta"}});
  Bytes bad = good;
  const uint32_t bItem = test::U32At(good, EntryAt(1) + 260);
  // b's unpacked size is raised above what its packed bytes can decode to, so every load of b
  // fails.
  test::PatchU32(bad, bItem + 16, 9 * test::U32At(good, bItem + 20) + 1);
  WriteArchive("pldat100.pr6", bad);
  Index();
  platform::ReportCapture reports;
  for (int load = 0; load < 3; ++load) EXPECT_EQ(Load("b.txt"), std::nullopt);
  const std::string told = reports.Take();
  EXPECT_NE(told.find("entry \"b.txt\" not loaded"), std::string::npos) << told;
  // Three failed loads produce exactly one report line.
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

TEST_F(ArchiveIndexTest, TellsEachThingOnceAndCountsWhatItToldOfAFile) {
  ArchiveIndex& index = Index();
  platform::ReportCapture reports;
  EXPECT_TRUE(index.TellOnce("a.ogg", "music \"a.ogg\"", "not found"));
  EXPECT_FALSE(index.TellOnce("a.ogg", "music \"a.ogg\"", "not found"));
  EXPECT_TRUE(index.TellOnce("a.ogg", "music \"a.ogg\"", "not played"));
  EXPECT_TRUE(index.TellOnce("b.ogg", "music \"a.ogg\"", "not found"));
  EXPECT_TRUE(index.HasTold("a.ogg", "music \"a.ogg\"", "not played"));
  EXPECT_FALSE(index.HasTold("a.ogg", "music \"b.ogg\"", "not played"));
  // ToldAbout counts the reports made under the file name passed in. b.ogg's report used a.ogg's
  // subject text, yet it is not counted for a.ogg.
  EXPECT_EQ(index.ToldAbout("a.ogg"), 2u);
  EXPECT_EQ(index.ToldAbout("c.ogg"), 0u);
  EXPECT_EQ(reports.Take(),
            "tolvarine: music \"a.ogg\": not found\n"
            "tolvarine: music \"a.ogg\": not played\n"
            "tolvarine: music \"a.ogg\": not found\n");
}

TEST_F(ArchiveIndexTest, NameFillingItsWholeFieldStopsAtTheField) {
  Bytes archive = MakeArchive({{"x", "data"}});
  // Fills entry 0's whole name field with no terminating zero. The name is then read up to the end
  // of the field.
  std::fill_n(archive.begin() + EntryAt(0), engine::kArchiveNameSize, 'n');
  WriteArchive("pldat100.pr6", archive);
  Index();
  EXPECT_EQ(Load(std::string(engine::kArchiveNameSize, 'n')), "data");
}

TEST(ArchiveWriter, RefusesNamesThatDoNotFit) {
  engine::ArchiveWriter writer;
  // A 260-character name throws std::length_error, while 259 characters still fit.
  EXPECT_THROW(writer.Add(std::string(260, 'a'), {}), std::length_error);
  EXPECT_NO_THROW(writer.Add(std::string(259, 'a'), {}));
}

}  // namespace
