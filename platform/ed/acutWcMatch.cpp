#include "ed/acutWcMatch.h"

#include <string>
#include <vector>

#include "db/acutads.h"

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool isLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// One element of an alternative: matches one character, except kStar.
struct Token {
  enum Kind { kLiteral, kAnyOne, kStar, kDigit, kLetter, kOther, kSet } kind = kLiteral;
  wchar_t ch = 0;
  bool negated = false;                             // kSet: [~...]
  std::vector<std::pair<wchar_t, wchar_t>> ranges;  // kSet: single characters are ranges of one

  bool matches(wchar_t c) const {
    switch (kind) {
      case kLiteral: return c == ch;
      case kAnyOne: return true;
      case kDigit: return isDigit(c);
      case kLetter: return isLetter(c);
      case kOther: return !isDigit(c) && !isLetter(c);
      case kSet: {
        bool in = false;
        for (const auto& r : ranges)
          if (c >= r.first && c <= r.second) in = true;
        return in != negated;
      }
      case kStar: break;
    }
    return false;
  }
};

// Parses one alternative [p, end). Answers false when a bracket is left open (the alternative matches nothing).
bool parse(const ACHAR* p, const ACHAR* end, std::vector<Token>& out) {
  while (p < end) {
    Token t;
    wchar_t c = *p++;
    switch (c) {
      case L'#': t.kind = Token::kDigit; break;
      case L'@': t.kind = Token::kLetter; break;
      case L'.': t.kind = Token::kOther; break;
      case L'?': t.kind = Token::kAnyOne; break;
      case L'*': t.kind = Token::kStar; break;
      case L'`':
        if (p < end) c = *p++;
        t.ch = c;  // a trailing backquote stands for itself
        break;
      case L'[': {
        t.kind = Token::kSet;
        if (p < end && *p == L'~') {
          t.negated = true;
          ++p;
        }
        bool first = true;
        while (p < end && (first || *p != L']')) {
          wchar_t lo = *p++;
          if (lo == L'`' && p < end) lo = *p++;
          wchar_t hi = lo;
          if (p + 1 < end && *p == L'-' && p[1] != L']') {
            hi = p[1];
            p += 2;
            if (hi == L'`' && p < end) hi = *p++;
          }
          t.ranges.emplace_back(lo, hi);
          first = false;
        }
        if (p >= end) return false;
        ++p;  // the closing bracket
        break;
      }
      default: t.ch = c; break;
    }
    out.push_back(std::move(t));
  }
  return true;
}

// Matches s against the tokens; a star keeps one resume point, so the work stays linear in most patterns.
bool matchTokens(const ACHAR* s, const std::vector<Token>& tokens) {
  std::size_t ti = 0;
  const ACHAR* si = s;
  std::size_t starToken = SIZE_MAX;
  const ACHAR* starString = nullptr;
  while (*si != 0) {
    if (ti < tokens.size() && tokens[ti].kind == Token::kStar) {
      starToken = ti++;
      starString = si;
    } else if (ti < tokens.size() && tokens[ti].matches(*si)) {
      ++ti;
      ++si;
    } else if (starToken != SIZE_MAX) {
      ti = starToken + 1;
      si = ++starString;
    } else {
      return false;
    }
  }
  while (ti < tokens.size() && tokens[ti].kind == Token::kStar) ++ti;
  return ti == tokens.size();
}

bool matchAlternative(const ACHAR* s, const ACHAR* begin, const ACHAR* end) {
  bool negate = begin < end && *begin == L'~';
  if (negate) ++begin;
  std::vector<Token> tokens;
  bool matched = parse(begin, end, tokens) && matchTokens(s, tokens);
  return matched != negate;
}

}  // namespace

int acutWcMatch(const ACHAR* string, const ACHAR* pattern) {
  if (string == nullptr || pattern == nullptr) return RTERROR;
  const ACHAR* begin = pattern;
  const ACHAR* p = pattern;
  bool inSet = false;
  for (;; ++p) {
    // Commas split alternatives except when escaped or inside brackets.
    if (*p == L'`' && p[1] != 0) {
      ++p;
      continue;
    }
    if (*p == L'[' && !inSet) {
      inSet = true;
      if (p[1] == L'~') ++p;
      if (p[1] == L']') ++p;  // a leading ] is a member
      continue;
    }
    if (*p == L']' && inSet) inSet = false;
    if (*p == 0 || (*p == L',' && !inSet)) {
      if (matchAlternative(string, begin, p)) return RTNORM;
      if (*p == 0) return RTERROR;
      begin = p + 1;
    }
  }
}
