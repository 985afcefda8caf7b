// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FolderDialog.h"

#include "platform/ui/QtBridge.h"
#include "platform/ui/ScriptedUser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace platform {

// Asks for a folder: Execute hands the request to the current modal user, and RunQtDialog shows
// Qt's own dialog and stores the choice in Directory.
bool TFolderDialog::Execute() {
    return ModalUser().FolderDialog(*this);
}

bool TFolderDialog::RunQtDialog() {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(Title.empty() ? QStringLiteral("Choose folder") : FromAnsi(Title));
    // A start folder that does not exist is passed over, leaving Qt's default starting place.
    if (!Directory.empty() && QDir(FromPath(Directory)).exists())
        dialog.setDirectory(FromPath(Directory));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Reached only after acceptance, so a cancelled dialog leaves Directory as it was.
    Directory = ToPath(dialog.selectedFiles().first());
    return true;
}

} // namespace platform
