#pragma once
// Blocks that insert themselves, directly or through other blocks, found depth first without recursion
// (chains of blocks may be long): one warning per cycle, naming its blocks (drawing stops at the cycle, each
// block drawn once). Both drawing readers give them in the same words.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class AcDbStub;

namespace AcDbBlockCycles {

using Inserts = std::unordered_map<AcDbStub*, std::vector<AcDbStub*>>;  // block record -> those it inserts

// blocks: the block records in the order the warnings follow; name: a block record's name as shown.
std::vector<std::string> warnings(const std::vector<AcDbStub*>& blocks, const Inserts& inserts,
                                  const std::function<std::string(AcDbStub*)>& name);

}  // namespace AcDbBlockCycles
