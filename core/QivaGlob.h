// SPDX-License-Identifier: GPL-3.0-or-later
// The routines the whole program shares: the catalog line layout and its state, the
// settings record and file, the program's name and its settings file's place, and catalog
// paths. Each has a header of its own; this one is the lot.
#pragma once

#include "core/CatalogKind.h"
#include "core/CatalogPaths.h"
#include "core/LineLayout.h"
#include "core/ProgramNames.h"
#include "core/Settings.h"
