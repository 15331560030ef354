// Where the build tree's binaries look for their libraries. The README and
// the tests run build/bin/quorvane from other folders, and an empty element
// in a run path ("$ORIGIN/../lib/quorvane:") is the current folder: a
// library there under the name of one the program needs would be loaded in
// place of the system's. Every run path is relative to the binary's own
// place, as an installed tree's is, and holds no empty element; and a run
// from a folder full of such libraries loads none of them.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/in_child.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(QUORVANE_BIN_DIR).parent_path();
const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename T>
std::optional<T> At(const std::string& file, uint64_t offset) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return value;
}

struct RunPaths {
  bool elf = false;
  std::string error;               // where the file is an ELF file it cannot read
  std::vector<std::string> paths;  // DT_RUNPATH and DT_RPATH, as written
};

// The run paths of a 64-bit ELF file, read from its dynamic section.
RunPaths ReadRunPaths(const fs::path& path) {
  RunPaths found;
  const std::string file = Contents(path);
  const auto header = At<Elf64_Ehdr>(file, 0);
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0) return found;
  found.elf = true;
  if (header->e_ident[EI_CLASS] != ELFCLASS64) {
    found.error = "not a 64-bit ELF file";
    return found;
  }
  std::vector<Elf64_Phdr> segments;
  for (uint16_t i = 0; i < header->e_phnum; ++i) {
    const auto segment = At<Elf64_Phdr>(file, header->e_phoff + uint64_t{i} * header->e_phentsize);
    if (!segment) {
      found.error = "a program header past the end";
      return found;
    }
    segments.push_back(*segment);
  }
  // The dynamic section gives its string table as an address.
  const auto offsetOf = [&](uint64_t address) -> std::optional<uint64_t> {
    for (const Elf64_Phdr& segment : segments) {
      if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
          address - segment.p_vaddr < segment.p_filesz) {
        return segment.p_offset + (address - segment.p_vaddr);
      }
    }
    return std::nullopt;
  };
  std::vector<Elf64_Dyn> entries;
  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type != PT_DYNAMIC) continue;
    for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= segment.p_filesz; at += sizeof(Elf64_Dyn)) {
      const auto entry = At<Elf64_Dyn>(file, segment.p_offset + at);
      if (!entry || entry->d_tag == DT_NULL) break;
      entries.push_back(*entry);
    }
  }
  std::optional<uint64_t> strings;
  for (const Elf64_Dyn& entry : entries) {
    if (entry.d_tag == DT_STRTAB) strings = offsetOf(entry.d_un.d_ptr);
  }
  for (const Elf64_Dyn& entry : entries) {
    if (entry.d_tag != DT_RUNPATH && entry.d_tag != DT_RPATH) continue;
    if (!strings || *strings + entry.d_un.d_val >= file.size()) {
      found.error = "a run path outside the file";
      return found;
    }
    found.paths.emplace_back(file.c_str() + *strings + entry.d_un.d_val);
  }
  return found;
}

std::vector<std::string> Elements(const std::string& path) {
  std::vector<std::string> elements;
  size_t start = 0;
  for (size_t colon; (colon = path.find(':', start)) != std::string::npos; start = colon + 1) {
    elements.push_back(path.substr(start, colon - start));
  }
  elements.push_back(path.substr(start));
  return elements;
}

TEST(RunPaths, EveryBinaryOfTheBuildLooksOnlyBesideItself) {
  int binaries = 0;
  for (const char* folder : {"bin", "lib", "libexec"}) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(kBuild / folder, error)) {
      if (!entry.is_regular_file()) continue;
      const RunPaths found = ReadRunPaths(entry.path());
      if (!found.elf) continue;
      ++binaries;
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(found.error, "");
      for (const std::string& path : found.paths) {
        for (const std::string& element : Elements(path)) {
          EXPECT_EQ(element.rfind("$ORIGIN", 0), 0u)
              << "'" << element << "' in the run path '" << path << "'";
        }
      }
    }
  }
  // The program, the add-on, the platform and text libraries, the probe.
  EXPECT_GE(binaries, 5);
}

TEST(RunPaths, ALibraryInTheFolderARunStartsFromIsNotLoaded) {
  // The names of libraries the program, the add-on and the platform library
  // need that their own run paths do not hold.
  const char* const kNeeded[] = {"libgif.so.7",       "libpng16.so.16", "libSDL2-2.0.so.0",
                                 "libX11.so.6",       "libXrandr.so.2", "libstdc++.so.6",
                                 "libgcc_s.so.1",     "libm.so.6",      "libwayland-client.so.0",
                                 "libSDL2_ttf-2.0.so.0"};
  TempFolder folder;
  for (const char* name : kNeeded) fs::copy_file(QUORVANE_ANNOUNCING_LIBRARY, folder / name);
  const std::string config = folder / "config";
  fs::create_directories(config);
  const std::vector<std::vector<std::string>> runs = {
      {"--offscreen", "--frames", "2"},
      {"record", "--frames", "2", "--out", folder / "clip.gif", "--quiet"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args.front());
    const std::string said = InChild([&] {
      if (chdir(folder.path().c_str()) != 0) return std::string("no chdir");
      const ProgramResult result = RunProgram(
          kProgram, args,
          {{"XDG_CONFIG_HOME", config}, {"HOME", config}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
      return "status " + std::to_string(result.status) + "\n" + result.err;
    });
    EXPECT_EQ(said.find("announcing library loaded"), std::string::npos) << said;
    EXPECT_EQ(said.rfind("status 0\n", 0), 0u) << said;
  }
}

}  // namespace
