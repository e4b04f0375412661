#include "app.h"
#include "startup.h"

int main(int argc, char *argv[])
{
    App app(argc, argv);
    return startProgram(app);
}
