// A fresh folder for one test, removed with everything in it afterwards.
#ifndef QUORVANE_TESTS_SUPPORT_TEMP_FOLDER_H
#define QUORVANE_TESTS_SUPPORT_TEMP_FOLDER_H

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the chosen name over the six X's, so it needs a writable string. If it fails,
    // path_ stays empty and the destructor removes nothing.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (made != nullptr) path_ = made;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    // A test may have left a folder read-only; make it removable again.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      // Removing an entry needs write permission on its folder. The mode is changed before the
      // iterator advances, which is when it opens this folder to descend into it.
      if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0700);
    }
    chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every entry under folder with what it holds: a file's bytes, or "folder",
// to hold what a program leaves there against what was there before.
inline std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    entries[name] = entry.is_regular_file() ? "file: " + ReadTextFile(entry.path()) : "folder";
  }
  return entries;
}

#endif  // QUORVANE_TESTS_SUPPORT_TEMP_FOLDER_H
