/*
 * Returns the version fixed at build time by BRIVONE_VERSION.
 */
#include "platform/desktop/AppVersion.h"

QString TAppVersion::BundleVersionStr()
{
#ifdef BRIVONE_VERSION
    return QStringLiteral(BRIVONE_VERSION);
#else
    return {};
#endif
}
