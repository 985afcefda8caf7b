// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FontChooser.h"

#include "platform/ui/QtBridge.h"
#include "platform/ui/ScreenArea.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {

// The four styles a font object can hold, in the order listed.
struct StyleRow {
    const char* name;
    bool bold, italic;
};
// A row's place here is its row in the Styles list, and Chosen reads the flags back by that
// number. Entries can move, since the list is filled from this table.
constexpr StyleRow Styles[] = {{"Regular", false, false},
                               {"Italic", false, true},
                               {"Bold", true, false},
                               {"Bold Italic", true, true}};

// Compares bold and italic only; underline and strike-out have their own check boxes. Bold with
// italic gives row 3. The four rows cover each pairing of the two flags, so the final return only
// satisfies the compiler. The 4 must follow the table's length.
int StyleRowOf(const TFontStyles& style) {
    for (int i = 0; i < 4; ++i)
        if (Styles[i].bold == style.Bold && Styles[i].italic == style.Italic)
            return i;
    return 0;
}

// Must stay in ascending order: the constructor finds the place for an extra size with
// upper_bound.
constexpr int StandardSizes[] = {6,  7,  8,  9,  10, 11, 12, 14, 16,
                                 18, 20, 22, 24, 26, 28, 36, 48, 72};

QListWidget* List(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// What the person chose: a row selected, not the one Qt frames when the list takes the focus.
int SelectedRow(const QListWidget* list) {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    // -1 means nothing is selected, which Chosen takes as "keep the given value".
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Qt's lists take no name from their label: a screen reader would say "List with 6 items".
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The buddy receives the focus when the letter after the ampersand is pressed with Alt. The
    // spoken name drops that ampersand and one closing colon: "Font st&yle:" becomes "Font style".
    label->setBuddy(buddy);
    QString name = text;
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    buddy->setAccessibleName(name);
    return label;
}

} // namespace

// Fills the three lists, notes which rows stand for the given font, and selects them. Chosen later
// compares the selection with those noted rows, so each must be taken from the list as finally
// filled.
FontChooser::FontChooser(const TFont& font, bool fixedPitchOnly, bool effects,
                         std::function<void(const TFont&)> apply, QWidget* parent)
    : QDialog(parent), given_(font), color_(font.Color) {
    setObjectName(QStringLiteral("FontChooser"));
    setWindowTitle(QStringLiteral("Font"));

    faces_ = List(this, "Faces");
    const QStringList faces = InstalledFaces(fixedPitchOnly);
    faces_->addItems(faces);
    // The index is -1 when the face is not among those listed. No row is then selected, and
    // whichever face is picked counts as a change.
    givenFace_ = int(faces.indexOf(InstalledFace(font)));

    styles_ = List(this, "Styles");
    for (const StyleRow& row : Styles)
        styles_->addItem(QString::fromLatin1(row.name));
    givenStyle_ = StyleRowOf(font.Style);

    sizes_ = List(this, "Sizes");
    std::vector<int> sizes(std::begin(StandardSizes), std::end(StandardSizes));
    const int points = font.Size();
    // A size outside the table gets a row of its own, so that it can be shown as selected: 13 goes
    // in at index 7, between 12 and 14. Zero or less is not added; the search below then ends past
    // the last row and givenSize_ becomes -1.
    if (points > 0 && std::find(sizes.begin(), sizes.end(), points) == sizes.end())
        sizes.insert(std::upper_bound(sizes.begin(), sizes.end(), points), points);
    for (int size : sizes)
        sizes_->addItem(QString::number(size));
    givenSize_ = int(std::find(sizes.begin(), sizes.end(), points) - sizes.begin());
    if (givenSize_ >= int(sizes.size()))
        givenSize_ = -1;

    // The rows are set before the selection signals are connected. ShowSample uses sample_, which
    // is not created until further down.
    faces_->setCurrentRow(givenFace_);
    styles_->setCurrentRow(givenStyle_);
    sizes_->setCurrentRow(givenSize_);
    for (QListWidget* list : {faces_, styles_, sizes_}) {
        if (list->currentItem())
            list->scrollToItem(list->currentItem());
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { ShowSample(); });
    }

    auto* grid = new QGridLayout;
    grid->addWidget(Caption(QStringLiteral("&Font:"), faces_, this), 0, 0);
    grid->addWidget(Caption(QStringLiteral("Font st&yle:"), styles_, this), 0, 1);
    grid->addWidget(Caption(QStringLiteral("&Size:"), sizes_, this), 0, 2);
    grid->addWidget(faces_, 1, 0);
    grid->addWidget(styles_, 1, 1);
    grid->addWidget(sizes_, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    auto* lower = new QHBoxLayout;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Without effects both check box pointers stay null, and Chosen leaves underline and
    // strike-out as they were given.
    if (effects) {
        auto* box = new QGroupBox(QStringLiteral("Effects"), this);
        auto* column = new QVBoxLayout(box);
        strikeOut_ = new QCheckBox(QStringLiteral("Stri&keout"), box);
        underline_ = new QCheckBox(QStringLiteral("&Underline"), box);
        strikeOut_->setChecked(font.Style.StrikeOut);
        underline_->setChecked(font.Style.Underline);
        auto* colour = new QPushButton(QStringLiteral("&Colour..."), box);
        column->addWidget(strikeOut_);
        column->addWidget(underline_);
        column->addWidget(colour);
        lower->addWidget(box);
        for (QCheckBox* check : {strikeOut_, underline_})
            connect(check, &QCheckBox::toggled, this, [this] { ShowSample(); });
        connect(colour, &QPushButton::clicked, this, [this] {
            // Red sits in the low byte, then green, then blue: 255, 128, 0 is stored as 33023. A
            // negative value is a system colour with no such parts, so the picker starts on black.
            const QColor initial =
                color_ >= 0 ? QColor(color_ & 0xFF, (color_ >> 8) & 0xFF, (color_ >> 16) & 0xFF)
                            : QColor(Qt::black);
            const QColor picked = QColorDialog::getColor(initial, this);
            // Cancelling the picker returns an invalid colour, and color_ keeps its value, a
            // system colour included.
            if (picked.isValid())
                color_ = picked.red() | (picked.green() << 8) | (picked.blue() << 16);
            ShowSample();
        });
    }
    auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sample_ = new QLabel(QStringLiteral("AaBbYyZz \u00C9_"), sampleBox);
    sample_->setObjectName(QStringLiteral("Sample"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumSize(180, 60);
    sampleLayout->addWidget(sample_);
    lower->addWidget(sampleBox, 1);

    // An empty function means no Apply button. Otherwise each click hands over the font as chosen
    // at that moment, and the dialog stays open, since the Apply role neither accepts nor rejects.
    if (apply) {
        QPushButton* button = buttons->addButton(QDialogButtonBox::Apply);
        connect(button, &QPushButton::clicked, this,
                [this, apply = std::move(apply)] { apply(Chosen()); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    resize(520, 380);
    faces_->setFocus();
    // The first sample is drawn by hand, now that every widget it reads exists.
    ShowSample();
}

void FontChooser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored; the
    // window then stays where the person left it.
    if (!event->spontaneous())
        KeepOnScreen(this);
}

// Works on a copy of the given font and overwrites a part only when its selected row differs from
// the noted one. Going to another row and back therefore returns the given value itself. Apply,
// OK's caller and the sample can all read it, as it changes nothing.
TFont FontChooser::Chosen() const {
    TFont font = given_;
    // What was not touched stays as given, the stored name of a stood-in face above all.
    const int face = SelectedRow(faces_);
    if (face >= 0 && face != givenFace_)
        font.Name = ToAnsiLossy(faces_->item(face)->text());
    const int style = SelectedRow(styles_);
    if (style >= 0 && style != givenStyle_) {
        font.Style.Bold = Styles[style].bold;
        font.Style.Italic = Styles[style].italic;
    }
    const int size = SelectedRow(sizes_);
    if (size >= 0 && size != givenSize_)
        font.SetSize(sizes_->item(size)->text().toInt());
    if (strikeOut_)
        font.Style.StrikeOut = strikeOut_->isChecked();
    if (underline_)
        font.Style.Underline = underline_->isChecked();
    // Needs no comparison: color_ starts as the given colour and changes only through the picker.
    font.Color = color_;
    return font;
}

// Draws from Chosen, so the sample follows the same rules as the result, except for the face name
// below.
void FontChooser::ShowSample() {
    const TFont font = Chosen();
    QFont shown = ToQFont(font);
    // A face picked here is the installed one itself, not a name to stand in for.
    if (const int face = SelectedRow(faces_); face >= 0)
        shown.setFamily(faces_->item(face)->text());
    sample_->setFont(shown);
    QPalette palette = sample_->palette();
    // The fonts' black is the palette's text colour, as where they are used.
    const bool own = font.Color >= 0 && font.Color != clBlack;
    // The default is read from the dialog's palette, not the label's: the label's still holds the
    // colour set by the previous call, and going back to black would keep it.
    palette.setColor(QPalette::WindowText, own ? QColor(font.Color & 0xFF, (font.Color >> 8) & 0xFF,
                                                        (font.Color >> 16) & 0xFF)
                                               : this->palette().color(QPalette::WindowText));
    sample_->setPalette(palette);
}

} // namespace platform
