// The encrypted container every encrypted file uses: header, HMAC and cipher text.
#include "FuzzSupport.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <platform/FVError.h>

namespace {

const QString &password()
{
    // Seeds and fuzzed inputs share this one password, so an unchanged seed opens and mutations
    // start from a container that is accepted.
    static const QString value = BuiltInPasswords::password(PasswordRole::Library);
    return value;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    // Empty, a single byte, and 15, 16 and 17 bytes, which fall just below, on and just above a
    // 16-byte boundary.
    for (const int length : {0, 1, 15, 16, 17, 200}) {
        const auto container =
            EncryptedContainer::containerFromData(QByteArray(length, 'p'), password());
        if (!container)
            Fuzz::fail("the container writer failed");
        seeds.add(QStringLiteral("container-%1").arg(length), *container);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FVError error;
    const std::optional<QByteArray> plain =
        EncryptedContainer::dataFromContainer(Fuzz::bytes(data, size), password(), &error);
    // A container that opens passes whatever its plain text is; only a refusal that leaves the
    // error null breaks the promise.
    if (!plain && error.isNull())
        Fuzz::fail("a refused container gave no error");
    return 0;
}
