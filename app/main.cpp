#include "app/app.h"
#include "app/startup.h"

int main(int argc, char *argv[])
{
    int status = 0;
    {
        App app(argc, argv);
        status = startProgram(app);
    }
    endProgram(status);
}
