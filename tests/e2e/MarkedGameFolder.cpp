/*
 * Marks a game folder by writing the archive marker into its models/gta3.img through the POSIX
 * file system, throwing when that write fails.
 */
#include "MarkedGameFolder.h"

#include "actions/archives/ImgArchiveSA.h"
#include "platform/posix/PosixFileSystem.h"

#include <stdexcept>

namespace kindrel {

void MarkGameFolder(const std::string &folder) {
  PosixFileSystem files;
  if (!ImgArchiveSA::WriteMetka(files, folder + "/models/gta3.img"))
    throw std::runtime_error(folder + ": its archive could not be marked");
}

} // namespace kindrel
