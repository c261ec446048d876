#pragma once
#include <cstdint>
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

// The program's options.
extern Options Opt;
// The interface language, chosen once at start.
extern bool IsEnglish;

inline constexpr std::int32_t kAlphaOfTransparency[4] = {191, 127, 63, 10};

// Resets the three options that have their own value when absent from a file.
void PrepareOptionsForLoad(Options& options);
// Sets the option whose key ("AutoRed=" with its "=") matches; false when none does.
bool ApplyOptionLine(Options& options, std::wstring_view key, std::wstring_view value,
                     const SystemTraits& traits);
// Recomputes the flags derived from the whole set of options.
void FinishOptionsLoad(Options& options);
// Sets LineColor and the values derived from it.
void SetLineColor(Options& options, std::int32_t lineColor, const SystemTraits& traits);
// The option lines as written to the file, each ending with CR LF.
std::wstring FormatOptionLines(const Options& options);

// German for the German-speaking user default languages, unless forced.
bool ChooseEnglish(std::int32_t forcedLanguage, std::uint16_t userLangId);
