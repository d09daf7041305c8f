// TestPlatform.h: what the logging tests need from the operating system
// beyond the library's own platform layer: the class registration (Wine's
// real registry, or the stand-in file on Linux) and child processes.
#ifndef RECIPLINE_TESTS_LOG_TESTPLATFORM_H
#define RECIPLINE_TESTS_LOG_TESTPLATFORM_H

#include <cstdint>
#include <string>
#include <vector>

namespace testplat {

#if defined(_WIN32)
constexpr char kSep = '\\';
constexpr const char* kLibSuffix = ".dll";
constexpr const char* kExeSuffix = ".exe";
constexpr const char* kLogLibraryName = "RuRIraz.dll";
#else
constexpr char kSep = '/';
constexpr const char* kLibSuffix = ".so";
constexpr const char* kExeSuffix = "";
constexpr const char* kLogLibraryName = "RuRIraz.so";
#endif

// On Linux, the stand-in file that the class registration is read from.
void UseClassesRootFile(const std::string& path);
// Registers (or replaces) "ProductPath" under CLSID\<guid>; an empty
// productPath registers the key without the value.
void SetClassRegistration(const std::string& guid, const std::string& productPath, bool bWithValue = true);
void RemoveClassRegistration(const std::string& guid);

// Starts program with the arguments; returns a handle for WaitChild, or -1.
intptr_t SpawnChild(const std::string& program, const std::vector<std::string>& args);
// Waits for the child and returns its exit status, -1 on failure.
int WaitChild(intptr_t child);

}  // namespace testplat

#endif
