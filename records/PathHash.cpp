#include "PathHash.h"

#include "engine/TextCodec.h"

#include <QCryptographicHash>

namespace kindrel {

std::string PathHash(const std::string &folder) {
  const std::vector<uint8_t> bytes = TextCodec::Encode(folder, TextEncoding::Utf16LE);
  // Qt's own MD5: the program has Qt loaded already, where a crypto library
  // would load and initialise its providers at the window's start for one
  // short folder name.
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())),
      QCryptographicHash::Md5);
  return digest.toHex().toUpper().toStdString();
}

} // namespace kindrel
