// Whether this Windows program runs under Wine, whose ntdll alone exports
// wine_get_version: for what Wine does otherwise than Windows (a console in
// a Unix terminal, ReplaceFileW made of two renames, Unix paths).
#pragma once

#include <windows.h>

inline bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
