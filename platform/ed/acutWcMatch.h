#pragma once
// The host's wildcard matcher. Answers RTNORM when the string matches the pattern, else RTERROR (also for a
// null string or pattern). Case-sensitive. Pattern syntax:
//   #  a digit            @  a letter            .  a character that is neither letter nor digit
//   *  any run, empty too ?  any one character
//   [abc] [a-z]  one of the characters or ranges;  [~abc]  one character not among them
//   `x  the character x itself          ,  separates alternatives (any one may match)
//   ~  at the start of an alternative: matches the strings the rest does not match
#include "adesk/adesk.h"

ZQ_EXPORT int acutWcMatch(const ACHAR* string, const ACHAR* pattern);
