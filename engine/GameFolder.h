#pragma once

#include <string>

// Where the program keeps its own files in a game folder: one "Fennwick"
// folder beside the game's, holding the uninstallers, the run's lock and
// the journals of runs in progress. Game folder paths end in a separator;
// paths are composed with backslashes, as every game path is.
namespace kindrel::GameFolder {

inline constexpr const char *OwnFolderName = "Fennwick";
inline constexpr const char *LockFileName = "kindrel.lock";
// The undo records of a reinstall (its uninstaller is kept) and the copy an
// interrupted run's uninstaller is repaired in.
inline constexpr const char *RollbackSuffix = ".rollback";
inline constexpr const char *RecoverSuffix = ".recover";

// gamePath + "Fennwick\".
std::string OwnFolder(const std::string &gamePath);
std::string LockPath(const std::string &gamePath);

// Whether a folder path (with or without a trailing separator) names a
// "Fennwick" folder; letter case aside, as the file system resolves names.
bool IsOwnFolder(const std::string &folderPath);

// The game folder an uninstaller belongs to: the folder above the "Fennwick"
// folder it sits in, ending in the separator the path uses. Empty when it
// sits anywhere else.
std::string OfUninstaller(const std::string &uninstallerPath);

// Whether a backslash stands inside a folder path's names (the separator
// after its last name aside): every game path is composed and read with
// backslashes as separators, so such a folder would be another to them.
bool NamesABackslash(const std::string &folderPath);

// Where the uninstaller of an installer named fileName goes; a replaced
// vehicle's name goes into the file name.
std::string UninstallerPath(const std::string &gamePath, const std::string &fileName,
                            const std::string &modelName);

} // namespace kindrel::GameFolder
