#pragma once
// Small pieces of HTTP that the server handles itself instead of trusting the library:
// raw path segments, urlencoded forms and the Range header.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fixture::wire {

// Percent-decodes; "+" becomes a blank only when asked (form bodies, not paths).
// A "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view s, bool plusIsSpace);

// "/a/b%2Fc/" -> {"a", "b/c", ""}: split on the raw "/" first, then decode each segment,
// so an encoded "/" stays inside its segment. A trailing "/" gives a last empty segment.
std::vector<std::string> splitPath(std::string_view rawPath);

// "/" + the decoded segments joined by "/".
std::string joinSegments(const std::vector<std::string>& segments);

// True for a decoded segment that may name a file: not empty, not "." or "..",
// no "/", "\" or NUL.
bool safeFileSegment(const std::string& segment);

// "a=1&b=x+y%21" -> {a: "1", b: "x y!"}; a later field replaces an earlier one.
std::map<std::string, std::string> parseForm(std::string_view body);

struct ByteRange {
  enum class Kind { None, Satisfiable, Unsatisfiable };
  Kind kind = Kind::None;
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t length() const { return last - first + 1; }
};

// One "bytes=" range against a representation of `size` bytes. No header, another unit
// or a list of several ranges give None (the whole body is sent); a range that cannot be
// parsed or lies outside the body gives Unsatisfiable.
ByteRange parseByteRange(std::string_view header, std::uint64_t size);

// Replaces every occurrence of `from` with `to`.
void replaceAll(std::string& s, std::string_view from, std::string_view to);

std::string toLower(std::string_view s);

}  // namespace fixture::wire
