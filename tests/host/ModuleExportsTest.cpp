// What the built module shows the hosts: exactly its four exports, read from the
// file's dynamic symbol table, and the values of the two that are not commands.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "HostTestSupport.h"

namespace kova::host {
namespace {

// The global and weak symbols the shared object defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  const std::string file = test::ReadFile(path);
  std::set<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr eh;
  std::memcpy(&eh, file.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return names;
  auto section = [&](size_t i) {
    Elf64_Shdr sh{};
    const size_t at = eh.e_shoff + i * eh.e_shentsize;
    if (at + sizeof sh <= file.size()) std::memcpy(&sh, file.data() + at, sizeof sh);
    return sh;
  };
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr dynsym = section(i);
    if (dynsym.sh_type != SHT_DYNSYM || dynsym.sh_entsize != sizeof(Elf64_Sym)) continue;
    const Elf64_Shdr strtab = section(dynsym.sh_link);
    for (size_t k = 1; k < dynsym.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      const size_t at = dynsym.sh_offset + k * sizeof sym;
      if (at + sizeof sym > file.size()) break;
      std::memcpy(&sym, file.data() + at, sizeof sym);
      const int binding = ELF64_ST_BIND(sym.st_info);
      if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (strtab.sh_offset + sym.st_name < file.size()) names.insert(file.c_str() + strtab.sh_offset + sym.st_name);
    }
  }
  return names;
}

TEST(ModuleExports, ExactlyTheFourEntriesAreVisible) {
  EXPECT_EQ(DefinedDynamicSymbols(KOVA_MODULE_PATH),
            (std::set<std::string>{"EffectMain", "PluginDataEntryFunction2", "xGPUFilterEntry",
                                   "NvOptimusEnablementCuda"}));
}

TEST(ModuleExports, DiscreteGpuHintIsOneAndTheGpuFilterEntryServesIndexZero) {
  Module& module = test::BuiltModule();
  ASSERT_NE(module.nv_optimus_enablement(), nullptr);
  EXPECT_EQ(*module.nv_optimus_enablement(), 1u);
  // Start-up of index 0 without a table or information succeeds; index 1 is refused.
  int32_t index = 0;
  EXPECT_EQ(uint32_t(module.gpu_filter_entry()(1, &index, 1, nullptr, nullptr, nullptr)), 0u);
  index = 1;
  EXPECT_EQ(uint32_t(module.gpu_filter_entry()(1, &index, 1, nullptr, nullptr, nullptr)), 0x80000001u);
  index = 0;
  EXPECT_EQ(uint32_t(module.gpu_filter_entry()(1, &index, 0, nullptr, nullptr, nullptr)), 0u);
}

}  // namespace
}  // namespace kova::host
