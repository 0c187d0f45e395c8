// Starts lumora.exe (built against the test engine) the way a user would and
// collects what its engine saw.
#ifndef LUMORA_HOST_WIN32_TESTS_LUMORA_PROCESS_H_
#define LUMORA_HOST_WIN32_TESTS_LUMORA_PROCESS_H_

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// lumora.exe sits next to the test program.
inline std::wstring LumoraPath() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + L"lumora.exe";
}

// Fields keep these defaults for steps that were not reached, so check started and finished before
// relying on the others.
struct LumoraRun {
  bool started = false;
  bool finished = false;
  DWORD exitCode = 0;
  std::vector<std::string> events;    // the test engine's log
  // Tells an engine that received no arguments from one that never wrote the file; arguments is
  // empty in both cases.
  bool argumentsWritten = false;
  std::vector<std::string> arguments;  // as the engine received them
};

namespace lumora_process_detail {

// GetTempFileNameW creates the file to reserve a unique name. It is deleted again so that the path
// exists later only if the started program wrote it, which argumentsWritten depends on.
inline std::wstring TempFile(const wchar_t* prefix) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  wchar_t file[MAX_PATH] = {};
  ::GetTempFileNameW(folder, prefix, 0, file);
  ::DeleteFileW(file);
  return file;
}

inline bool ReadFile(const std::wstring& path, std::string& content) {
  FILE* in = _wfopen(path.c_str(), L"rb");
  if (in == nullptr) {
    return false;
  }
  // Cleared only once the file is open, so a failed call leaves content as it was.
  content.clear();
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof(buffer), in)) > 0) {
    content.append(buffer, count);
  }
  std::fclose(in);
  return true;
}

// A lone separator gives one empty part and empty text gives none, so one empty argument differs
// from no argument. Text after the last separator is dropped.
inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;  // every part ends with the separator
}

// This process's environment with `overrides` set, as a block for CreateProcessW.
inline std::wstring EnvironmentBlock(const std::map<std::wstring, std::wstring>& overrides) {
  std::map<std::wstring, std::wstring> variables;
  wchar_t* current = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text(entry);
    // The search starts at 1 because Windows keeps entries whose name begins with an equals sign:
    // =C:=C:\work gives the name =C: and the value C:\work.
    const size_t equals = text.find(L'=', 1);
    if (equals != std::wstring::npos) {
      variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
  }
  ::FreeEnvironmentStringsW(current);
  for (const auto& [name, value] : overrides) {
    variables[name] = value;
  }
  std::wstring block;
  for (const auto& [name, value] : variables) {
    if (name.rfind(L"VIREO_TEST_ENGINE_", 0) == 0 && overrides.count(name) == 0) {
      continue;  // only what this run asks for
    }
    block += name + L"=" + value;
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

}  // namespace lumora_process_detail

// Runs `lumora.exe <arguments>` with the test-engine settings in `environment`
// and waits (bounded) for it to end.
inline LumoraRun RunLumora(const std::wstring& arguments,
                           std::map<std::wstring, std::wstring> environment,
                           DWORD timeoutMs = 60000) {
  using namespace lumora_process_detail;
  const std::wstring logPath = TempFile(L"lel");
  const std::wstring argsPath = TempFile(L"lea");
  // environment is this function's own copy, so the caller's map is unchanged; these two paths
  // replace any the caller passed.
  environment[L"VIREO_TEST_ENGINE_LOG"] = logPath;
  environment[L"VIREO_TEST_ENGINE_ARGS_OUT"] = argsPath;
  std::wstring block = EnvironmentBlock(environment);

  std::wstring commandLine = L"\"" + LumoraPath() + L"\"";
  if (!arguments.empty()) {
    commandLine += L" " + arguments;
  }

  LumoraRun run;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable data(); the flag marks the
  // block as wide characters.
  run.started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                 CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup,
                                 &process) != 0;
  if (!run.started) {
    return run;
  }
  run.finished = ::WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
  // A killed run reports exit code 99; the second wait lets it end before its files are read and
  // deleted.
  if (!run.finished) {
    ::TerminateProcess(process.hProcess, 99);
    ::WaitForSingleObject(process.hProcess, 10000);
  }
  ::GetExitCodeProcess(process.hProcess, &run.exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);

  std::string content;
  if (ReadFile(logPath, content)) {
    run.events = Split(content, '\n');
  }
  run.argumentsWritten = ReadFile(argsPath, content);
  if (run.argumentsWritten) {
    run.arguments = Split(content, '\0');
  }
  ::DeleteFileW(logPath.c_str());
  ::DeleteFileW(argsPath.c_str());
  return run;
}

#endif  // LUMORA_HOST_WIN32_TESTS_LUMORA_PROCESS_H_
