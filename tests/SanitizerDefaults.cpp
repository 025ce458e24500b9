// Sanitizer settings for every test and corpus replay: any report fails the run,
// leaks included, so a test cannot pass over a memory fault.
extern "C" const char *__asan_default_options()
{
  return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:abort_on_error=0";
}

extern "C" const char *__ubsan_default_options()
{
  return "print_stacktrace=1:halt_on_error=1";
}

extern "C" const char *__tsan_default_options()
{
  return "halt_on_error=1:second_deadlock_stack=1";
}

// The transport log starts on in a program (unless "nolog.txt" exists); tests keep it off
// so that no "net.log" appears in the build folder, and a test that wants lines turns it on.
#include "network/transport/NetLogger.h"
namespace SanitizerDefaultsFile
{
const bool NetLogOff = [] {
  NetLogEnabled = false;
  return true;
}();
} // namespace SanitizerDefaultsFile
