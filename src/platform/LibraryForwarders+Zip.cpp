// The functions of minizip the program calls, defined here in place of the library's own: the
// library is opened with the first zip package written instead of at start-up.
#include "SharedModule.h"

#include <minizip/zip.h>

namespace {
constexpr const char *kMinizip = FOLVARA_LIBMINIZIP_SONAME;
} // namespace

int zipClose(zipFile p1, const char *p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kMinizip, zipClose)(p1, p2);
}

int zipCloseFileInZip(zipFile p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kMinizip, zipCloseFileInZip)(p1);
}

zipFile zipOpen64(const void *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kMinizip, zipOpen64)(p1, p2);
}

int zipOpenNewFileInZip4_64(zipFile p1, const char *p2, const zip_fileinfo *p3, const void *p4,
                            uInt p5, const void *p6, uInt p7, const char *p8, int p9, int p10,
                            int p11, int p12, int p13, int p14, const char *p15, uLong p16,
                            uLong p17, uLong p18, int p19)
{
    return FOLVARA_REQUIRED_FUNCTION(kMinizip, zipOpenNewFileInZip4_64)(
        p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15, p16, p17, p18, p19);
}

int zipWriteInFileInZip(zipFile p1, const void *p2, unsigned int p3)
{
    return FOLVARA_REQUIRED_FUNCTION(kMinizip, zipWriteInFileInZip)(p1, p2, p3);
}
