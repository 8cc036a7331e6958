#pragma once
#include <QByteArray>
#include <QtGlobal>

/// XORs byte i of `block` with the low byte of entry (i mod 4) of the program's de-obfuscation
/// key. The result owns length + 1 bytes, the last a NUL, so it reads as a C string too. The
/// routine is its own inverse. Callers wipe the result once they have used it.
QByteArray FVS_decode_obfuscated_string(const void *block, qsizetype length);

/// The same transformation under an explicit key table (the build tool that makes blocks).
QByteArray FVS_decode_obfuscated_string(const void *block, qsizetype length,
                                        const quint32 (&key)[4]);
