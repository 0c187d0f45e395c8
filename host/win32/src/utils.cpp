/*
 * Sets up console output for debugging and turns the UTF-16 command line into UTF-8 arguments,
 * converting each one through WideToUtf8.
 */
#include "utils.h"

#include <windows.h>

#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

#include <vireo/embedder.h>

void OpenDebugConsole() {
  if (::AllocConsole() == 0) {
    return;
  }
  if (std::freopen("CONOUT$", "w", stdout) == nullptr) {
    _dup2(_fileno(stdout), 1);
  }
  if (std::freopen("CONOUT$", "w", stderr) == nullptr) {
    _dup2(_fileno(stdout), 2);
  }
  std::ios::sync_with_stdio();
  // Has to follow the redirection above, so that the engine picks up the new streams.
  VireoDesktopResyncOutputStreams();
}

std::vector<std::string> CollectCommandLineArguments() {
  int count = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (argv == nullptr) {
    return {};
  }
  std::vector<std::string> arguments;
  // argv[0] is the program path, which the application never sees.
  for (int i = 1; i < count; ++i) {
    arguments.push_back(WideToUtf8(argv[i]));
  }
  ::LocalFree(argv);
  return arguments;
}

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    return std::string();
  }
  // WC_ERR_INVALID_CHARS makes a lone surrogate an error instead of U+FFFD, so a
  // damaged argument arrives empty rather than silently altered.
  const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1,
                                         nullptr, 0, nullptr, nullptr);
  // The length of -1 makes the count include the terminator: L"ab" gives 3, empty text gives 1 and
  // an error gives 0.
  if (size <= 1) {
    return std::string();
  }
  const int length = size - 1;
  std::string utf8(static_cast<size_t>(length), '\0');
  // Passing the length without the terminator fills exactly `length` bytes, so the string carries
  // no trailing NUL.
  const int written = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text,
                                            static_cast<int>(wcslen(text)), utf8.data(),
                                            length, nullptr, nullptr);
  if (written == 0) {
    return std::string();
  }
  return utf8;
}
