// tolvarine-archive: makes, lists and extracts the game's data archives, packs and unpacks
// compressed files such as the save, makes and lists texture packs, and writes and lists tile maps.

#include <cstdio>
#include <string>
#include <vector>

#include "ArchiveCommands.h"
#include "MapCommands.h"
#include "PackCommands.h"
#include "ToolSupport.h"

namespace {

// Printed to stderr when no command is given, and to stdout for help.
constexpr const char* kUsage =
    "usage:\n"
    "  tolvarine-archive create [--cp932-text] ARCHIVE [FILE...]\n"
    "                                                 pack FILEs into a new ARCHIVE; each entry "
    "is\n"
    "                                                 named by its file name, in CP932;\n"
    "                                                 --cp932-text converts the contents of .txt\n"
    "                                                 and .csv files from UTF-8 to CP932\n"
    "  tolvarine-archive list ARCHIVE                 show unpacked size, packed size and name\n"
    "  tolvarine-archive extract ARCHIVE [-C FOLDER] [NAME...]\n"
    "                                                 write all entries, or the NAMEd ones, into\n"
    "                                                 FOLDER (the current folder by default)\n"
    "  tolvarine-archive pack FILE OUTPUT [--name NAME]\n"
    "                                                 store FILE as a compressed file (the header\n"
    "                                                 names OUTPUT's file name unless NAME is "
    "given)\n"
    "  tolvarine-archive unpack COMPRESSED OUTPUT     write the payload of a compressed file\n"
    "  tolvarine-archive qvt-create PACK FOLDER [SPRITES]\n"
    "                                                 make a texture pack of every PNG and BMP\n"
    "                                                 file in FOLDER; SPRITES lists the sprites,\n"
    "                                                 one a line: name, image, then optionally\n"
    "                                                 x, y, width, height of the sprite in the\n"
    "                                                 image and left, top of its drawing offset,\n"
    "                                                 separated by commas (# starts a comment);\n"
    "                                                 without SPRITES each image is one sprite\n"
    "                                                 named by its file name\n"
    "  tolvarine-archive qvt-list PACK                show a texture pack's sprites and files\n"
    "  tolvarine-archive qvt-check PACK...            fail when two PACKs embed different\n"
    "                                                 images under one name (the game keeps\n"
    "                                                 one texture per name for all packs)\n"
    "  tolvarine-archive map-create MAP DESCRIPTION   write a tile map (.scm) from a text\n"
    "                                                 description: lines \"tile C GROUND [UPPER]\n"
    "                                                 [block]\" give the cell of character C\n"
    "                                                 (GROUND - for none), then a line \"map\"\n"
    "                                                 and one line of characters per row\n"
    "                                                 (# starts a comment before \"map\")\n"
    "  tolvarine-archive map-list MAP                 show a tile map as such a description\n"
    "Names are given and shown in UTF-8. Every input is read and checked before anything is\n"
    "written, and each output file appears whole or not at all.\n";

// Commands match exactly and case-sensitively; args hold only what follows the command, so args[0]
// is each command's first operand.
int Run(const std::string& command, const std::vector<std::string>& args) {
  if (command == "create") return tool::Create(args);
  if (command == "list") return tool::List(args);
  if (command == "extract") return tool::Extract(args);
  if (command == "pack") return tool::Pack(args);
  if (command == "unpack") return tool::Unpack(args);
  if (command == "qvt-create") return tool::QvtCreate(args);
  if (command == "qvt-list") return tool::QvtList(args);
  if (command == "qvt-check") return tool::QvtCheck(args);
  if (command == "map-create") return tool::MapCreate(args);
  if (command == "map-list") return tool::MapList(args);
  // An unknown command is a usage error, which exits with code 2.
  throw tool::UsageError("unknown command " + tool::Quote(command));
}

}  // namespace

// Exit codes are 0 for success or help, 1 for a ToolError or any other std::exception, and 2 for a
// missing command or wrong usage.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  // Help goes to stdout with code 0 so it can be piped or paged, unlike the bare usage shown for a
  // missing command.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    // Drops the program name and the command from argv.
    return Run(command, std::vector<std::string>(argv + 2, argv + argc));
  } catch (const tool::UsageError& error) {
    std::fprintf(stderr, "tolvarine-archive: %s (see --help)\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    // Every other failure, including a ToolError, prints its one-line message and exits with 1.
    std::fprintf(stderr, "tolvarine-archive: %s\n", error.what());
    return 1;
  }
}
