#include "check/check_list.h"

#include "check/check_files.h"

namespace {

// The bundle's layout (tests/windows/CMakeLists.txt lays it out).
// The plugin in a folder of its own: never beside the stand-in ScriptHookV.dll.
constexpr wchar_t plugin[] = L"plugin\\Korvane.asi";
constexpr wchar_t simulator[] = L"korvane-sim.exe";
constexpr wchar_t keysProgram[] = L"korvane-keys.exe";
constexpr wchar_t drivesFolder[] = L"drives";
constexpr wchar_t keyFilesFolder[] = L"keyfiles";
constexpr wchar_t expectedFolder[] = L"expected";
constexpr wchar_t valueTexts[] = L"values.list";

std::wstring under(const std::wstring &folder, const std::wstring &name) {
    return folder + L"\\" + name;
}

std::wstring withoutSuffix(const std::wstring &name, std::size_t suffixLength) {
    return name.substr(0, name.size() - suffixLength);
}

// Appends the value text files, listed one a line by the folder's own
// relative names; false when the list cannot be read or names none.
bool readValueTexts(const std::wstring &path, std::vector<std::wstring> &names) {
    std::string text;
    if (!readFile(path, text)) return false;
    const std::size_t before = names.size();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(widen(line));
        start = end + 1;
    }
    return names.size() > before;
}

// A Windows check program on the plugin, run in a folder of its own (where
// it may make a key file), and the output it must print.
Check loaderCheck(const std::wstring &root, const char *name, const wchar_t *program,
                  const wchar_t *expected, const std::vector<std::wstring> &extraArgs) {
    Check check;
    check.name = name;
    check.program = program;
    check.args = {under(root, plugin)};
    check.args.insert(check.args.end(), extraArgs.begin(), extraArgs.end());
    if (expected != nullptr) check.expected = under(expectedFolder, expected);
    return check;
}

// A program's --version, against the text the build made from the project's
// version.
Check versionCheck(const char *name, const wchar_t *program, const wchar_t *expected) {
    Check check;
    check.name = name;
    check.program = program;
    check.args = {L"--version"};
    check.expected = under(expectedFolder, expected);
    return check;
}

} // namespace

bool bundleChecks(const std::wstring &root, std::vector<Check> &checks, std::string &error) {
    const std::wstring drives = under(root, drivesFolder), keyFiles = under(root, keyFilesFolder);
    for (const wchar_t *folder : {drivesFolder, keyFilesFolder, expectedFolder}) {
        if (isFolder(under(root, folder))) continue;
        error =
            "'" + narrow(root) + "' is not a check bundle: it has no " + narrow(folder) + " folder";
        return false;
    }

    // Each drive through the simulator and the stand-in host: the trace it
    // must give, byte for byte.
    for (const std::wstring &name : subfolders(drives)) {
        const std::wstring folder = under(drives, name);
        Check check;
        check.name = "drive." + narrow(name);
        check.program = simulator;
        check.args = {L"run",      under(folder, L"scenario"), L"--dir", folder,
                      L"--plugin", under(root, plugin)};
        check.expected = under(under(drivesFolder, name), L"expected.trace");
        checks.push_back(check);
    }

    // Each key file fixture NAME.ini through the Windows reader, beside the
    // bindings it must give; run in the fixtures' folder by relative names.
    const std::wstring ini = L".ini";
    for (const std::wstring &file : filesEndingIn(keyFiles, ini)) {
        const std::wstring name = withoutSuffix(file, ini.size());
        Check check;
        check.name = "keys." + narrow(name);
        check.program = simulator;
        check.args = {L"keys", file};
        check.directory = keyFilesFolder;
        check.expected = under(keyFilesFolder, name + L".bindings");
        checks.push_back(check);
    }

    // The value texts, one file each, in one run: their "== FILE" headers too.
    Check values;
    values.name = "keys.value_texts";
    values.program = simulator;
    values.args = {L"keys"};
    if (!readValueTexts(under(keyFiles, valueTexts), values.args)) {
        error = "cannot read the value texts' list " + narrow(under(keyFiles, valueTexts)) +
                ", or it names none";
        return false;
    }
    values.directory = keyFilesFolder;
    values.expected = under(keyFilesFolder, L"values.bindings");
    checks.push_back(values);

    // What only the Windows loader shows: DllMain's answers, the key file's
    // share mode, the version resource, unload and reload.
    checks.push_back(
        loaderCheck(root, "dll_main", L"dll_main_check.exe", L"dll_main_check.expected", {}));
    checks.push_back(loaderCheck(root, "share_mode", L"share_mode_check.exe",
                                 L"share_mode_check.expected", {L"."}));
    checks.push_back(
        loaderCheck(root, "version_resource", L"version_check.exe", L"version_check.expected", {}));
    Check reload = loaderCheck(root, "reload", L"reload_check.exe", nullptr, {L".", L"100"});
    reload.failurePrefix = "FAIL ";
    checks.push_back(reload);

    // The players' program, and the version both programs print.
    Check explained;
    explained.name = "korvane_keys.worked_example";
    explained.program = keysProgram;
    explained.args = {L"worked_example.ini"};
    explained.directory = keyFilesFolder;
    explained.expected = under(expectedFolder, L"korvane_keys_worked_example.expected");
    explained.status = 1; // it warns
    checks.push_back(explained);
    checks.push_back(versionCheck("korvane_keys.version", keysProgram, L"korvane-keys.version"));
    checks.push_back(versionCheck("korvane_sim.version", simulator, L"korvane-sim.version"));
    return true;
}
