#pragma once

// The program's version as the build gave it.

#include <QString>

class TAppVersion
{
public:
    // The version string compiled into the program; empty when the build gave none.
    static QString BundleVersionStr();
};
