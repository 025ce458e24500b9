// Opening the banks of a mod folder as the start-up's addon walk does: 200 banks packed by
// the bank writer, each with 40 files (a config and a string table among them), listed,
// accepted, opened with their entry tables read, and their config folders collected.
#include "app/ModBanks.h"
#include "files/BankFileList.h"
#include "files/BankList.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

const int ModBenchBanks = 200;
const int ModBenchFilesPerBank = 40;

// The mod folder with its "addons" banks, written once; answers its path.
const std::string &BenchModFolder()
{
  static const std::string folder = [] {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "vexa-modbanks-bench";
    std::filesystem::remove_all(root);
    std::filesystem::path addons = root / "mod" / "addons";
    std::filesystem::create_directories(addons);
    for (int bank = 0; bank < ModBenchBanks; bank++)
    {
      std::filesystem::path source = root / ("source" + std::to_string(bank));
      std::string addon = "addon" + std::to_string(bank);
      std::filesystem::create_directories(source / addon / "data");
      std::ofstream(source / addon / "config.cpp") << "class CfgPatches { class " << addon << " {}; };\n";
      std::ofstream(source / addon / "stringtable.csv") << "LANGUAGE,English\n";
      for (int file = 2; file < ModBenchFilesPerBank; file++)
        std::ofstream(source / addon / "data" / ("file" + std::to_string(file) + ".txt")) << std::string(64, 'x');
      BankFileList list;
      std::string target = (addons / ("bank" + std::to_string(bank) + ".pbo")).string();
      CreateBankFromFolder(list, target.c_str(), source.string().c_str());
      std::filesystem::remove_all(source);
    }
    return (root / "mod").string();
  }();
  return folder;
}

void BM_OpenModFolderBanks200Banks(benchmark::State &state)
{
  const std::string &folder = BenchModFolder();
  for (auto _ : state)
  {
    GBankList.Clear();
    AddonBankSearch search;
    search._subFolder = RefString("addons");
    search._nameIsPrefix = true;
    search._collectConfigFolders = true;
    search._openAtOnce = true;
    search._keepHandle = true;
    OpenModFolderBanks(folder.c_str(), search);
    if (GBankList.Size() != ModBenchBanks || search._configFolders.Size() != ModBenchBanks)
      state.SkipWithError("not every bank was opened");
  }
  GBankList.Clear();
  state.SetItemsProcessed(int64_t(state.iterations()) * ModBenchBanks);
}
BENCHMARK(BM_OpenModFolderBanks200Banks)->Unit(benchmark::kMillisecond);

} // namespace
