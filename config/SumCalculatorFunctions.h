// The check-sum calculator that config check values are computed with: the SumCalculator a
// caller creates per use and the SumCalculatorFunctions service that creates it. The base
// classes are neutral (every sum is 0); CRCSumCalculatorFunctions is the program's own.
#pragma once

#include <cstddef>
#include <cstdint>

// One running check sum. The default does nothing and answers 0.
class SumCalculator
{
public:
  SumCalculator() = default;
  SumCalculator(const SumCalculator &) = delete;
  SumCalculator &operator=(const SumCalculator &) = delete;
  virtual ~SumCalculator() = default;

  static void *operator new(size_t size);
  static void operator delete(void *mem);

  // Starts a new sum.
  virtual void Reset() {}
  // Adds length bytes.
  virtual void Add(const void *data, size_t length)
  {
    (void)data;
    (void)length;
  }
  // The sum of the bytes added since Reset.
  virtual uint32_t GetResult() const { return 0; }
};

// The factory of calculators.
class SumCalculatorFunctions
{
public:
  constexpr SumCalculatorFunctions() = default;
  virtual ~SumCalculatorFunctions() = default;

  // A new calculator that the caller owns (and deletes); the default gives a base one.
  virtual SumCalculator *CreateSumCalculator();
};

// The installed calculator service; never null.
extern SumCalculatorFunctions *GlobalSumCalculatorFunctions;
// Installs a calculator service (null restores the neutral one); returns the one installed
// before.
SumCalculatorFunctions *SetSumCalculatorFunctions(SumCalculatorFunctions *functions);
