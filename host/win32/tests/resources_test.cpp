// The resources built into lumora.exe, read from the file as Windows would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumora_process.h"

namespace {

#pragma pack(push, 2)
// Packed to 2 bytes to match the resource layout: an entry is 14 bytes, where default alignment
// would pad it to 16.
struct IconDirectoryEntry {
  BYTE width;
  BYTE height;
  BYTE colors;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  // Identifier of the separate icon resource that holds this image.
  WORD id;
};
struct IconDirectory {
  WORD reserved;
  WORD type;
  WORD count;
  // The first of count entries that follow one another, so sizeof covers the 6-byte header and one
  // entry, 20 bytes.
  IconDirectoryEntry entries[1];
};
#pragma pack(pop)

class LumoraResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded as data only: none of the program's code runs, but its resources can be found through
    // the handle.
    module_ = ::LoadLibraryExW(LumoraPath().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot load " << ::GetLastError();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there is nothing to free.
    if (module_ != nullptr) {
      ::FreeLibrary(module_);
    }
  }

  // Returns a copy of the raw bytes, or an empty string if the resource is missing; the size is
  // passed because the data may contain zeros.
  std::string Resource(LPCWSTR name, LPCWSTR type) {
    HRSRC found = ::FindResourceW(module_, name, type);
    if (found == nullptr) {
      return std::string();
    }
    HGLOBAL loaded = ::LoadResource(module_, found);
    const char* data = static_cast<const char*>(::LockResource(loaded));
    return std::string(data, ::SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(LumoraResourcesTest, IconGroup101HoldsTheApplicationIcon) {
  const std::string group = Resource(MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
  ASSERT_GE(group.size(), sizeof(IconDirectory));
  const auto* directory = reinterpret_cast<const IconDirectory*>(group.data());
  // 1 marks icons; cursors use 2.
  EXPECT_EQ(directory->type, 1);
  ASSERT_GE(directory->count, 1);
  bool hasLarge = false;
  for (WORD i = 0; i < directory->count; ++i) {
    const IconDirectoryEntry& entry = directory->entries[i];
    // Every image of the group is there as an icon resource.
    EXPECT_FALSE(Resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3) /* RT_ICON */).empty());
    // A stored width of 0 means 256 pixels, since the field is one byte.
    hasLarge = hasLarge || entry.width == 32 || entry.width == 0;
  }
  EXPECT_TRUE(hasLarge);
  EXPECT_NE(::LoadImageW(module_, MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, 0), nullptr);
}

TEST_F(LumoraResourcesTest, VersionBlockCarriesTheVersionAndNames) {
  const std::wstring path = LumoraPath();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // The pointers that VerQueryValueW returns lie inside block, so block must outlive them.
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  // Each DWORD holds two parts, high word first: 1 and 0 here, then 9 and 10, which is 1.0.9.10.
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 0u);
  EXPECT_EQ(fixed->dwFileVersionLS, (9u << 16) | 10u);
  EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 0u);
  EXPECT_EQ(fixed->dwProductVersionLS, (9u << 16) | 10u);

  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  UINT translationSize = 0;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &translationSize));
  ASSERT_GE(translationSize, sizeof(Translation));
  EXPECT_EQ(translation->language, 0x0409);
  EXPECT_EQ(translation->codePage, 1252);

  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } expected[] = {
      {L"FileVersion", L"1.0.9+10"},     {L"ProductVersion", L"1.0.9+10"},
      {L"FileDescription", L"Lumora"},   {L"InternalName", L"Lumora"},
      {L"ProductName", L"Lumora"},       {L"OriginalFilename", L"lumora.exe"},
      {L"CompanyName", L"io.lumora"},
  };
  for (const auto& item : expected) {
    // The table name joins language and code page in hexadecimal: 0x0409 and 1252, which is
    // 0x04e4.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + item.name;
    wchar_t* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value),
                                 &length))
        << "missing " << std::string(query.begin(), query.end());
    EXPECT_EQ(std::wstring(value), item.value);
  }
}

TEST_F(LumoraResourcesTest, ManifestAsksForPerMonitorV2AwarenessAsInvokerOnWindows10) {
  // The manifest is searched as text, so attribute order and spacing must match.
  const std::string manifest =
      Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
            std::string::npos);
  EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
  const std::string windows10 = "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>";
  const size_t at = manifest.find(windows10);
  EXPECT_NE(at, std::string::npos);
  // Looks for a second entry from one character past the first. If there were none at all, npos +
  // 1 would wrap to 0 and this check would pass, but the one before it fails.
  EXPECT_EQ(manifest.find("<supportedOS", manifest.find("<supportedOS") + 1), std::string::npos)
      << "Windows 10 is the only supported-OS entry";
}

}  // namespace
