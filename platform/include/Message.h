// A message: a command code and named, typed fields, each an array of values.
#ifndef QUORVANE_PLATFORM_INCLUDE_MESSAGE_H
#define QUORVANE_PLATFORM_INCLUDE_MESSAGE_H

#include <SupportDefs.h>

#include <memory>

class _EXPORT BMessage {
 public:
  uint32 what;

  BMessage();
  explicit BMessage(uint32 what);
  BMessage(const BMessage& other);
  BMessage& operator=(const BMessage& other);
  virtual ~BMessage();

  // Adding to a field of the same name and type appends to it; a field of
  // that name but another type answers B_BAD_TYPE and is left alone.
  status_t AddFloat(const char* name, float value);
  status_t AddInt32(const char* name, int32 value);
  status_t AddInt8(const char* name, int8 value);

  // B_OK and the value only for a field of that name and type; B_BAD_TYPE for
  // another type, B_NAME_NOT_FOUND for no such name, B_BAD_INDEX past the end.
  // The variable is written only on success.
  status_t FindFloat(const char* name, float* value) const;
  status_t FindFloat(const char* name, int32 index, float* value) const;
  status_t FindInt32(const char* name, int32* value) const;
  status_t FindInt32(const char* name, int32 index, int32* value) const;
  status_t FindInt8(const char* name, int8* value) const;
  status_t FindInt8(const char* name, int32 index, int8* value) const;

  // The index-th field (counted among those of `type`, or all with
  // B_ANY_TYPE). The name stays valid while the message lives.
  status_t GetInfo(type_code type, int32 index, char** nameFound, type_code* typeFound,
                   int32* countFound = NULL) const;
  int32 CountNames(type_code type) const;
  bool IsEmpty() const;

 private:
  struct Fields;
  std::unique_ptr<Fields> fFields;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_MESSAGE_H
