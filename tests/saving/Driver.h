// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the save driver in a process of its own, as the test user where the suite is root.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qiva::testing {

class TDriverProcess {
public:
    // cache: the driver's cache folder. asTestUser: run through the wrapper that drops root.
    TDriverProcess(const std::vector<std::string>& args, const std::string& cache,
                   bool asTestUser) {
        std::vector<std::string> command;
        if (asTestUser && ::geteuid() == 0)
            command = {"/bin/bash", QIVA_AS_TEST_USER};
        command.push_back(QIVA_SAVE_DRIVER);
        command.insert(command.end(), args.begin(), args.end());
        Start(command, [&cache] {
            ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            ::setenv("QIVA_TEST_CACHE", cache.c_str(), 1);
        });
    }
    // The program where it stands, as the user uid (when we are root), with the environment
    // variables given set (a null value unsets one).
    TDriverProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, const char*>>& env, uid_t uid,
                   gid_t gid) {
        std::vector<std::string> command = {program};
        command.insert(command.end(), args.begin(), args.end());
        Start(command, [&] {
            for (const auto& [name, value] : env) {
                if (value)
                    ::setenv(name.c_str(), value, 1);
                else
                    ::unsetenv(name.c_str());
            }
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(126);
        });
    }
    ~TDriverProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (out_)
            std::fclose(out_);
    }
    TDriverProcess(const TDriverProcess&) = delete;
    TDriverProcess& operator=(const TDriverProcess&) = delete;

    // The next line the driver prints, without its end; false at the end of its output.
    bool ReadLine(std::string& line) {
        line.clear();
        int c;
        while ((c = std::fgetc(out_)) != EOF && c != '\n')
            line.push_back(char(c));
        return c != EOF || !line.empty();
    }

    void Kill() { ::kill(pid_, SIGKILL); }

    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    void Start(std::vector<std::string>& command, const std::function<void()>& inChild) {
        int pipe[2];
        if (::pipe(pipe) != 0)
            std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipe[1], 1);
            ::close(pipe[0]);
            ::close(pipe[1]);
            inChild();
            std::vector<char*> argv;
            for (std::string& part : command)
                argv.push_back(part.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipe[1]);
        out_ = ::fdopen(pipe[0], "r");
    }

    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

struct TDriverRun {
    std::string Settings;           // the settings file in use
    std::string Remembered;         // the catalog the settings named at start-up
    std::vector<std::string> Boxes; // "error <text>"
    int Modified = -1;
    int Status = -1;
};

// What a driver run printed, once it has ended.
inline TDriverRun ReadDriverRun(TDriverProcess& process) {
    TDriverRun run;
    std::string line;
    while (process.ReadLine(line)) {
        if (line.rfind("settings ", 0) == 0)
            run.Settings = line.substr(9);
        else if (line.rfind("remembered ", 0) == 0)
            run.Remembered = line.substr(11);
        else if (line.rfind("box ", 0) == 0)
            run.Boxes.push_back(line.substr(4));
        else if (line.rfind("modified ", 0) == 0)
            run.Modified = std::atoi(line.c_str() + 9);
    }
    run.Status = process.Wait();
    return run;
}

inline TDriverRun RunDriver(const std::vector<std::string>& args, const std::string& cache,
                            bool asTestUser = true) {
    TDriverProcess process(args, cache, asTestUser);
    return ReadDriverRun(process);
}

} // namespace qiva::testing
