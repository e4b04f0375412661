#include "startup.h"

#include "app.h"
#include "coloringwindow.h"
#include "menubar.h"
#include "system.h"

int startProgram(App &app, const std::function<void(wColoringPages &)> &opened)
{
    app.Event_Open();
    if (platform::isQuitting())
        return 0;
    wColoringPages window(newMenuBar());
    if (platform::isQuitting())
        return 0;
    if (opened)
        opened(window);
    return App::exec();
}
