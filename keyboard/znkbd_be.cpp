// The key state table and its hook. The window's thread is the only writer;
// the effect polls. Each entry is a whole word, so no lock is needed.
#include "znkbd_be.h"

std::atomic<int32> znkbd_onoff[256];

int32 ZNKEY_UP = 0x57;
int32 ZNKEY_DOWN = 0x62;
int32 ZNKEY_LEFT = 0x61;
int32 ZNKEY_RIGHT = 0x63;
int32 ZNKEY_LSHIFT = 0x4b;
int32 ZNKEY_RSHIFT = 0x56;
int32 ZNKEY_LCTRL = 0x5c;
int32 ZNKEY_RCTRL = 0x60;
int32 ZNKEY_ALT = 0x5d;
int32 ZNKEY_ESC = 0x01;
int32 ZNKEY_TAB = 0x26;
// These name physical keys like the rest, so that znkbd_On can be asked about
// them directly; the character codes those keys type would index other keys.
int32 ZNKEY_INS = 0x1f;
int32 ZNKEY_DEL = 0x34;
int32 ZNKEY_HOME = 0x20;
int32 ZNKEY_END = 0x35;
int32 ZNKEY_PGUP = 0x21;
int32 ZNKEY_PGDOWN = 0x36;
int32 ZNKEY_ENTER = 0x5b;  // keypad Enter
int32 ZNKEY_RETURN = 0x47;
int32 ZNKEY_BACK = 0x1e;
int32 ZNKEY_DIV = 0x23;  // keypad
int32 ZNKEY_MUL = 0x24;  // keypad
int32 ZNKEY_DEC = 0x25;  // keypad minus
int32 ZNKEY_INC = 0x3a;  // keypad plus
int32 ZNKEY_F1 = 0x02;
int32 ZNKEY_F2 = 0x03;
int32 ZNKEY_F3 = 0x04;
int32 ZNKEY_F4 = 0x05;
int32 ZNKEY_F5 = 0x06;
int32 ZNKEY_F6 = 0x07;
int32 ZNKEY_F7 = 0x08;
int32 ZNKEY_F8 = 0x09;
int32 ZNKEY_F9 = 0x0a;
int32 ZNKEY_F10 = 0x0b;
int32 ZNKEY_F11 = 0x0c;
int32 ZNKEY_F12 = 0x0d;

void znkbd_Init() {
  for (auto& entry : znkbd_onoff) entry.store(0, std::memory_order_relaxed);
}

int32 znkbd_On(int32 key) {
  return znkbd_onoff[key].load(std::memory_order_relaxed);
}

int32 znkbd_Getch() {
  int32 key = 65;
  while (key <= 90 && znkbd_On(key) != 1) ++key;
  return key;
}

int32 znkbd_Kbhit() { return 1; }

void znkbd_Shutdown() {}

void znkbHook(char key, char /*byte*/, bool down) {
  // A char may be signed: go through unsigned char so codes 128..255 never
  // become negative indexes.
  znkbd_onoff[static_cast<unsigned char>(key)].store(down ? 1 : 0,
                                                     std::memory_order_relaxed);
}
