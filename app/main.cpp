#include "StartUp.h"
#include "TavelinApplication.h"

int main(int argc, char* argv[])
{
    TavelinApplication application(argc, argv);
    return runTavelin(application);
}
