// prefwrite SOUND PRINTING LANGUAGE: writes the preferences file as the preferences window does,
// from a process of its own, so that a test running as root can have it done by another user.
// Exit status 10 when written, 11 when not.
#include "prefs/preffile.h"

#include <QString>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const preffile::Settings settings { QByteArray(argv[1]) == "1", QByteArray(argv[2]) == "1",
        QString::fromUtf8(argv[3]) };
    return preffile::write(settings) ? 10 : 11;
}
