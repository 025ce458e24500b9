// The program's check-sum calculator: CRC-32/BZIP2 (MSB-first, polynomial 0x04C11DB7) over
// the bytes added since Reset, and the service that creates it.
#pragma once

#include "config/SumCalculatorFunctions.h"
#include "core/Crc.h"

// A check sum computed with CRCCalculator.
class CRCSumCalculator : public SumCalculator
{
  CRCCalculator _crc; // the table, filled at creation, and the running value

public:
  // Sets every bit of the running value.
  void Reset() override { _crc.Reset(); }
  void Add(const void *data, size_t length) override { _crc.Add(data, length); }
  // The running value with every bit inverted.
  uint32_t GetResult() const override { return _crc.GetResult(); }
};

// The service that creates CRCSumCalculator objects.
class CRCSumCalculatorFunctions : public SumCalculatorFunctions
{
public:
  constexpr CRCSumCalculatorFunctions() = default;
  SumCalculator *CreateSumCalculator() override;
};

// Installs the program's CRCSumCalculatorFunctions as the calculator service (at start-up).
void InstallCRCSumCalculatorFunctions();
