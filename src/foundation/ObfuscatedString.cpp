#include "ObfuscatedString.h"

#include "BuiltInPasswordBlocks_p.h"

QByteArray FVS_decode_obfuscated_string(const void *block, qsizetype length,
                                        const quint32 (&key)[4])
{
    if (length < 0)
        length = 0;
    QByteArray out(length + 1, Qt::Uninitialized);
    const auto *in = static_cast<const unsigned char *>(block);
    for (qsizetype i = 0; i < length; ++i)
        out[i] = char(in[i] ^ quint8(key[i % 4] & 0xffu));
    out[length] = '\0';
    return out;
}

QByteArray FVS_decode_obfuscated_string(const void *block, qsizetype length)
{
    return FVS_decode_obfuscated_string(block, length, BuiltInPasswordBlocks::key);
}
