// Key state table: one flag per raw key code, set and cleared by the
// full-screen window's key messages, polled by the effect.
#ifndef QUORVANE_KEYBOARD_ZNKBD_BE_H
#define QUORVANE_KEYBOARD_ZNKBD_BE_H

#include <SupportDefs.h>

#include <atomic>

// Entry k is 1 while the key with raw key code k is held, else 0. Written
// whole by the window's thread, read whole by the effect: no lock.
extern std::atomic<int32> znkbd_onoff[256];

// Raw key codes of the platform's standard PC key map.
extern int32 ZNKEY_UP;
extern int32 ZNKEY_DOWN;
extern int32 ZNKEY_LEFT;
extern int32 ZNKEY_RIGHT;
extern int32 ZNKEY_LSHIFT;
extern int32 ZNKEY_RSHIFT;
extern int32 ZNKEY_LCTRL;
extern int32 ZNKEY_RCTRL;
extern int32 ZNKEY_ALT;
extern int32 ZNKEY_ESC;
extern int32 ZNKEY_TAB;
extern int32 ZNKEY_INS;
extern int32 ZNKEY_DEL;
extern int32 ZNKEY_HOME;
extern int32 ZNKEY_END;
extern int32 ZNKEY_PGUP;
extern int32 ZNKEY_PGDOWN;
extern int32 ZNKEY_ENTER;
extern int32 ZNKEY_RETURN;
extern int32 ZNKEY_BACK;
extern int32 ZNKEY_DIV;
extern int32 ZNKEY_MUL;
extern int32 ZNKEY_DEC;
extern int32 ZNKEY_INC;
extern int32 ZNKEY_F1;
extern int32 ZNKEY_F2;
extern int32 ZNKEY_F3;
extern int32 ZNKEY_F4;
extern int32 ZNKEY_F5;
extern int32 ZNKEY_F6;
extern int32 ZNKEY_F7;
extern int32 ZNKEY_F8;
extern int32 ZNKEY_F9;
extern int32 ZNKEY_F10;
extern int32 ZNKEY_F11;
extern int32 ZNKEY_F12;

void znkbd_Init();
int32 znkbd_On(int32 key);
int32 znkbd_Getch();
int32 znkbd_Kbhit();
void znkbd_Shutdown();
void znkbHook(char key, char byte, bool down);

#endif  // QUORVANE_KEYBOARD_ZNKBD_BE_H
