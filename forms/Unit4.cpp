/*
 * Runs the load input dialog as a view over the workspace's EntryFormModel. The dialog has a fixed
 * size. It holds the entry fields on the left and the load type, phase and voltage radios, a
 * keypad and the register and cancel buttons on the right. A calendar panel and a circuit-name
 * panel sit above them and stay hidden until the model asks for them. Each user action goes
 * through act(), which runs one model step, reports any std::exception and then calls showState()
 * to rewrite every widget from the model. showing_ is set during that rewrite, so the signal
 * handlers and the event filter ignore the widget changes it makes. The event filter turns focus,
 * click and double-click on the watched fields into model calls.
 */
#include "Unit4.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "model/columns.h"

using vantrel::entry::Field;
namespace entry = vantrel::entry;

namespace {

// resizeEvent forces the dialog back to this size if anything resizes it.
constexpr int kWidth = 579, kHeight = 437;
// Field rows are 26 px high and placed every 32 px. The input column starts at x 92 and is 210 px
// wide.
constexpr int kLabelX = 8, kFieldX = 92, kFieldW = 210, kRowH = 26;
// 92 + 210 + 4 = 306, so the yellow row marker sits 4 px right of the input column.
constexpr int kMarkerX = kFieldX + kFieldW + 4;

// Both helpers convert through UTF-8, which is the encoding the model's std::string fields are
// read and written in.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// The white text comes from the dialog palette's WindowText, which the constructor sets to white.
QLabel* whiteLabel(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Writes only when the text differs, so refreshing with an unchanged value leaves the cursor and
// selection where the user had them.
void setTextQuietly(QLineEdit* e, const std::string& text) {
    if (e->text() != q(text)) e->setText(q(text));
}

// Rebuilds the item list only when it differs from the workspace list, then selects the last item
// equal to text. If no item matches, the index becomes -1 and the text is put straight into the
// edit line, so free text in an editable combo survives a refresh.
void setComboQuietly(QComboBox* c, const std::vector<std::string>& items, const std::string& text) {
    QStringList list;
    for (const auto& i : items) list << q(i);
    QStringList now;
    for (int i = 0; i < c->count(); ++i) now << c->itemText(i);
    if (now != list) {
        c->clear();
        c->addItems(list);
    }
    c->setCurrentIndex(list.lastIndexOf(q(text)));
    if (c->currentText() != q(text)) c->setEditText(q(text));
}

}  // namespace

// The build steps create every widget that showState() dereferences, so the final showState() must
// come after all of them.
TForm4::TForm4(vantrel::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TForm4");
    setWindowTitle("負荷入力フォーム");
    // These flags give a title bar with only a close button, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    buildFields();
    buildRightSide();
    buildCalendar();
    buildCircuitNamePanel();
    // Enter in a field must not press a button.
    for (auto* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // This loads the model's current values, lists and panel visibility into the freshly built
    // widgets.
    showState();
}

// Whether the step throws or not, showState() runs, so the widgets always reflect whatever the
// model holds afterwards, including a partial change.
template <class F>
void TForm4::act(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    showState();
}

// An editable combo takes keys and clicks in its inner line edit, so that line edit is mapped to
// the same field and filtered too. This needs setEditable to have run first.
void TForm4::watch(QWidget* w, Field f) {
    fieldOf_[w] = f;
    w->installEventFilter(this);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) {
        fieldOf_[c->lineEdit()] = f;
        c->lineEdit()->installEventFilter(this);
    }
}

// Builds the left column: the row number, eleven labelled inputs, the small helper buttons, the
// notice label and the row marker.
void TForm4::buildFields() {
    auto* noCaption = whiteLabel("No.", this);
    noCaption->setGeometry(kLabelX, 6, 40, kRowH);
    // Label8 shows the model's rowText in red.
    Label8 = new QLabel(this);
    Label8->setObjectName("Label8");
    Label8->setGeometry(kFieldX, 6, 80, kRowH);
    Label8->setStyleSheet("color: red; font-weight: bold;");

    struct Row {
        const char* label;
        Field field;
        bool japanese;  // the input method is on in this field
    };
    // The order of this table is the order of rows on screen. The first row is at y 36 and each
    // next one is 32 px lower, so the eleventh lands at 356.
    const Row rows[] = {
        {"区分", Field::Division, true},        {"場所", Field::Place, true},
        {"記号", Field::Symbol, true},          {"盤名称", Field::Panel, true},
        {"回路番号", Field::CircuitNo, false},  {"数    量", Field::Quantity, false},
        {"TR No.", Field::Tr, false},           {"発注日", Field::OrderDate, false},
        {"納入日", Field::DeliveryDate, false}, {"リモコン名称", Field::Remote, false},
        {"備 考", Field::Remarks, true},
    };
    // 36 clears the "No." row at 6 (6 + 26 + 4).
    int y = 36;
    for (const auto& r : rows) {
        whiteLabel(r.label, this)->setGeometry(kLabelX, y, kFieldX - kLabelX - 4, kRowH);
        // Each row's top is remembered for the helper buttons and for the marker that showState()
        // moves.
        rowY_[r.field] = y;
        QWidget* w = nullptr;
        switch (r.field) {
            case Field::Division:
                w = ComboBox5 = new QComboBox(this);
                break;
            case Field::Place:
                w = ComboBox2 = new QComboBox(this);
                break;
            case Field::Symbol:
                w = ComboBox1 = new QComboBox(this);
                break;
            case Field::Panel:
                w = ComboBox4 = new QComboBox(this);
                break;
            case Field::Tr:
                w = ComboBox3 = new QComboBox(this);
                break;
            case Field::CircuitNo:
                w = Edit1 = new QLineEdit(this);
                break;
            case Field::Quantity:
                w = Edit2 = new QLineEdit(this);
                break;
            case Field::OrderDate:
                w = Edit3 = new QLineEdit(this);
                break;
            case Field::DeliveryDate:
                w = Edit4 = new QLineEdit(this);
                break;
            case Field::Remote:
                w = Edit6 = new QLineEdit(this);
                break;
            case Field::Remarks:
                w = Edit5 = new QLineEdit(this);
                break;
            default:
                break;
        }
        // A date field is 180 px wide and ends at 272, leaving room for its 26 px "C" button at
        // 276. The remote field is 126 px wide and ends at 218, leaving room for the three buttons
        // at 222, 249 and 276.
        int width = kFieldW;
        if (r.field == Field::OrderDate || r.field == Field::DeliveryDate) width = kFieldW - 30;
        if (r.field == Field::Remote) width = kFieldW - 84;
        w->setGeometry(kFieldX, y, width, kRowH);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setEditable(true);
            // With NoInsert, pressing Enter never adds the typed text to the list; the lists come
            // only from the workspace through showState().
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setMaxVisibleItems(20);
        }
        // This is the widget that actually receives key input: the combo's line edit, or the line
        // edit itself.
        QWidget* input =
            qobject_cast<QComboBox*>(w) ? static_cast<QWidget*>(qobject_cast<QComboBox*>(w)->lineEdit()) : w;
        // The input method starts off in the Latin fields, but the user can still switch it on.
        input->setAttribute(Qt::WA_InputMethodEnabled, true);
        input->setInputMethodHints(r.japanese ? Qt::ImhNone : Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        // watch() runs after setEditable, so the combo's line edit already exists and gets
        // registered.
        watch(w, r.field);
        y += 32;
    }
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2->setObjectName("ComboBox2");
    ComboBox3->setObjectName("ComboBox3");
    ComboBox4->setObjectName("ComboBox4");
    ComboBox5->setObjectName("ComboBox5");
    Edit1->setAlignment(Qt::AlignCenter);
    Edit2->setAlignment(Qt::AlignRight);
    Edit6->setAlignment(Qt::AlignCenter);
    // This replaces the Latin hint the loop gave the quantity field. Non-digit keys are also
    // swallowed in eventFilter().
    Edit2->setInputMethodHints(Qt::ImhDigitsOnly);

    // Builds one slot per field that copies the typed text into that member of the model through a
    // pointer-to-member. editTextChanged also fires when showState() fills a combo, which is why
    // showing_ is checked. These slots bypass act(), so typing does not trigger a full refresh.
    auto edited = [this](std::string entry::EntryFormModel::*field) {
        return [this, field](const QString& text) {
            if (!showing_) model().*field = s(text);
        };
    };
    using M = entry::EntryFormModel;
    connect(ComboBox5, &QComboBox::editTextChanged, this, edited(&M::division));
    connect(ComboBox2, &QComboBox::editTextChanged, this, edited(&M::place));
    connect(ComboBox1, &QComboBox::editTextChanged, this, edited(&M::symbol));
    connect(ComboBox4, &QComboBox::editTextChanged, this, edited(&M::panel));
    connect(ComboBox3, &QComboBox::editTextChanged, this, edited(&M::tr));
    connect(Edit1, &QLineEdit::textEdited, this, edited(&M::circuitNo));
    connect(Edit2, &QLineEdit::textEdited, this, edited(&M::quantity));
    connect(Edit3, &QLineEdit::textEdited, this, edited(&M::orderDate));
    connect(Edit4, &QLineEdit::textEdited, this, edited(&M::deliveryDate));
    connect(Edit6, &QLineEdit::textEdited, this, edited(&M::remoteName));
    connect(Edit5, &QLineEdit::textEdited, this, edited(&M::remarks));
    // activated fires only when the user picks an item from the list, not while text is typed. The
    // pick is stored first, then panelPicked() runs and the form is refreshed.
    connect(ComboBox4, &QComboBox::activated, this, [this] {
        if (!showing_)
            act([this] {
                model().panel = s(ComboBox4->currentText());
                model().panelPicked();
            });
    });
    connect(ComboBox3, &QComboBox::activated, this, [this] {
        if (!showing_)
            act([this] {
                model().tr = s(ComboBox3->currentText());
                model().enter(Field::Tr);
            });
    });

    // The helper buttons take no focus, so clicking one leaves focus in the current field and
    // sends no FocusIn to the model.
    auto small = [this](const char* text, int x, int y) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, y, 26, kRowH);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Button20 = small("C", kFieldX + kFieldW - 26, rowY_[Field::OrderDate]);
    Button21 = small("C", kFieldX + kFieldW - 26, rowY_[Field::DeliveryDate]);
    const int ry = rowY_[Field::Remote];
    Button23 = small("C", kFieldX + kFieldW - 80, ry);
    Button24 = small("R", kFieldX + kFieldW - 53, ry);
    Button25 = small(",", kFieldX + kFieldW - 26, ry);
    connect(Button20, &QPushButton::clicked, this, [this] { act([this] { model().clearOrderDate(); }); });
    connect(Button21, &QPushButton::clicked, this, [this] { act([this] { model().clearDeliveryDate(); }); });
    connect(Button23, &QPushButton::clicked, this, [this] { act([this] { model().clearRemoteName(); }); });
    connect(Button24, &QPushButton::clicked, this, [this] { act([this] { model().appendRemoteR(); }); });
    connect(Button25, &QPushButton::clicked, this, [this] { act([this] { model().appendRemoteComma(); }); });

    // Why a registration was refused, in words.
    LabelNotice = new QLabel(this);
    LabelNotice->setObjectName("LabelNotice");
    // Two lines below the last field: the longer reasons name the load types to choose from.
    LabelNotice->setGeometry(kLabelX, y + 2, kFieldX + kFieldW - kLabelX, kHeight - y - 4);
    LabelNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelNotice->setWordWrap(true);
    LabelNotice->setStyleSheet("color: #ff6060; font-weight: bold;");

    // Panel8 is the yellow 7 × 25 row marker. showState() places it and shows or hides it.
    Panel8 = new QFrame(this);
    Panel8->setObjectName("Panel8");
    Panel8->setStyleSheet("background: yellow;");
    Panel8->resize(7, 25);
}

// Builds the right column, which starts at x 330: the load type, phase and voltage radios, the
// keypad, register and cancel, and two hidden worker buttons.
void TForm4::buildRightSide() {
    constexpr int x0 = 330;
    // Load type.
    auto* GroupBox2 = new QGroupBox(this);
    GroupBox2->setGeometry(x0, 2, kWidth - x0 - 4, 104);
    auto* loadGroup = new QButtonGroup(this);
    // The seven radios fill two columns of four. For example, i = 5 goes to column 1 (x 128) and
    // row 1 (y 28). The button id and the array index are both i, matching the index showState()
    // reads from m.loadType.
    for (int i = 0; i < 7; ++i) {
        const std::string_view label = vantrel::kLoadTypeRadioLabels[std::size_t(i)];
        auto* r = loadTypeRadios[i] =
            new QRadioButton(QString::fromUtf8(label.data(), qsizetype(label.size())), GroupBox2);
        r->setGeometry(8 + (i / 4) * 120, 4 + (i % 4) * 24, 115, 22);
        loadGroup->addButton(r, i);
        // toggled fires on both the newly checked and the unchecked radio. Only the newly checked
        // one reaches the model, and none do while showState() is checking one.
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !showing_) act([this, i] { model().checkLoadType(i); });
        });
    }

    // Phase, with the phase marker under the radios.
    auto* Panel9 = new QFrame(this);
    Panel9->setGeometry(x0, 110, kWidth - x0 - 4, 38);
    auto* phaseGroup = new QButtonGroup(this);
    const char* phaseLabels[4] = {"R-S", "S-T", "R-T", "UVW"};
    for (int i = 0; i < 4; ++i) {
        auto* r = phaseRadios[i] = new QRadioButton(phaseLabels[i], Panel9);
        r->setGeometry(4 + i * 60, 4, 58, 24);
        phaseGroup->addButton(r, i);
        // pressed fires on every press, even on the phase that is already checked, and is not
        // filtered by showing_. checkPhase() runs only when the checked phase actually changes.
        connect(r, &QRadioButton::pressed, this,
                [this, i] { act([this, i] { model().phaseMouseDown(i); }); });
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !showing_) act([this, i] { model().checkPhase(i); });
        });
    }
    // Panel19 is the 40 × 6 yellow bar that showState() moves under the radio at m.phaseMarkerAt.
    Panel19 = new QFrame(this);
    Panel19->setObjectName("Panel19");
    Panel19->setStyleSheet("background: yellow;");
    Panel19->resize(40, 6);

    // Voltage; the radios' texts are the clickable labels.
    auto* GroupBox3 = new QGroupBox(this);
    GroupBox3->setGeometry(x0, 152, kWidth - x0 - 4, 46);
    whiteLabel("電圧", GroupBox3)->setGeometry(8, 10, 40, 24);
    auto* voltageGroup = new QButtonGroup(this);
    const char* voltageLabels[3] = {"100v", "200v", "440v"};
    for (int i = 0; i < 3; ++i) {
        auto* r = voltageRadios[i] = new QRadioButton(voltageLabels[i], GroupBox3);
        r->setGeometry(50 + i * 62, 10, 60, 24);
        voltageGroup->addButton(r, i);
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !showing_) act([this, i] { model().checkVoltage(i); });
        });
    }

    // The on-form keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 . C.
    auto* GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(x0, 202, kWidth - x0 - 4, 184);
    // The keys are listed in on-screen reading order. keypad[] is indexed by digit value, with '.'
    // at 10 and 'C' at 11, so keys[0] ("7") is stored at keypad[7].
    const char* keys[12] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "C"};
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(keys[i], GroupBox1);
        b->setGeometry(6 + (i % 3) * 78, 6 + (i / 3) * 44, 74, 40);
        // The keypad takes no focus, so keys typed on it go to the field that already has focus,
        // without a new enter() call.
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setPixelSize(20);
        f.setBold(true);
        b->setFont(f);
        const char key = keys[i][0];
        const int at = key == '.' ? 10 : key == 'C' ? 11 : key - '0';
        keypad[at] = b;
        connect(b, &QPushButton::clicked, this, [this, key] {
            act([this, key] {
                if (key == '.')
                    model().typePoint();
                else if (key == 'C')
                    model().clearNumber();
                else
                    model().digit(key);
            });
        });
    }

    Button14 = new QPushButton("登録", this);
    Button14->setGeometry(x0, 392, 140, 40);
    Button2 = new QPushButton("キャンセル", this);
    Button2->setGeometry(x0 + 146, 392, kWidth - x0 - 150, 40);
    for (auto* b : {Button14, Button2}) b->setFocusPolicy(Qt::NoFocus);
    // registered is captured by reference. It stays false when the model refuses or throws, so the
    // dialog stays open and showState() puts the reason in LabelNotice.
    connect(Button14, &QPushButton::clicked, this, [this] {
        bool registered = false;
        act([this, &registered] { registered = model().registerEntry(); });
        if (registered) accept();
    });
    // Cancel calls the model directly, without act(). reject() then reaches done(), which runs
    // FormClose() and a final refresh.
    connect(Button2, &QPushButton::clicked, this, [this] {
        model().cancel();
        reject();
    });

    // Worker buttons outside the client area, run from code only: hidden, so that neither Tab
    // nor a key reaches them.
    auto* Button1 = new QPushButton("種別により記号を選別する処理", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(kWidth + 10, 10, 200, 25);
    // These slots run filterSymbols() and presetTrFromPanel() through act() when the buttons are
    // clicked from code.
    connect(Button1, &QPushButton::clicked, this, [this] { act([this] { model().filterSymbols(); }); });
    auto* Button26 = new QPushButton("盤名称を選択したらＴＲ_No.を変更する処理", this);
    Button26->setObjectName("Button26");
    Button26->setGeometry(kWidth + 10, 40, 200, 25);
    connect(Button26, &QPushButton::clicked, this, [this] { act([this] { model().presetTrFromPanel(); }); });
    for (auto* b : {Button1, Button26}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
    }
}

// Builds the calendar overlay: a teal frame that covers the left field column (up to x 322),
// holding a month caption, the calendar and four buttons. It starts hidden, and showState() shows
// it according to calendarVisible.
void TForm4::buildCalendar() {
    Panel13 = new QFrame(this);
    Panel13->setGeometry(2, 2, 320, 300);
    Panel13->setStyleSheet("QFrame#Panel13 { background: teal; }");
    Panel13->setObjectName("Panel13");
    auto* Panel14 = new QFrame(Panel13);
    Panel14->setGeometry(6, 6, 308, 288);
    Panel14->setObjectName("Panel14");
    // The dialog's palette makes text white, so the inner panel sets black text in both its style
    // sheet and its palette for the cream background.
    Panel14->setStyleSheet("QFrame#Panel14 { background: #fff8dc; } QLabel { color: black; }");
    QPalette calendarPalette = Panel14->palette();
    calendarPalette.setColor(QPalette::WindowText, Qt::black);
    Panel14->setPalette(calendarPalette);
    Label34 = new QLabel(Panel14);
    Label34->setGeometry(6, 4, 150, 26);
    QFont f = Label34->font();
    f.setPixelSize(16);
    f.setBold(true);
    Label34->setFont(f);
    Calendar1 = new QCalendarWidget(Panel14);
    Calendar1->setGeometry(6, 34, 296, 210);
    // The weekdays read 日 月 火 … whatever the system's locale.
    Calendar1->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    Calendar1->setFirstDayOfWeek(Qt::Sunday);
    // The month is changed only through the "<" and ">" buttons and the model; Label34 shows the
    // caption the model supplies.
    Calendar1->setNavigationBarVisible(false);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // clicked comes from mouse clicks on a day. A click on a different day can also raise
    // selectionChanged, so both model calls may run.
    connect(Calendar1, &QCalendarWidget::clicked, this, [this](QDate d) {
        if (showing_) return;
        act([this, d] {
            model().dayClicked(std::chrono::year_month_day{std::chrono::year{d.year()},
                                                           std::chrono::month(unsigned(d.month())),
                                                           std::chrono::day(unsigned(d.day()))});
        });
    });
    // A date chosen with the keys is a date change too.
    connect(Calendar1, &QCalendarWidget::selectionChanged, this, [this] {
        // showState() calls setSelectedDate, which raises selectionChanged, so the guard keeps
        // that refresh from reaching the model as a user change.
        if (showing_) return;
        const QDate d = Calendar1->selectedDate();
        act([this, d] {
            model().setCalendarDate(std::chrono::year_month_day{std::chrono::year{d.year()},
                                                                std::chrono::month(unsigned(d.month())),
                                                                std::chrono::day(unsigned(d.day()))});
        });
    });
    Button3 = new QPushButton("今日", Panel14);
    Button17 = new QPushButton("<", Panel14);
    Button18 = new QPushButton(">", Panel14);
    Button19 = new QPushButton("CLEAR", Panel14);
    // The four buttons are 70 px wide and placed every 74 px, at x 6, 80, 154 and 228.
    int x = 6;
    for (auto* b : {Button3, Button17, Button18, Button19}) {
        b->setGeometry(x, 250, 70, 32);
        b->setFocusPolicy(Qt::NoFocus);
        x += 74;
    }
    connect(Button3, &QPushButton::clicked, this, [this] { act([this] { model().pickToday(); }); });
    connect(Button17, &QPushButton::clicked, this, [this] { act([this] { model().previousMonth(); }); });
    connect(Button18, &QPushButton::clicked, this, [this] { act([this] { model().nextMonth(); }); });
    connect(Button19, &QPushButton::clicked, this, [this] { act([this] { model().clearCalendarDate(); }); });
    Panel13->hide();
}

// Builds the circuit-name panel, which covers the whole dialog with a black box. It shows the
// panel name and circuit number from the model and takes the circuit name in Edit7. It starts
// hidden and follows circuitPanelVisible.
void TForm4::buildCircuitNamePanel() {
    GroupBox4 = new QGroupBox(this);
    GroupBox4->setObjectName("GroupBox4");
    GroupBox4->setGeometry(1, 1, kWidth - 2, kHeight - 2);
    GroupBox4->setStyleSheet(
        "QGroupBox#GroupBox4 { background: black; border: 1px solid gray; } QLabel { color: white; }");
    QFont big = font();
    big.setPixelSize(18);
    auto label = [&](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, GroupBox4);
        l->setGeometry(x, y, w, 30);
        l->setFont(big);
        return l;
    };
    label("盤 名 称 : ", 30, 40, 110);
    Label41 = label("", 150, 40, 380);
    label("回路番号 :", 30, 90, 110);
    Label39 = label("", 150, 90, 380);
    label("回路名称", 30, 150, 110);
    Edit7 = new QLineEdit(GroupBox4);
    Edit7->setGeometry(30, 185, 500, 34);
    Edit7->setFont(big);
    Edit7->setAttribute(Qt::WA_InputMethodEnabled, true);
    // Registering Edit7 as CircuitName sends its focus and click events to the model like the
    // other fields.
    watch(Edit7, Field::CircuitName);
    connect(Edit7, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!showing_) model().circuitNameText = s(t);
    });
    Button22 = new QPushButton("登　録", GroupBox4);
    Button22->setGeometry(200, 260, 170, 50);
    Button22->setFont(big);
    // The dialog is accepted after the step whatever the outcome, even after an error message has
    // been shown.
    connect(Button22, &QPushButton::clicked, this, [this] {
        act([this] { model().registerCircuitName(); });
        accept();
    });
    GroupBox4->hide();
}

// Returns the widget that should take focus for a field. None, or any field not listed, gives
// nullptr.
QWidget* TForm4::widgetOf(Field f) const {
    switch (f) {
        case Field::Division:
            return ComboBox5;
        case Field::Place:
            return ComboBox2;
        case Field::Symbol:
            return ComboBox1;
        case Field::Panel:
            return ComboBox4;
        case Field::Tr:
            return ComboBox3;
        case Field::CircuitNo:
            return Edit1;
        case Field::Quantity:
            return Edit2;
        case Field::OrderDate:
            return Edit3;
        case Field::DeliveryDate:
            return Edit4;
        case Field::Remote:
            return Edit6;
        case Field::Remarks:
            return Edit5;
        case Field::CircuitName:
            return Edit7;
        case Field::None:
            break;
    }
    return nullptr;
}

// Copies the model into every widget. Combo items come from the workspace lists, and text and
// selections come from the model. m.phase, m.voltage and m.loadType index the radio arrays, so
// they must be within 0..3, 0..2 and 0..6.
void TForm4::showState() {
    auto& m = model();
    showing_ = true;
    Label8->setText(q(m.rowText));
    LabelNotice->setText(q(m.notice));
    setComboQuietly(ComboBox5, ws_.divisionList, m.division);
    setComboQuietly(ComboBox2, ws_.placeList, m.place);
    setComboQuietly(ComboBox1, ws_.symbolList, m.symbol);
    setComboQuietly(ComboBox4, ws_.panelList, m.panel);
    setComboQuietly(ComboBox3, ws_.trList, m.tr);
    setTextQuietly(Edit1, m.circuitNo);
    setTextQuietly(Edit2, m.quantity);
    setTextQuietly(Edit3, m.orderDate);
    setTextQuietly(Edit4, m.deliveryDate);
    setTextQuietly(Edit6, m.remoteName);
    setTextQuietly(Edit5, m.remarks);
    setTextQuietly(Edit7, m.circuitNameText);
    phaseRadios[m.phase]->setChecked(true);
    voltageRadios[m.voltage]->setChecked(true);
    loadTypeRadios[m.loadType]->setChecked(true);

    // Checking count first avoids inserting into rowY_. A marker with no row falls back to the
    // circuit number row, which matters for CircuitName; a marker of None hides the bar.
    const int markerY = rowY_.count(m.marker) ? rowY_[m.marker] : rowY_[Field::CircuitNo];
    Panel8->move(kMarkerX, markerY);
    Panel8->setVisible(m.marker != Field::None);
    // Radio geometry is relative to its frame at (330, 110), so it is shifted into dialog
    // coordinates. For radio 1, the rect (64, 4, 58, 24) becomes left 394 and bottom 137, so the
    // bar goes to (402, 140).
    const QRect radio =
        phaseRadios[m.phaseMarkerAt]->geometry().translated(phaseRadios[0]->parentWidget()->pos());
    Panel19->move(radio.left() + 8, radio.bottom() + 3);
    Panel19->setVisible(m.phaseMarkerVisible);

    Label34->setText(q(m.calendarCaption));
    const QDate d(int(m.calendarDate.year()), int(unsigned(m.calendarDate.month())),
                  int(unsigned(m.calendarDate.day())));
    // Turns the page to the date's month before selecting the date, because the navigation bar is
    // hidden and the user cannot move the page there.
    Calendar1->setCurrentPage(d.year(), d.month());
    Calendar1->setSelectedDate(d);
    Panel13->setVisible(m.calendarVisible);
    // Raising on every refresh keeps the overlays above the fields. The circuit-name panel is
    // raised last, so it covers the calendar when both are shown.
    Panel13->raise();
    Label41->setText(q(m.circuitPanelName));
    Label39->setText(q(m.circuitNumberText));
    GroupBox4->setVisible(m.circuitPanelVisible);
    GroupBox4->raise();

    // Focus moves only once the dialog is visible. A FocusIn that arrives while showing_ is set is
    // not passed to the model. Clearing m.focus applies each focus request only once.
    if (QWidget* w = widgetOf(m.focus); w && isVisible()) w->setFocus(Qt::OtherFocusReason);
    m.focus = Field::None;
    showing_ = false;
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base show, so the dialog is visible and a focus request from FormActivate()
    // can take effect in the refresh act() makes.
    act([this] { model().FormActivate(); });
}

void TForm4::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (width() != kWidth || height() != kHeight) resize(kWidth, kHeight);
}

// accept(), reject() and closing the window all end here. The model gets FormClose() and the
// widgets are refreshed before the dialog finishes.
void TForm4::done(int result) {
    model().FormClose();
    showState();
    QDialog::done(result);
}

// Only watched widgets outside a refresh reach the model. The event is then still passed on, so
// the widget handles the focus, click or key as usual.
bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    const auto it = fieldOf_.find(watched);
    if (it == fieldOf_.end() || showing_) return QDialog::eventFilter(watched, event);
    const Field f = it->second;
    switch (event->type()) {
        case QEvent::FocusIn:
            act([this, f] { model().enter(f); });
            break;
        case QEvent::MouseButtonPress:
            act([this, f] { model().click(f); });
            break;
        case QEvent::MouseButtonDblClick:
            act([this, f] { model().doubleClick(f); });
            break;
        case QEvent::KeyPress:
            // The quantity takes digits from the keyboard; a point comes only from the keypad.
            if (f == Field::Quantity) {
                const QString text = static_cast<QKeyEvent*>(event)->text();
                // Keys with no text, and control characters such as Backspace, pass through. A
                // printable non-digit such as "." or "a" is consumed; "5" passes.
                if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) return true;
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}
