/*
 * Gives the input rules their key codes, event flags and the KeyEvent record without the Windows
 * header. The values must equal the system's VK_ and KEYEVENTF_ constants, because events built
 * from them are sent as they are.
 */
#pragma once
// The virtual-key codes the input rules name, so that they need no system header.
#include <cstdint>

inline constexpr std::uint8_t kVkCancel = 0x03;
inline constexpr std::uint8_t kVkBack = 0x08;
inline constexpr std::uint8_t kVkTab = 0x09;
inline constexpr std::uint8_t kVkClear = 0x0C;
inline constexpr std::uint8_t kVkReturn = 0x0D;
// Shift, Ctrl and Alt here stand for either side; the codes from 0xA0 to 0xA5 name the left or
// right key.
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkMenu = 0x12;  // Alt
inline constexpr std::uint8_t kVkPause = 0x13;
inline constexpr std::uint8_t kVkCapital = 0x14;
inline constexpr std::uint8_t kVkEscape = 0x1B;
inline constexpr std::uint8_t kVkSpace = 0x20;
inline constexpr std::uint8_t kVkPrior = 0x21;
inline constexpr std::uint8_t kVkNext = 0x22;
inline constexpr std::uint8_t kVkEnd = 0x23;
inline constexpr std::uint8_t kVkHome = 0x24;
inline constexpr std::uint8_t kVkLeft = 0x25;
inline constexpr std::uint8_t kVkUp = 0x26;
inline constexpr std::uint8_t kVkRight = 0x27;
inline constexpr std::uint8_t kVkDown = 0x28;
inline constexpr std::uint8_t kVkSnapshot = 0x2C;  // Print Screen
inline constexpr std::uint8_t kVkInsert = 0x2D;
inline constexpr std::uint8_t kVkDelete = 0x2E;
inline constexpr std::uint8_t kVkLWin = 0x5B;
inline constexpr std::uint8_t kVkRWin = 0x5C;
inline constexpr std::uint8_t kVkApps = 0x5D;
// The keypad digits follow one another, so keypad 5 is 0x65.
inline constexpr std::uint8_t kVkNumpad0 = 0x60;
inline constexpr std::uint8_t kVkMultiply = 0x6A;
inline constexpr std::uint8_t kVkDecimal = 0x6E;
inline constexpr std::uint8_t kVkDivide = 0x6F;
// The function keys run without a gap to F24: F5 is 0x70 + 4 = 0x74.
inline constexpr std::uint8_t kVkF1 = 0x70;
inline constexpr std::uint8_t kVkF12 = 0x7B;
inline constexpr std::uint8_t kVkF24 = 0x87;
inline constexpr std::uint8_t kVkNumLock = 0x90;
inline constexpr std::uint8_t kVkScroll = 0x91;
inline constexpr std::uint8_t kVkLShift = 0xA0;
inline constexpr std::uint8_t kVkRShift = 0xA1;
inline constexpr std::uint8_t kVkLControl = 0xA2;
inline constexpr std::uint8_t kVkRControl = 0xA3;
inline constexpr std::uint8_t kVkLMenu = 0xA4;
inline constexpr std::uint8_t kVkRMenu = 0xA5;
inline constexpr std::uint8_t kVkRButton = 0x02;
// Letter keys have the code of their capital letter, here 'V'.
inline constexpr std::uint8_t kVkV = 0x56;

// The flags of a simulated key event.
inline constexpr std::uint32_t kKeyEventExtended = 0x1;
// A bit of its own, so it combines with the extended flag: 0x1 | 0x2 = 0x3.
inline constexpr std::uint32_t kKeyEventUp = 0x2;

// One simulated key event as the system's key-event call takes it.
struct KeyEvent {
    std::uint8_t vk = 0;
    std::uint8_t scan = 0;
    std::uint32_t flags = 0;
    // Compares the scan code and flags too, so a key's down and up events differ.
    bool operator==(const KeyEvent&) const = default;
};
