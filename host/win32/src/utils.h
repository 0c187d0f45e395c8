#ifndef LUMORA_HOST_WIN32_UTILS_H_
#define LUMORA_HOST_WIN32_UTILS_H_

#include <string>
#include <vector>

// Opens a console of our own and points stdout and stderr at it (used when the
// program runs under a debugger without a console to attach to).
void OpenDebugConsole();

// The process arguments without the program path, as UTF-8.
std::vector<std::string> CollectCommandLineArguments();

// UTF-16 to UTF-8. Null, empty and invalid input (an unpaired surrogate) give "".
std::string WideToUtf8(const wchar_t* text);

#endif  // LUMORA_HOST_WIN32_UTILS_H_
