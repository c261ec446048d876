#include "core/options.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/numbers.h"


namespace {

using K = OptionKind;
using O = Options;

// For a flag, absent only matters as zero or not: any other value makes PrepareOptionsForLoad set
// the flag to true.
constexpr OptionSpec Flag(std::wstring_view key, bool O::*member, std::int32_t absent = 0) {
    return {.key = key, .kind = K::Flag, .flag = member, .absent = absent};
}
constexpr OptionSpec Whole(std::wstring_view key, std::int32_t O::*member, std::int32_t low, std::int32_t high,
                           std::int32_t absent = 0) {
    return {.key = key, .kind = K::Whole, .whole = member, .low = low, .high = high, .absent = absent};
}
// Leaves both limits at 0, so it suits only kinds that ApplyOptionLine stores without clamping,
// such as Hex and WholeStrict.
constexpr OptionSpec Of(std::wstring_view key, OptionKind kind, std::int32_t O::*member) {
    return {.key = key, .kind = kind, .whole = member};
}
constexpr OptionSpec FileOnly(OptionSpec spec) {
    spec.fileOnly = true;
    return spec;
}
// Names a second member that ApplyOptionLine sets along with the main one and AppendOptionLines
// writes in its place.
constexpr OptionSpec KeepingCopy(OptionSpec spec, std::int32_t O::*saved) {
    spec.saved = saved;
    return spec;
}

// The margin ForcedBarRight keeps from the screen's left edge: one button and its frame.
constexpr std::int32_t kBarRightMargin = 21;

constexpr OptionSpec kOptions[] = {
    KeepingCopy(Whole(L"AutoRed", &O::AutoRed, 0, 2), &O::AutoRedSaved),
    Flag(L"SoftRed", &O::SoftRed),
    Flag(L"ToolTip", &O::ToolTip),
    Flag(L"Hole", &O::Hole),
    Flag(L"NoDragDropSource", &O::NoDragDropSource),
    Flag(L"W4Idle", &O::W4Idle),
    Flag(L"TaskbarTop", &O::TaskbarTop),
    Whole(L"ASDelay", &O::ASDelay, 0, 60),
    {.key = L"ASPause", .kind = K::Seconds, .seconds = &O::ASPause, .low = 0, .high = 5},
    Whole(L"SepColor", &O::SepColor, 0, 4),
    [] {
        OptionSpec s = KeepingCopy(Whole(L"LineColor", &O::LineColor, 0, 4), &O::LineColorSaved);
        s.followUp = OptionFollowUp::LineTransparency;
        return s;
    }(),
    Whole(L"TransparencyIdx", &O::TransparencyIdx, 0, 3, 1),
    Of(L"MnuHotkey", K::Hex, &O::MnuHotkey),
    Flag(L"ASTimeLimit", &O::ASTimeLimit),
    Flag(L"ACSkip", &O::ACSkip),
    Flag(L"ShowAItems", &O::ShowAItems),
    Flag(L"Maximizer", &O::Maximizer),
    Whole(L"ProcessPrio", &O::ProcessPrio, 0, 2),
    Flag(L"FixMnuProblem", &O::FixMnuProblem),
    Flag(L"MnuFlat", &O::MnuFlat),
    Flag(L"ButFlat", &O::ButFlat),
    Flag(L"RefreshOnCDS", &O::RefreshOnCDS, 1),
    Of(L"ButH_id", K::WholeStrict, &O::ButH_id),
    FileOnly(Of(L"LastColor3DFace", K::Hex, &O::LastColor3DFace)),
    // Read without a limit: a whole number that is not strict reads by its leading number.
    FileOnly({.key = L"LastBitsPerPixel", .kind = K::Whole, .whole = &O::LastBitsPerPixel,
              .low = INT32_MIN, .high = INT32_MAX}),
    [] {
        OptionSpec s = FileOnly(Whole(L"ForcedBarRight", &O::ForcedBarRight, 0, 0));
        s.screenMargin = kBarRightMargin;
        return s;
    }(),
    FileOnly(Whole(L"ForcedLanguage", &O::ForcedLanguage, 0, 2)),
    [] {
        OptionSpec s = FileOnly(Of(L"ForcedColor3DFace", K::Hex, &O::ForcedColor3DFace));
        s.absent = -1;
        s.omitWhenAbsent = true;
        return s;
    }(),
    // Unknown to older versions, which skip it; written only when a screen other than the
    // primary one is chosen, so that their files stay as they were.
    {.key = L"BarScreen", .kind = K::Text, .text = &O::BarScreen, .omitWhenAbsent = true},
    // Unknown to older versions too; written only once the balloon was shown, so the files of
    // configurations that never needed it stay as they were.
    FileOnly({.key = L"FirstHintShown", .kind = K::Flag, .flag = &O::FirstHintShown, .omitWhenAbsent = true}),
};

// Only the exact text "0" is false; an empty value, "00" or " 0" counts as true.
bool ReadFlag(std::wstring_view value) { return value != L"0"; }

// The lower limit of 0 is built in and only the upper one is passed: with high 5, "7.5" gives 5
// and "-1" gives 0.
float ReadSeconds(std::wstring_view value, std::int32_t high) {
    const double p = LeadingNumber(value);
    // Written so that NaN and -0 both become 0.
    return static_cast<float>(!(p > 0.0) ? 0.0 : std::min(p, static_cast<double>(high)));
}

void AppendDecimal(std::wstring& out, std::int64_t value) { out += FormatDecimal(value); }

}  // namespace

std::span<const OptionSpec> OptionTable() { return kOptions; }

// The pointer refers to the constant table, so it stays valid for the whole run.
const OptionSpec* FindOption(std::wstring_view key) {
    for (const OptionSpec& spec : kOptions)
        if (spec.key == key) return &spec;
    return nullptr;
}

// A screen 1024 wide with a margin of 21 allows up to 1003. The floor of 0 keeps the limit from
// falling below the row's low on a screen narrower than the margin.
std::int32_t OptionHigh(const OptionSpec& spec, const SystemTraits& traits) {
    return spec.screenMargin != 0 ? std::max(0, traits.ScreenWidth - spec.screenMargin) : spec.high;
}

// Must run before the first ApplyOptionLine call, or it would overwrite values already read.
void PrepareOptionsForLoad(Options& o) {
    for (const OptionSpec& spec : kOptions) {
        // A file of an older version names no screen: the primary one, as it had.
        if (spec.text) (o.*spec.text).clear();
        // Such options keep their current value. Text rows have absent 0 as well, which is why
        // they are cleared before this test.
        if (spec.absent == 0) continue;
        if (spec.flag) o.*spec.flag = true;
        else if (spec.whole) o.*spec.whole = spec.absent;
        else o.*spec.seconds = static_cast<float>(spec.absent);
    }
}

void SetLineColor(Options& o, std::int32_t lineColor, const SystemTraits& traits) {
    // The colour and its configured copy are set together, so the choice is also what gets saved.
    // UseLayered is not updated here; FinishOptionsLoad does that.
    o.LineColor = lineColor;
    o.LineColorSaved = lineColor;
    o.LineTransparent = lineColor == 4 && traits.IsWin2000;
}

// Stores one value at once, so a key that occurs twice ends with its last value. An unknown key
// changes nothing and returns false.
bool ApplyOptionLine(Options& o, std::wstring_view key, std::wstring_view v, const SystemTraits& t) {
    if (key.empty() || key.back() != L'=') return false;
    key.remove_suffix(1);
    const OptionSpec* spec = FindOption(key);
    if (!spec) return false;
    // The kinds that leave the switch with break share the storing code below it; flags, seconds
    // and text have members of other types and return from their own case.
    std::int32_t value = 0;
    switch (spec->kind) {
        case K::Flag:
            o.*spec->flag = ReadFlag(v);
            return true;
        case K::Seconds:
            o.*spec->seconds = ReadSeconds(v, spec->high);
            return true;
        case K::Text:
            o.*spec->text = std::wstring(v);
            return true;
        case K::Whole:
            value = Clamp(LeadingInt(v), spec->low, OptionHigh(*spec, t));
            break;
        case K::WholeStrict:
            // Only a whole number counts; anything else picks the standard value.
            if (!ParseWholeStrict(v, value)) value = 0;
            break;
        case K::Hex:
            value = ReadHex(v);
            break;
    }
    // SetLineColor stores the member and its copy itself, so the general storing below is skipped.
    if (spec->followUp == OptionFollowUp::LineTransparency) {
        SetLineColor(o, value, t);
        return true;
    }
    o.*spec->whole = value;
    if (spec->saved) o.*spec->saved = value;
    return true;
}

// Depends on both AutoRed and LineTransparent, which come from different rows, so it has to follow
// the last change to either.
void FinishOptionsLoad(Options& o) { o.UseLayered = o.AutoRed == 2 || o.LineTransparent; }

void AppendOptionLines(std::wstring& out, const Options& o) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.flag) {
            if (spec.omitWhenAbsent && o.*spec.flag == (spec.absent != 0)) continue;
            out += spec.key;
            out += o.*spec.flag ? L"=1\r\n" : L"=0\r\n";
            continue;
        }
        if (spec.text) {
            const std::wstring& value = o.*spec.text;
            if (spec.omitWhenAbsent && value.empty()) continue;
            out += spec.key;
            out += L'=';
            out += value;
            out += L"\r\n";
            continue;
        }
        if (spec.seconds) {
            out += spec.key;
            out += L'=';
            out += FormatShortFloat(o.*spec.seconds);
            out += L"\r\n";
            continue;
        }
        const std::int32_t value = o.*(spec.saved ? spec.saved : spec.whole);
        if (spec.omitWhenAbsent && value == spec.absent) continue;
        out += spec.key;
        out += L'=';
        if (spec.kind == K::Hex) out += FormatHex(value);
        else AppendDecimal(out, value);
        out += L"\r\n";
    }
}

std::wstring FormatOptionLines(const Options& o) {
    std::wstring out;
    // Only saves repeated growth; longer output still fits, as the string grows when needed.
    out.reserve(512);
    AppendOptionLines(out, o);
    return out;
}

// A forced language of 1 gives German and 2 gives English whatever the system uses; any other
// value, 0 included, leaves the choice to userLangId.
bool ChooseEnglish(std::int32_t forcedLanguage, std::uint16_t userLangId) {
    if (forcedLanguage == 1) return false;
    if (forcedLanguage == 2) return true;
    switch (userLangId) {
        case 1031: case 2055: case 3079: case 4103: case 5127: return false;
        default: return true;
    }
}
