// The application-information object: the program's version numbers, two status values,
// and the two report blocks (engine and content, file and mission) that a caller needing
// them writes to a file descriptor. One object is installed before the ordinary static
// objects and lives until exit.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

// The program's version text and build number ("1.10", 80666) and the version as the
// application information reports it (110).
inline constexpr const char *AppVersionText = "1.10";
inline constexpr int32_t AppBuildNumber = 80666;
inline constexpr int32_t AppInfoVersionNumber = 110;

// The interface with its neutral answers.
class ApplicationInfoFunctions
{
public:
  constexpr ApplicationInfoFunctions() = default;
  virtual ~ApplicationInfoFunctions() = default;

  virtual int32_t GetVersionNumber() const { return 0; }    // 110 for this program
  virtual RefString GetVersionText() const { return RefString("0.00"); }
  virtual int32_t GetBuildNumber() const { return 0; }
  virtual int32_t GetStatusFirst() const { return 0; }      // a value nothing sets
  virtual int32_t GetStatusSecond() const { return 0; }     // a value the shut-down clears
  virtual bool QueryEnabled() const { return true; }
  virtual void HookFirst() {}
  virtual void HookSecond() {}
  // Runs the application shut-down (the program's object); nothing here.
  virtual void Shutdown() {}
};

// The program's object: version 1.10, build 80666.
class KDPApplicationInfoFunctions : public ApplicationInfoFunctions
{
public:
  constexpr KDPApplicationInfoFunctions() = default;

  int32_t GetVersionNumber() const override { return AppInfoVersionNumber; }
  RefString GetVersionText() const override { return RefString(AppVersionText); }
  int32_t GetBuildNumber() const override { return AppBuildNumber; }
  int32_t GetStatusFirst() const override;
  int32_t GetStatusSecond() const override;
  void Shutdown() override;

  // Writes the engine and content block to descriptor: graphics, resolution, the addons
  // wrapped into lines (WriteAddonLines), the mod list when not empty, the distribution
  // number; lines end in "\r\n". False, with nothing written, when no engine exists.
  bool WriteEngineReport(int descriptor) const;
  // Writes the file and mission block to descriptor: the mission's source (with the mission
  // name in brackets when it differs), the world name, then the campaign, battle and mission
  // names that are set; lines end in "\r\n".
  void WriteMissionReport(int descriptor) const;
  // Returns value; does nothing else.
  int32_t Hook(int32_t value) const { return value; }
};

// The installed object; never null.
extern ApplicationInfoFunctions *GApplicationInfoFunctions;
// Sets the second status value (the shut-down sets 0).
void SetApplicationStatusSecond(int32_t value);

// Formats into a 1024-byte buffer and writes the text, cut to 1023 bytes, with one
// unbuffered write to descriptor.
void WriteToDescriptor(int descriptor, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Writes items as lines: "  %s" for the first item of a line, ", %s" for the next ones;
// when an item would make the sum of the item lengths on a line that holds items exceed
// 80, the line ends with "\r\n" and the item starts the next one; a last "\r\n" ends a
// line that holds any item.
void WriteAddonLines(int descriptor, const AutoArray<RefString> &items);
