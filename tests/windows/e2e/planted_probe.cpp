// Loads each library named on its command line by its plain name, as a careless program would,
// and ends: beside planted markers it shows which names the loader finds in its own folder.
// It imports kernel32 alone, so that no system library has loaded any of the names before.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    // The arguments are plain names, one space apart.
    const std::wstring names(arguments);
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = names.find(L' ', at);
        if (end == std::wstring::npos) end = names.size();
        if (end > at) LoadLibraryW(names.substr(at, end - at).c_str());
        at = end + 1;
    }
    return 0;
}
