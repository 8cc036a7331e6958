#pragma once
#include <QtGlobal>

// The compiled-in data behind the signing of upload requests: a de-obfuscation key of its own
// and one scrambled block per value, in the order of Value. The definitions live in a blocks
// source made by tools/obfuscate-password ("signing" mode): CloudProofingSigningBlocks.cpp, or
// the file a build names in FOLVARA_PROOFING_SIGNING_BLOCKS_SOURCE.
namespace CloudProofingSigningBlocks {

struct Block
{
    const unsigned char *bytes = nullptr;
    qsizetype length = 0;
};

enum Value : int {
    RequestPrefix,
    RequestSuffix,
    ReplyPrefix,
    ReplySuffix,
    RequestSalt,
};

inline constexpr int BlockCount = 5;

extern const quint32 key[4];
extern const Block blocks[BlockCount];

} // namespace CloudProofingSigningBlocks
