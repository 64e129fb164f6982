/*
 * Makes test certificates and signed Windows programs by running openssl and osslsigncode in a
 * "signing" folder of the test's TempDir. Authority makes a self-signed CA certificate, Publisher
 * a code-signing certificate issued by it, and Signed signs a program as that publisher, so calls
 * follow that order. serial_ gives each output file a distinct name and each issued certificate a
 * serial number. Only a reference to the TempDir is kept, so it must outlive this object.
 */
#include "TestSigning.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <cstdint>
#include <stdexcept>

namespace kindrel {

namespace {

// Little-endian, which is how the PE format stores its fields.
void Put16(std::string &bytes, size_t offset, uint16_t value) {
  bytes[offset] = char(value);
  bytes[offset + 1] = char(value >> 8);
}

void Put32(std::string &bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + size_t(i)] = char(value >> (8 * i));
}

} // namespace

TestSigning::TestSigning(const TempDir &dir) : dir_(dir) {
  dir_.MakeFolder("signing");
}

std::string TestSigning::Path(const std::string &name) const {
  return dir_.PathOf("signing/" + name);
}

// Any non-zero exit throws with the tool's output; building the message reads argv[1], so argv
// needs at least two items.
void TestSigning::Run(const std::vector<std::string> &argv) const {
  const ChildProcess run = ChildProcess::Run(argv);
  if (run.exitCode != 0)
    throw std::runtime_error(argv[0] + " " + argv[1] + " failed: " + run.err + run.out);
}

std::string TestSigning::Authority(const std::string &name) {
  // serial_ keeps the files of separate calls apart, so the first authority becomes ca1.key and
  // ca1.crt.
  const std::string base = Path("ca" + std::to_string(serial_++));
  Run({"/usr/bin/openssl",
       "req",
       "-x509",
       "-newkey",
       "ec",
       "-pkeyopt",
       "ec_paramgen_curve:prime256v1",
       "-nodes",
       "-keyout",
       base + ".key",
       "-out",
       base + ".crt",
       "-days",
       "2",
       "-subj",
       "/CN=" + name,
       "-addext",
       "basicConstraints=critical,CA:true",
       "-addext",
       "keyUsage=critical,keyCertSign"});
  return base + ".crt";
}

std::string TestSigning::Publisher(const std::string &subject, const std::string &authority) {
  const std::string base = Path("publisher" + std::to_string(serial_++));
  // Strips ".crt" from the path Authority returned to find the key beside it, so authority must be
  // such a path.
  const std::string authorityBase = authority.substr(0, authority.size() - 4);
  // The extension file is rewritten with the same content on every call.
  dir_.WriteFile("signing/codesign.cnf", "basicConstraints=CA:false\n"
                                         "keyUsage=critical,digitalSignature\n"
                                         "extendedKeyUsage=codeSigning\n");
  Run({"/usr/bin/openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
       "-nodes", "-keyout", base + ".key", "-out", base + ".csr", "-subj", subject});
  // serial_ advances again here, so a publisher's file number and certificate serial differ: after
  // one authority, publisher2.crt gets serial 3.
  Run({"/usr/bin/openssl", "x509", "-req", "-in", base + ".csr", "-CA", authority, "-CAkey",
       authorityBase + ".key", "-set_serial", std::to_string(serial_++), "-days", "2", "-extfile",
       Path("codesign.cnf"), "-out", base + ".crt"});
  // Returns the base name without an extension; Signed appends ".crt" and ".key" to it.
  return base;
}

std::string TestSigning::MinimalProgram() {
  // 1024 bytes in all: the headers sit in the first 0x200, and the section's raw data starts at
  // 0x200.
  std::string bytes(0x400, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put32(bytes, 0x3C, 0x40); // where the PE header is
  bytes.replace(0x40, 4, std::string("PE\0\0", 4));
  const size_t file = 0x44;
  Put16(bytes, file, 0x14C);      // i386
  Put16(bytes, file + 2, 1);      // one section
  Put16(bytes, file + 16, 224);   // optional header size
  Put16(bytes, file + 18, 0x102); // executable, 32-bit
  const size_t optional = file + 20;
  Put16(bytes, optional, 0x10B);         // PE32
  Put32(bytes, optional + 16, 0x1000);   // entry point
  Put32(bytes, optional + 28, 0x400000); // image base
  Put32(bytes, optional + 32, 0x1000);   // section alignment
  Put32(bytes, optional + 36, 0x200);    // file alignment
  Put16(bytes, optional + 40, 4);        // OS version
  Put16(bytes, optional + 48, 4);        // subsystem version
  // An image size of 0x2000 covers the headers page plus the section at 0x1000 under a section
  // alignment of 0x1000.
  Put32(bytes, optional + 56, 0x2000);   // image size
  Put32(bytes, optional + 60, 0x200);    // headers size
  Put16(bytes, optional + 68, 2);        // GUI subsystem
  Put32(bytes, optional + 92, 16);       // data directories
  // The section table follows the 224-byte optional header, at 0x44 + 20 + 224 = 0x148.
  const size_t section = optional + 224;
  bytes.replace(section, 5, ".text");
  // These set a virtual size of 0x200 at address 0x1000, with 0x200 raw bytes at file offset
  // 0x200. The entry point 0x1000 therefore lands on the ret written below.
  Put32(bytes, section + 8, 0x200);
  Put32(bytes, section + 12, 0x1000);
  Put32(bytes, section + 16, 0x200);
  Put32(bytes, section + 20, 0x200);
  Put32(bytes, section + 36, 0x60000020); // code, readable, executable
  bytes[0x200] = char(0xC3);              // ret
  return bytes;
}

std::string TestSigning::Signed(const std::string &program, const std::string &publisher) {
  const std::string name = "program" + std::to_string(serial_++);
  dir_.WriteFile("signing/" + name + ".exe", program);
  Run({"/usr/bin/osslsigncode", "sign", "-certs", publisher + ".crt", "-key", publisher + ".key",
       "-in", Path(name + ".exe"), "-out", Path(name + ".signed.exe")});
  // Returns the signed copy; the unsigned input stays in the folder beside it.
  return dir_.ReadFile("signing/" + name + ".signed.exe");
}

} // namespace kindrel
