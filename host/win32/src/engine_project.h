#ifndef LUMORA_HOST_WIN32_ENGINE_PROJECT_H_
#define LUMORA_HOST_WIN32_ENGINE_PROJECT_H_

#include <cstdint>
#include <string>
#include <vector>

#include <vireo/embedder.h>

// The owning form of the project that the engine is started with. The C API takes
// borrowed pointers, so the texts live here for as long as the engine may read them.
struct EngineProject {
  EngineProject() = default;
  // Roots the engine's files at `directory` (relative paths stay relative: the
  // engine resolves them against the executable's folder).
  explicit EngineProject(const std::wstring& directory);

  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring appLibraryPath;
  std::string entrypoint;
  std::vector<std::string> entrypointArguments;
  int32_t optionA = 0;
  int32_t optionB = 0;
};

// A VireoProject that points into an EngineProject; valid while both live.
class VireoProjectView {
 public:
  explicit VireoProjectView(const EngineProject& project);
  VireoProjectView(const VireoProjectView&) = delete;
  VireoProjectView& operator=(const VireoProjectView&) = delete;

  const VireoProject* get() const { return &project_; }

 private:
  std::vector<const char*> argv_;
  VireoProject project_{};
};

#endif  // LUMORA_HOST_WIN32_ENGINE_PROJECT_H_
