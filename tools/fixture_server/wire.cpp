/*
 * Decodes the parts of a request that arrive as raw text: paths, form bodies and the Range header.
 * Paths and forms are cut at their separators first and percent-decoded piece by piece afterwards,
 * so an encoded separator remains data. The functions keep no state and report bad input through
 * their results, not by throwing on it.
 */
#include "wire.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace fixture::wire {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digit check keeps out signs and blanks, and from_chars reports a number above 64 bits as an
// error, so an overflow counts as unparsable instead of wrapping.
bool parseDecimal(std::string_view s, std::uint64_t& out) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string percentDecode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Both digits must lie inside the text, so a trailing "%2" is copied as it stands. Decoding is
    // a single pass: "%2541" gives "%41", not "A".
    if (c == '%' && i + 2 < s.size()) {
      const int hi = hexValue(s[i + 1]);
      const int lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::vector<std::string> splitPath(std::string_view rawPath) {
  std::vector<std::string> segments;
  if (!rawPath.empty() && rawPath.front() == '/') rawPath.remove_prefix(1);
  // "/" and an empty path both give no segments, while "//" gives two empty ones.
  if (rawPath.empty()) return segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = rawPath.find('/', start);
    if (slash == std::string_view::npos) {
      segments.push_back(percentDecode(rawPath.substr(start), false));
      break;
    }
    segments.push_back(percentDecode(rawPath.substr(start, slash - start), false));
    start = slash + 1;
  }
  return segments;
}

// Not the reverse of splitPath: {"a", "b/c"} and {"a", "b", "c"} both give "/a/b/c". No segments
// give "/".
std::string joinSegments(const std::vector<std::string>& segments) {
  std::string out = "/";
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i) out += '/';
    out += segments[i];
  }
  return out;
}

// Must be given the decoded segment: "%2e%2e" would pass here in its raw form but is refused as
// "..".
bool safeFileSegment(const std::string& segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  for (char c : segment)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

std::map<std::string, std::string> parseForm(std::string_view body) {
  std::map<std::string, std::string> form;
  std::size_t start = 0;
  // At the last field `amp` is the body's size, so `start` goes one past it and the loop ends.
  while (start <= body.size()) {
    std::size_t amp = body.find('&', start);
    if (amp == std::string_view::npos) amp = body.size();
    const std::string_view pair = body.substr(start, amp - start);
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      // Without "=" `eq` is npos, so the whole field becomes the key and its value is empty.
      const std::string key = percentDecode(pair.substr(0, eq), true);
      const std::string value =
          eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
      form[key] = value;
    }
    start = amp + 1;
  }
  return form;
}

// For a size of 1000, "bytes=900-2000" gives 900 to 999, "bytes=-200" gives 800 to 999, and
// "bytes=1000-" is unsatisfiable. Check `kind` before using the result: length() is 1 on an
// untouched ByteRange.
ByteRange parseByteRange(std::string_view header, std::uint64_t size) {
  ByteRange r;
  header = trim(header);
  if (header.empty()) return r;
  const std::size_t eq = header.find('=');
  if (eq == std::string_view::npos) return r;
  if (toLower(trim(header.substr(0, eq))) != "bytes") return r;
  const std::string_view rangeText = trim(header.substr(eq + 1));
  if (rangeText.find(',') != std::string_view::npos) return r;

  // From here on the unit is known to be bytes, so each early return reports a bad range instead
  // of an ignored header.
  r.kind = ByteRange::Kind::Unsatisfiable;
  const std::size_t dash = rangeText.find('-');
  if (dash == std::string_view::npos) return r;
  const std::string_view a = trim(rangeText.substr(0, dash));
  const std::string_view b = trim(rangeText.substr(dash + 1));
  std::uint64_t first = 0, last = 0;
  if (a.empty()) {
    // Suffix form: the last N bytes.
    if (!parseDecimal(b, last) || last == 0 || size == 0) return r;
    // A suffix longer than the body is cut to the whole body; without the min the unsigned
    // subtraction would wrap.
    r.first = size - std::min(last, size);
    r.last = size - 1;
  } else {
    // `first >= size` also rejects every start in an empty body, so size - 1 below cannot wrap.
    if (!parseDecimal(a, first) || first >= size) return r;
    if (b.empty()) {
      last = size - 1;
    } else if (!parseDecimal(b, last) || last < first) {
      return r;
    }
    r.first = first;
    r.last = std::min(last, size - 1);
  }
  r.kind = ByteRange::Kind::Satisfiable;
  return r;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  // An empty `from` matches at every position, and the loop would never end.
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Steps over the inserted text, so replacing "a" with "aa" ends and doesn't replace its own
    // output.
    pos += to.size();
  }
}

std::string toLower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be;
  // hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace fixture::wire
