/*
 * Implements the platform interface with direct Windows calls, turning their various failure
 * signals into false, an empty string or an empty optional. Folder queries share QueryFolder,
 * which deals with buffer sizes. File contents pass through SplitLines and JoinLines, with THandle
 * closing the file on each way out. Message texts go through Wide, while paths reach the ANSI
 * calls unchanged.
 */
#include "Win32Platform.h"

#include "TextLines.h"

#include <windows.h>

namespace renovex {

namespace {

// Seconds between 1601-01-01, where FILETIME counts from, and 1970-01-01.
constexpr std::int64_t FileTimeEpochOffset = 11644473600;
// FILETIME counts in steps of 100 nanoseconds.
constexpr std::int64_t TicksPerSecond = 10000000;

// A folder query of the GetSystemDirectory kind: it returns the length without
// the terminator, or the size needed when the buffer is too small, or 0.
template <typename Query> std::string QueryFolder(Query query) {
    std::string folder(MAX_PATH, '\0');
    UINT length = query(folder.data(), static_cast<UINT>(folder.size()));
    // For a path of 300 characters the first call returns 301, terminator included; the second,
    // with 301 bytes of room, returns 300. A length that still does not fit gives an empty result.
    if (length >= folder.size()) {
        folder.resize(length);
        length = query(folder.data(), static_cast<UINT>(folder.size()));
        if (length >= folder.size()) return {};
    }
    // Cuts off the unused zero bytes; a failed query returned 0 and so yields an empty string.
    folder.resize(length);
    return folder;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call only measures. The length is passed explicitly, so no terminator is counted,
    // and the string gets exactly the size the second call fills.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// Owns one file handle and closes it on destruction, so early returns need no cleanup. Copying is
// forbidden because two owners would close the same handle twice. Validity is tested against
// INVALID_HANDLE_VALUE, which is what CreateFileA returns on failure, not null.
class THandle {
public:
    explicit THandle(HANDLE handle) : Handle(handle) {}
    ~THandle() {
        if (Valid()) CloseHandle(Handle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool Valid() const { return Handle != INVALID_HANDLE_VALUE; }
    // Closes now and tells whether closing succeeded (it flushes the data).
    bool Close() {
        const bool closed = CloseHandle(Handle) != 0;
        // Marks the handle as gone, even after a failed close, so the destructor does not close it
        // again.
        Handle = INVALID_HANDLE_VALUE;
        return closed;
    }
    HANDLE Handle;
};

} // namespace

TOsVersion TWin32Platform::OsVersion() {
    OSVERSIONINFOA info{};
    // The call reads this size to learn which structure it was given and fails if it is not set.
    info.dwOSVersionInfoSize = sizeof info;
    TOsVersion version;
    // On failure the defaults stay, so the system counts as PlatformOther and not as Windows 95.
    if (GetVersionExA(&info)) {
        version.PlatformId = info.dwPlatformId;
        version.Major = info.dwMajorVersion;
        version.Minor = info.dwMinorVersion;
    }
    return version;
}

std::string TWin32Platform::SystemFolder() {
    return QueryFolder([](char* buffer, UINT size) { return GetSystemDirectoryA(buffer, size); });
}

std::string TWin32Platform::WindowsFolder() {
    return QueryFolder([](char* buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); });
}

std::string TWin32Platform::ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), path.size());
        if (length == 0) return {};
        // A length equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and so on, until the path fits with its terminator.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of("\\/");
    // Keeps the separator: "C:\App\x.exe" has its last one at 6, and the first 7 characters give
    // "C:\App\".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool TWin32Platform::FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<TFileTime> TWin32Platform::FileTime(const std::string& path) {
    // The find call reads the time from the directory entry without opening
    // the file, so a library in use by the system is no obstacle.
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(search);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&found.ftLastWriteTime, &local)) return std::nullopt;
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime);
    // Ticks of 116444736030000000 are 11644473603 seconds since 1601, thus 3 since 1970, and
    // rounding down gives 2.
    return ToFileTime(ticks / TicksPerSecond - FileTimeEpochOffset);
}

bool TWin32Platform::CopyFileOver(const std::string& source, const std::string& target) {
    // FALSE lets the call replace an existing target; the copy keeps the source's modification
    // time.
    return CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
}

bool TWin32Platform::ReadLines(const std::string& path, std::vector<std::string>& lines) {
    THandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    std::string text;
    char buffer[8192];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.Handle, buffer, sizeof buffer, &read, nullptr)) return false;
        // A successful read of zero bytes marks the end of the file.
        if (read == 0) break;
        text.append(buffer, read);
    }
    lines = SplitLines(text);
    return true;
}

bool TWin32Platform::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    // CREATE_ALWAYS empties an existing file at once, so whatever should survive must already be
    // in lines. Share mode 0 keeps others from opening the file during the write.
    THandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    const std::string text = JoinLines(lines);
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!WriteFile(file.Handle, text.data() + done, static_cast<DWORD>(text.size() - done),
                       &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    // The close result counts as part of the write, so true means both succeeded.
    return file.Close();
}

TMsgAnswer TWin32Platform::ShowMessage(const std::string& caption, const std::string& text,
                                       TMsgIcon icon, TMsgButtons buttons) {
    UINT style = buttons == TMsgButtons::YesNo ? MB_YESNO : MB_OK;
    switch (icon) {
    case TMsgIcon::Information: style |= MB_ICONINFORMATION; break;
    case TMsgIcon::Question: style |= MB_ICONQUESTION; break;
    case TMsgIcon::Error: style |= MB_ICONERROR; break;
    }
    const int answer = MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), style);
    if (buttons == TMsgButtons::Ok) return TMsgAnswer::Ok;
    // Anything but a clear yes, including 0 from a box that could not be shown, counts as No, so
    // no restart follows from a failure.
    return answer == IDYES ? TMsgAnswer::Yes : TMsgAnswer::No;
}

void TWin32Platform::RequestRestart() {
    // Without a force flag, a running program can still refuse the shutdown.
    ExitWindowsEx(EWX_REBOOT, 0);
}

} // namespace renovex
