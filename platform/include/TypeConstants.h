// Type codes of message fields, four-character constants.
#ifndef QUORVANE_PLATFORM_INCLUDE_TYPECONSTANTS_H
#define QUORVANE_PLATFORM_INCLUDE_TYPECONSTANTS_H

#include <SupportDefs.h>

// Tags for message field types; SupportDefs.h includes this header only after defining
// _four_char_code, which the values need.
enum : uint32 {
  B_ANY_TYPE = _four_char_code('A', 'N', 'Y', 'T'),
  // Packs to 0x464C4F54.
  B_FLOAT_TYPE = _four_char_code('F', 'L', 'O', 'T'),
  B_INT8_TYPE = _four_char_code('B', 'Y', 'T', 'E'),
  B_INT32_TYPE = _four_char_code('L', 'O', 'N', 'G'),
};

#endif  // QUORVANE_PLATFORM_INCLUDE_TYPECONSTANTS_H
