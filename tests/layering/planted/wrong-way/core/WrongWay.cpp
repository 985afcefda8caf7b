// A core unit reaching up into the main window.
#include "app/QivaMain.h"
