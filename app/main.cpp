#include "app.h"
#include "coloringwindow.h"
#include "menubar.h"
#include "system.h"

int main(int argc, char *argv[])
{
    App app(argc, argv);
    app.Event_Open();
    if (platform::isQuitting())
        return 0;
    wColoringPages window(newMenuBar());
    if (platform::isQuitting())
        return 0;
    return App::exec();
}
