// A file in the crash folder as the crash-report upload reads it: any bytes, any size up to what
// a fuzzer makes; the reader takes regular files within the cap only, and what it returns is the
// file itself.
#include "FuzzSupport.h"

#include <diagnostics/CrashReportsManager.h>

#include <QFile>

namespace {

QString crashReportPath()
{
    return qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/Crashes/Folvara_fuzz.crash");
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(
        QStringLiteral("report.crash"),
        "Process: Folvara [4242]\nVersion: 2.1.13 (build 7)\n\nCrashed with signal: SIGSEGV (11)"
        " at address 0x0\nCrash time: 2026-01-01 10:00:00\n\nBacktrace:\n 0 folvara\n");
    seeds.add(QStringLiteral("empty.crash"), QByteArray());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const QString path = crashReportPath();
    Fuzz::writeFile(path, input);
    QString reason;
    const std::optional<QByteArray> report = CrashReportsManager::readReport(path, &reason);
    const bool fits = input.size() <= CrashReportsManager::kMaxReportBytes;
    if (report.has_value() != fits)
        Fuzz::fail("a report was read against its size cap:", reason);
    if (report && *report != input)
        Fuzz::fail("a report read back other bytes than the file holds");
    if (!report && reason.isEmpty())
        Fuzz::fail("a refused report gave no reason");
    return 0;
}
