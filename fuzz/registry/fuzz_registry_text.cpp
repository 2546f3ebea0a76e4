// Fuzzes the host registry's text form (the registry file the host driver loads): any text must load or be
// refused with the registry unchanged, and a registry that loads must dump, load and dump again to the same
// text.
#include <string>

#include "win/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  registryReset();
  const std::string before = registryDump();
  std::string error;
  if (!registryLoad(text, &error)) {
    if (registryDump() != before) __builtin_trap();
    return 0;
  }
  const std::string dump = registryDump();
  if (!registryLoad(dump, &error) || registryDump() != dump) __builtin_trap();
  return 0;
}
