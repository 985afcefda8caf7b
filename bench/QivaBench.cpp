// SPDX-License-Identifier: GPL-3.0-or-later
// Times the catalog commands on large generated catalogs, through the same menu items a
// user chooses, with a scripted user answering the file dialogs, the find dialogs, the
// truncate question and the not-found boxes.
//
//   qiva_bench [--dir FOLDER] [--sizes 10000,100000,1000000] [--kinds dos,long]
//              [--repeat R] [--reuse] [--generate]
//
// Without --dir the catalogs go to a temporary folder that is removed at the end; with it
// they stay there (gen-<kind>-<n>.<ext>, never written by the commands) for bench/compare.sh,
// and with --reuse a catalog already there is taken instead of made again (the generator is
// seeded, so it is the same). One line per operation and size: its name, kind, entries, the
// input file's size, wall time, the peak resident memory during it, that peak above the
// resident memory just before it, and above the memory of the program holding no catalog.
// With R rounds the time is the best of them and the memory the largest. With --generate the
// catalogs are only made, for bench/window.sh.
//
// The operations: Open through the dialog; Find name, Find group and Find text with a key
// nothing matches, and Find again over the whole list; the change to group order, Save in
// group order, the change back, Save in file-name order, Save as the other kind; and the
// catalog read as start-up reads the one named in the settings.
#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "bench/BenchWindow.h"
#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"
#include "platform/ui/Application.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/Script.h"

#include <QApplication>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace qiva;
using namespace platform;
using testkit::TScript;

namespace {

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t len = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, len, key) == 0 && line.size() > len && line[len] == ':')
            return std::atol(line.c_str() + len + 1);
    return 0;
}

// Lets ru_maxrss show the peak of the next operation alone; false where the system has no
// way to do that, and the figure is then the peak since the program started.
bool ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

long MaxRssKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Catalogs that look like real ones: names of every length, a few dozen groups with some
// entries in none, descriptions of a few words up to the full 200 characters, and about one
// line in a hundred repeated with its letter case changed.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {
        const char* words[] = {"report", "Annual", "setup",   "Read",   "me",      "first",
                               "Board",  "copy",   "install", "backup", "draft",   "Final",
                               "notes",  "budget", "letter",  "photo",  "archive", "Old",
                               "new",    "list",   "index",   "manual", "source",  "Data"};
        for (const char* w : words)
            words_.push_back(w);
        for (int i = 0; i < 40; ++i)
            groups_.push_back(Word(1 + int(Below(8)), i % 3 == 0));
    }

    const std::vector<std::string>& Groups() const { return groups_; }

    std::vector<std::string> Lines(std::uint8_t kind, int count) {
        const std::size_t fnmLen = kind == ctDos ? 8 : 40;
        std::vector<std::string> lines;
        lines.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            if (!lines.empty() && Below(100) == 0) {
                lines.push_back(FlipCase(lines[Below(lines.size())]));
                continue;
            }
            std::string fnm = kind == ctDos ? Word(1 + int(Below(8)), Below(4) == 0) : LongName();
            const std::string grp = Below(10) == 0 ? "" : groups_[Below(groups_.size())];
            std::string line = fnm.substr(0, fnmLen);
            line.resize(fnmLen + 1, ' ');
            line += grp;
            line.resize(fnmLen + 1 + 9, ' ');
            line += Description();
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (line.size() < fnmLen + 10)
                line.resize(fnmLen + 10, ' ');
            lines.push_back(line.substr(0, 255));
        }
        return lines;
    }

private:
    std::size_t Below(std::size_t n) { return std::size_t(rng_() % n); }

    std::string Word(int len, bool lower) {
        static const char upper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
        std::string w;
        for (int i = 0; i < len; ++i) {
            char c = upper[Below(sizeof upper - 1)];
            if (lower && c >= 'A' && c <= 'Z')
                c = char(c + 32);
            w.push_back(c);
        }
        return w;
    }

    std::string LongName() {
        std::string name = words_[Below(words_.size())];
        while (name.size() < 30 && Below(3) != 0)
            name += " " + words_[Below(words_.size())];
        name += " " + std::to_string(Below(100000)) + "." + Word(3, true);
        return name;
    }

    std::string Description() {
        std::string d;
        const std::size_t target = Below(8) == 0 ? 120 + Below(81) : Below(60);
        while (d.size() < target)
            d += (d.empty() ? "" : " ") + words_[Below(words_.size())];
        return d.substr(0, 200);
    }

    static std::string FlipCase(std::string s) {
        for (char& c : s) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
            else if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        }
        return s;
    }

    std::mt19937_64 rng_;
    std::vector<std::string> words_;
    std::vector<std::string> groups_;
};

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
}

struct Figures {
    double seconds = 1e300;
    long peakKb = 0, growthKb = 0, aboveKb = 0;
};

struct Runner {
    TScript& script;
    long emptyKb;
    bool peakResets = false;
    // Operations in the order first run, each with its best time and its largest memory.
    std::vector<std::pair<std::string, Figures>> figures;

    void Measure(const char* op, const std::function<void()>& run) {
        // Give back what earlier runs freed, so the baseline is what this one starts from.
        ::malloc_trim(0);
        peakResets = ResetPeak();
        const long before = StatusKb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        run();
        Application.ProcessMessages();
        const auto stop = std::chrono::steady_clock::now();
        const long peak = MaxRssKb();
        if (!script.Failures.empty() || !script.Done()) {
            std::fprintf(stderr, "qiva_bench: %s did not run as scripted\n", op);
            for (const std::string& f : script.Failures)
                std::fprintf(stderr, "  %s\n", f.c_str());
            for (const TMessageBox& b : script.Boxes)
                std::fprintf(stderr, "  box: %s\n", b.Text.c_str());
            std::exit(1);
        }
        auto it = std::find_if(figures.begin(), figures.end(),
                               [op](const auto& f) { return f.first == op; });
        if (it == figures.end())
            it = figures.insert(figures.end(), {op, Figures{}});
        Figures& f = it->second;
        f.seconds = std::min(f.seconds, std::chrono::duration<double>(stop - start).count());
        f.peakKb = std::max(f.peakKb, peak);
        f.growthKb = std::max(f.growthKb, peak - before);
        f.aboveKb = std::max(f.aboveKb, peak - emptyKb);
    }

    void Print(const char* kind, int entries, std::uintmax_t bytes) {
        for (const auto& [op, f] : figures)
            std::printf("%-12s %-5s %8d %11ju %9.3f %10ld %10ld %10ld\n", op.c_str(), kind, entries,
                        bytes, f.seconds, f.peakKb, f.growthKb, f.aboveKb);
        std::fflush(stdout);
        figures.clear();
    }
};

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Keys that nothing generated matches: a word no name, group or description holds, and for
// Find name, which in file-name order takes the first name at or after its key, a key past
// every name.
const std::string NoWord = "xyzzyq";
const std::string PastNames = "~~";

} // namespace

int main(int argc, char** argv) {
    std::string dir;
    std::vector<int> sizes = {10000, 100000, 1000000};
    std::vector<std::string> kinds = {"dos", "long"};
    int repeat = 1;
    bool reuse = false;
    bool generateOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--sizes" && i + 1 < argc) {
            sizes.clear();
            for (const std::string& n : Split(argv[++i]))
                sizes.push_back(std::atoi(n.c_str()));
        } else if (arg == "--kinds" && i + 1 < argc) {
            kinds = Split(argv[++i]);
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--reuse") {
            reuse = true;
        } else if (arg == "--generate") {
            generateOnly = true;
        } else {
            std::fprintf(stderr, "usage: qiva_bench [--dir FOLDER] [--sizes N,N,...] "
                                 "[--kinds dos,long] [--repeat R] [--reuse] [--generate]\n");
            return 2;
        }
    }
    const bool keep = !dir.empty();
    if (!keep) {
        char pattern[] = "/tmp/qiva-bench-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::perror("qiva_bench: mkdtemp");
            return 1;
        }
        dir = pattern;
    }
    std::filesystem::create_directories(dir);
    bench::TBenchWindow window(argc, argv);
    TScript& script = window.Script;
    TMainWnd& main = window.Main();
    Application.ProcessMessages();

    ::malloc_trim(0);
    Runner runner{script, StatusKb("VmRSS"), false, {}};
    std::printf("%-12s %-5s %8s %11s %9s %10s %10s %10s\n", "op", "kind", "entries", "file_bytes",
                "seconds", "peak_kb", "growth_kb", "above_kb");

    for (const int n : sizes) {
        for (const std::string& name : kinds) {
            const std::uint8_t kind = name == "long" ? ctLong : ctDos;
            const std::string ext = kind == ctDos ? ".qvc" : ".qve";
            const std::string otherExt = kind == ctDos ? ".qve" : ".qvc";
            const std::string stem = dir + "/" + name + "-" + std::to_string(n);
            const std::string gen = dir + "/" + "gen-" + name + "-" + std::to_string(n);
            if (!reuse || !std::filesystem::exists(gen + ext)) {
                // One generator per catalog, so a catalog is the same however it was asked.
                Generator generator(20240601 + std::uint64_t(n) * 2 + kind);
                WriteLines(gen + ext, generator.Lines(kind, n));
                WriteLines(gen + ".qvg", generator.Groups());
            }
            const std::uintmax_t bytes = std::filesystem::file_size(gen + ext);
            if (generateOnly)
                continue;

            for (int round = 0; round < repeat; ++round) {
                // The commands write to a copy, so the generated file stays as compare.sh's
                // input; each round starts from an empty catalog in file-name order.
                for (const std::string& e : {ext, std::string(".qvg")})
                    std::filesystem::copy_file(gen + e, stem + e,
                                               std::filesystem::copy_options::overwrite_existing);
                main.Settings.ByGroup = false;
                (kind == ctDos ? main.MnuFileNewDos : main.MnuFileNewLng).Click();
                Application.ProcessMessages();

                runner.Measure("open", [&] {
                    script.File(stem + ext);
                    main.MnuFileOpen.Click();
                });
                // Each find ends in its not-found box, answered and put aside.
                auto find = [&](const char* op, TMenuItem& item, std::function<int(TForm&)> key) {
                    runner.Measure(op, [&] {
                        if (key)
                            script.Modal(key);
                        script.Box(mrOk);
                        item.Click();
                    });
                    if (script.Boxes.size() != 1 ||
                        script.Boxes[0].Type != TMsgDlgType::mtInformation) {
                        std::fprintf(stderr, "qiva_bench: %s found something\n", op);
                        std::exit(1);
                    }
                    script.Boxes.clear();
                };
                find("find_name", main.MnuSearchFindFnm, [](TForm&) {
                    DlgFindFnm->TxtFnm.SetText(PastNames);
                    return int(mrOk);
                });
                find("find_group", main.MnuSearchFindGrp, [](TForm&) {
                    DlgFindGrp->TxtGrp.SetText(NoWord);
                    return int(mrOk);
                });
                find("find_text", main.MnuSearchFindTxt, [](TForm&) {
                    DlgFindTxt->TxtText.SetText(NoWord);
                    DlgFindTxt->ChkIgnore.SetChecked(true);
                    return int(mrOk);
                });
                main.ListBox.SetItemIndex(-1);
                find("find_again", main.MnuSearchFindAgain, nullptr);

                // Each save starts on a quiet disk: the blocks that earlier runs wrote or let
                // go are on the disk first, so that no save waits for another's.
                runner.Measure("to_group", [&] { main.MnuOptionsGrpOrder.Click(); });
                ::sync();
                runner.Measure("save_group", [&] { main.MnuFileSave.Click(); });
                runner.Measure("to_filename", [&] { main.MnuOptionsGrpOrder.Click(); });
                ::sync();
                runner.Measure("save_fnm", [&] { main.MnuFileSave.Click(); });
                ::sync();
                runner.Measure("save_as", [&] {
                    script.File(stem + otherExt);
                    if (kind == ctLong)
                        script.Box(mrOk);
                    main.MnuFileSaveAs.Click();
                });
                script.Boxes.clear();

                // Start-up reads the catalog the settings name, in the kind and order they
                // give, as the main window's creation does: the generated one again, as
                // the references read it.
                std::filesystem::copy_file(gen + ext, stem + ext,
                                           std::filesystem::copy_options::overwrite_existing);
                main.MnuFileNewDos.Click();
                Application.ProcessMessages();
                runner.Measure("start", [&] {
                    main.Settings.ByGroup = false;
                    main.LoadCatalog(stem + ext, kind);
                });
            }
            // The catalog Save as wrote stays, for compare.sh to copy with dd.
            runner.Print(name.c_str(), n, bytes);
        }
    }
    if (!runner.peakResets)
        std::printf("# peak_kb is the peak since the start: this system cannot reset it\n");

    main.MnuFileNewDos.Click();
    Application.DestroyForms();
    ForgetAllForms();
    if (!keep)
        std::filesystem::remove_all(dir);
    return 0;
}
