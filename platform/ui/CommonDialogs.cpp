// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/CommonDialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/FontChooser.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ScriptedUser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <functional>
#include <utility>

namespace platform {

namespace {

// "Description|pattern|..." into Qt's "Description (pattern)" entries; "*.*" means every
// file here, with or without a dot.
QStringList ToQtFilters(const std::string& filter) {
    const QStringList parts = FromAnsi(filter).split(QChar('|'));
    QStringList out;
    // Steps through pairs; a last description without a pattern is left out, so "Text|*.txt|All"
    // gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype paren = description.indexOf(QChar('('));
        // Qt reads the patterns from the parentheses, so a description that brings its own is cut:
        // "Text files (*.txt)" becomes "Text files". One that starts with a parenthesis is kept
        // whole.
        if (paren > 0)
            description = description.left(paren).trimmed();
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1String("*.*"), QLatin1String("*"));
        // Qt separates patterns by spaces: "*.htm;*.html" becomes "*.htm *.html".
        pattern.replace(QChar(';'), QChar(' '));
        out.append(QStringLiteral("%1 (%2)").arg(description, pattern));
    }
    return out;
}

} // namespace

bool TFileDialog::Execute() {
    return ModalUser().FileDialog(*this);
}

bool TFileDialog::RunQtDialog() {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool open = Kind == TFileDialogKind::fdOpen;
    dialog.setWindowTitle(Title.empty()
                              ? (open ? QStringLiteral("Open") : QStringLiteral("Save As"))
                              : FromAnsi(Title));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // ExistingFile would refuse a new name inside Qt's dialog, and the question below about
    // creating the file would never be reached.
    dialog.setFileMode(open && !(Options & ofCreatePrompt) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the option is turned round here.
    if (!(Options & ofOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = ToQtFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index outside the list is passed over and the dialog keeps its own first choice.
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
    }
    dialog.setDefaultSuffix(FromAnsi(DefaultExt));
    if (!FileName.empty()) {
        const QFileInfo info(FromPath(FileName));
        // When the folder is missing the dialog stays in its default one, but the name is still
        // filled in. A bare name counts as being in the current directory.
        if (info.absoluteDir().exists())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }

    // Each refusal below shows the same dialog again, with the person's folder and filter kept,
    // until a file passes or the person cancels.
    for (;;) {
        // Cancelling leaves FileName and FilterIndex as they were.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString chosen = dialog.selectedFiles().first();
        const QFileInfo info(chosen);
        if ((Options & ofPathMustExist) && !info.absoluteDir().exists()) {
            MessageDlg(ToPath(chosen) + "\rPath does not exist.\rCheck the path and try again.",
                       TMsgDlgType::mtWarning, mbOK, 0, TBoxText::btPath);
            continue;
        }
        if (open && !info.exists()) {
            if (!(Options & ofCreatePrompt))
                continue;
            const int answer = MessageDlg(
                ToPath(info.fileName()) + "\rThis file does not exist.\rCreate the file?",
                TMsgDlgType::mtConfirmation, mbYes | mbNo, 0, TBoxText::btPath);
            if (answer != mrYes)
                continue;
        }
        FileName = ToPath(chosen);
        // Back to counting from 1: the first filter is found at 0 and gives 1. A filter that is
        // not found gives -1 + 1 = 0, which the next step raises to 1, as it does when there are
        // no filters.
        FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (FilterIndex < 1)
            FilterIndex = 1;
        return true;
    }
}

bool TFontDialog::Execute() {
    return ModalUser().FontDialog(*this);
}

bool TFontDialog::RunQtDialog() {
    // Stays empty without fdApplyButton.
    std::function<void(const TFont&)> apply;
    if (Options & fdApplyButton)
        apply = [this](const TFont& shown) {
            // An applied font stays in Font even when the dialog is cancelled afterwards.
            Font = shown;
            Fire(OnApply);
        };
    FontChooser dialog(Font, Options & fdFixedPitchOnly, Options & fdEffects, std::move(apply),
                       QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Font = dialog.Chosen();
    return true;
}

std::vector<std::string> TFontDialog::Faces() const {
    std::vector<std::string> faces;
    for (const QString& face : InstalledFaces(Options & fdFixedPitchOnly))
        faces.push_back(ToAnsiLossy(face));
    return faces;
}

std::string TFontDialog::StartFace() const {
    const QString face = InstalledFace(Font);
    // Looks in the same list as Faces(), so with fdFixedPitchOnly a proportional face gives an
    // empty string.
    return InstalledFaces(Options & fdFixedPitchOnly).contains(face) ? ToAnsiLossy(face)
                                                                     : std::string();
}

} // namespace platform
