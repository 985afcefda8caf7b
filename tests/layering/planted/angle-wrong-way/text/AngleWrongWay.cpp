// SPDX-License-Identifier: GPL-3.0-or-later
// Planted: a project header in angle brackets, against the rooms' order.
#include <core/QivaGlob.h>
