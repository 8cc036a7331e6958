// The reader behind the project file's container on its own: the decrypted text parsed,
// checked against the schema of its version and read into a document; the tree the document
// writes must pass the same checks and read again. No key is derived, so it runs many more
// inputs than the sealed project_file target.
#include "ProjectFuzzSupport.h"

#include <document/UAFSerializer.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactory.h>
#include <document/UAFSerializerFactoryCreator.h>
#include <document/UAFVersions.h>
#include <foundation/FVJSON.h>

#include <QCoreApplication>

#include <nlohmann/json.hpp>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    Fuzz::addProjectSeeds(seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::useBuiltResources();
    Fuzz::QuietStandardError quiet;
    {
        const QByteArray plain = Fuzz::bytes(data, size);
        const std::optional<nlohmann::json> root = FVJSON::jsonObjectFromData(plain);
        FVProjectDocument document;
        if (root && document.isUAFDocumentValid(*root, plain)
            && document.deserializeProject(*root, &document)) {
            UAFSerializerContext context;
            context.setFactory(UAFSerializerFactoryCreator::factoryByUAFVersion(
                QString::fromLatin1(UAF_CURRENT_VERSION)));
            context.setProjectDocument(&document);
            const std::optional<nlohmann::json> written =
                context.factory()->projectSerializer(context, &document)->serializedObject();
            if (!written)
                Fuzz::fail("a project that was read writes no tree");
            FVProjectDocument reread;
            const std::optional<QByteArray> text = FVJSON::JSONDataRepresentation(*written);
            if (text
                && (!reread.isUAFDocumentValid(*written, *text)
                    || !reread.deserializeProject(*written, &reread)))
                Fuzz::fail("a tree we wrote does not read");
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
