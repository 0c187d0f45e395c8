/*
 * Builds the three engine paths from one directory, then lends the project's strings to the C API
 * as raw pointers gathered in a VireoProject.
 */
#include "engine_project.h"

EngineProject::EngineProject(const std::wstring& directory)
    : assetsPath(directory + L"\\vireo_assets"),
      icuDataPath(directory + L"\\icudtl.dat"),
      appLibraryPath(directory + L"\\app.so") {}

VireoProjectView::VireoProjectView(const EngineProject& project) {
  argv_.reserve(project.entrypointArguments.size());
  for (const std::string& argument : project.entrypointArguments) {
    argv_.push_back(argument.c_str());
  }
  project_.assets_path = project.assetsPath.c_str();
  project_.icu_data_path = project.icuDataPath.c_str();
  project_.app_library_path = project.appLibraryPath.c_str();
  project_.entrypoint = project.entrypoint.c_str();
  project_.entrypoint_argc = static_cast<int>(argv_.size());
  // With no arguments the engine gets a null pointer and a count of 0.
  project_.entrypoint_argv = argv_.empty() ? nullptr : argv_.data();
  project_.option_a = project.optionA;
  project_.option_b = project.optionB;
}
