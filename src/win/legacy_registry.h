#pragma once
#include <string>
#include <string_view>

#include "core/legacy_import.h"
#include "win/win_handles.h"

// The older configuration where the platform's program-settings service kept it: one string value
// per entry under HKEY_CURRENT_USER\<LegacySectionKey>. Opens keys for querying only; nothing is
// ever written or deleted.
class LegacyRegistryReader final : public LegacySettingsReader {
public:
    std::wstring Read(std::wstring_view app, std::wstring_view section, std::wstring_view name,
                      std::wstring_view defaultValue) override;

private:
    // The section's key stays open while its entries are read one after another.
    UniqueRegKey m_key;
    std::wstring m_keyPath;
    bool m_opened = false;  // m_keyPath was tried; m_key is null when it does not exist
};

// The key below HKEY_CURRENT_USER holding one section of an application.
std::wstring LegacySectionKey(std::wstring_view app, std::wstring_view section);
