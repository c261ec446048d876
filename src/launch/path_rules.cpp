#include "launch/path_rules.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <vector>

#include "core/numbers.h"

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view part) {
    return text.size() >= part.size() && text.substr(0, part.size()) == part;
}

bool EndsWith(std::wstring_view text, std::wstring_view part) {
    return text.size() >= part.size() && text.substr(text.size() - part.size()) == part;
}

// Lower case, without the dot and three letters each: IsProgramFile compares them with the
// lower-cased last four characters of a path, so a longer extension added here would never match.
constexpr std::array<std::wstring_view, 6> kProgramExtensions{L"pif", L"exe", L"com", L"bat", L"lnk", L"cmd"};

}  // namespace

std::wstring GetExtension(std::wstring_view path) {
    const auto dot = path.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(dot + 1));
}

std::wstring RemoveExtension(std::wstring_view path) {
    const auto dot = path.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? path : path.substr(0, dot));
}

std::wstring GetFileName(std::wstring_view path) {
    const auto slash = path.rfind(L'\\');
    std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1, 255);
    const auto forward = name.find(L'/');
    // A switch typed directly behind the name is cut off this way: "tool.exe/s" gives "tool.exe".
    if (forward != std::wstring_view::npos) name = name.substr(0, forward);
    return std::wstring(name);
}

void AddBackslash(std::wstring& folder) {
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
}

std::wstring WithBackslash(std::wstring folder) {
    AddBackslash(folder);
    return folder;
}

std::wstring RemoveBackslash(std::wstring_view path) {
    // A drive root keeps its backslash, because "C:" alone means the current folder of that drive
    // and not its root.
    if (path.empty() || path.back() != L'\\' || EndsWith(path, L":\\")) return std::wstring(path);
    return std::wstring(path.substr(0, path.size() - 1));
}

std::wstring DriveLetterOf(std::wstring_view path) {
    const std::wstring trimmed = TrimNul(path);
    // Only the colon is tested, not whether the first character is a letter. TrimNul has already
    // removed leading blanks, which would otherwise shift the colon.
    if (trimmed.size() >= 2 && trimmed[1] == L':') return trimmed.substr(0, 1);
    return {};
}

bool IsProgramFile(std::wstring_view path) {
    if (path.size() < 4) return false;
    const std::wstring tail = ToLowerText(path.substr(path.size() - 4));
    if (tail[0] != L'.') return false;
    const std::wstring_view ext = std::wstring_view(tail).substr(1);
    return std::find(kProgramExtensions.begin(), kProgramExtensions.end(), ext) != kProgramExtensions.end();
}

bool IsBatchFile(std::wstring_view path) {
    const std::wstring ext = ToUpperText(GetExtension(path));
    return ext == L"CMD" || ext == L"BAT" || ext == L"PIF";
}

bool IsUrl(std::wstring_view text) {
    static constexpr std::array<std::wstring_view, 7> kPrefixes{L"mailto:", L"ftp.",     L"ftp://", L"www.",
                                                                L"nntp://", L"https://", L"http://"};
    const std::wstring lower = ToLowerText(text);
    return std::any_of(kPrefixes.begin(), kPrefixes.end(),
                       [&](std::wstring_view prefix) { return StartsWith(lower, prefix); });
}

std::wstring UrlIconClass(std::wstring_view text) {
    // Tested before IsUrl, which accepts mail addresses as well and would give them the "http"
    // class.
    if (StartsWith(ToLowerText(text), L"mailto:")) return L"mailto";
    if (IsUrl(text)) return L"http";
    return {};
}

IconLocation ParseIconLocation(std::wstring_view value) {
    IconLocation location;
    const auto comma = value.find(L',');
    if (comma == std::wstring_view::npos) {
        location.file.assign(value);
        return location;
    }
    location.file.assign(value.substr(0, comma));
    location.index = LeadingInt(value.substr(comma + 1));
    return location;
}

// The scan runs left to right over the changing text; each inserted value is an interval
// nested in the one it was found in. Only the intervals around the scan position can still
// hold a reference, so a stack of their ends and depths is all the bookkeeping needed.
std::wstring ExpandVariables(std::wstring_view text, const std::wstring& appPath, PathSystem& sys) {
    // The end is the position just behind the inserted value; the depth counts the values it is
    // nested in, itself included.
    struct Inserted {
        std::size_t end;
        int depth;
    };
    std::vector<Inserted> open;
    std::wstring out(text);
    std::size_t p1 = out.find(L'%');
    while (p1 != std::wstring::npos) {
        const std::size_t p2 = out.find(L'%', p1 + 1);
        // A percent sign without a partner stays in the text as written.
        if (p2 == std::wstring::npos) break;
        while (!open.empty() && open.back().end <= p1) open.pop_back();
        // The innermost interval still open around p1 decides the depth; a reference in the
        // original text has depth 0.
        const int depth = open.empty() ? 0 : open.back().depth;
        // For "%%" the name is empty, no value is looked up, and both signs stay.
        const std::wstring name = out.substr(p1 + 1, p2 - p1 - 1);
        const std::wstring upper = ToUpperText(name);
        std::wstring value;
        if (depth >= kExpansionDepth) {
            // Too deep: a value that keeps referring to itself ends here, as written.
        } else if (upper == L"QIKO") {
            // The program's own names are tested before the environment, so a variable of the same
            // name cannot replace them.
            value = appPath;
        } else if (upper == L"QIKOROOT") {
            // A program folder without a drive letter (a network share) has no root to give.
            const std::wstring drive = DriveLetterOf(appPath);
            if (!drive.empty()) value = drive + L":\\";
        } else if (!name.empty()) {
            value = sys.Environment(name);
        }
        const std::size_t referenceLength = p2 - p1 + 1;
        // The length is checked before replacing, so a refused value leaves the text untouched.
        // The subtraction cannot go below zero, since the reference is part of the text.
        if (value.empty() || out.size() - referenceLength + value.size() > kExpandedLengthLimit) {
            // The closing "%" may open the next reference.
            p1 = p2;
            continue;
        }
        out.replace(p1, referenceLength, value);
        const std::size_t valueEnd = p1 + value.size();
        // With A as "x%B%" and B as "y", "%A%" first becomes "x%B%" with an interval ending at 4.
        // Replacing %B% (p1 1, p2 3) by one character moves that end to 4 - 3 + 1 = 2, which is
        // also where the new inner interval ends.
        for (Inserted& outer : open) {
            // An outer value that ended inside the reference now ends with the new value.
            outer.end = outer.end > p2 ? outer.end - referenceLength + value.size() : valueEnd;
        }
        open.push_back({valueEnd, depth + 1});
        // Each pass moves p1 forward, and no replacement may leave the text longer than the limit,
        // so the loop ends even when variables refer to each other.
        p1 = out.find(L'%', p1 + 1);
    }
    return out;
}

bool FileExists(const std::wstring& path, const std::wstring& folder, PathSystem& sys) {
    if (TrimBlanks(path).empty()) return false;
    if (sys.Exists(path)) return true;
    // The plain path is tried first, so a file reachable as given wins over one of the same name
    // in the folder.
    return !folder.empty() && sys.Exists(WithBackslash(folder) + path);
}

bool IsRunnable(const std::wstring& path, const std::wstring& folder, PathSystem& sys) {
    if (TrimBlanks(path).empty()) return false;
    // The disk is asked before the shell. Since Exists also holds for folders, a folder counts as
    // runnable.
    return FileExists(path, folder, sys) || !sys.ProgramFor(path, folder).empty();
}

bool SplitCommandLine(std::wstring& commandLine, std::wstring& workingFolder, std::wstring& file,
                      std::wstring& arguments, const std::wstring& appPath, PathSystem& sys) {
    commandLine = ExpandVariables(TrimBlanks(commandLine), appPath, sys);
    workingFolder = ExpandVariables(workingFolder, appPath, sys);
    // Done before any probing, because the folder is handed to IsRunnable below. An empty folder
    // stays empty; a lone backslash would mean the root of the current drive.
    AddBackslash(workingFolder);
    file.clear();
    arguments.clear();
    const std::wstring& line = commandLine;

    if (!line.empty() && line[0] == L'"') {
        const auto close = line.find(L'"', 1);
        // Without a closing quote there is no telling where the file name ends; the file stays
        // empty, but the command line and folder have already been expanded for the caller.
        if (close == std::wstring::npos) return false;
        file = line.substr(1, close - 1);
        // The text behind the quote is kept as it is, including the blank that usually leads it,
        // unlike the trimmed arguments of the unquoted case.
        arguments = line.substr(close + 1);
    } else if (IsRunnable(line, workingFolder, sys)) {
        // The whole line names something, blanks included, so there are no arguments.
        file = line;
    } else {
        // The longest prefix that names something wins, so that folders with blanks need no quotes.
        std::wstring candidate = line;
        bool accepted = false;
        for (;;) {
            // For "C:\My Tools\run.exe /a b" the first try is "C:\My Tools\run.exe /a", the second
            // "C:\My Tools\run.exe"; if that one is runnable, the arguments become "/a b".
            auto split = candidate.rfind(L' ');
            // Once no blank is left, the first slash splits, so that "tool/x" can still give
            // "tool" and "/x".
            if (split == std::wstring::npos) split = candidate.find(L'/');
            if (split == std::wstring::npos) break;
            std::wstring test = TrimBlanks(candidate.substr(0, split));
            if (IsRunnable(test, L"", sys) || IsRunnable(test, workingFolder, sys)) {
                file = std::move(test);
                // The whole rest: cutting long argument texts would start the program with a
                // different command than the user wrote.
                arguments = TrimBlanks(std::wstring_view(line).substr(split));
                accepted = true;
                break;
            }
            // The next round cuts this shorter text again, so the loop ends at the latest when
            // neither a blank nor a slash is left.
            candidate = std::move(test);
        }
        if (!accepted) file = line;
    }

    // For a quoted file this is the first check that it exists. A line for which no prefix was
    // accepted fails here again, and the caller gets an empty file with false.
    if (IsRunnable(file, workingFolder, sys)) return true;
    file.clear();
    return false;
}

std::wstring GetParentFolder(const std::wstring& path, PathSystem& sys) {
    if (TrimBlanks(path).empty()) return {};
    if (sys.IsFolder(path)) return path;
    const auto slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return {};
    // The folder is tried with its backslash first, as a drive root needs it: "C:\tool.exe" gives
    // "C:\".
    std::wstring head = path.substr(0, slash + 1);
    if (sys.IsFolder(head)) return head;
    head.pop_back();
    if (!head.empty() && sys.IsFolder(head)) return head;
    return {};
}

std::wstring MakeDescription(const std::wstring& commandLine, PathSystem& sys) {
    // A bare drive (C: or C:\) describes itself.
    if (commandLine.find(L':') != std::wstring::npos && commandLine.size() <= 3) return commandLine;

    std::wstring text = commandLine;
    std::erase(text, L'"');
    std::wstring candidate, program;
    // Starting at 1 keeps a leading blank from producing an empty first prefix. The prefixes grow
    // here, the reverse of SplitCommandLine: "C:\My" is asked for before "C:\My Tools\run.exe".
    std::size_t end = text.find(L' ', 1);
    for (;;) {
        candidate = text.substr(0, end == std::wstring::npos ? text.size() : end);
        if (!candidate.empty()) program = sys.ProgramFor(candidate, L"");
        // Without any match the loop stops with the whole text as the candidate, and the fallback
        // below works on that.
        if (!program.empty() || end == std::wstring::npos) break;
        end = text.find(L' ', end + 1);
    }

    std::wstring description;
    if (!program.empty()) {
        std::wstring stored = RemoveExtension(sys.StoredFileName(program));
        // A name in one case only says nothing about its proper spelling: with NOTEPAD.EXE on
        // disk, a typed "notepad" falls through and becomes "Notepad".
        if (!stored.empty() && IsMixedCase(stored)) description = std::move(stored);
    }
    if (description.empty()) {
        description = GetFileName(candidate);
        if (!description.empty()) description[0] = UpperChar(description[0]);
    }
    // A text ending in a backslash has no file name, so the command line itself has to serve.
    if (description.empty()) description = commandLine;
    return RemoveExtension(description);
}

std::wstring FindIconSource(const std::wstring& path, const std::wstring& folder, PathSystem& sys) {
    if (TrimBlanks(path).empty() || sys.IsFolder(path)) return {};
    if (sys.Exists(path)) return path;
    if (!folder.empty() && sys.IsFolder(folder)) {
        std::wstring inFolder = WithBackslash(folder) + path;
        if (sys.Exists(inFolder)) return inFolder;
    }
    std::wstring program = sys.ProgramFor(path, WithBackslash(folder));
    // The shell may name something for the path that is no program file by its extension; such an
    // answer is dropped.
    return IsProgramFile(program) ? program : std::wstring();
}

std::wstring IconStripSource(const std::wstring& path, const std::wstring& folder, PathSystem& sys) {
    std::wstring source = FindIconSource(path, folder, sys);
    // FindIconSource gives nothing for a folder, so the path itself goes on; it passes the next
    // check because an existing folder counts as runnable.
    if (source.empty()) source = path;
    if (!IsRunnable(source, L"", sys)) {
        // A bare drive such as C: only exists as C:\.
        std::wstring withSlash = source + L"\\";
        source = IsRunnable(withSlash, L"", sys) ? withSlash : path;
    }
    // A program's .pif beside it carries the icon the user gave it.
    const std::wstring lower = ToLowerText(path);
    if (EndsWith(lower, L".com") || EndsWith(lower, L".exe") || EndsWith(lower, L".bat")) {
        // Cutting four characters fits because the three extensions tested above have that length
        // with their dot. The cut is made on the path as given, not on the source found, so its
        // case and folder are kept.
        const std::wstring pif = path.substr(0, path.size() - 4) + L".pif";
        if (sys.Exists(pif)) return pif;
    }
    return source;
}

std::wstring BrowseStartFolder(const std::wstring& commandLine, const std::wstring& folder,
                               const std::wstring& appPath, PathSystem& sys) {
    // SplitCommandLine rewrites the line and the folder it is given, so it works on copies.
    std::wstring line = commandLine, workingFolder = folder, program, arguments;
    if (!SplitCommandLine(line, workingFolder, program, arguments, appPath, sys)) program = commandLine;
    // A name without a backslash carries no folder to open, so the shell is asked where the
    // program lies. The working folder has been expanded by then, even if the split failed.
    if (program.find(L'\\') == std::wstring::npos) {
        std::wstring found = sys.ProgramFor(program, workingFolder);
        if (!found.empty()) program = std::move(found);
    }
    return GetParentFolder(program, sys);
}
