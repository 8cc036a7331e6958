// The functions of Little CMS the program calls, defined here in place of the library's own: the
// library is opened with the first colour conversion instead of at start-up.
#include "SharedModule.h"

#include <lcms2.h>

namespace {
// Passes colour-management calls, from opening a profile to running a transform and releasing
// both, to the function of the same name in the library kLcms2 names. Arguments and results go
// through unchanged, so Little CMS's own ownership rules hold for callers. C linkage comes from
// the declarations in lcms2.h; a differing parameter list would define a C++ overload instead.
constexpr const char *kLcms2 = FOLVARA_LIBLCMS2_SONAME;
} // namespace

cmsBool cmsCloseProfile(cmsHPROFILE p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsCloseProfile)(p1);
}

cmsHTRANSFORM cmsCreateTransform(cmsHPROFILE p1, cmsUInt32Number p2, cmsHPROFILE p3,
                                 cmsUInt32Number p4, cmsUInt32Number p5, cmsUInt32Number p6)
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsCreateTransform)(p1, p2, p3, p4, p5, p6);
}

cmsHPROFILE cmsCreate_sRGBProfile()
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsCreate_sRGBProfile)();
}

void cmsDeleteTransform(cmsHTRANSFORM p1)
{
    FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsDeleteTransform)(p1);
}

// p4 counts pixels, not bytes: 100 pixels of packed 8-bit RGB read 300 bytes from p2.
void cmsDoTransform(cmsHTRANSFORM p1, const void *p2, void *p3, cmsUInt32Number p4)
{
    FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsDoTransform)(p1, p2, p3, p4);
}

cmsFloat32Number cmsEvalToneCurveFloat(const cmsToneCurve *p1, cmsFloat32Number p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsEvalToneCurveFloat)(p1, p2);
}

cmsColorSpaceSignature cmsGetColorSpace(cmsHPROFILE p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsGetColorSpace)(p1);
}

// With a null p5 the result is the buffer size needed; p6 is in bytes, not in wchar_t units.
cmsUInt32Number cmsGetProfileInfo(cmsHPROFILE p1, cmsInfoType p2, const char *p3, const char *p4,
                                  wchar_t *p5, cmsUInt32Number p6)
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsGetProfileInfo)(p1, p2, p3, p4, p5, p6);
}

cmsBool cmsIsMatrixShaper(cmsHPROFILE p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsIsMatrixShaper)(p1);
}

cmsHPROFILE cmsOpenProfileFromMem(const void *p1, cmsUInt32Number p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsOpenProfileFromMem)(p1, p2);
}

// The returned tag belongs to the profile: callers must not free it or use it after
// cmsCloseProfile.
void *cmsReadTag(cmsHPROFILE p1, cmsTagSignature p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLcms2, cmsReadTag)(p1, p2);
}
