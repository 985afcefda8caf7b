// SPDX-License-Identifier: GPL-3.0-or-later
// The program's forms: the design's twelve, created in the order the program relies on,
// then the ones its extensions add.
#pragma once

namespace qiva {

void CreateAllForms();
// Clears the global references once the application has destroyed the forms.
void ForgetAllForms();

} // namespace qiva
