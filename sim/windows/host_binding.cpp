#include "sim/windows/host_binding.h"

#include "sim/sim_host.h"
#include "sim/windows/stand_in_host.h"

#include <cstring>
#include <windows.h> // after host_primitives.h, whose constants it defines as macros

namespace {

void worldScriptRegister(HINSTANCE module, ScriptFunction script) {
    simScriptRegister(module, script);
}
void worldScriptWait(DWORD milliseconds) { simScriptWait(milliseconds); }
void worldNativeInit(UINT64 hash) { simNativeInit(hash); }
void worldNativePush64(UINT64 value) { simNativePush64(value); }
UINT64 *worldNativeCall() { return simNativeCall(); }

// WINAPI must match the system function's calling convention, because the plugin calls this
// through the slot meant for the original.
SHORT WINAPI worldGetAsyncKeyState(int virtualKey) { return simGetAsyncKeyState(virtualKey); }
DWORD WINAPI worldGetTickCount() { return simGetTickCount(); }

// The module handle is the image's base address, and the BYTE cast makes offsets count bytes: base
// 0x180000000 with offset 0x3000 gives 0x180003000.
template <typename Target> Target *at(HINSTANCE module, DWORD offset) {
    return reinterpret_cast<Target *>(reinterpret_cast<BYTE *>(module) + offset);
}

// The loader has filled the slot of `function` from `dll` with the system's
// address; overwrite it, so the plugin's calls through it reach the world.
void redirectImport(HINSTANCE module, const char *dll, const char *function, const void *target) {
    const auto *dos = at<IMAGE_DOS_HEADER>(module, 0);
    const auto *nt = at<IMAGE_NT_HEADERS64>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY &imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return;
    for (auto *entry = at<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        // DLL names compare without case, function names exactly. Without the original thunks no
        // names remain, since the loader overwrote the other array with addresses.
        if (_stricmp(at<const char>(module, entry->Name), dll) != 0 ||
            entry->OriginalFirstThunk == 0)
            continue;
        // The two arrays run in parallel: the name at index 2 belongs to the slot at index 2.
        const auto *name = at<IMAGE_THUNK_DATA64>(module, entry->OriginalFirstThunk);
        auto *slot = at<IMAGE_THUNK_DATA64>(module, entry->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL64(name->u1.Ordinal)) continue;
            const auto *byName =
                at<IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(name->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0) continue;
            DWORD protection = 0;
            // The slot's page may be read-only once loaded, so it is made writable just for the
            // store.
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE,
                           &protection);
            slot->u1.Function = reinterpret_cast<ULONGLONG>(target);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
        }
    }
}

} // namespace

void connectStandInHost() {
    static const StandInHost world = {worldScriptRegister, worldScriptWait, worldNativeInit,
                                      worldNativePush64, worldNativeCall};
    standInHostBind(&world);
}

void redirectSystemCalls(HINSTANCE plugin) {
    redirectImport(plugin, "USER32.dll", "GetAsyncKeyState",
                   reinterpret_cast<const void *>(worldGetAsyncKeyState));
    redirectImport(plugin, "KERNEL32.dll", "GetTickCount",
                   reinterpret_cast<const void *>(worldGetTickCount));
}
