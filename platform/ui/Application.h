// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: title, help file, forms created in order, the message loop, the
// idle event, the help call, and the one dispatch point through which every handler runs.
#pragma once

#include "platform/base/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HelpEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Where the program's help calls go: the help engine, unless another receiver is installed.
class THelpSink {
public:
    virtual ~THelpSink() = default;
    // The help file as the application names it, the engine's command and its number.
    virtual void HelpCommand(const std::string& helpFile, int command, long data) = 0;
};

class TApplication {
public:
    TApplication();
    ~TApplication();

    // Sets up the window side: the Qt application object when there is none yet, font
    // stand-ins, the screen's pixels per inch, message boxes and cursor for the window-free
    // code. argc must outlive the application.
    void Initialize(int& argc, char** argv);

    std::string Title;
    // A bare name is looked up beside the program, then in DataFolder.
    std::string HelpFile;
    // Where installed data lies, relative to the program's folder.
    std::string DataFolder;
    // The desktop entry's name without ".desktop": window managers match windows to it.
    std::string DesktopFileName;

    // The reference is set before the form's creation handler runs; an error in that
    // handler is reported and creation goes on. The first form is the main form.
    template <class T> void CreateForm(T*& reference) {
        T* form = new T();
        reference = form;
        Adopt(form);
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the message loop until it closes; then destroys the
    // forms, the main form's destruction handler first.
    void Run();
    // Destroys every form: destruction handlers, then the objects.
    void DestroyForms();

    // Runs a handler; an exception that leaves it is shown in the default error box, and
    // the result is then false.
    bool Dispatch(const std::function<void()>& handler);
    void ShowException(const std::string& message);

    std::function<void(bool& done)> OnIdle;
    // Called by the event loop when it is about to wait.
    void Idle();
    void ProcessMessages();

    void HelpCommand(int command, long data);
    // nullptr gives the help calls back to the help engine.
    void SetHelpSink(THelpSink* sink);

    // The path of the running program.
    std::string ExeName() const;

    // The session ends: the session manager's logout, which may let the program ask
    // (canAsk), true when the main form agrees; and SIGTERM or SIGHUP, which cannot wait
    // for an answer: the main form ends unasked when it agrees, and otherwise is closed as
    // Exit closes it, question and all.
    bool QueryEndSession(bool canAsk);
    void EndSessionBySignal();

private:
    // Routes SIGTERM and SIGHUP through a pipe into the event loop, and the logout to
    // QueryEndSession.
    void InstallSessionEnd();
    bool endingBySignal_ = false;
    void Adopt(TForm* form);
    std::vector<TForm*> forms_;
    TForm* mainForm_ = nullptr;
    THelpSink* helpSink_;
    bool inIdle_ = false;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

extern TApplication Application;

} // namespace platform
