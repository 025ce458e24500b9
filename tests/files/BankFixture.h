// Test helper for the bank suites: the file-server fixture plus an empty bank list, banks
// switched on, file patching allowed and the default mod list, all restored after each
// test; bank files written from bytes; entries read back as strings.
#pragma once

#include "files/BankList.h"
#include "files/ModFolders.h"
#include "files/QFBank.h"
#include "files/QIFStreamB.h"
#include "tests/files/FileServerFixture.h"
#include "tests/support/BankBytes.h"

#include <filesystem>
#include <fstream>
#include <string>

class BankFixture : public FileServerFixture
{
protected:
  void SetUp() override
  {
    FileServerFixture::SetUp();
    ResetBanks();
  }
  void TearDown() override
  {
    ResetBanks();
    FileServerFixture::TearDown();
  }
  static void ResetBanks()
  {
    GBankList.Clear();
    GBankList.ReleaseCallbacks().Clear();
    UseBanks = true;
    FilePatchingAllowed = true;
    SetModList("DQ");
  }

public:
  // Writes bytes to the file path (folders created; "\" or "/" separators).
  static void WriteBytes(std::string path, const std::string &bytes)
  {
    for (char &c : path)
      if (c == '\\')
        c = '/';
    std::filesystem::path file(path);
    if (file.has_parent_path())
      std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

  // All bytes of a buffer, or "<null>" for none or one without data (a missing file).
  static std::string Content(const Ref<IFileBuffer> &buffer)
  {
    if (!buffer || buffer->IsError())
      return "<null>";
    QIFStream in;
    in.AttachSource(buffer.GetRef());
    std::string out(size_t(in.GetDataSize()), '\0');
    out.resize(in.Read(out.data(), out.size()));
    return out;
  }
  // The whole entry name of bank, or "<null>".
  static std::string Entry(QFBank &bank, const char *name) { return Content(bank.ReadEntry(name)); }
};
