# Build settings that must never be literals in the sources. They come from the cache
# (-D...), from an untracked file named by LUMORA_SETTINGS_FILE (or lumora-settings.cmake
# at the top of the tree), or, for a development build, are generated once per build tree.
set(LUMORA_SETTINGS_FILE "${CMAKE_SOURCE_DIR}/lumora-settings.cmake" CACHE FILEPATH
    "Untracked file with the build settings")
if(EXISTS "${LUMORA_SETTINGS_FILE}")
  include("${LUMORA_SETTINGS_FILE}")
endif()

if(NOT DEFINED LUMORA_ACCESS_TOKEN)
  string(RANDOM LENGTH 29 ALPHABET "0123456789ABCDEF" _tok)
  set(LUMORA_ACCESS_TOKEN "${_tok}" CACHE STRING "Content-API access token (29 upper-case hex digits)")
endif()
if(NOT DEFINED LUMORA_CLIENT_ID)
  string(RANDOM LENGTH 32 ALPHABET "0123456789abcdef" _h)
  string(SUBSTRING "${_h}" 0 8 _a)
  string(SUBSTRING "${_h}" 8 4 _b)
  string(SUBSTRING "${_h}" 12 4 _c)
  string(SUBSTRING "${_h}" 16 4 _d)
  string(SUBSTRING "${_h}" 20 12 _e)
  set(LUMORA_CLIENT_ID "${_a}-${_b}-${_c}-${_d}-${_e}" CACHE STRING "Content-API client identifier (UUID)")
endif()
set(LUMORA_DIRECTORY_URL "https://directory.lumora.invalid" CACHE STRING
    "Service-directory server base URL (scheme://host[:port])")
# Build trees configured before these settings changed form still hold the old defaults.
if(LUMORA_WEBSITE_BASE STREQUAL "https://www.lumora.invalid")
  unset(LUMORA_WEBSITE_BASE CACHE)
endif()
if(LUMORA_QR_SERVICE_URL STREQUAL "https://qr.lumora.invalid/v1/create-qr-code/?")
  unset(LUMORA_QR_SERVICE_URL CACHE)
endif()
# The pages' addresses replace the base's "/api/" with their own path.
set(LUMORA_WEBSITE_BASE "https://www.lumora.invalid/api/" CACHE STRING
    "Web-site base of the privacy and subscription pages (scheme://host[:port]/api/)")
# The app appends the service's path and query itself.
set(LUMORA_QR_SERVICE_URL "https://qr.lumora.invalid" CACHE STRING
    "QR-code image service address (scheme://host[:port])")
set(LUMORA_APP_VERSION "1.0.9+10" CACHE STRING "Application version and build number")
set(LUMORA_COMPANY_NAME "io.lumora" CACHE STRING "Company identifier (names the preferences folder)")
set(LUMORA_PRODUCT_NAME "Lumora" CACHE STRING "Product name")

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/lumora/build_settings.h @ONLY)
# The fixture server and scripts read the same values from here.
file(WRITE ${CMAKE_BINARY_DIR}/build-settings.env
  "LUMORA_ACCESS_TOKEN=${LUMORA_ACCESS_TOKEN}\nLUMORA_CLIENT_ID=${LUMORA_CLIENT_ID}\n")
