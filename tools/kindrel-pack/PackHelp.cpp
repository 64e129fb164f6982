/*
 * Holds the usage text of the tool and of each of its commands as raw string literals, and looks
 * up a command's text by its name. Overview returns the general text. Command walks the fixed
 * table in order and returns the matching text, or null for a name not in the table, so callers
 * must check before printing. Every text is a string literal, so the returned pointers stay valid
 * for the whole run and are never freed.
 */
#include "PackHelp.h"

#include <array>
#include <utility>

namespace kindrel {

namespace {

// Printed when no command is named. It lists the nine commands of the Commands table plus help,
// which has no entry of its own there. The exit convention it states (0 success, 1 failure, 2
// usage) recurs in every command's text.
constexpr const char *OverviewText = R"(Usage: kindrel-pack COMMAND [ARGUMENTS]

Builds installers for game mods, and shows what installers, uninstallers and
game archives hold.

Commands:
  pack MANIFEST.json -o NAME.run [--image PROGRAM]
                    build an installer from a manifest (see MANIFEST.md)
  check MANIFEST.json|FILE --game-dir DIR [--json] [--image PROGRAM]
                    what the mod would do to a game folder, and what in
                    it would fail or be passed over; changes nothing
  inspect FILE [--json]
                    show what an installer or uninstaller holds
  verify FILE       check an installer against the digest it carries
  sample-game DIR   write a small sample game folder (--game sa|vc|iv)
  img-list FILE     list the entries of a game archive
  installed --game-dir DIR [--json]
                    list the mods installed in a game folder, oldest
                    first, and what of each a later mod changed again
  registry [--json] list what the registry store holds: settings and the
                    records of installed mods
  sample-records DIR
                    write an installed-mod database and register it
  help [COMMAND]    show this text, or a command's help

'kindrel-pack COMMAND --help' shows a command's usage, options and exit
status.

Exit status: 0 success, 1 failure or damaged file, 2 usage error.
)";

// The pack text. Its uninstaller naming follows the installer's file name, which is also why
// ModCheck names its temporary installer after the manifest's folder.
constexpr const char *PackText =
    R"(Usage: kindrel-pack pack MANIFEST.json -o NAME.run [--image PROGRAM]

Builds an installer: the program image, the package that the manifest
describes (see MANIFEST.md), and the trailer. Source files named in the
manifest are found relative to the manifest's folder.

A manifest is refused, and nothing written, when it has a fault or a step
that no game folder can make work: an archive entry without a name or with
a name longer than 23 bytes, a text edit without a search text. The message
names the place in the manifest.

The installer's file name names what it leaves in the game folder: its
uninstaller is written as "Fennwick/Uninstall NAME.run" there (with the
replaced vehicle's name, "Fennwick/Uninstall(VEHICLE)NAME.run"), and a manual
install writes into the folder NAME (the file name without its extension).

The installer carries a digest of itself (see MANIFEST.md), which it checks
before it changes anything.

Options:
  -o, --output NAME.run  the installer to write (required)
  --image PROGRAM        the program image; by default the "kindrel" program
                         in the folder of kindrel-pack itself
  -h, --help             show this help and exit

Exit status: 0 the installer was written; 1 a fault in the manifest or in a
file it names, no program image, or a failed write; 2 a usage error.
)";

// This text uses the delimiter help because it contains a closing parenthesis followed by a quote,
// in "steps[K] (ID)"), which would end a plain raw string early. The game ids it lists are those
// of the table in WarnOfOtherGames, and its JSON keys are those of ModCheck::Json.
constexpr const char *CheckText =
    R"help(Usage: kindrel-pack check MANIFEST.json|FILE --game-dir DIR [--json] [--image PROGRAM]

Packs the manifest as pack does, into a temporary installer (or takes an
installer FILE as it is: a file that does not begin with "{"), and runs its
install over the game folder without changing anything there. Prints the
plan (files, archive entries, text lines, the uninstaller), the installer's
digest and whether it holds, and then:
  errors    what would stop the install and roll it back (the boxes it
            would show, each with its step, "steps[K] (ID)")
  warnings  what the install would quietly pass over: a search text that
            matches no line, a file or archive entry to remove that is not
            there, an archive entry name that is not plain ASCII, an
            entry added beside one whose name differs only in letter
            case, an archive of another game than the mod's game id
            (1 Vice City, 2 San Andreas, 3 GTA IV), an installer
            without a digest

Options:
  --game-dir DIR    the game folder to check against (required)
  --json            the result as JSON: {"errors", "warnings", "digest", "plan"}
  --image PROGRAM   the program image, as for pack
  -h, --help        show this help and exit

Exit status: 0 no errors (warnings allowed); 1 errors, or a manifest that
cannot be packed; 2 a usage error.
)help";

// The verify text. The 16 bytes read as zeros are the digest's own field inside the file, which
// lets a file carry a hash of itself.
constexpr const char *VerifyText = R"(Usage: kindrel-pack verify FILE

Checks an installer against the digest it carries (XXH3-128 of the whole
file, its own 16 bytes read as zeros), as the installer does before it
changes anything, and says whether it holds. The digest finds damage, not
tampering.

Options:
  -h, --help  show this help and exit

Exit status: 0 the digest holds; 1 it does not, the file carries none, or
it holds no package; 2 a usage error.
)";

// The inspect text; its JSON form uses the manifest's field names, as the Read functions of the
// record formats do.
constexpr const char *InspectText = R"(Usage: kindrel-pack inspect FILE [--json]

Shows what an installer or uninstaller holds: the package offset, its kind,
the mod's ids and names, and every record with its offset, counts, paths,
sizes and fields. On a damaged file it shows what it could read and says
where and why it stopped.

Options:
  --json      print the report as JSON, with the manifest's field names
  -h, --help  show this help and exit

Exit status: 0 the file was read whole (and its digest, if any, holds); 1 it
is damaged or cannot be read; 2 a usage error.
)";

// The sample-game text. Its id mapping sends any id other than 1 and 3 to id 2's program, while
// check's other-game warnings cover only ids 1, 2 and 3.
constexpr const char *SampleGameText = R"(Usage: kindrel-pack sample-game DIR [--game sa|vc|iv]

Writes a small sample game folder into DIR, to try installers on. Files
already there are replaced.

  sa (the default)  San Andreas: gta_sa.exe, the data files data/handling.cfg,
                    data/vehicles.ide, data/carcols.dat and data/carmods.dat,
                    and the main archive models/gta3.img ("VER2").
  vc                Vice City: gta-vc.exe, data/handling.cfg, data/default.ide
                    and the archive models/gta3.img with models/gta3.dir.
  iv                GTA IV: GTAIV.exe, common/data/handling.dat, the plain
                    archive pc/models/cdimages/vehicles.img and
                    pc/models/cdimages/weapons.img, encrypted with the
                    samples' own key (printed; set it as ImgArchiveKey).

The installer takes a folder for a game folder by the program of the mod's
game (the game id of its V1 record): gta-vc.exe for Vice City (1),
gta_sa.exe for San Andreas (2 and any other id), GTAIV.exe for GTA IV (3).
Each sample folder holds its own game's program only.

Options:
  --game GAME  sa, vc or iv
  -h, --help   show this help and exit

Exit status: 0 the folder was written; 1 it could not be written; 2 a usage
error.
)";

// The img-list text; it covers three archive layouts, one of which keeps its directory in a
// separate file beside the archive.
constexpr const char *ImgListText = R"(Usage: kindrel-pack img-list FILE

Lists the entries of a game archive, each with its offset and size in
sectors and its name: a San Andreas .img, a GTA IV .img (with each entry's
type), or a Vice City .img with its .dir beside it. An encrypted GTA IV
archive is decrypted in memory with the ImgArchiveKey setting (the registry
store of KINDREL_REGISTRY, as the installers read it); the file is not
changed. San Andreas sizes are the size in the archive where an entry holds
one, else its streaming size.

Options:
  -h, --help  show this help and exit

Exit status: 0 the entries were listed; 1 the file is not such an archive or
its directory is damaged; 2 a usage error.
)";

// The installed text; its JSON shape is stated inline, with covered_by null when no later mod
// changed the item.
constexpr const char *InstalledText =
    R"(Usage: kindrel-pack installed --game-dir DIR [--json]

Lists the mods installed in the game folder DIR, oldest first, as the folder's
ledger (DIR/Fennwick/kindrel.ledger) lists them: each one's title, its
uninstaller, how many files, archive entries and edited lines it changed,
and those of them that a later mod changed again. The game shows the latest
mod's change; removing an earlier mod leaves that alone and hands what it
found up to the later one. Nothing in the folder is changed.

Options:
  --game-dir DIR  the game folder (required)
  --json          print the list as JSON: {"game_dir", "mods": [{"title",
                  "uninstaller", "readable", "removing", "changes":
                  [{"kind": "file"|"entry"|"lines", "name", "covered_by"}]}]};
                  covered_by is the later mod's title, or null
  -h, --help      show this help and exit

Exit status: 0 the mods were listed (none when the folder has no ledger); 1
the folder is missing or its ledger is damaged; 2 a usage error.
)";

// The registry text; it names the environment variables that choose the store, in the order they
// are tried.
constexpr const char *RegistryText = R"(Usage: kindrel-pack registry [--json]

Lists every key of the registry store in use, with its values: the folders,
type and language the installer remembers, an account per game folder and
the record of each mod installed while no database was registered. The store
is the file that $KINDREL_REGISTRY names, else
$XDG_CONFIG_HOME/kindrel/registry.sqlite3 (~/.config by default); a store
that does not exist yet is not created.

Options:
  --json      print the keys as JSON: {"store", "keys": [{"key", "values":
              [{"name", "type", "data"}]}]}
  -h, --help  show this help and exit

Exit status: 0 the store was listed; 2 a usage error.
)";

// The sample-records text. It spells out both table schemas, since the installer only writes rows
// into tables that must already exist.
constexpr const char *SampleRecordsText = R"(Usage: kindrel-pack sample-records DIR

Writes DIR/installed-mods.sqlite3, an installed-mod database like the one a
companion program keeps, and registers it in the registry store under
HKEY_LOCAL_MACHINE\SOFTWARE\Tessary: "data" = the database file, "SQLite" =
the SQLite library. Installs then record their mods in it instead of the
registry. Tables and rows already in the file stay.

The tables (the installer writes rows, never tables):
  game_description(ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT,
                   PATH TEXT)
  mod_description(GAME_ID INTEGER, PUBLISHED INTEGER, ID INTEGER, NAME TEXT,
                  DESCRIPTION TEXT, MODEL_NAME TEXT, AUTOR TEXT, EMAIL TEXT,
                  SITE TEXT, VERSION TEXT, AUTOR_ID TEXT, DATE INTEGER,
                  MARKA TEXT, MODEL TEXT, CONVERTER TEXT, CLEO INTEGER,
                  CATEGORY INTEGER, LINK_NEWS TEXT)
One game_description row per game folder (NAME and PATH are the folder);
one mod_description row per installed mod, found again by GAME_ID, ID (the
mod's number) and MODEL.

Options:
  -h, --help  show this help and exit

Exit status: 0 the database was written and registered; 1 it could not be;
2 a usage error.
)";

// The size 9 must follow the entries. One initializer too many fails to compile. One too few
// leaves a trailing pair with an empty name and a null text, which Command would match only for an
// empty name and then return null anyway.
constexpr std::array<std::pair<std::string_view, const char *>, 9> Commands = {{
    {"pack", PackText},
    {"check", CheckText},
    {"inspect", InspectText},
    {"verify", VerifyText},
    {"sample-game", SampleGameText},
    {"img-list", ImgListText},
    {"installed", InstalledText},
    {"registry", RegistryText},
    {"sample-records", SampleRecordsText},
}};

} // namespace

const char *PackHelp::Overview() {
  // Returns the same static pointer on every call.
  return OverviewText;
}

// The match is exact and case-sensitive, so "Pack", "pack " and "help" all return null.
const char *PackHelp::Command(std::string_view name) {
  for (const auto &[command, text] : Commands) {
    if (command == name)
      return text;
  }
  return nullptr;
}

} // namespace kindrel
