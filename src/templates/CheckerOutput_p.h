#pragma once
#include <QString>

#include <cstdio>

namespace LayerOrdering {

/// The checker's messages go to standard output, one line each, as its callers expect.
inline void writeOutputLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace LayerOrdering
