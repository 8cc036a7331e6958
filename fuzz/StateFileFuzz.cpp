// The template-library state: "fvconfig.data" read at launch, and the last-used layouts of a
// project in the same XML form.
#include "FuzzSupport.h"

#include <librarydb/TemplatePickingParams.h>
#include <librarydb/TemplatesManager.h>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    TemplatesManager manager;
    seeds.add(QStringLiteral("fvconfig.data"), manager.asXMLString().toUtf8());
    TemplatePickingParams params;
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Square---sq-s-1h1v"),
                                                    QStringLiteral("1h1v"), 0, 2, params);
    // params is reused, so this alignment also applies to the Portrait layout added after it. The
    // "<&>" in the key makes the writer escape XML's special characters.
    params.backgroundFrameAlignment = 1;
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Square---sq-bg <&>"),
                                                    QStringLiteral("2h"), 3, 0, params);
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Portrait---p"),
                                                    QStringLiteral("1v"), 1, 1, params);
    // Both seeds reach the same target, so this local form is also read through
    // readGlobalStateFile.
    seeds.add(QStringLiteral("last-used.xml"), manager.asXMLStringLocal().toUtf8());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/fvconfig.data");
    Fuzz::writeFile(path, Fuzz::bytes(data, size));
    TemplatesManager manager;
    // No result is looked at: whatever the manager holds after a bad file must still survive the
    // round trip below.
    manager.readGlobalStateFile(path);
    // What a project stores of what it read reads back the same.
    const QString local = manager.asXMLStringLocal();
    // A fresh manager, so that nothing left in the first one can hide a loss.
    TemplatesManager again;
    if (!again.fromXMLString(local))
        Fuzz::fail("the last-used layouts we wrote are not XML:", local.left(200));
    // The second text is held against the first one written, not against the input, which may be
    // formatted differently or be no XML at all.
    if (again.asXMLStringLocal() != local)
        Fuzz::fail("the last-used layouts changed on the way back");
    return 0;
}
