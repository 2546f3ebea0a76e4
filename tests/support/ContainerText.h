#pragma once
// Test support: a drawing container (.sdwg) as text, written beside its golden bytes so that a difference
// reads as what moved: each section by its tag and length, then the tapes it holds one item a line (the
// golden tape text): the header, each class, each object under its handle and class, what a DXF read kept.
// A section of another tag is shown by its length only.
#include <string>

namespace golden {

// The text of the container bytes; false (why set) when they are no readable container.
bool containerText(const std::string& bytes, std::string& text, std::string& why);

}  // namespace golden
