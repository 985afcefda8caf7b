// SPDX-License-Identifier: GPL-3.0-or-later
// The program's twelve forms, created in the order the program relies on.
#pragma once

namespace qiva {

void CreateAllForms();
// Clears the global references once the application has destroyed the forms.
void ForgetAllForms();

} // namespace qiva
