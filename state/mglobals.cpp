#include "state/mglobals.h"

namespace mGlobals {

void Settings::commitLanguage()
{
    for (Follower follower : { Follower::ColoringPages, Follower::Menus })
        Q_EMIT languageCommitted(follower);
}

Settings &settings()
{
    // Never destroyed: values written while the program ends still find it.
    static Settings *const one = new Settings;
    return *one;
}

} // namespace mGlobals
