#include "BuiltInPasswords.h"

#include "BuiltInPasswordBlocks_p.h"
#include "ObfuscatedString.h"

#include <platform/Assert.h>
#include <platform/Crypto.h>

namespace {

int roleIndex(PasswordRole role)
{
    const int index = static_cast<int>(role);
    FV_ASSERT(index >= 0 && index < BuiltInPasswordBlocks::BlockCount,
              QStringLiteral("Unknown password role %1.").arg(index));
    return index;
}

} // namespace

QString BuiltInPasswords::password(PasswordRole role)
{
    const BuiltInPasswordBlocks::Block &block = BuiltInPasswordBlocks::blocks[roleIndex(role)];
    QByteArray decoded = FVS_decode_obfuscated_string(block.bytes, block.length);
    const QString text = QString::fromUtf8(decoded.constData(), block.length);
    Crypto::cleanse(decoded);
    return text;
}

int BuiltInPasswords::passwordLength(PasswordRole role)
{
    static constexpr int lengths[BuiltInPasswordBlocks::BlockCount] = {64, 64, 16, 26, 64, 64, 64};
    return lengths[roleIndex(role)];
}
