// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Application.h"

#include "platform/base/DataFile.h"
#include "platform/ui/CommandProgress.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ScriptedUser.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QStyle>

#include <cmath>
#include <exception>
#include <optional>

namespace platform {

TApplication Application;

namespace {

const char* CaptionOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return "Warning";
    case TMsgDlgType::mtError:
        return "Error";
    case TMsgDlgType::mtInformation:
        return "Information";
    case TMsgDlgType::mtConfirmation:
        return "Confirm";
    }
    return "";
}

class WindowUserInterface : public TUserInterface {
public:
    int MessageDlg(const std::string& text, TMsgDlgType type, int buttons, int helpCtx,
                   TBoxText kind) override {
        return ModalUser().MessageBox({CaptionOf(type), text, type, buttons, helpCtx, kind});
    }

    void SetCursor(TCursor cursor) override {
        const bool hourGlass = cursor == TCursor::crHourGlass;
        if (hourGlass == overridden_)
            return;
        overridden_ = hourGlass;
        if (hourGlass)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    bool overridden_ = false;
};

// A bare name is looked up beside the program, then in the data folder.
std::string BesideProgram(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    const std::string folder = ToPath(QCoreApplication::applicationDirPath());
    std::vector<std::string> folders{folder};
    if (!Application.DataFolder.empty())
        folders.push_back(folder + "/" + Application.DataFolder);
    return FindDataFile(folders, name);
}

class EngineHelpSink : public THelpSink {
public:
    void HelpCommand(const std::string& helpFile, int command, long data) override {
        THelpEngine::Instance().Command(BesideProgram(helpFile), command, data);
    }
};

} // namespace

struct TApplication::Impl {
    std::unique_ptr<QApplication> app;
    WindowUserInterface ui;
    EngineHelpSink engine;
    QMetaObject::Connection idle;
};

TApplication::TApplication() : impl_(std::make_unique<Impl>()) {
    helpSink_ = &impl_->engine;
}

TApplication::~TApplication() {
    // Still here, the Qt application object is one whose loop never returned: the program
    // is ending from inside it (Qt exits when the display goes away). Deleting it under its
    // own running loop would crash the ending; the process is going anyway.
    if (impl_->app)
        (void)impl_->app.release();
    SetUserInterface(nullptr);
}

void TApplication::Initialize(int& argc, char** argv) {
    if (!QApplication::instance())
        impl_->app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!Title.empty())
        QApplication::setApplicationName(FromAnsi(Title));
    if (!DesktopFileName.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(DesktopFileName));
    InstallFontSubstitutes();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        TFont::PixelsPerInch = std::max(1, int(std::lround(screen->logicalDotsPerInchY())));
    SetUserInterface(&impl_->ui);
    InstallSessionEnd();
    if (!impl_->idle)
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            impl_->idle =
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
                    TCommandProgress::EventLoopWaits();
                    Idle();
                });
}

void TApplication::Adopt(TForm* form) {
    forms_.push_back(form);
    if (!mainForm_)
        mainForm_ = form;
    form->DoCreate();
}

void TApplication::Run() {
    // A session that ended while the forms were being created has closed the main form.
    if (mainForm_ && !mainForm_->Ended()) {
        mainForm_->Show();
        QApplication::exec();
    }
    DestroyForms();
    // The application object must go while main still runs: past its end Qt's own statics
    // are already destroyed and the application's destructor crashes on them.
    impl_->app.reset();
}

void TApplication::DestroyForms() {
    for (TForm* form : forms_)
        form->DoDestroy();
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        delete *it;
    forms_.clear();
    mainForm_ = nullptr;
}

bool TApplication::Dispatch(const std::function<void()>& handler) {
    // Every command, and only the outermost, runs as one that may run long.
    std::optional<TCommandProgress> command;
    if (!TCommandProgress::Running())
        command.emplace();
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
    return false;
}

void TApplication::ShowException(const std::string& message) {
    try {
        // Errors name their files: the message is read as a path is.
        ModalUser().MessageBox({Title, message, TMsgDlgType::mtError, mbOK, 0, TBoxText::btPath});
    } catch (...) {
        // The error box itself failing must not take the program down.
    }
}

void TApplication::Idle() {
    if (inIdle_ || !OnIdle)
        return;
    inIdle_ = true;
    Dispatch([this] {
        bool done = true;
        OnIdle(done);
    });
    inIdle_ = false;
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
    Idle();
}

void TApplication::HelpCommand(int command, long data) {
    helpSink_->HelpCommand(HelpFile, command, data);
}

void TApplication::SetHelpSink(THelpSink* sink) {
    helpSink_ = sink ? sink : &impl_->engine;
}

std::string TApplication::ExeName() const {
    return ToPath(QCoreApplication::applicationFilePath());
}

} // namespace platform
