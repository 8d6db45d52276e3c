/*
 * Lays out the fixture registration dialog at fixed pixel positions, then routes every typing,
 * picking, click and key press into model(). After most model calls it runs refresh, which copies
 * the model's field texts, edited row, picker texts, picker strip visibility and load type back
 * into the widgets. Each handler changes the model first and redraws after. Refresh only touches a
 * widget whose text differs, so the textChanged echo it causes writes back the same text. The
 * dialog closes with accept only when registerFixture reports success.
 */
#include "fixtureform.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <map>

#include "keypadform.h"

using vantrel::registry::Field;
namespace registry = vantrel::registry;

namespace {

const char* const kNavyBack = "#0A1435";
const char* const kNavy = "#000080";
const char* const kDarkTeal = "#005A5A";
const char* const kMediumBlue = "#2850C8";
const char* const kCream = "#FFFBF0";

// Starts from the application font so the family follows the app, but fixes the pixel size so text
// fits the absolute geometry used throughout.
QFont pixelFont(int px, bool bold) {
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// A coloured band for a row. A plain child QWidget paints its Window colour only with
// autoFillBackground set.
QWidget* strip(QWidget* parent, int x, int y, int w, int h, const char* colour) {
    auto* s = new QWidget(parent);
    s->setGeometry(x, y, w, h);
    QPalette p = s->palette();
    p.setColor(QPalette::Window, QColor(colour));
    s->setPalette(p);
    s->setAutoFillBackground(true);
    return s;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h,
              const char* colour = "white") {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setFont(pixelFont(16, true));
    l->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
    return l;
}

QPushButton* button(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, h);
    b->setFont(pixelFont(15, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

// inputMethod turns the input method on or off for the field: the symbol field takes it, the
// number fields do not. right aligns numbers to the right.
QLineEdit* edit(QWidget* parent, int x, int y, int w, int h, bool inputMethod, bool right) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, h);
    e->setFont(pixelFont(16, true));
    e->setStyleSheet("QLineEdit { background: white; color: black; font: bold 16px; }");
    e->setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
    if (right) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// Editable so the user can type freely; NoInsert keeps typed text out of the item list.
QComboBox* combo(QWidget* parent, int x, int y, int w, int h) {
    auto* c = new QComboBox(parent);
    c->setGeometry(x, y, w, h);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCursor(Qt::PointingHandCursor);
    c->setMaxVisibleItems(16);
    return c;
}

// A string_view need not end in a null, so its size is passed along with the data.
template <std::size_t N>
void addItems(QComboBox* c, const std::array<std::string_view, N>& items) {
    for (auto item : items) c->addItem(QString::fromUtf8(item.data(), int(item.size())));
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), int(s.size())); }

}  // namespace

FixtureForm::FixtureForm(vantrel::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setWindowTitle("器具登録フォーム");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Every child is placed by setGeometry, so the dialog cannot be resized.
    setFixedSize(585, 410);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString("FixtureForm { background: %1; }").arg(kNavyBack));

    label(this, "No.", 12, 6, 40, 26);
    rowLabel = label(this, "", 56, 6, 80, 26, "yellow");

    // Row n's strip sits at y0 + n * pitch; for example, row 4 starts at 38 + 4 * 36 = 182.
    const int y0 = 38, pitch = 36, h = 33, lw = 95, ex = 100, eh = 27;
    auto rowStrip = [&](int row, int w, const char* colour, const QString& caption) {
        QWidget* s = strip(this, 5, y0 + row * pitch, w, h, colour);
        label(s, caption, 8, 3, lw, eh);
        return s;
    };

    QWidget* s = rowStrip(0, 280, kNavy, "記　号");
    symbolField = edit(s, ex, 3, 172, eh, true, false);

    // The picker strip shares row 0 with the symbol field, and refresh shows or hides it from the
    // model's pickerStripVisible.
    pickerStrip = strip(this, 290, y0, 290, h, kNavy);
    const QString pickerStyle =
        QString("QComboBox, QComboBox QLineEdit { background: %1; color: black; font: 19px; }").arg(kCream);
    letterBox = combo(pickerStrip, 4, 2, 84, 29);
    addItems(letterBox, registry::kLetters);
    kanaBox = combo(pickerStrip, 94, 2, 84, 29);
    addItems(kanaBox, registry::kKana);
    for (QComboBox* c : {letterBox, kanaBox}) {
        c->setFont(pixelFont(19, false));
        c->setStyleSheet(pickerStyle);
        c->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
        c->setCompleter(nullptr);  // the picker appends exactly what its box shows
    }
    // The picker's "数字" button takes slot 3; the number rows below take slots 1, 2, 4 and 5,
    // matching the numbers openKeypad passes to the model.
    numberButtons[3] = button(pickerStrip, "数字", 186, 2, 98, 29);

    s = rowStrip(1, 425, kNavy, "器具名称");
    fixtureNameBox = combo(s, ex, 3, 315, eh);
    addItems(fixtureNameBox, registry::kFixtureNames);
    s = rowStrip(2, 425, kNavy, "  型　番 ");
    modelNumberField = edit(s, ex, 3, 315, eh, false, false);
    s = rowStrip(3, 425, kNavy, "メーカー名");
    makerBox = combo(s, ex, 3, 315, eh);
    addItems(makerBox, registry::kMakers);
    for (QComboBox* c : {fixtureNameBox, makerBox}) {
        c->setFont(pixelFont(16, true));
        c->setStyleSheet(
            "QComboBox, QComboBox QLineEdit { background: white; color: black; font: bold 16px; }");
    }

    // The number rows: field, unit, presets, "数字".
    struct NumberRow {
        int row;
        const char* colour;
        const char* caption;
        const char* unit;
        QLineEdit** field;
        int keypadButton;
    };
    // keypadButton is the numberButtons slot for the row's "数字" button, and the number later
    // passed to numberButtonClick.
    const NumberRow numberRows[] = {
        {4, kDarkTeal, "容　量", " W", &capacityField, 1},
        {5, kDarkTeal, "力　率", "％", &powerFactorField, 2},
        {6, kMediumBlue, "単　価", " 円", &listPriceField, 4},
        {7, kMediumBlue, "圧縮率", "％", &compressionRateField, 5},
    };
    // Maps each number field's member address to its strip, so the presets below can be placed on
    // the strip of the field they fill.
    std::map<QLineEdit**, QWidget*> stripOf;
    for (const NumberRow& r : numberRows) {
        s = rowStrip(r.row, 425, r.colour, r.caption);
        *r.field = edit(s, ex, 3, 96, eh, false, true);
        label(s, r.unit, ex + 100, 3, 32, eh);
        numberButtons[r.keypadButton] = button(s, "数字", 345, 3, 74, eh);
        stripOf[r.field] = s;
    }
    for (int i = 0; i < int(registry::kPresets.size()); ++i) {
        const registry::Preset& p = registry::kPresets[i];
        // A preset for any field other than Capacity or PowerFactor is placed on the compression
        // rate strip.
        QLineEdit** f = p.field == Field::Capacity      ? &capacityField
                        : p.field == Field::PowerFactor ? &powerFactorField
                                                        : &compressionRateField;
        // Even-indexed presets go at x 236 and odd-indexed ones at x 290, so two presets in a row
        // on the same strip sit side by side.
        const int x = (i % 2 == 0) ? 236 : 290;
        presets[i] = button(stripOf[f], qs(p.caption), x, 3, 50, eh);
    }

    auto* group = new QGroupBox(this);
    group->setObjectName("GroupBox2");
    group->setGeometry(5, 330, 425, 76);
    group->setStyleSheet(
        QString("QGroupBox#GroupBox2 { background: %1; border: 1px solid #8090C0; }").arg(kNavy));
    group->setCursor(Qt::ArrowCursor);
    // Radios fill a grid four to a row, 34 px apart; for example, i = 5 gives column x 112 and y 8
    // + 34 = 42. The label is yellow when the entry's radio value is 1 and silver otherwise.
    for (int i = 0; i < int(registry::kLoadTypeRadios.size()); ++i) {
        const auto& r = registry::kLoadTypeRadios[i];
        const int columns[4] = {8, 112, 200, 330};
        const int x = columns[i % 4], y = 8 + (i / 4) * 34;
        radios[i] = new QRadioButton(group);
        radios[i]->setGeometry(x, y + 4, 20, 20);
        radios[i]->setCursor(Qt::PointingHandCursor);
        label(group, qs(r.label), x + 22, y, 80, 28, r.radio == 1 ? "yellow" : "silver");
        // Only turning a radio on writes the model; its index in kLoadTypeRadios becomes loadType.
        connect(radios[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) model().loadType = i;
        });
    }

    QWidget* blue = strip(this, 440, 248, 140, 56, "#0030C0");
    cancelButton = button(blue, "キャンセル", 6, 6, 128, 44);
    QWidget* red = strip(this, 440, 310, 140, 96, "#C00000");
    registerButton = button(red, "登録", 6, 6, 128, 84);
    registerButton->setFont(pixelFont(24, true));

    // Typing and picking.
    for (int i = 0; i < registry::kFieldCount; ++i) {
        const Field f = Field(i);
        QWidget* w = fieldWidget(f);
        auto* line = qobject_cast<QLineEdit*>(w);
        // For a drop-down, the text lives in its line edit, so that is what gets connected.
        if (!line) line = static_cast<QComboBox*>(w)->lineEdit();
        // Every change reaches the model, the drop-downs' inline completion included.
        connect(line, &QLineEdit::textChanged, this,
                [this, f](const QString& t) { model().setText(f, t.toStdString()); });
        line->installEventFilter(this);
        // The filter goes on both the line edit and the outer widget, and fieldOf recognises
        // either, so clicks and keys reach eventFilter from whichever one receives them.
        w->installEventFilter(this);
    }
    // Picking from the list writes the text, then tells the model a name was chosen; refresh then
    // shows whatever the model changed.
    connect(fixtureNameBox, &QComboBox::textActivated, this, [this](const QString& t) {
        model().setText(Field::FixtureName, t.toStdString());
        model().fixtureNameChosen();
        refresh();
    });
    connect(makerBox, &QComboBox::textActivated, this, [this](const QString& t) {
        model().setText(Field::Maker, t.toStdString());
        // makerChosen answers which field should take the focus next, and the focus moves there
        // after the refresh.
        const Field next = model().makerChosen();
        refresh();
        fieldWidget(next)->setFocus();
    });
    auto letter = [this](const QString& t) {
        model().letterPickerChanged(t.toStdString());
        refresh();
    };
    connect(letterBox, &QComboBox::textActivated, this, letter);
    // Typed text counts as a pick as well. textEdited is used, not textChanged, so the setEditText
    // calls in refresh do not feed back into the picker handlers.
    connect(letterBox->lineEdit(), &QLineEdit::textEdited, this, letter);
    auto kana = [this](const QString& t) {
        model().kanaPickerChanged(t.toStdString());
        refresh();
    };
    connect(kanaBox, &QComboBox::textActivated, this, kana);
    connect(kanaBox->lineEdit(), &QLineEdit::textEdited, this, kana);

    for (int i = 0; i < int(registry::kPresets.size()); ++i)
        connect(presets[i], &QPushButton::clicked, this, [this, i] {
            // The model gets the preset's own button value, not its index in kPresets.
            model().presetClick(registry::kPresets[i].button);
            refresh();
        });
    for (int b = 1; b <= 5; ++b)
        connect(numberButtons[b], &QPushButton::clicked, this, [this, b] { openKeypad(b); });

    // refresh runs before the check, so a refused registration leaves the form showing the model's
    // state and the dialog stays open.
    connect(registerButton, &QPushButton::clicked, this, [this] {
        const bool done = model().registerFixture();
        refresh();
        if (done) accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Maps each field to its widget. The return after the switch covers values outside the enum.
QWidget* FixtureForm::fieldWidget(Field f) const {
    switch (f) {
        case Field::Symbol:
            return symbolField;
        case Field::FixtureName:
            return fixtureNameBox;
        case Field::ModelNumber:
            return modelNumberField;
        case Field::Maker:
            return makerBox;
        case Field::Capacity:
            return capacityField;
        case Field::PowerFactor:
            return powerFactorField;
        case Field::ListPrice:
            return listPriceField;
        case Field::CompressionRate:
            return compressionRateField;
    }
    return symbolField;
}

// Returns the field index for a field widget or for a drop-down's line edit, and -1 for any other
// object, which eventFilter passes on untouched.
int FixtureForm::fieldOf(QObject* watched) const {
    for (int i = 0; i < registry::kFieldCount; ++i) {
        QWidget* w = fieldWidget(Field(i));
        if (watched == w) return i;
        if (auto* c = qobject_cast<QComboBox*>(w); c && watched == c->lineEdit()) return i;
    }
    return -1;
}

// Refreshing before the first paint makes the dialog open showing the model's current state.
void FixtureForm::showEvent(QShowEvent* event) {
    refresh();
    QDialog::showEvent(event);
}

bool FixtureForm::eventFilter(QObject* watched, QEvent* event) {
    const int i = fieldOf(watched);
    if (i < 0) return QDialog::eventFilter(watched, event);
    const Field f = Field(i);
    switch (event->type()) {
        // A single press is not consumed, so the widget still takes the focus and places the caret
        // after the model has seen the click.
        case QEvent::MouseButtonPress:
            model().fieldClick(f);
            refresh();
            break;
        // A double click is consumed after the model handles it, so the widget's own double-click
        // action, such as selecting a word, does not run.
        case QEvent::MouseButtonDblClick:
            model().fieldDblClick(f);
            refresh();
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter moves the focus to the field the model names as next, instead of reaching the
            // widget.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                fieldWidget(registry::FixtureFormModel::nextField(f))->setFocus(Qt::TabFocusReason);
                return true;
            }
            // The list price and the rate take typed digits only; pasting is not filtered.
            const bool digitsOnly = f == Field::ListPrice || f == Field::CompressionRate;
            const QString text = key->text();
            // Only keys that carry printable non-digit text are dropped. Ctrl shortcuts and keys
            // with no printable text, such as Backspace and the arrows, pass through.
            if (digitsOnly && !(key->modifiers() & Qt::ControlModifier) && !text.isEmpty() &&
                text[0].isPrint() && !(text[0] >= '0' && text[0] <= '9'))
                return true;
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// The model hears of the button before the keypad opens. The refresh after the modal exec returns
// shows the model's state once the keypad is closed.
void FixtureForm::openKeypad(int button) {
    model().numberButtonClick(button);
    refresh();
    if (keypad_) keypad_->exec();
    refresh();
}

void FixtureForm::refresh() {
    auto& m = model();
    rowLabel->setText(QString::fromStdString(m.editedRow));
    // A widget is set only when its text differs. This keeps the caret and selection in unchanged
    // fields, and keeps textChanged from firing for them.
    for (int i = 0; i < registry::kFieldCount; ++i) {
        const QString text = QString::fromStdString(m.text(Field(i)));
        QWidget* w = fieldWidget(Field(i));
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            if (line->text() != text) line->setText(text);
        } else if (auto* c = static_cast<QComboBox*>(w); c->currentText() != text) {
            c->setEditText(text);
        }
    }
    for (auto [c, text] :
         {std::pair{letterBox, &m.letterPickerText}, std::pair{kanaBox, &m.kanaPickerText}}) {
        const QString t = QString::fromStdString(*text);
        // The list follows the text, so the arrow keys go on from the letter shown.
        if (const int i = c->findText(t); i >= 0 && c->currentIndex() != i) c->setCurrentIndex(i);
        if (c->currentText() != t) c->setEditText(t);
    }
    pickerStrip->setVisible(m.pickerStripVisible);
    // Only indices 0 to 6 check a radio; any other loadType leaves the radios as they are.
    if (m.loadType >= 0 && m.loadType < 7) radios[m.loadType]->setChecked(true);
}
