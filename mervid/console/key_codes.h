// The key codes that the console reports: a character key gives its byte
// (code page 437), the other keys the codes below. Several control keys share
// their codes with the Ctrl-letter of old console programs (Ctrl-W is Ctrl-End,
// Ctrl-S is Left, and so on), so a Ctrl-letter acts as the key it stands for.
#pragma once

namespace mervid::console::keys {

inline constexpr int kHome = 1;         // Ctrl-A
inline constexpr int kCtrlRight = 2;    // Ctrl-B
inline constexpr int kPgDn = 3;         // Ctrl-C
inline constexpr int kRight = 4;        // Ctrl-D
inline constexpr int kUp = 5;           // Ctrl-E
inline constexpr int kEnd = 6;          // Ctrl-F
inline constexpr int kDel = 7;          // Ctrl-G
inline constexpr int kBackspace = 8;    // Ctrl-H
inline constexpr int kTab = 9;          // Ctrl-I
inline constexpr int kCtrlEnter = 10;   // Ctrl-J
inline constexpr int kEnter = 13;       // Ctrl-M
inline constexpr int kPgUp = 18;        // Ctrl-R
inline constexpr int kLeft = 19;        // Ctrl-S
inline constexpr int kCtrlT = 20;
inline constexpr int kCtrlU = 21;
inline constexpr int kIns = 22;         // Ctrl-V
inline constexpr int kCtrlEnd = 23;     // Ctrl-W
inline constexpr int kCtrlW = 23;
inline constexpr int kDown = 24;        // Ctrl-X
inline constexpr int kCtrlY = 25;
inline constexpr int kCtrlLeft = 26;    // Ctrl-Z
inline constexpr int kEsc = 27;
inline constexpr int kF1 = 28;
inline constexpr int kCtrlHome = 29;
inline constexpr int kCtrlPgDn = 30;
inline constexpr int kCtrlPgUp = 31;
inline constexpr int kSpace = 32;
inline constexpr int kCtrlBackspace = 127;
inline constexpr int kShiftTab = 271;
// F2 to F10 are -1 to -9, F11 and F12 are -40 and -41.
inline constexpr int function_key(int n) { return n == 1 ? kF1 : n <= 10 ? 1 - n : -29 - n; }
inline constexpr int kAltF4 = -33;
// Alt with a letter: the letter's code plus this (Alt-A is 1065).
inline constexpr int kAltLetterBase = 1000;

// A key that stands for a character: it types that byte.
inline constexpr bool is_character(int code) {
  return code >= 32 && code <= 255 && code != kCtrlBackspace;
}

}  // namespace mervid::console::keys
