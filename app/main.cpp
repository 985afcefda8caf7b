// The program entry: title and help file, every form created once in a fixed order, then
// the message loop until the main window closes. No command-line arguments are read.
#include "AllForms.h"
#include "Application.h"

using namespace qiva;

int main(int argc, char** argv) {
    Application.Title = "Scrivello";
    Application.HelpFile = "QIVA.HLP";
    Application.Initialize(argc, argv);
    CreateAllForms();
    Application.Run();
    return 0;
}
