// A header named by its bare file name.
#include "QivaStr.h"
