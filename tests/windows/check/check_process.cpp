/*
 * Starts one program with its standard streams redirected, waits for it up to a time limit, then
 * gathers its exit status and what it wrote. Output goes through files rather than pipes, so
 * nothing has to drain it while the program runs. A failure before the start leaves started false
 * and the reason in error.
 */
#include "check/check_process.h"

#include "check/check_files.h"
#include "tools/failure/system_reason.h"

#include <windows.h>

namespace {

// One argument as the C runtime's command line parser reads it back: quoted
// when it has blanks or quotes, with the backslashes before a quote doubled.
std::wstring quoted(const std::wstring &arg) {
    // An empty argument falls through to be quoted: bare, it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: a\b keeps its one, while a\"b gets 1 * 2 +
        // 1 = 3, two for the backslash and one to escape the quote.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    // Doubled, so that a trailing backslash does not escape the closing quote.
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

// A handle the child inherits: its input, or one of its output files.
HANDLE inheritable(const std::wstring &path, bool forWriting) {
    SECURITY_ATTRIBUTES security = {sizeof security, nullptr, TRUE};
    return CreateFileW(path.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                       forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void closeAll(const std::vector<HANDLE> &handles) {
    for (HANDLE handle : handles)
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
}

} // namespace

ProcessResult runProcess(const std::wstring &program, const std::vector<std::wstring> &args,
                         const std::wstring &directory, const std::wstring &outputStem,
                         unsigned long timeoutSeconds) {
    ProcessResult result;
    const std::wstring outputPath = outputStem + L".out", errorPath = outputStem + L".err";
    const HANDLE input = inheritable(L"NUL", false);
    const HANDLE output = inheritable(outputPath, true);
    const HANDLE errors = inheritable(errorPath, true);
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE ||
        errors == INVALID_HANDLE_VALUE) {
        result.error = "cannot make its output files: " +
                       systemReason(SystemError::windowsApi(GetLastError()));
        closeAll({input, output, errors});
        return result;
    }

    std::wstring commandLine = quoted(program);
    for (const std::wstring &arg : args) commandLine += L" " + quoted(arg);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer; the TRUE
    // lets the child inherit the three handles.
    const BOOL started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, directory.c_str(), &startup, &process);
    // Taken before closeAll, whose CloseHandle calls could replace it.
    const DWORD startError = GetLastError();
    closeAll({input, output, errors});
    if (!started) {
        result.error = systemReason(SystemError::windowsApi(startError));
        return result;
    }
    result.started = true;

    if (WaitForSingleObject(process.hProcess, timeoutSeconds * 1000) == WAIT_TIMEOUT) {
        result.timedOut = true;
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only requests the end; this wait makes the exit status final and the
        // output files complete before they are read.
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    result.status = status;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Read after a timeout too, so partial output is kept.
    readFile(outputPath, result.output);
    readFile(errorPath, result.errors);
    return result;
}
