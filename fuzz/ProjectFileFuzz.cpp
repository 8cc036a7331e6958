// A project file of the current form as it is after decryption (the target seals the input with
// the project password): version and schema checks, then every node read into a document. A
// document that was read must write a file that reads again. Sealing and opening the container
// cost a key derivation each; project_tree fuzzes the reader behind the container faster.
#include "ProjectFuzzSupport.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <platform/FVError.h>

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
        const std::optional<QByteArray> container = EncryptedContainer::containerFromData(
            Fuzz::bytes(data, size), BuiltInPasswords::password(PasswordRole::Project));
        if (!container)
            Fuzz::fail("the container writer failed");
        FVProjectDocument document;
        const std::optional<nlohmann::json> root = document.documentToDictionary(*container);
        if (root) {
            document.deserializeProject(*root, &document);
            FVError error;
            const std::optional<QByteArray> written = document.archiveProjectToUAF(&error);
            if (!written && error.isNull())
                Fuzz::fail("a failed write gave no error");
            FVProjectDocument reread;
            if (written && !reread.documentToDictionary(*written))
                Fuzz::fail("a project we wrote does not read");
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
