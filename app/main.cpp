#include "app/StartUp.h"
#include "app/TavelinApplication.h"

int main(int argc, char* argv[])
{
    TavelinApplication application(argc, argv);
    return runTavelin(application);
}
