// The packing step of the build: packs one source folder of the content into a bank with
// the project's bank writer, with a "prefix" property when one is given.
//
//   vexa_pack_banks <source folder> <target bank> [prefix]
//
// The writer leaves a bank alone when it already holds exactly the files of the folder
// (names, sizes, times) and the same properties, so an unchanged folder is not packed
// again, and the same folder always gives the same bytes. The writer takes paths in the
// program's form, which are lower-cased on the way to the disk; so that folders whose
// disk paths hold capitals still work, the tool works in the target's folder and reaches
// the source through its open descriptor.
#include "core/AppFrameFunctions.h"
#include "files/BankFileList.h"
#include "files/LSError.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
  if (argc < 3 || argc > 4)
  {
    std::fprintf(stderr, "usage: %s <source folder> <target bank> [prefix]\n", argv[0]);
    return 2;
  }
  const char *source = argv[1];
  std::filesystem::path target = std::filesystem::absolute(argv[2]);

  int sourceFolder = open(source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (sourceFolder < 0)
  {
    std::fprintf(stderr, "%s: cannot open the source folder %s\n", argv[0], source);
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error || chdir(target.parent_path().c_str()) != 0)
  {
    std::fprintf(stderr, "%s: cannot enter the folder of %s\n", argv[0], target.c_str());
    return 1;
  }
  std::string bankName = target.filename().string();
  for (char c : bankName)
  {
    if (c >= 'A' && c <= 'Z')
    {
      std::fprintf(stderr, "%s: bank names are lower case: %s\n", argv[0], bankName.c_str());
      return 1;
    }
  }
  std::string sourcePath = "/proc/self/fd/" + std::to_string(sourceFolder);

  AutoArray<BankProperty> properties;
  if (argc == 4)
  {
    BankProperty &prefix = properties.Append();
    prefix._name = RefString("prefix");
    prefix._value = RefString(argv[3]);
  }
  BankFileList list;
  int32_t result = CreateBankFromFolder(list, bankName.c_str(), sourcePath.c_str(), properties);
  close(sourceFolder);
  if (result != LSOK)
  {
    std::fprintf(stderr, "%s: packing %s into %s failed (%d)\n", argv[0], source, target.c_str(), int(result));
    return 1;
  }
  return 0;
}
