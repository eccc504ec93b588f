// The module whose image holds an address, for the checks that ask whether
// a registered script lies in the plugin; null when none does. The module's
// reference count is left as it is.
#pragma once

#include <windows.h>

inline HMODULE moduleHolding(const void *address) {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(address), &module);
    return module;
}
