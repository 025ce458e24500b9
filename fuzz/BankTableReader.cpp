// Fuzz target for the bank reader: any input is opened as a bank file held in memory
// (properties, table, data area), and every entry is read whole and in a part chosen by
// the input's first byte, as the rest of the program reads entries. Nothing may read
// outside the input, and nothing may be allocated beyond what the input can unpack to.
#include "core/AppFrameFunctions.h"
#include "files/QFBank.h"
#include "files/QIFStream.h"
#include "tests/support/FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Failures of the bank are reported as log lines; the fuzzer does not need to see them.
class QuietAppFrame : public AppFrameFunctions
{
public:
  void LogText(const char *) override {}
  void ReportText(const char *) override {}
  void FatalText(const char *) override { std::abort(); } // a bank from outside never ends the program
};

// Reads a buffer through a stream and checks that its size is what it delivers.
void ReadAll(const Ref<IFileBuffer> &buffer)
{
  if (!buffer)
    return;
  QIFStream in;
  in.AttachSource(buffer.GetRef());
  std::vector<char> out(size_t(in.GetDataSize()) + 1);
  FuzzCheck(in.Read(out.data(), out.size()) == size_t(in.GetDataSize()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  static QuietAppFrame quiet;
  SetAppFrameFunctions(&quiet);
  FilePatchingAllowed = false; // the prefix comes from the input: no disk scan
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  Ref<FileBufferMemory> file = new FileBufferMemory(uint32_t(size));
  if (size)
    std::memcpy(file->GetWritableData(), data, size);
  Ref<QFBank> bank = new QFBank(file.GetRef());
  bank->ReadProperties();
  if (!bank->OpenBank())
    return 0;
  std::vector<std::string> names;
  bank->ForEachEntry([](const BankEntry &entry, BankEntryTable &, void *context) {
    static_cast<std::vector<std::string> *>(context)->push_back(entry._name.Text());
  }, &names);
  uint32_t offset = size ? data[0] : 0;
  for (const std::string &name : names)
  {
    const BankEntry &entry = bank->FindEntry(name.c_str());
    FuzzCheck(!QFBank::IsNotFound(entry) && int64_t(entry._dataOffset) + entry._dataSize <= int64_t(size));
    ReadAll(bank->ReadEntry(name.c_str()));
    ReadAll(bank->ReadEntry(name.c_str(), offset, 7));
  }
  int64_t start, end;
  if (bank->GetDataRange(start, end))
    FuzzCheck(end <= int64_t(size));
  AutoArray<char> hash;
  bank->GetStoredHash(hash);
  return 0;
}
