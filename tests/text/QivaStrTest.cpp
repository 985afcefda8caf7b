#include "QivaStr.h"
#include <gtest/gtest.h>
