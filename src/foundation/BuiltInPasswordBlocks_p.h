#pragma once
#include <QtGlobal>

// The compiled-in data behind the built-in passwords: the de-obfuscation key table and one
// scrambled block per role, in the order of PasswordRole. The definitions live in a blocks
// source made by tools/obfuscate-password (BuiltInPasswordBlocks.cpp, or the file a build
// names in FOLVARA_PASSWORD_BLOCKS_SOURCE).
namespace BuiltInPasswordBlocks {

struct Block
{
    const unsigned char *bytes = nullptr;
    qsizetype length = 0;
};

inline constexpr int BlockCount = 7;

extern const quint32 key[4];
extern const Block blocks[BlockCount];

} // namespace BuiltInPasswordBlocks
