#include "core/options.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

Options Opt;
bool IsEnglish = true;

namespace {

bool ReadBool(std::wstring_view value) { return value != L"0"; }

void AppendOption(std::wstring& out, std::wstring_view key, std::wstring_view value) {
    out += key;
    out += L'=';
    out += value;
    out += L"\r\n";
}

std::wstring_view Bool(bool b) { return b ? L"1" : L"0"; }

}  // namespace

void PrepareOptionsForLoad(Options& o) {
    o.ForcedColor3DFace = -1;
    o.RefreshOnCDS = true;
    o.TransparencyIdx = 1;
}

void SetLineColor(Options& o, std::int32_t lineColor, const SystemTraits& traits) {
    o.LineColor = lineColor;
    o.LineColorSaved = lineColor;
    o.LineTransparent = lineColor == 4 && traits.IsWin2000;
}

bool ApplyOptionLine(Options& o, std::wstring_view key, std::wstring_view v, const SystemTraits& t) {
    if (key.empty() || key.back() != L'=') return false;
    key.remove_suffix(1);
    auto whole = [&](std::int32_t low, std::int32_t high) { return Clamp(LeadingInt(v), low, high); };

    if (key == L"AutoRed") {
        o.AutoRed = whole(0, 2);
        o.AutoRedSaved = o.AutoRed;
    } else if (key == L"SoftRed") o.SoftRed = ReadBool(v);
    else if (key == L"ToolTip") o.ToolTip = ReadBool(v);
    else if (key == L"Hole") o.Hole = ReadBool(v);
    else if (key == L"NoDragDropSource") o.NoDragDropSource = ReadBool(v);
    else if (key == L"W4Idle") o.W4Idle = ReadBool(v);
    else if (key == L"TaskbarTop") o.TaskbarTop = ReadBool(v);
    else if (key == L"ASDelay") o.ASDelay = whole(0, 60);
    else if (key == L"ASPause") {
        double p = LeadingNumber(v);
        o.ASPause = static_cast<float>(!(p > 0.0) ? 0.0 : std::min(p, 5.0));  // also turns -0 into 0
    } else if (key == L"SepColor") o.SepColor = whole(0, 4);
    else if (key == L"LineColor") SetLineColor(o, whole(0, 4), t);
    else if (key == L"TransparencyIdx") o.TransparencyIdx = whole(0, 3);
    else if (key == L"MnuHotkey") o.MnuHotkey = ReadHex(v);
    else if (key == L"ASTimeLimit") o.ASTimeLimit = ReadBool(v);
    else if (key == L"ACSkip") o.ACSkip = ReadBool(v);
    else if (key == L"ShowAItems") o.ShowAItems = ReadBool(v);
    else if (key == L"Maximizer") o.Maximizer = ReadBool(v);
    else if (key == L"ProcessPrio") o.ProcessPrio = whole(0, 2);
    else if (key == L"FixMnuProblem") o.FixMnuProblem = ReadBool(v);
    else if (key == L"MnuFlat") o.MnuFlat = ReadBool(v);
    else if (key == L"ButFlat") o.ButFlat = ReadBool(v);
    else if (key == L"RefreshOnCDS") o.RefreshOnCDS = ReadBool(v);
    else if (key == L"ButH_id") {
        // Only a whole number counts; anything else picks the standard height.
        std::int32_t id = 0;
        o.ButH_id = ParseWholeStrict(v, id) ? id : 0;
    } else if (key == L"LastColor3DFace") o.LastColor3DFace = ReadHex(v);
    else if (key == L"LastBitsPerPixel") o.LastBitsPerPixel = LeadingInt(v);
    else if (key == L"ForcedBarRight") o.ForcedBarRight = whole(0, std::max(0, t.ScreenWidth - 21));
    else if (key == L"ForcedLanguage") o.ForcedLanguage = whole(0, 2);
    else if (key == L"ForcedColor3DFace") o.ForcedColor3DFace = ReadHex(v);
    else return false;
    return true;
}

void FinishOptionsLoad(Options& o) { o.UseLayered = o.AutoRed == 2 || o.LineTransparent; }

std::wstring FormatOptionLines(const Options& o) {
    std::wstring out;
    out.reserve(512);
    AppendOption(out, L"AutoRed", FormatDecimal(o.AutoRedSaved));
    AppendOption(out, L"SoftRed", Bool(o.SoftRed));
    AppendOption(out, L"ToolTip", Bool(o.ToolTip));
    AppendOption(out, L"Hole", Bool(o.Hole));
    AppendOption(out, L"NoDragDropSource", Bool(o.NoDragDropSource));
    AppendOption(out, L"W4Idle", Bool(o.W4Idle));
    AppendOption(out, L"TaskbarTop", Bool(o.TaskbarTop));
    AppendOption(out, L"ASDelay", FormatDecimal(o.ASDelay));
    AppendOption(out, L"ASPause", FormatShortFloat(o.ASPause));
    AppendOption(out, L"SepColor", FormatDecimal(o.SepColor));
    AppendOption(out, L"LineColor", FormatDecimal(o.LineColorSaved));
    AppendOption(out, L"TransparencyIdx", FormatDecimal(o.TransparencyIdx));
    AppendOption(out, L"MnuHotkey", FormatHex(o.MnuHotkey));
    AppendOption(out, L"ASTimeLimit", Bool(o.ASTimeLimit));
    AppendOption(out, L"ACSkip", Bool(o.ACSkip));
    AppendOption(out, L"ShowAItems", Bool(o.ShowAItems));
    AppendOption(out, L"Maximizer", Bool(o.Maximizer));
    AppendOption(out, L"ProcessPrio", FormatDecimal(o.ProcessPrio));
    AppendOption(out, L"FixMnuProblem", Bool(o.FixMnuProblem));
    AppendOption(out, L"MnuFlat", Bool(o.MnuFlat));
    AppendOption(out, L"ButFlat", Bool(o.ButFlat));
    AppendOption(out, L"RefreshOnCDS", Bool(o.RefreshOnCDS));
    AppendOption(out, L"ButH_id", FormatDecimal(o.ButH_id));
    AppendOption(out, L"LastColor3DFace", FormatHex(o.LastColor3DFace));
    AppendOption(out, L"LastBitsPerPixel", FormatDecimal(o.LastBitsPerPixel));
    AppendOption(out, L"ForcedBarRight", FormatDecimal(o.ForcedBarRight));
    AppendOption(out, L"ForcedLanguage", FormatDecimal(o.ForcedLanguage));
    if (o.ForcedColor3DFace != -1) AppendOption(out, L"ForcedColor3DFace", FormatHex(o.ForcedColor3DFace));
    return out;
}

bool ChooseEnglish(std::int32_t forcedLanguage, std::uint16_t userLangId) {
    if (forcedLanguage == 1) return false;
    if (forcedLanguage == 2) return true;
    switch (userLangId) {
        case 1031: case 2055: case 3079: case 4103: case 5127: return false;
        default: return true;
    }
}
