#include <Message.h>

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

// A field is a name, a type and an array of fixed-size values. The fields
// live in a deque so that the names GetInfo hands out stay where they are
// while fields are added, and a field is found by its name through an index
// of their places: a message of many fields (a settings file written by a
// script) is filled in time linear in its size, not in its square.
struct BMessage::Fields {
  struct Field {
    std::string name;
    type_code type;
    size_t itemSize;
    std::vector<unsigned char> bytes;

    int32 Count() const { return static_cast<int32>(bytes.size() / itemSize); }
  };

  std::deque<Field> list;
  // Each field's place in list, by name; a name is never in list twice.
  std::unordered_map<std::string, size_t> places;

  template <typename Self>
  static auto* Named(Self& self, const char* name) {
    decltype(&self.list.front()) found = nullptr;
    const auto place = self.places.find(name);
    if (place != self.places.end()) found = &self.list[place->second];
    return found;
  }

  template <typename T>
  status_t Add(const char* name, type_code type, T value) {
    if (name == NULL) return B_BAD_VALUE;
    Field* field = Named(*this, name);
    if (field == nullptr) {
      places.emplace(name, list.size());
      list.push_back(Field{name, type, sizeof(T), {}});
      field = &list.back();
    } else if (field->type != type) {
      return B_BAD_TYPE;
    }
    const auto* raw = reinterpret_cast<const unsigned char*>(&value);
    field->bytes.insert(field->bytes.end(), raw, raw + sizeof(T));
    return B_OK;
  }

  // What GetInfo answers for one field.
  static status_t Describe(const Field& field, char** nameFound, type_code* typeFound,
                           int32* countFound) {
    if (nameFound != NULL) *nameFound = const_cast<char*>(field.name.c_str());
    if (typeFound != NULL) *typeFound = field.type;
    if (countFound != NULL) *countFound = field.Count();
    return B_OK;
  }

  template <typename T>
  status_t Find(const char* name, type_code type, int32 index, T* value) const {
    if (name == NULL || value == NULL) return B_BAD_VALUE;
    const Field* field = Named(*this, name);
    if (field == nullptr) return B_NAME_NOT_FOUND;
    if (field->type != type) return B_BAD_TYPE;
    if (index < 0 || index >= field->Count()) return B_BAD_INDEX;
    std::memcpy(value, field->bytes.data() + static_cast<size_t>(index) * sizeof(T),
                sizeof(T));
    return B_OK;
  }
};

BMessage::BMessage() : BMessage(0) {}

BMessage::BMessage(uint32 command) : what(command), fFields(std::make_unique<Fields>()) {}

BMessage::BMessage(const BMessage& other)
    : what(other.what), fFields(std::make_unique<Fields>(*other.fFields)) {}

BMessage& BMessage::operator=(const BMessage& other) {
  if (this != &other) {
    what = other.what;
    *fFields = *other.fFields;
  }
  return *this;
}

BMessage::~BMessage() = default;

status_t BMessage::AddFloat(const char* name, float value) {
  return fFields->Add(name, B_FLOAT_TYPE, value);
}

status_t BMessage::AddInt32(const char* name, int32 value) {
  return fFields->Add(name, B_INT32_TYPE, value);
}

status_t BMessage::AddInt8(const char* name, int8 value) {
  return fFields->Add(name, B_INT8_TYPE, value);
}

status_t BMessage::FindFloat(const char* name, float* value) const {
  return FindFloat(name, 0, value);
}

status_t BMessage::FindFloat(const char* name, int32 index, float* value) const {
  return fFields->Find(name, B_FLOAT_TYPE, index, value);
}

status_t BMessage::FindInt32(const char* name, int32* value) const {
  return FindInt32(name, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const {
  return fFields->Find(name, B_INT32_TYPE, index, value);
}

status_t BMessage::FindInt8(const char* name, int8* value) const {
  return FindInt8(name, 0, value);
}

status_t BMessage::FindInt8(const char* name, int32 index, int8* value) const {
  return fFields->Find(name, B_INT8_TYPE, index, value);
}

status_t BMessage::GetInfo(type_code type, int32 index, char** nameFound,
                           type_code* typeFound, int32* countFound) const {
  if (index < 0) return B_BAD_INDEX;
  const std::deque<Fields::Field>& list = fFields->list;
  if (type == B_ANY_TYPE) {
    // Counted among all fields, the index is the field's place: no walk.
    if (static_cast<size_t>(index) >= list.size()) return B_BAD_INDEX;
    return Fields::Describe(list[static_cast<size_t>(index)], nameFound, typeFound, countFound);
  }
  int32 seen = 0;
  for (const Fields::Field& field : list) {
    if (field.type != type) continue;
    if (seen++ == index) return Fields::Describe(field, nameFound, typeFound, countFound);
  }
  return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

int32 BMessage::CountNames(type_code type) const {
  if (type == B_ANY_TYPE) return static_cast<int32>(fFields->list.size());
  int32 count = 0;
  for (const Fields::Field& field : fFields->list) {
    if (field.type == type) ++count;
  }
  return count;
}

bool BMessage::IsEmpty() const { return fFields->list.empty(); }
