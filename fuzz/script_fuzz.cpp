// Feeds arbitrary UTF-16 text to the keystroke script reader and checks that what it reads is
// well formed, that formatting the steps reads back to the same steps, and that plain and
// escaped text is typed exactly as it is.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "input/keystroke_script.h"

namespace {

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::wstring WithoutCr(std::wstring text) {
    std::erase(text, L'\r');
    return text;
}

// The steps as the sender relies on them.
void CheckShape(const KeystrokeScript& script, const std::wstring& input, bool keepCr) {
    using Kind = ScriptStep::Kind;
    const auto& steps = script.steps;
    std::uint8_t held = 0;
    std::size_t typed = 0;
    std::uint64_t delays = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ScriptStep& s = steps[i];
        const ScriptStep* next = i + 1 < steps.size() ? &steps[i + 1] : nullptr;
        switch (s.kind) {
            case Kind::Text:
                Check(!s.text.empty());
                if (!keepCr) Check(s.text.find(L'\r') == std::wstring::npos);
                typed += s.text.size();
                if (held) {
                    // One character, a surrogate pair whole, then the release.
                    Check(s.text.size() == 1 || (s.text.size() == 2 && IsHigh(s.text[0]) && IsLow(s.text[1])));
                    Check(next && next->kind == Kind::Release);
                }
                // Texts are merged unless a release stands between them.
                if (next) Check(next->kind != Kind::Text);
                // A pair is never split by a release.
                if (i >= 2 && steps[i - 1].kind == Kind::Release && steps[i - 2].kind == Kind::Text && IsLow(s.text[0]))
                    Check(!IsHigh(steps[i - 2].text.back()));
                break;
            case Kind::Hold:
                Check(s.modifiers != 0 && HeldModifierOf(s.vk) == s.modifiers);
                Check(next != nullptr);
                held |= s.modifiers;
                break;
            case Kind::Release:
                Check(s.modifiers == held && held != 0);
                held = 0;
                break;
            case Kind::Key:
                Check(HeldModifierOf(s.vk) == 0);
                [[fallthrough]];
            case Kind::Toggle:
            case Kind::Delay:
                if (held) Check(next && next->kind == Kind::Release);
                Check(s.delayMs <= kMaxScriptDelayMs);
                delays += s.delayMs;
                break;
        }
        if (s.kind != Kind::Hold && s.kind != Kind::Release && !held) {
            if (next) Check(next->kind != Kind::Release);
        }
    }
    Check(held == 0);  // nothing stays down after the script
    Check(delays <= kMaxScriptDelaysTotalMs);
    Check(typed <= input.size());
    Check(script.paced == (input.find(L'}') != std::wstring::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring input(size / 2, L'\0');
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));

    static const SpecialKeyTable plain;
    static const SpecialKeyTable keyboard = SpecialKeyTable::WithKeyboardNames([](std::uint8_t vk) {
        if (vk == 0x0D) return std::wstring(L"Eingabe");
        if (vk == 0xDE) return std::wstring(L"\u00c4");
        if (vk >= 'A' && vk <= 'Z') return std::wstring(1, static_cast<wchar_t>(vk));
        return std::wstring();
    });

    for (const SpecialKeyTable* keys : {&plain, &keyboard})
        for (bool keepCr : {false, true}) {
            const KeystrokeScript script = ParseKeystrokeScript(input, *keys, keepCr);
            CheckShape(script, keepCr ? input : WithoutCr(input), keepCr);

            // Formatting reads back to the same steps, and formatting again changes nothing.
            const std::wstring formatted = FormatKeystrokeScript(script.steps);
            const KeystrokeScript again = ParseKeystrokeScript(formatted, *keys, keepCr);
            Check(again.steps == script.steps);
            Check(FormatKeystrokeScript(again.steps) == formatted);

            // The input as plain text, escaped, is typed exactly.
            const std::wstring literal = keepCr ? input : WithoutCr(input);
            const auto escaped = ParseKeystrokeScript(EscapeScriptText(input), *keys, keepCr).steps;
            if (literal.empty()) {
                Check(escaped.empty());
            } else {
                Check(escaped.size() == 1 && escaped[0].kind == ScriptStep::Kind::Text && escaped[0].text == literal);
            }
            // Without an opening brace there is nothing but that text.
            if (input.find(L'{') == std::wstring::npos) Check(script.steps == escaped);
        }
    return 0;
}
