// The seven primitives the plugin takes from the world around it: five from the
// script host, two from the operating system. This header is the only place
// that knows which platform the plugin is built for.
//
// On Windows they are DLL imports: the host's five under their decorated C++
// names, the two system calls as C from USER32 and KERNEL32. On Linux the
// plugin is a shared library that leaves the same seven undefined, under
// their plain names, and whatever loads it (the simulator) supplies them.
#pragma once

#include <cstdint>

// The stand-in host that the tests build defines KORVANE_HOST_IMPORT itself,
// to define and export these same declarations.
#if defined(_WIN32)
#ifndef KORVANE_HOST_IMPORT
#define KORVANE_HOST_IMPORT __declspec(dllimport)
#endif
#define KORVANE_WINAPI __stdcall
#define KORVANE_EXPORT __declspec(dllexport)
// Windows' own spellings, so the decorated names come out as the host's.
using DWORD = unsigned long;
#else
#ifndef KORVANE_HOST_IMPORT
#define KORVANE_HOST_IMPORT
#endif
#define KORVANE_WINAPI
#define KORVANE_EXPORT __attribute__((visibility("default")))
// DWORD is 32 bits on Windows; unsigned long is 64 bits on Linux.
using DWORD = std::uint32_t;
#endif

struct HINSTANCE__; // NOLINT(bugprone-reserved-identifier): the name Windows gives it
using HINSTANCE = HINSTANCE__ *;
using BOOL = int;
using UINT64 = unsigned long long;
using LPVOID = void *;

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

using ScriptFunction = void (*)();

// The host exports these under MSVC's decorations of their signatures
// (?scriptWait@@YAXK@Z and so on). MSVC decorates the plain declarations that
// way itself. MinGW g++ decorates C++ names differently, and its assembler
// cannot spell MSVC's, so there each takes a plain link name that
// host/ScriptHookV.def maps onto the decorated one in the import library.
#if defined(_WIN32) && !defined(_MSC_VER)
#define KORVANE_HOST_LINK_NAME(name) __asm__(name)
#else
#define KORVANE_HOST_LINK_NAME(name)
#endif

// Off Windows there is no decoration to match: the module asks for the plain
// names, which a host written in any language can supply.
#if !defined(_WIN32)
extern "C" {
#endif
KORVANE_HOST_IMPORT void scriptRegister(HINSTANCE module, ScriptFunction script)
    KORVANE_HOST_LINK_NAME("hostScriptRegister");
KORVANE_HOST_IMPORT void scriptWait(DWORD milliseconds) KORVANE_HOST_LINK_NAME("hostScriptWait");
KORVANE_HOST_IMPORT void nativeInit(UINT64 hash) KORVANE_HOST_LINK_NAME("hostNativeInit");
KORVANE_HOST_IMPORT void nativePush64(UINT64 value) KORVANE_HOST_LINK_NAME("hostNativePush64");
KORVANE_HOST_IMPORT UINT64 *nativeCall() KORVANE_HOST_LINK_NAME("hostNativeCall");
#if !defined(_WIN32)
}
#endif

// The system's two, imported from USER32.dll and KERNEL32.dll on Windows.
#if defined(_WIN32)
#define KORVANE_SYSTEM_IMPORT __declspec(dllimport)
#else
#define KORVANE_SYSTEM_IMPORT
#endif

extern "C" {
KORVANE_SYSTEM_IMPORT short KORVANE_WINAPI GetAsyncKeyState(int virtualKey);
KORVANE_SYSTEM_IMPORT DWORD KORVANE_WINAPI GetTickCount();
}
