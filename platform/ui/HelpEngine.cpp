// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/HelpEngine.h"

#include "platform/base/TextCompare.h"
#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ScreenArea.h"

#include "platform/base/HelpFile.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace platform {

namespace {

const char* const WindowTitle = "Scrivello Help";

// Replaces the four characters that HTML gives a meaning, in one pass, so the ampersand of an
// entity just written is not escaped again: a<b becomes a&lt;b. Other bytes pass through
// unchanged, which keeps multi-byte characters whole.
std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The address of a topic link, such as topic:12. Follow takes it apart again by scheme and path,
// and Render gives the same form to the document as its URL, so the three must agree.
std::string TopicHref(int context) {
    return "topic:" + std::to_string(context);
}

// Turns a run of spans into inline HTML. Text from the help file goes through Escape before it is
// joined to the markup; a link's caption comes from the file's LinkCaption and only its Target
// goes into the address.
std::string TextHtml(const THelpFile& file, const THelpText& text) {
    std::string html;
    for (const THelpSpan& span : text) {
        switch (span.Kind) {
        case THelpSpan::TKind::Text:
            html += Escape(span.Text);
            break;
        case THelpSpan::TKind::Strong:
            html += "<b>" + Escape(span.Text) + "</b>";
            break;
        case THelpSpan::TKind::Code:
            html += "<code>" + Escape(span.Text) + "</code>";
            break;
        case THelpSpan::TKind::Link:
            html += "<a href=\"" + TopicHref(span.Target) + "\">" + Escape(file.LinkCaption(span)) +
                    "</a>";
            break;
        }
    }
    return html;
}

// Renders the blocks in their order, without a page title, which the callers put in front.
// Paragraphs and headings read Texts.front(), so such a block must hold at least one text.
std::string BlocksHtml(const THelpFile& file, const std::vector<THelpBlock>& blocks) {
    std::string html;
    for (const THelpBlock& block : blocks) {
        switch (block.Kind) {
        case THelpBlock::TKind::Paragraph:
            html += "<p>" + TextHtml(file, block.Texts.front()) + "</p>\n";
            break;
        case THelpBlock::TKind::Heading: {
            // One level down, because h1 is the page's title: a heading of level 1 becomes h2 and
            // one of level 2 becomes h3, the last size the style sheet describes.
            std::string tag = "h" + std::to_string(block.Level + 1);
            html += "<" + tag + ">" + TextHtml(file, block.Texts.front()) + "</" + tag + ">\n";
            break;
        }
        case THelpBlock::TKind::Bullets:
            html += "<ul>\n";
            for (const THelpText& item : block.Texts)
                html += "<li>" + TextHtml(file, item) + "</li>\n";
            html += "</ul>\n";
            break;
        case THelpBlock::TKind::Table: {
            // The widest row sets the column count, and shorter rows are filled up with empty
            // cells. With rows of 2 and 3 cells the table has 3 columns, and the first row ends in
            // an empty cell, so the grid lines stay complete.
            std::size_t columns = 0;
            for (const auto& row : block.Rows)
                columns = std::max(columns, row.size());
            // At 100% Qt's table layout rounds a pixel over and brings up a scroll bar.
            html += "<table class=\"grid\" width=\"99%\" cellspacing=\"0\" cellpadding=\"5\">\n";
            for (std::size_t r = 0; r < block.Rows.size(); ++r) {
                // The first HeaderRows rows are header cells; with 0 there are none.
                bool head = int(r) < block.HeaderRows;
                const char* cell = head ? "th" : "td";
                html += "<tr>";
                for (std::size_t c = 0; c < columns; ++c) {
                    std::string content;
                    if (c < block.Rows[r].size())
                        content = TextHtml(file, block.Rows[r][c]);
                    // The first column holds what the user presses or picks: keep it whole.
                    std::string attrs = c == 0 ? " class=\"first\"" : "";
                    html += std::string("<") + cell + attrs + ">" + content + "</" + cell + ">";
                }
                html += "</tr>\n";
            }
            html += "</table>\n";
            break;
        }
        case THelpBlock::TKind::Code:
            // The verbatim text keeps its line breaks and spaces inside pre, but still has to be
            // escaped.
            html += "<pre>" + Escape(block.Verbatim) + "</pre>\n";
            break;
        }
    }
    return html;
}

// Builds the index page in two parts: a table of topics with their keywords, then the reverse, a
// table of keywords with the topics each leads to. The second part is left out when no entry has a
// keyword.
std::string IndexHtml(const THelpFile& file) {
    // A copy, since a file without an index of its own gets one entry per topic added here, in
    // file order and without keywords.
    std::vector<THelpIndexEntry> entries = file.Index.Entries;
    if (!file.HasIndex)
        for (const THelpTopic& topic : file.Topics)
            entries.push_back({topic.Context, {}, 0});

    std::string html = "<h1>" + Escape(file.Index.Title) + "</h1>\n";
    html += BlocksHtml(file, file.Index.Intro);
    html += "<table class=\"list\" cellspacing=\"0\" cellpadding=\"3\">\n";
    for (const THelpIndexEntry& entry : entries) {
        std::string keywords;
        for (const std::string& word : entry.Keywords)
            keywords += (keywords.empty() ? "" : ", ") + Escape(word);
        html += "<tr><td class=\"first\"><a href=\"" + TopicHref(entry.Context) + "\">" +
                Escape(file.LinkCaption({THelpSpan::TKind::Link, "", entry.Context})) +
                "</a></td><td class=\"keywords\">" + keywords + "</td></tr>\n";
    }
    html += "</table>\n";

    // Keywords in the program's one case-insensitive order.
    std::map<std::string, std::vector<int>, TextLess> byKeyword;
    for (const THelpIndexEntry& entry : entries)
        for (const std::string& word : entry.Keywords) {
            // Words that TextLess ranks as equal share one row, under the spelling met first. The
            // search below keeps a topic from being linked twice in a row when its entry repeats a
            // word, and leaves the topics in entry order.
            std::vector<int>& contexts = byKeyword[word];
            if (std::find(contexts.begin(), contexts.end(), entry.Context) == contexts.end())
                contexts.push_back(entry.Context);
        }
    if (!byKeyword.empty()) {
        html += "<h2>Keywords</h2>\n<table class=\"list\" cellspacing=\"0\" cellpadding=\"2\">\n";
        for (const auto& [word, contexts] : byKeyword) {
            std::string links;
            for (int context : contexts)
                links += (links.empty() ? "" : ", ") + std::string("<a href=\"") +
                         TopicHref(context) + "\">" +
                         Escape(file.LinkCaption({THelpSpan::TKind::Link, "", context})) + "</a>";
            html +=
                "<tr><td class=\"first\">" + Escape(word) + "</td><td>" + links + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    return html;
}

// The help's look over the window's palette: its text and backgrounds are the palette's, and
// its accents keep their hues on a light desktop and lighten on a dark one until they read.
QString StyleSheetFor(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor shaded = palette.color(QPalette::AlternateBase);
    const auto name = [](const QColor& c) { return c.name(); };
    const QString heading = name(ReadableOn(QColor(0x1d, 0x3d, 0x6e), base));
    const QString link = name(ReadableOn(palette.color(QPalette::Link), base));
    const QString quiet = name(ReadableOn(palette.color(QPalette::PlaceholderText), base));
    // Measured against the shaded background, unlike the colours above, because it is used for
    // table headers and preformatted text, which stand on that shade.
    const QString text = name(ReadableOn(palette.color(QPalette::Text), shaded));
    const QString rule = name(palette.color(QPalette::Mid));
    // The numbered places are filled by position in the arg call: %1 heading, %2 link, %3
    // keywords, %4 shaded background, %5 table lines, %6 text on the shade. A new colour needs a
    // place in both, and a literal percent sign followed by a digit would be taken for a place.
    return QString(R"css(
h1 { font-size: x-large; color: %1; margin-bottom: 6px; }
h2 { font-size: large; color: %1; margin-top: 16px; margin-bottom: 4px; }
h3 { font-size: medium; color: %1; margin-top: 12px; margin-bottom: 2px; }
p { margin-top: 4px; margin-bottom: 6px; }
a { color: %2; text-decoration: none; }
table.grid { border-collapse: collapse; margin-top: 6px; margin-bottom: 8px; }
table.grid th { background-color: %4; color: %6; text-align: left; border: 1px solid %5; }
table.grid td { border: 1px solid %5; }
td.first, th.first { white-space: nowrap; }
td.keywords { color: %3; padding-left: 12px; }
pre { background-color: %4; color: %6; margin-top: 6px; margin-bottom: 8px; }
)css")
        .arg(heading, link, quiet, name(shaded), rule, text);
}

enum class TPageKind { Topic, Index };

// One stop in the reader's path through the help. Scroll is filled in only when the page is left,
// so that Back can return to the same spot.
struct TPage {
    std::string Path;
    TPageKind Kind = TPageKind::Index;
    long Context = 0;
    int Scroll = 0;

    // Leaves Scroll out: the same page at another position is still the same page, and asking for
    // it again must not add a step to the history. Index pages are all made with Context 0, so two
    // of one file compare equal.
    bool Same(const TPage& other) const {
        return Path == other.Path && Kind == other.Kind && Context == other.Context;
    }
};

// The window's widgets and layout only; what the buttons and links do is connected in
// EnsureWindow. Closing it merely hides it, as it is not set to delete itself, so the page and its
// history are there when it is next shown.
class THelpWindow : public QWidget {
public:
    THelpWindow() {
        setWindowTitle(WindowTitle);
        setObjectName("HelpWindow");
        SetAccessibleRole(this, QAccessible::Window);
        resize(640, 580);

        IndexButton = new QPushButton("&Index", this);
        IndexButton->setObjectName("HelpIndexButton");
        BackButton = new QPushButton("&Back", this);
        BackButton->setObjectName("HelpBackButton");
        for (QPushButton* button : {IndexButton, BackButton}) {
            button->setAutoDefault(false);
            // Reached by Tab but not by a click, so that after a click on a button the arrow and
            // page keys still scroll the text.
            button->setFocusPolicy(Qt::TabFocus);
        }

        Browser = new QTextBrowser(this);
        Browser->setObjectName("HelpBrowser");
        // The browser must not open links itself: it would try to load topic:12 as a document and
        // replace the page. It still emits anchorClicked, which leads to Follow.
        Browser->setOpenLinks(false);
        Browser->setOpenExternalLinks(false);
        Browser->document()->setDocumentMargin(12);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(IndexButton);
        buttons->addWidget(BackButton);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(6);
        layout->addLayout(buttons);
        layout->addWidget(Browser, 1);

        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Works wherever the focus is in the window, the text browser included.
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, this, &QWidget::close);
    }

    QPushButton* IndexButton = nullptr;
    QPushButton* BackButton = nullptr;
    QTextBrowser* Browser = nullptr;

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // A spontaneous show comes from the window system, as when a minimized window is restored;
        // the window is then left where the user had it.
        if (!event->spontaneous())
            KeepOnScreen(this);
    }
};

} // namespace

// The engine's state and the control of its window. Each request ends in Render, which draws
// Current: Navigate puts the page being left on History and sets the new one, Back takes the last
// one off again. Render gets the parsed file from Load, which rereads it when it has changed.
// Window is a QPointer and turns null when the window is deleted, so EnsureWindow can make a new
// one after Quit.
struct THelpEngine::TImpl {
    QPointer<THelpWindow> Window;
    std::optional<TPage> Current;
    std::vector<TPage> History;

    // The file as last read, kept while its path, time and size stay the same.
    std::string LoadedPath;
    std::filesystem::file_time_type LoadedTime;
    std::uintmax_t LoadedSize = 0;
    std::optional<THelpFile> File;
    std::string Problem = "could not be read."; // why File is empty

    ~TImpl() {
        // Past the end of main the application is gone, and a widget must not be deleted
        // without it; the process is ending anyway.
        if (QCoreApplication::instance() && Window)
            delete Window.data();
    }

    // Returns the parsed file, or null with the reason in Problem. The pointer leads into File, so
    // it holds only until the next Load or Quit.
    const THelpFile* Load(const std::string& path) {
        std::error_code timeError, sizeError;
        auto time = std::filesystem::last_write_time(path, timeError);
        auto size = std::filesystem::file_size(path, sizeError);
        // A file that has vanished drops the kept copy too, so the page reports the problem
        // instead of showing old contents.
        if (timeError || sizeError) {
            LoadedPath.clear();
            File.reset();
            Problem = "could not be read.";
            return nullptr;
        }
        // After a failed read File is empty, so the next page tries again even if nothing about
        // the file has changed. Time and size were taken before reading, so a file rewritten in
        // the meantime will differ from them next time.
        if (!File || path != LoadedPath || time != LoadedTime || size != LoadedSize) {
            File = ReadHelpFile(path, &Problem);
            LoadedPath = File ? path : std::string();
            LoadedTime = time;
            LoadedSize = size;
        }
        return File ? &*File : nullptr;
    }

    // Makes the window on first need and reports whether there is one. The connections have the
    // window as their context and end with it.
    bool EnsureWindow() {
        if (Window)
            return true;
        // Widgets need the application object; without one there is nothing to show.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        Window = new THelpWindow;
        THelpWindow* window = Window;
        QObject::connect(window->IndexButton, &QPushButton::clicked, window,
                         [this] { Guarded([this] { FollowIndex(); }); });
        QObject::connect(window->BackButton, &QPushButton::clicked, window,
                         [this] { Guarded([this] { Back(); }); });
        QObject::connect(window->Browser, &QTextBrowser::anchorClicked, window,
                         [this](const QUrl& url) { Guarded([this, url] { Follow(url); }); });
        return true;
    }

    // Whatever goes wrong in the help is reported in the error box, and the program goes on.
    template <class F> static void Guarded(F&& f) { Application.Dispatch(std::forward<F>(f)); }

    // Takes the page by value: FollowIndex and Follow build it from Current->Path, and Current is
    // overwritten here.
    void Navigate(TPage page) {
        if (!EnsureWindow())
            return;
        // The scroll position has to be read before Render replaces the text. Going from topic 5
        // to topic 9 and on to the index leaves 5 and 9 in History; asking for the page already
        // shown adds nothing and only draws it again.
        if (Current && !Current->Same(page)) {
            Current->Scroll = Window->Browser->verticalScrollBar()->value();
            History.push_back(*Current);
        }
        Current = std::move(page);
        Render();
        BringToFront();
    }

    void FollowIndex() {
        if (Current)
            Navigate({Current->Path, TPageKind::Index, 0, 0});
    }

    // A link stays within the file of the current page. For topic:12 the scheme is topic and the
    // path is 12; other schemes and paths that are not a number are ignored.
    void Follow(const QUrl& url) {
        if (!Current)
            return;
        if (url.scheme() == "index")
            return FollowIndex();
        if (url.scheme() != "topic")
            return;
        bool ok = false;
        long context = url.path().toLong(&ok);
        if (ok)
            Navigate({Current->Path, TPageKind::Topic, context, 0});
    }

    // The page being left is dropped, not kept for a way forward. The pop comes before Render,
    // which sets the Back button by what remains in History.
    void Back() {
        if (History.empty() || !Window)
            return;
        Current = History.back();
        History.pop_back();
        Render();
        // Copied for the timer, since Current may be another page by the time it fires.
        int scroll = Current->Scroll;
        QPointer<QTextBrowser> browser = Window->Browser;
        // The scroll range is known only once the new page is laid out.
        QTimer::singleShot(0, browser, [browser, scroll] {
            if (browser)
                browser->verticalScrollBar()->setValue(scroll);
        });
    }

    // Draws Current into the browser, so both Current and Window must be set. A file that cannot
    // be used or a topic that is not found gives a page with a note in place of the help text.
    void Render() {
        const TPage& page = *Current;
        const THelpFile* file = Load(page.Path);
        int context = 0;
        std::string title;
        // The page as a link would name it; a note has none.
        std::string url;
        std::string body;
        if (!file) {
            // The title goes by how the reason begins, and the reason also completes the sentence
            // below, as in "The help file X could not be read." A changed wording in Problem
            // therefore changes both.
            title = Problem.rfind("could not", 0) == 0 ? "Help file not found"
                                                       : "Help file not usable";
            body = "<p>The help file " + Escape(page.Path) + " " + Escape(Problem) + "</p>";
        } else if (page.Kind == TPageKind::Index) {
            context = -1;
            title = file->Index.Title;
            url = "index:";
            body = IndexHtml(*file);
        } else if (const THelpTopic* topic = FindTopic(*file, page.Context)) {
            context = topic->Context;
            title = topic->Title;
            url = TopicHref(topic->Context);
            body = "<h1>" + Escape(topic->Title) + "</h1>\n" + BlocksHtml(*file, topic->Body);
        } else {
            title = "Topic not found";
            body = "<p>There is no help topic number " + std::to_string(page.Context) + " in " +
                   Escape(page.Path) + ".</p><p><a href=\"index:\">Show the index</a></p>";
        }
        if (context == 0)
            body = "<h1>" + Escape(title) + "</h1>\n" + body;
        // Taken afresh for every page, so the help follows a palette changed meanwhile.
        Window->Browser->document()->setDefaultStyleSheet(
            StyleSheetFor(Window->Browser->palette()));
        // Comes after the style sheet is set, because Qt applies a default style sheet only to
        // HTML inserted afterwards. The joined bytes are read as UTF-8.
        Window->Browser->setHtml(QString::fromStdString("<html><body>" + body + "</body></html>"));
        // The document names the page it holds, for what looks at the window from outside.
        QTextDocument* document = Window->Browser->document();
        document->setMetaInformation(QTextDocument::DocumentTitle, QString::fromStdString(title));
        document->setMetaInformation(QTextDocument::DocumentUrl, QString::fromStdString(url));
        Window->BackButton->setEnabled(!History.empty());
    }

    // The help call passes a long; no topic number lies outside an int.
    static const THelpTopic* FindTopic(const THelpFile& file, long context) {
        // Without this check, where a long has 64 bits, the cast would cut 4294967301 down to 5
        // and show an unrelated topic.
        if (context < INT_MIN || context > INT_MAX)
            return nullptr;
        return file.FindTopic(int(context));
    }

    void BringToFront() {
        // Clears only the minimized state, so a maximized window comes back maximized; show alone
        // would leave it minimized.
        Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
        Window->show();
        Window->raise();
        Window->activateWindow();
        Window->Browser->setFocus();
    }

    // Forgets the pages and the file and deletes the window; a later command starts afresh with an
    // empty history. The window's own button and link handlers do not call this, and should not:
    // it would delete the sender in the middle of its signal.
    void Quit() {
        History.clear();
        Current.reset();
        File.reset();
        LoadedPath.clear();
        if (Window)
            delete Window.data();
    }
};

THelpEngine::THelpEngine() : impl_(std::make_unique<TImpl>()) {}

// Defined here, where TImpl is complete, as the deletion of impl_ requires.
THelpEngine::~THelpEngine() = default;

// The one engine, made on first use and destroyed after main has returned, which is why the
// destructor of TImpl first looks for the application object.
THelpEngine& THelpEngine::Instance() {
    static THelpEngine engine;
    return engine;
}

// The way in for the program's help calls. data is the topic number for HELP_CONTEXT and is not
// read otherwise; HELP_QUIT needs no file, and an unknown command does nothing. The lambda holds
// its arguments by reference, so it relies on being run before this call returns.
void THelpEngine::Command(const std::string& helpFile, int command, long data) {
    TImpl::Guarded([&] {
        switch (command) {
        case HELP_CONTEXT:
            impl_->Navigate({helpFile, TPageKind::Topic, data, 0});
            break;
        case HELP_INDEX:
            impl_->Navigate({helpFile, TPageKind::Index, 0, 0});
            break;
        case HELP_QUIT:
            impl_->Quit();
            break;
        default:
            break;
        }
    });
}

} // namespace platform
