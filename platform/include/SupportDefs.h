// Basic types, status codes and helpers shared by every kit.
#ifndef QUORVANE_PLATFORM_INCLUDE_SUPPORTDEFS_H
#define QUORVANE_PLATFORM_INCLUDE_SUPPORTDEFS_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#define _EXPORT __attribute__((visibility("default")))

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int int32;
typedef unsigned int uint32;
typedef long long int64;
typedef unsigned long long uint64;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;

// Builds the four-character codes of message and type constants ('_KYD')
// without the compiler's multi-character warning; same value, first
// character in the highest byte.
constexpr uint32 _four_char_code(char a, char b, char c, char d) {
  return (uint32(uint8(a)) << 24) | (uint32(uint8(b)) << 16) | (uint32(uint8(c)) << 8) |
         uint32(uint8(d));
}

#include <TypeConstants.h>

// Status codes. Every failure is negative, so callers can test "< B_OK".
enum {
  B_OK = 0,
  B_ERROR = -1,
  B_NO_MEMORY = -2147483647 - 1,
  B_BAD_VALUE,
  B_BAD_TYPE,
  B_NAME_NOT_FOUND,
  B_BAD_INDEX,
  B_BAD_THREAD_ID,
  B_BAD_THREAD_STATE,
};

extern _EXPORT const char* B_EMPTY_STRING;

#endif  // QUORVANE_PLATFORM_INCLUDE_SUPPORTDEFS_H
