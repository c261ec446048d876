#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The user's global choices, one member per settings-file key, plus derived values.
struct Options {
    std::int32_t AutoRed = 0;
    bool SoftRed = false;
    bool ToolTip = false;
    bool Hole = false;
    bool NoDragDropSource = false;
    bool W4Idle = false;
    bool TaskbarTop = false;
    std::int32_t ASDelay = 0;
    float ASPause = 0.0f;
    std::int32_t SepColor = 0;
    std::int32_t LineColor = 0;
    std::int32_t TransparencyIdx = 0;
    std::int32_t MnuHotkey = 0;
    bool ASTimeLimit = false;
    bool ACSkip = false;
    bool ShowAItems = false;
    bool Maximizer = false;
    std::int32_t ProcessPrio = 0;
    bool FixMnuProblem = false;
    bool MnuFlat = false;
    bool ButFlat = false;
    bool RefreshOnCDS = false;
    std::int32_t ButH_id = 0;
    std::int32_t LastColor3DFace = 0;
    std::int32_t LastBitsPerPixel = 0;
    std::int32_t ForcedBarRight = 0;
    std::int32_t ForcedLanguage = 0;
    std::int32_t ForcedColor3DFace = -1;
    // The screen the bar lies on (core/screen_choice.h); empty for the primary screen.
    std::wstring BarScreen;
    // The empty bar's balloon about adding buttons has been shown for this settings file.
    bool FirstHintShown = false;

    // Derived: the configured values that the file keeps while AutoRed and
    // LineColor are overridden for a full-screen window.
    std::int32_t AutoRedSaved = 0;
    std::int32_t LineColorSaved = 0;
    bool LineTransparent = false;
    bool UseLayered = false;
};

// What reading options needs to know about the machine.
struct SystemTraits {
    bool IsWin2000 = true;     // Windows 2000 or later: layered windows exist
    std::int32_t ScreenWidth = 1024;
};

inline constexpr std::int32_t kAlphaOfTransparency[4] = {191, 127, 63, 10};

// How an option's value is read from and written to the file.
enum class OptionKind : std::uint8_t {
    Flag,         // "0" is false, any other text true; written "1" or "0"
    Whole,        // leading decimal number, rounded, limited to low…high
    WholeStrict,  // the whole value must be a decimal number, else 0; no limit
    Hex,          // leading hexadecimal digits, no limit
    Seconds,      // leading decimal number as a fraction, limited to 0…5
    Text,         // the value as it stands; reset to empty before a file is read
};

// What reading an option does besides storing its value.
enum class OptionFollowUp : std::uint8_t {
    None,
    LineTransparency,  // LineColor: LineTransparent follows (SetLineColor)
};

// One row per settings-file key, in the order the file holds them. Reading, writing
// and the options dialog all work from this table, so a key exists once.
struct OptionSpec {
    std::wstring_view key;
    OptionKind kind;
    // The member the row reads and writes: flag for Flag, seconds for Seconds, whole otherwise.
    bool Options::*flag = nullptr;
    std::int32_t Options::*whole = nullptr;
    float Options::*seconds = nullptr;
    std::wstring Options::*text = nullptr;
    std::int32_t low = 0;
    std::int32_t high = 0;
    // The value a file without the key gives. Options whose value here is not 0 are set to
    // it before a file is read; the others keep what they had (0 or false after start).
    std::int32_t absent = 0;
    // The configured copy: set together with the member when read, and written in its place,
    // so a temporary override (a full-screen window) never reaches the file.
    std::int32_t Options::*saved = nullptr;
    OptionFollowUp followUp = OptionFollowUp::None;
    // When not 0, the upper limit is the screen width minus this margin instead of high.
    std::int32_t screenMargin = 0;
    // Not written while it holds its absent value.
    bool omitWhenAbsent = false;
    // Set only in the file or by the system; the options dialog does not show it.
    bool fileOnly = false;
};

// Every option, in file order.
std::span<const OptionSpec> OptionTable();
// The row of a key (without "="); null when no option has it.
const OptionSpec* FindOption(std::wstring_view key);
// The upper limit of a Whole row on this machine.
std::int32_t OptionHigh(const OptionSpec& spec, const SystemTraits& traits);

// Resets the options that have their own value when absent from a file.
void PrepareOptionsForLoad(Options& options);
// Sets the option whose key ("AutoRed=" with its "=") matches; false when none does.
bool ApplyOptionLine(Options& options, std::wstring_view key, std::wstring_view value,
                     const SystemTraits& traits);
// Recomputes the flags derived from the whole set of options.
void FinishOptionsLoad(Options& options);
// Sets LineColor and the values derived from it.
void SetLineColor(Options& options, std::int32_t lineColor, const SystemTraits& traits);
// Appends the option lines as written to the file, each ending with CR LF.
void AppendOptionLines(std::wstring& out, const Options& options);
std::wstring FormatOptionLines(const Options& options);

// German for the German-speaking user default languages, unless forced.
bool ChooseEnglish(std::int32_t forcedLanguage, std::uint16_t userLangId);
