// Qt outside the window side.
#include <QString>
