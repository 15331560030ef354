// Memory areas as anonymous mappings of whole pages.
#include <OS.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Area {
  std::string name;
  void* start;
  // The rounded size, not the one asked for, since the whole mapping has to be unmapped.
  size_t size;
};

// Maps ids to live mappings; ids count up from 1 and are not handed out again after a delete.
class AreaTable {
 public:
  area_id Create(const char* name, void** startAddress, uint32 addressSpec, size_t size,
                 uint32 protection);
  status_t Delete(area_id id);

 private:
  std::mutex fMutex;
  std::map<area_id, Area> fAreas;
  area_id fNextId = 1;
};

AreaTable& Areas() {
  static AreaTable* table = new AreaTable;
  return *table;
}

area_id AreaTable::Create(const char* name, void** startAddress, uint32 addressSpec,
                          size_t size, uint32 protection) {
  if (startAddress == NULL || addressSpec != B_ANY_ADDRESS || size == 0) return B_BAD_VALUE;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounding up adds at most page - 1, so this rules out an overflow in the next line.
  if (size > SIZE_MAX - (page - 1)) return B_NO_MEMORY;
  // With pages of 4096 bytes, 5000 becomes (5000 + 4095) / 4096 = 2 pages, or 8192 bytes.
  const size_t rounded = (size + page - 1) / page * page;
  // With neither protection flag the pages are reserved but cannot be read or written.
  int prot = PROT_NONE;
  if (protection & B_READ_AREA) prot |= PROT_READ;
  if (protection & B_WRITE_AREA) prot |= PROT_WRITE;
  void* start = mmap(nullptr, rounded, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) return B_NO_MEMORY;

  std::lock_guard<std::mutex> guard(fMutex);
  const area_id id = fNextId++;
  fAreas[id] = Area{name != NULL ? name : "", start, rounded};
  *startAddress = start;
  return id;
}

status_t AreaTable::Delete(area_id id) {
  Area area;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    auto found = fAreas.find(id);
    if (found == fAreas.end()) return B_BAD_VALUE;
    // Copied and erased under one lock, so of two threads deleting the same id only one unmaps it
    // and the other gets B_BAD_VALUE.
    area = found->second;
    fAreas.erase(found);
  }
  munmap(area.start, area.size);
  return B_OK;
}

}  // namespace

area_id create_area(const char* name, void** startAddress, uint32 addressSpec, size_t size,
                    uint32 /*lock*/, uint32 protection) {
  return Areas().Create(name, startAddress, addressSpec, size, protection);
}

status_t delete_area(area_id area) { return Areas().Delete(area); }
