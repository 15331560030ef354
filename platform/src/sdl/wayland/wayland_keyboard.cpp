#include "sdl/wayland/wayland_outputs.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace standin::sdl::outputs {

namespace {

// The physical keys of Linux's input codes as SDL's scancodes, for the keys
// the platform's key map has (key_map.cpp); the values are SDL's.
struct EvdevKey {
  uint32_t code;
  SDL_Scancode scancode;
};
constexpr EvdevKey kEvdevKeys[] = {
    {KEY_ESC, SDL_SCANCODE_ESCAPE},         {KEY_1, SDL_SCANCODE_1},
    {KEY_2, SDL_SCANCODE_2},                {KEY_3, SDL_SCANCODE_3},
    {KEY_4, SDL_SCANCODE_4},                {KEY_5, SDL_SCANCODE_5},
    {KEY_6, SDL_SCANCODE_6},                {KEY_7, SDL_SCANCODE_7},
    {KEY_8, SDL_SCANCODE_8},                {KEY_9, SDL_SCANCODE_9},
    {KEY_0, SDL_SCANCODE_0},                {KEY_MINUS, SDL_SCANCODE_MINUS},
    {KEY_EQUAL, SDL_SCANCODE_EQUALS},       {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {KEY_TAB, SDL_SCANCODE_TAB},            {KEY_Q, SDL_SCANCODE_Q},
    {KEY_W, SDL_SCANCODE_W},                {KEY_E, SDL_SCANCODE_E},
    {KEY_R, SDL_SCANCODE_R},                {KEY_T, SDL_SCANCODE_T},
    {KEY_Y, SDL_SCANCODE_Y},                {KEY_U, SDL_SCANCODE_U},
    {KEY_I, SDL_SCANCODE_I},                {KEY_O, SDL_SCANCODE_O},
    {KEY_P, SDL_SCANCODE_P},                {KEY_LEFTBRACE, SDL_SCANCODE_LEFTBRACKET},
    {KEY_RIGHTBRACE, SDL_SCANCODE_RIGHTBRACKET}, {KEY_ENTER, SDL_SCANCODE_RETURN},
    {KEY_LEFTCTRL, SDL_SCANCODE_LCTRL},     {KEY_A, SDL_SCANCODE_A},
    {KEY_S, SDL_SCANCODE_S},                {KEY_D, SDL_SCANCODE_D},
    {KEY_F, SDL_SCANCODE_F},                {KEY_G, SDL_SCANCODE_G},
    {KEY_H, SDL_SCANCODE_H},                {KEY_J, SDL_SCANCODE_J},
    {KEY_K, SDL_SCANCODE_K},                {KEY_L, SDL_SCANCODE_L},
    {KEY_SEMICOLON, SDL_SCANCODE_SEMICOLON}, {KEY_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
    {KEY_GRAVE, SDL_SCANCODE_GRAVE},        {KEY_LEFTSHIFT, SDL_SCANCODE_LSHIFT},
    {KEY_BACKSLASH, SDL_SCANCODE_BACKSLASH}, {KEY_Z, SDL_SCANCODE_Z},
    {KEY_X, SDL_SCANCODE_X},                {KEY_C, SDL_SCANCODE_C},
    {KEY_V, SDL_SCANCODE_V},                {KEY_B, SDL_SCANCODE_B},
    {KEY_N, SDL_SCANCODE_N},                {KEY_M, SDL_SCANCODE_M},
    {KEY_COMMA, SDL_SCANCODE_COMMA},        {KEY_DOT, SDL_SCANCODE_PERIOD},
    {KEY_SLASH, SDL_SCANCODE_SLASH},        {KEY_RIGHTSHIFT, SDL_SCANCODE_RSHIFT},
    {KEY_KPASTERISK, SDL_SCANCODE_KP_MULTIPLY}, {KEY_LEFTALT, SDL_SCANCODE_LALT},
    {KEY_SPACE, SDL_SCANCODE_SPACE},        {KEY_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {KEY_F1, SDL_SCANCODE_F1},              {KEY_F2, SDL_SCANCODE_F2},
    {KEY_F3, SDL_SCANCODE_F3},              {KEY_F4, SDL_SCANCODE_F4},
    {KEY_F5, SDL_SCANCODE_F5},              {KEY_F6, SDL_SCANCODE_F6},
    {KEY_F7, SDL_SCANCODE_F7},              {KEY_F8, SDL_SCANCODE_F8},
    {KEY_F9, SDL_SCANCODE_F9},              {KEY_F10, SDL_SCANCODE_F10},
    {KEY_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR}, {KEY_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK},
    {KEY_KP7, SDL_SCANCODE_KP_7},           {KEY_KP8, SDL_SCANCODE_KP_8},
    {KEY_KP9, SDL_SCANCODE_KP_9},           {KEY_KPMINUS, SDL_SCANCODE_KP_MINUS},
    {KEY_KP4, SDL_SCANCODE_KP_4},           {KEY_KP5, SDL_SCANCODE_KP_5},
    {KEY_KP6, SDL_SCANCODE_KP_6},           {KEY_KPPLUS, SDL_SCANCODE_KP_PLUS},
    {KEY_KP1, SDL_SCANCODE_KP_1},           {KEY_KP2, SDL_SCANCODE_KP_2},
    {KEY_KP3, SDL_SCANCODE_KP_3},           {KEY_KP0, SDL_SCANCODE_KP_0},
    {KEY_KPDOT, SDL_SCANCODE_KP_PERIOD},    {KEY_F11, SDL_SCANCODE_F11},
    {KEY_F12, SDL_SCANCODE_F12},            {KEY_KPENTER, SDL_SCANCODE_KP_ENTER},
    {KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL},    {KEY_KPSLASH, SDL_SCANCODE_KP_DIVIDE},
    {KEY_SYSRQ, SDL_SCANCODE_PRINTSCREEN},  {KEY_RIGHTALT, SDL_SCANCODE_RALT},
    {KEY_HOME, SDL_SCANCODE_HOME},          {KEY_UP, SDL_SCANCODE_UP},
    {KEY_PAGEUP, SDL_SCANCODE_PAGEUP},      {KEY_LEFT, SDL_SCANCODE_LEFT},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT},        {KEY_END, SDL_SCANCODE_END},
    {KEY_DOWN, SDL_SCANCODE_DOWN},          {KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {KEY_INSERT, SDL_SCANCODE_INSERT},      {KEY_DELETE, SDL_SCANCODE_DELETE},
    {KEY_PAUSE, SDL_SCANCODE_PAUSE},        {KEY_LEFTMETA, SDL_SCANCODE_LGUI},
    {KEY_RIGHTMETA, SDL_SCANCODE_RGUI},     {KEY_COMPOSE, SDL_SCANCODE_APPLICATION},
};

SDL_Scancode ScancodeOf(uint32_t code) {
  for (const EvdevKey& key : kEvdevKeys) {
    if (key.code == code) return key.scancode;
  }
  return SDL_SCANCODE_UNKNOWN;
}

// The seat's, the keyboard's and the pointer's listeners, each for the
// events of the version bound.
void OnSeatCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  static_cast<OutputsSink*>(data)->OnSeatCapabilities(capabilities);
}
void OnSeatName(void*, wl_seat*, const char*) {}
void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  static_cast<OutputsSink*>(data)->OnKeymap(format, fd, size);
}
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  static_cast<OutputsSink*>(data)->OnKey(key, state);
}
void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
  static_cast<OutputsSink*>(data)->OnModifiers(depressed, latched, locked, group);
}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener{OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                             OnKey, OnModifiers, OnRepeatInfo};

void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface*, wl_fixed_t,
                    wl_fixed_t) {
  static_cast<OutputsSink*>(data)->OnPointerEnter(serial);
}
void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void OnPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void OnPointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
const wl_pointer_listener kPointerListener{.enter = OnPointerEnter,
                                           .leave = OnPointerLeave,
                                           .motion = OnPointerMotion,
                                           .button = OnPointerButton,
                                           .axis = OnPointerAxis,
                                           .frame = nullptr,
                                           .axis_source = nullptr,
                                           .axis_stop = nullptr,
                                           .axis_discrete = nullptr,
                                           .axis_value120 = nullptr};

}  // namespace

const wl_seat_listener kSeatListener{OnSeatCapabilities, OnSeatName};

void OutputsSink::OnSeatCapabilities(uint32_t capabilities) {
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (keyboard && fKeyboard.keyboard == nullptr) {
    fKeyboard.keyboard = wl_seat_get_keyboard(fSeat);
    wl_keyboard_add_listener(fKeyboard.keyboard, &kKeyboardListener, this);
  } else if (!keyboard && fKeyboard.keyboard != nullptr) {
    wl_keyboard_destroy(fKeyboard.keyboard);
    fKeyboard.keyboard = nullptr;
  }
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (pointer && fPointer == nullptr) {
    fPointer = wl_seat_get_pointer(fSeat);
    wl_pointer_add_listener(fPointer, &kPointerListener, this);
  } else if (!pointer && fPointer != nullptr) {
    wl_pointer_destroy(fPointer);
    fPointer = nullptr;
  }
}

void OutputsSink::OnPointerEnter(uint32_t serial) {
  // No pointer over the saver, as over its window on X11.
  if (fPointer != nullptr) wl_pointer_set_cursor(fPointer, serial, nullptr, 0, 0);
}

void OutputsSink::OnKeymap(uint32_t format, int fd, uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  if (fKeyboard.context == nullptr) fKeyboard.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap =
      fKeyboard.context == nullptr
          ? nullptr
          : xkb_keymap_new_from_buffer(fKeyboard.context, static_cast<const char*>(text),
                                       strnlen(static_cast<const char*>(text), size),
                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (fKeyboard.state != nullptr) xkb_state_unref(fKeyboard.state);
  if (fKeyboard.keymap != nullptr) xkb_keymap_unref(fKeyboard.keymap);
  fKeyboard.keymap = keymap;
  fKeyboard.state = state;
}

void OutputsSink::OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                              uint32_t group) {
  if (fKeyboard.state != nullptr)
    xkb_state_update_mask(fKeyboard.state, depressed, latched, locked, 0, 0, group);
}

void OutputsSink::OnKey(uint32_t key, uint32_t state) {
  // As SDL's own key events: the display turns them into the platform's.
  SDL_Event event{};
  event.type = state == WL_KEYBOARD_KEY_STATE_PRESSED ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = state == WL_KEYBOARD_KEY_STATE_PRESSED ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = ScancodeOf(key);
  event.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(event.key.keysym.scancode);
  Uint16 mod = KMOD_NONE;
  if (xkb_state* xkb = fKeyboard.state; xkb != nullptr) {
    // SDL's key code is what the key types unshifted, in the layout in use.
    const xkb_keycode_t code = key + 8;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(xkb, code);
    const xkb_keysym_t* syms = nullptr;
    if (layout != XKB_LAYOUT_INVALID &&
        xkb_keymap_key_get_syms_by_level(fKeyboard.keymap, code, layout, 0, &syms) > 0) {
      const uint32_t character = xkb_keysym_to_utf32(syms[0]);
      if (character >= 0x20 && character != 0x7f) event.key.keysym.sym = static_cast<SDL_Keycode>(character);
    }
    auto active = [xkb](const char* name) {
      return xkb_state_mod_name_is_active(xkb, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    if (active(XKB_MOD_NAME_SHIFT)) mod |= KMOD_LSHIFT;
    if (active(XKB_MOD_NAME_CTRL)) mod |= KMOD_LCTRL;
    if (active(XKB_MOD_NAME_ALT)) mod |= KMOD_LALT;
    if (active(XKB_MOD_NAME_CAPS)) mod |= KMOD_CAPS;
    if (active(XKB_MOD_NAME_NUM)) mod |= KMOD_NUM;
  }
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

}  // namespace standin::sdl::outputs
