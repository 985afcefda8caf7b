// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ScreenUser.h"

#include "platform/ui/FolderDialog.h"
#include "platform/ui/QtBridge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

// Answers the program's modal requests with real Qt windows. TScreenUser passes forms and the
// common dialogs on to their own run methods, while RunMessageBox builds a QMessageBox from the
// TMessageBox and turns the button pressed back into an mr result.
QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

int RunMessageBox(const TMessageBox& box) {
    QMessageBox dialog(IconOf(box.Type), FromAnsi(box.Caption),
                       FromMessage(box.Text, box.Kind == TBoxText::btPath), QMessageBox::NoButton,
                       QApplication::activeWindow());
    // Left to guess, Qt would show text that looks like HTML as markup.
    dialog.setTextFormat(Qt::PlainText);
    struct Answer {
        int button;
        QMessageBox::StandardButton standard;
        int result;
    };
    // Ties each mb bit to its Qt button and its result. The table serves to add the buttons, find
    // the default and read the answer, so a new kind of button needs a row here.
    const Answer answers[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
    };
    for (const Answer& a : answers)
        if (box.Buttons & a.button) {
            QPushButton* button = dialog.addButton(a.standard);
            for (const auto& [which, caption] : box.Captions)
                if (which == a.button)
                    button->setText(FromAnsi(caption));
        }
    // A default that is asked for comes first, then Yes, then OK; with none of these the choice is
    // Qt's.
    if (box.Default) {
        for (const Answer& a : answers)
            if (a.button == box.Default)
                dialog.setDefaultButton(a.standard);
    } else if (box.Buttons & mbYes)
        dialog.setDefaultButton(QMessageBox::Yes);
    else if (box.Buttons & mbOK)
        dialog.setDefaultButton(QMessageBox::Ok);
    dialog.exec();
    // Closing the box, or Esc, counts as Cancel.
    QAbstractButton* clicked = dialog.clickedButton();
    if (!clicked)
        return mrCancel;
    // The answer goes by the standard button and not by its text, so a Yes with a caption of its
    // own still returns mrYes.
    const QMessageBox::StandardButton pressed = dialog.standardButton(clicked);
    for (const Answer& a : answers)
        if (a.standard == pressed)
            return a.result;
    return mrCancel;
}

} // namespace

class TScreenUser : public TModalUser {
public:
    int ShowModal(TForm& form) override { return form.RunModalLoop(); }
    int MessageBox(const TMessageBox& box) override { return RunMessageBox(box); }
    bool FileDialog(TFileDialog& dialog) override { return dialog.RunQtDialog(); }
    bool FontDialog(TFontDialog& dialog) override { return dialog.RunQtDialog(); }
    bool FolderDialog(TFolderDialog& dialog) override { return dialog.RunQtDialog(); }
};

TModalUser& ScreenUser() {
    // Made on the first call and shared by all callers, who must not delete it.
    static TScreenUser user;
    return user;
}

} // namespace platform
