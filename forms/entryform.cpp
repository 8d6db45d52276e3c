/*
 * A fixed-size modal dialog that mirrors the workspace's EntryFormModel: the build functions
 * create every widget at a fixed position and connect its signals to model calls, and showState
 * copies the model back into the widgets. User actions run through act, which calls a model step,
 * reports any std::exception in a message box and then calls showState. The showing_ flag is set
 * while showState writes, so signal handlers and the event filter ignore the echoes of those
 * writes. Focus, clicks and double-clicks on input fields reach the model through eventFilter,
 * which finds the field in the fieldOf_ map that watch fills. The constructor calls showState last
 * because it reads rowY_ and every widget pointer the builders set.
 */
#include "entryform.h"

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

// Left column: labels start at x 8 and fields at x 92, 210 wide; rows are 26 high, placed 32 apart
// by buildFields.
constexpr int kWidth = 579, kHeight = 437;
constexpr int kLabelX = 8, kFieldX = 92, kFieldW = 210, kRowH = 26;
// The yellow field marker sits 4 px right of the field column: 92 + 210 + 4 = 306.
constexpr int kMarkerX = kFieldX + kFieldW + 4;

// QString::fromStdString and toStdString treat the std::string as UTF-8, so model text round-trips
// through these two helpers.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// Sets no colour itself: the white comes from the WindowText colour in the dialog palette set in
// the constructor, which child labels inherit.
QLabel* whiteLabel(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Writes only when the text differs, so showState leaves the cursor and selection of an unchanged
// field where they are.
void setTextQuietly(QLineEdit* e, const std::string& text) {
    if (e->text() != q(text)) e->setText(q(text));
}

// Rebuilds the items only when the list has changed, then selects the model's text. If the text is
// absent, lastIndexOf gives -1 and no item is selected; if it appears twice, the last copy is
// taken.
void setComboQuietly(QComboBox* c, const std::vector<std::string>& items, const std::string& text) {
    QStringList list;
    for (const auto& i : items) list << q(i);
    QStringList now;
    for (int i = 0; i < c->count(); ++i) now << c->itemText(i);
    // Clearing and refilling changes the edit text too, which is one reason showState keeps
    // showing_ set while it calls this.
    if (now != list) {
        c->clear();
        c->addItems(list);
    }
    c->setCurrentIndex(list.lastIndexOf(q(text)));
    // Puts the model's text into the edit field directly when no list item matched it, so typed
    // values not in the list are still shown.
    if (c->currentText() != q(text)) c->setEditText(q(text));
}

}  // namespace

// The object names set here and in the builders are the component names that the window's tests
// look widgets up by.
EntryForm::EntryForm(vantrel::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TForm4");
    setWindowTitle("負荷入力フォーム");
    // Title bar with system menu and close button only: no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    setModal(true);
    // Without autofill the black Window colour would not be painted behind the children.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    // buildFields must run first: it fills rowY_ and ends with the loop position that places
    // LabelNotice.
    buildFields();
    buildRightSide();
    buildCalendar();
    buildCircuitNamePanel();
    // Enter in a field must not press a button.
    for (auto* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // Fills every widget from the model's current state; safe only now that all widgets exist.
    showState();
}

// Every user action goes through here, so the widgets are refreshed after each model step, even
// after one that threw.
template <class F>
void EntryForm::act(F&& step) {
    // A step that throws may already have changed part of the model; showState afterwards shows
    // that state rather than what the widgets held.
    try {
        step();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    showState();
}

// An editable combo's text is typed into its inner line edit, which takes the focus and mouse
// events, so that line edit is mapped to the same field and filtered too.
void EntryForm::watch(QWidget* w, Field f) {
    fieldOf_[w] = f;
    w->installEventFilter(this);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) {
        fieldOf_[c->lineEdit()] = f;
        c->lineEdit()->installEventFilter(this);
    }
}

// Builds the eleven left-hand rows, their signals, the small C, R and comma buttons, the refusal
// notice and the yellow field marker.
void EntryForm::buildFields() {
    auto* noCaption = whiteLabel("No.", this);
    noCaption->setGeometry(kLabelX, 6, 40, kRowH);
    rowLabel = new QLabel(this);
    rowLabel->setObjectName("Label8");
    rowLabel->setGeometry(kFieldX, 6, 80, kRowH);
    rowLabel->setStyleSheet("color: red; font-weight: bold;");

    // One left-hand row: its caption, the model field it edits and whether the input method starts
    // on.
    struct Row {
        const char* label;
        Field field;
        bool japanese;  // the input method is on in this field
    };
    // Array order is screen order from the top: the first row is at y 36 and each next one 32
    // lower, so the last row (備 考) is at 36 + 10 × 32 = 356.
    const Row rows[] = {
        {"区分", Field::Division, true},        {"場所", Field::Place, true},
        {"記号", Field::Symbol, true},          {"盤名称", Field::Panel, true},
        {"回路番号", Field::CircuitNo, false},  {"数    量", Field::Quantity, false},
        {"TR No.", Field::Tr, false},           {"発注日", Field::OrderDate, false},
        {"納入日", Field::DeliveryDate, false}, {"リモコン名称", Field::Remote, false},
        {"備 考", Field::Remarks, true},
    };
    int y = 36;
    for (const auto& r : rows) {
        // Captions are 92 − 8 − 4 = 80 px wide and end 4 px before the field.
        whiteLabel(r.label, this)->setGeometry(kLabelX, y, kFieldX - kLabelX - 4, kRowH);
        // rowY_ is what showState uses to move the field marker beside this row.
        rowY_[r.field] = y;
        QWidget* w = nullptr;
        switch (r.field) {
            case Field::Division:
                w = divisionBox = new QComboBox(this);
                break;
            case Field::Place:
                w = placeBox = new QComboBox(this);
                break;
            case Field::Symbol:
                w = symbolBox = new QComboBox(this);
                break;
            case Field::Panel:
                w = panelBox = new QComboBox(this);
                break;
            case Field::Tr:
                w = trBox = new QComboBox(this);
                break;
            case Field::CircuitNo:
                w = circuitNumberField = new QLineEdit(this);
                break;
            case Field::Quantity:
                w = quantityField = new QLineEdit(this);
                break;
            case Field::OrderDate:
                w = orderDateField = new QLineEdit(this);
                break;
            case Field::DeliveryDate:
                w = deliveryDateField = new QLineEdit(this);
                break;
            case Field::Remote:
                w = remoteField = new QLineEdit(this);
                break;
            case Field::Remarks:
                w = remarksField = new QLineEdit(this);
                break;
            default:
                break;
        }
        int width = kFieldW;
        // Date fields lose 30 px to make room for the 26 px wide C button at x 92 + 210 − 26 =
        // 276.
        if (r.field == Field::OrderDate || r.field == Field::DeliveryDate) width = kFieldW - 30;
        // The remote name field is 126 px wide and ends at x 218, just left of its three 26 px
        // buttons at x 222, 249 and 276.
        if (r.field == Field::Remote) width = kFieldW - 84;
        w->setGeometry(kFieldX, y, width, kRowH);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setEditable(true);
            // Typed text is never added to the list: the items always come from the workspace
            // lists through showState.
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setMaxVisibleItems(20);
        }
        // For a combo the input method settings go to its inner line edit, where the typing
        // happens.
        QWidget* input =
            qobject_cast<QComboBox*>(w) ? static_cast<QWidget*>(qobject_cast<QComboBox*>(w)->lineEdit()) : w;
        // The input method starts off in the Latin fields, but the user can still switch it on.
        input->setAttribute(Qt::WA_InputMethodEnabled, true);
        // Fields flagged japanese get no hint; the others ask for Latin input without prediction.
        input->setInputMethodHints(r.japanese ? Qt::ImhNone : Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        watch(w, r.field);
        y += 32;
    }
    // Names the combos for the tests; the line edits keep no object name.
    symbolBox->setObjectName("ComboBox1");
    placeBox->setObjectName("ComboBox2");
    trBox->setObjectName("ComboBox3");
    panelBox->setObjectName("ComboBox4");
    divisionBox->setObjectName("ComboBox5");
    circuitNumberField->setAlignment(Qt::AlignCenter);
    quantityField->setAlignment(Qt::AlignRight);
    remoteField->setAlignment(Qt::AlignCenter);
    // Replaces the Latin hint the loop gave the quantity field with a digits-only hint.
    quantityField->setInputMethodHints(Qt::ImhDigitsOnly);

    // Makes a handler that copies a widget's text into the given EntryFormModel string member. It
    // does not go through act, so typing updates the model without a showState on each keystroke.
    auto edited = [this](std::string entry::EntryFormModel::*field) {
        return [this, field](const QString& text) {
            // Text written by showState is not sent back to the model.
            if (!showing_) model().*field = s(text);
        };
    };
    using M = entry::EntryFormModel;
    // editTextChanged also fires when showState sets a combo's text, which is why the handlers
    // check showing_.
    connect(divisionBox, &QComboBox::editTextChanged, this, edited(&M::division));
    connect(placeBox, &QComboBox::editTextChanged, this, edited(&M::place));
    connect(symbolBox, &QComboBox::editTextChanged, this, edited(&M::symbol));
    connect(panelBox, &QComboBox::editTextChanged, this, edited(&M::panel));
    connect(trBox, &QComboBox::editTextChanged, this, edited(&M::tr));
    // textEdited fires only for the user's typing, never for setText.
    connect(circuitNumberField, &QLineEdit::textEdited, this, edited(&M::circuitNo));
    connect(quantityField, &QLineEdit::textEdited, this, edited(&M::quantity));
    connect(orderDateField, &QLineEdit::textEdited, this, edited(&M::orderDate));
    connect(deliveryDateField, &QLineEdit::textEdited, this, edited(&M::deliveryDate));
    connect(remoteField, &QLineEdit::textEdited, this, edited(&M::remoteName));
    connect(remarksField, &QLineEdit::textEdited, this, edited(&M::remarks));
    // activated fires when the user picks a list item. The panel text is stored before panelPicked
    // runs, so that step sees the new panel name.
    connect(panelBox, &QComboBox::activated, this, [this] {
        if (!showing_)
            act([this] {
                model().panel = s(panelBox->currentText());
                model().panelPicked();
            });
    });
    // Picking a TR from the list is passed to the model as entering the TR field.
    connect(trBox, &QComboBox::activated, this, [this] {
        if (!showing_)
            act([this] {
                model().tr = s(trBox->currentText());
                model().enter(Field::Tr);
            });
    });

    // Helper for the 26 px square buttons beside a field. NoFocus keeps the focus, and so the
    // model's current field, in the field being edited.
    auto small = [this](const char* text, int x, int y) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, y, 26, kRowH);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Both date C buttons sit at x 276 on their own rows, taken from rowY_.
    clearOrderDateButton = small("C", kFieldX + kFieldW - 26, rowY_[Field::OrderDate]);
    clearDeliveryDateButton = small("C", kFieldX + kFieldW - 26, rowY_[Field::DeliveryDate]);
    const int ry = rowY_[Field::Remote];
    remoteClearButton = small("C", kFieldX + kFieldW - 80, ry);
    remoteRButton = small("R", kFieldX + kFieldW - 53, ry);
    remoteCommaButton = small(",", kFieldX + kFieldW - 26, ry);
    connect(clearOrderDateButton, &QPushButton::clicked, this,
            [this] { act([this] { model().clearOrderDate(); }); });
    connect(clearDeliveryDateButton, &QPushButton::clicked, this,
            [this] { act([this] { model().clearDeliveryDate(); }); });
    connect(remoteClearButton, &QPushButton::clicked, this,
            [this] { act([this] { model().clearRemoteName(); }); });
    connect(remoteRButton, &QPushButton::clicked, this, [this] { act([this] { model().appendRemoteR(); }); });
    connect(remoteCommaButton, &QPushButton::clicked, this,
            [this] { act([this] { model().appendRemoteComma(); }); });

    // Why a registration was refused, in words.
    LabelNotice = new QLabel(this);
    // The notice box starts at y 388 + 2 = 390, under the last row (the loop leaves y at 388), and
    // runs to 4 px above the bottom edge: 437 − 388 − 4 = 45 px high and 294 px wide.
    LabelNotice->setObjectName("LabelNotice");
    // Two lines below the last field: the longer reasons name the load types to choose from.
    LabelNotice->setGeometry(kLabelX, y + 2, kFieldX + kFieldW - kLabelX, kHeight - y - 4);
    LabelNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelNotice->setWordWrap(true);
    LabelNotice->setStyleSheet("color: #ff6060; font-weight: bold;");

    fieldMarker = new QFrame(this);
    fieldMarker->setObjectName("Panel8");
    fieldMarker->setStyleSheet("background: yellow;");
    // Only its size is set here; showState moves it beside the model's current row and shows or
    // hides it.
    fieldMarker->resize(7, 25);
}

void EntryForm::buildRightSide() {
    // Right-hand column: each group is 579 − 330 − 4 = 245 px wide.
    constexpr int x0 = 330;
    // Load type.
    auto* loadTypeGroup = new QGroupBox(this);
    loadTypeGroup->setGeometry(x0, 2, kWidth - x0 - 4, 104);
    auto* loadGroup = new QButtonGroup(this);
    // Seven load type radios, labelled from kLoadTypeRadioLabels by the same index the model's
    // loadType uses.
    for (int i = 0; i < 7; ++i) {
        const std::string_view label = vantrel::kLoadTypeRadioLabels[std::size_t(i)];
        auto* r = loadTypeRadios[i] =
            new QRadioButton(QString::fromUtf8(label.data(), qsizetype(label.size())), loadTypeGroup);
        // Four rows per column: radios 0 to 3 are in the left column and 4 to 6 in the right one,
        // e.g. radio 5 sits at x 128, y 28.
        r->setGeometry(8 + (i / 4) * 120, 4 + (i % 4) * 24, 115, 22);
        loadGroup->addButton(r, i);
        // toggled fires for the radio turned off as well; only the one turned on, by the user,
        // reaches the model.
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !showing_) act([this, i] { model().checkLoadType(i); });
        });
    }

    // Phase, with the phase marker under the radios.
    auto* phaseFrame = new QFrame(this);
    phaseFrame->setGeometry(x0, 110, kWidth - x0 - 4, 38);
    auto* phaseGroup = new QButtonGroup(this);
    const char* phaseLabels[4] = {"R-S", "S-T", "R-T", "UVW"};
    // Radio index i is the phase number passed to the model and the index showState reads from
    // m.phase.
    for (int i = 0; i < 4; ++i) {
        auto* r = phaseRadios[i] = new QRadioButton(phaseLabels[i], phaseFrame);
        r->setGeometry(4 + i * 60, 4, 58, 24);
        phaseGroup->addButton(r, i);
        // pressed comes on the mouse press, before the toggle that follows the release, and it
        // fires even on the radio that is already checked, so the model gets phaseMouseDown for
        // every press.
        connect(r, &QRadioButton::pressed, this,
                [this, i] { act([this, i] { model().phaseMouseDown(i); }); });
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !showing_) act([this, i] { model().checkPhase(i); });
        });
    }
    // A child of the dialog, not of phaseFrame, so showState converts the radio's position into
    // dialog coordinates to place it.
    phaseMarker = new QFrame(this);
    phaseMarker->setObjectName("Panel19");
    phaseMarker->setStyleSheet("background: yellow;");
    phaseMarker->resize(40, 6);

    // Voltage; the radios' texts are the clickable labels.
    auto* voltageBox = new QGroupBox(this);
    voltageBox->setGeometry(x0, 152, kWidth - x0 - 4, 46);
    whiteLabel("電圧", voltageBox)->setGeometry(8, 10, 40, 24);
    auto* voltageGroup = new QButtonGroup(this);
    const char* voltageLabels[3] = {"100v", "200v", "440v"};
    // Radio index i is the voltage number the model receives and that showState reads from
    // m.voltage.
    for (int i = 0; i < 3; ++i) {
        auto* r = voltageRadios[i] = new QRadioButton(voltageLabels[i], voltageBox);
        r->setGeometry(50 + i * 62, 10, 60, 24);
        voltageGroup->addButton(r, i);
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !showing_) act([this, i] { model().checkVoltage(i); });
        });
    }

    // The on-form keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 . C.
    auto* keypadGroup = new QGroupBox(this);
    keypadGroup->setGeometry(x0, 202, kWidth - x0 - 4, 184);
    const char* keys[12] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "C"};
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(keys[i], keypadGroup);
        // Three keys per row, row-major: "5" (i = 4) sits at x 84, y 50.
        b->setGeometry(6 + (i % 3) * 78, 6 + (i / 3) * 44, 74, 40);
        // The keys never take focus, so the field that had it keeps it while digits are typed in.
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setPixelSize(20);
        f.setBold(true);
        b->setFont(f);
        const char key = keys[i][0];
        // keypad is indexed by the key, not by creation order: "7" goes to slot 7 even though it
        // is made first, "." to 10 and "C" to 11.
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

    registerButton = new QPushButton("登録", this);
    registerButton->setGeometry(x0, 392, 140, 40);
    cancelButton = new QPushButton("キャンセル", this);
    cancelButton->setGeometry(x0 + 146, 392, kWidth - x0 - 150, 40);
    for (auto* b : {registerButton, cancelButton}) b->setFocusPolicy(Qt::NoFocus);
    // The dialog closes only when registerEntry returns true; when it throws, registered stays
    // false and the form stays open with the error shown.
    connect(registerButton, &QPushButton::clicked, this, [this] {
        bool registered = false;
        act([this, &registered] { registered = model().registerEntry(); });
        if (registered) accept();
    });
    // Not run through act: the model is told before reject, and reject's path through done then
    // calls FormClose and showState.
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        model().cancel();
        reject();
    });

    // Worker buttons outside the client area, run from code only: hidden, so that neither Tab
    // nor a key reaches them.
    auto* symbolFilterButton = new QPushButton("種別により記号を選別する処理", this);
    symbolFilterButton->setObjectName("Button1");
    // Placed past the right edge of the fixed-size dialog, where they can never be seen.
    symbolFilterButton->setGeometry(kWidth + 10, 10, 200, 25);
    connect(symbolFilterButton, &QPushButton::clicked, this,
            [this] { act([this] { model().filterSymbols(); }); });
    auto* trPresetButton = new QPushButton("盤名称を選択したらＴＲ_No.を変更する処理", this);
    trPresetButton->setObjectName("Button26");
    trPresetButton->setGeometry(kWidth + 10, 40, 200, 25);
    connect(trPresetButton, &QPushButton::clicked, this,
            [this] { act([this] { model().presetTrFromPanel(); }); });
    // Hidden buttons still emit clicked when code calls click(), which is how these model steps
    // are run.
    for (auto* b : {symbolFilterButton, trPresetButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
    }
}

// Builds the date picker overlay: a teal frame with a cream inner panel holding a caption, the
// calendar and four buttons. It starts hidden; showState shows it when the model's calendarVisible
// is set.
void EntryForm::buildCalendar() {
    calendarPanel = new QFrame(this);
    calendarPanel->setGeometry(2, 2, 320, 300);
    // The selectors name the frame itself, so children do not inherit its background.
    calendarPanel->setStyleSheet("QFrame#Panel13 { background: teal; }");
    calendarPanel->setObjectName("Panel13");
    auto* calendarHeader = new QFrame(calendarPanel);
    calendarHeader->setGeometry(6, 6, 308, 288);
    calendarHeader->setObjectName("Panel14");
    // The inner panel switches the text back to black, because the dialog palette makes WindowText
    // white.
    calendarHeader->setStyleSheet("QFrame#Panel14 { background: #fff8dc; } QLabel { color: black; }");
    QPalette calendarPalette = calendarHeader->palette();
    calendarPalette.setColor(QPalette::WindowText, Qt::black);
    calendarHeader->setPalette(calendarPalette);
    calendarLabel = new QLabel(calendarHeader);
    calendarLabel->setGeometry(6, 4, 150, 26);
    QFont f = calendarLabel->font();
    f.setPixelSize(16);
    f.setBold(true);
    calendarLabel->setFont(f);
    calendar = new QCalendarWidget(calendarHeader);
    calendar->setGeometry(6, 34, 296, 210);
    // The weekdays read 日 月 火 … whatever the system's locale.
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    // The built-in month navigation is hidden; months change only through the model, and showState
    // sets the page.
    calendar->setNavigationBarVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // A mouse click on a day; while showState is setting the selection, nothing is sent.
    connect(calendar, &QCalendarWidget::clicked, this, [this](QDate d) {
        if (showing_) return;
        act([this, d] {
            // QDate to std::chrono::year_month_day, field by field.
            model().dayClicked(std::chrono::year_month_day{std::chrono::year{d.year()},
                                                           std::chrono::month(unsigned(d.month())),
                                                           std::chrono::day(unsigned(d.day()))});
        });
    });
    // A date chosen with the keys is a date change too.
    connect(calendar, &QCalendarWidget::selectionChanged, this, [this] {
        // setSelectedDate in showState emits this signal too, so the showing_ check keeps it from
        // going back to the model.
        if (showing_) return;
        const QDate d = calendar->selectedDate();
        act([this, d] {
            model().setCalendarDate(std::chrono::year_month_day{std::chrono::year{d.year()},
                                                                std::chrono::month(unsigned(d.month())),
                                                                std::chrono::day(unsigned(d.day()))});
        });
    });
    // Four 70 px buttons in a row at y 250, 74 px apart from x 6.
    todayButton = new QPushButton("今日", calendarHeader);
    previousMonthButton = new QPushButton("<", calendarHeader);
    nextMonthButton = new QPushButton(">", calendarHeader);
    clearDateButton = new QPushButton("CLEAR", calendarHeader);
    int x = 6;
    for (auto* b : {todayButton, previousMonthButton, nextMonthButton, clearDateButton}) {
        b->setGeometry(x, 250, 70, 32);
        b->setFocusPolicy(Qt::NoFocus);
        x += 74;
    }
    connect(todayButton, &QPushButton::clicked, this, [this] { act([this] { model().pickToday(); }); });
    connect(previousMonthButton, &QPushButton::clicked, this,
            [this] { act([this] { model().previousMonth(); }); });
    connect(nextMonthButton, &QPushButton::clicked, this, [this] { act([this] { model().nextMonth(); }); });
    connect(clearDateButton, &QPushButton::clicked, this,
            [this] { act([this] { model().clearCalendarDate(); }); });
    // Starts hidden; only the model's calendarVisible shows it.
    calendarPanel->hide();
}

// Builds the circuit name overlay, which covers the whole dialog with the panel name, the circuit
// number and a circuit name field. It starts hidden; showState shows it when the model's
// circuitPanelVisible is set.
void EntryForm::buildCircuitNamePanel() {
    circuitNamePanel = new QGroupBox(this);
    circuitNamePanel->setObjectName("GroupBox4");
    // One pixel in from each edge, so it hides every other widget of the form.
    circuitNamePanel->setGeometry(1, 1, kWidth - 2, kHeight - 2);
    circuitNamePanel->setStyleSheet(
        "QGroupBox#GroupBox4 { background: black; border: 1px solid gray; } QLabel { color: white; }");
    QFont big = font();
    big.setPixelSize(18);
    auto label = [&](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, circuitNamePanel);
        l->setGeometry(x, y, w, 30);
        l->setFont(big);
        return l;
    };
    label("盤 名 称 : ", 30, 40, 110);
    circuitPanelLabel = label("", 150, 40, 380);
    label("回路番号 :", 30, 90, 110);
    circuitNumberLabel = label("", 150, 90, 380);
    label("回路名称", 30, 150, 110);
    circuitNameField = new QLineEdit(circuitNamePanel);
    circuitNameField->setGeometry(30, 185, 500, 34);
    circuitNameField->setFont(big);
    circuitNameField->setAttribute(Qt::WA_InputMethodEnabled, true);
    // The circuit name field is watched like the left-hand fields, so its focus and clicks reach
    // the model as Field::CircuitName.
    watch(circuitNameField, Field::CircuitName);
    connect(circuitNameField, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!showing_) model().circuitNameText = s(t);
    });
    circuitNameRegisterButton = new QPushButton("登　録", circuitNamePanel);
    circuitNameRegisterButton->setGeometry(200, 260, 170, 50);
    circuitNameRegisterButton->setFont(big);
    // After the model step, the dialog closes through accept and done.
    connect(circuitNameRegisterButton, &QPushButton::clicked, this, [this] {
        act([this] { model().registerCircuitName(); });
        accept();
    });
    circuitNamePanel->hide();
}

// Maps a model field to its widget, for showState's focus request; Field::None gives nullptr.
QWidget* EntryForm::widgetOf(Field f) const {
    switch (f) {
        case Field::Division:
            return divisionBox;
        case Field::Place:
            return placeBox;
        case Field::Symbol:
            return symbolBox;
        case Field::Panel:
            return panelBox;
        case Field::Tr:
            return trBox;
        case Field::CircuitNo:
            return circuitNumberField;
        case Field::Quantity:
            return quantityField;
        case Field::OrderDate:
            return orderDateField;
        case Field::DeliveryDate:
            return deliveryDateField;
        case Field::Remote:
            return remoteField;
        case Field::Remarks:
            return remarksField;
        case Field::CircuitName:
            return circuitNameField;
        case Field::None:
            break;
    }
    return nullptr;
}

// Writes the whole model state into the widgets in one pass and then hands the model's pending
// focus request to the matching widget.
void EntryForm::showState() {
    auto& m = model();
    // Every signal and filtered event triggered by the writes below is ignored until this is
    // cleared at the end.
    showing_ = true;
    rowLabel->setText(q(m.rowText));
    LabelNotice->setText(q(m.notice));
    // The combo lists come from the workspace, the current texts from the model.
    setComboQuietly(divisionBox, ws_.divisionList, m.division);
    setComboQuietly(placeBox, ws_.placeList, m.place);
    setComboQuietly(symbolBox, ws_.symbolList, m.symbol);
    setComboQuietly(panelBox, ws_.panelList, m.panel);
    setComboQuietly(trBox, ws_.trList, m.tr);
    setTextQuietly(circuitNumberField, m.circuitNo);
    setTextQuietly(quantityField, m.quantity);
    setTextQuietly(orderDateField, m.orderDate);
    setTextQuietly(deliveryDateField, m.deliveryDate);
    setTextQuietly(remoteField, m.remoteName);
    setTextQuietly(remarksField, m.remarks);
    setTextQuietly(circuitNameField, m.circuitNameText);
    // m.phase, m.voltage and m.loadType index the radio arrays directly, so they must lie in 0..3,
    // 0..2 and 0..6.
    phaseRadios[m.phase]->setChecked(true);
    voltageRadios[m.voltage]->setChecked(true);
    loadTypeRadios[m.loadType]->setChecked(true);

    // A field without a row, such as Field::None or CircuitName, falls back to the circuit number
    // row.
    const int markerY = rowY_.count(m.marker) ? rowY_[m.marker] : rowY_[Field::CircuitNo];
    fieldMarker->move(kMarkerX, markerY);
    fieldMarker->setVisible(m.marker != Field::None);
    // Radio geometry is relative to phaseFrame, so it is shifted by the frame's position. Phase 2:
    // left 4 + 120 + 330 = 454 and bottom 4 + 24 − 1 + 110 = 137 put the marker at (462, 140).
    const QRect radio =
        phaseRadios[m.phaseMarkerAt]->geometry().translated(phaseRadios[0]->parentWidget()->pos());
    phaseMarker->move(radio.left() + 8, radio.bottom() + 3);
    phaseMarker->setVisible(m.phaseMarkerVisible);

    calendarLabel->setText(q(m.calendarCaption));
    const QDate d(int(m.calendarDate.year()), int(unsigned(m.calendarDate.month())),
                  int(unsigned(m.calendarDate.day())));
    // The page is set before the selection so the calendar shows the model's month.
    calendar->setCurrentPage(d.year(), d.month());
    calendar->setSelectedDate(d);
    calendarPanel->setVisible(m.calendarVisible);
    // Both overlays are raised above the fields; the circuit name panel is raised last, so it lies
    // above the calendar when both are shown.
    calendarPanel->raise();
    circuitPanelLabel->setText(q(m.circuitPanelName));
    circuitNumberLabel->setText(q(m.circuitNumberText));
    circuitNamePanel->setVisible(m.circuitPanelVisible);
    circuitNamePanel->raise();

    // Focus is set only once the dialog is visible. A FocusIn that arrives during this call is
    // ignored by eventFilter while showing_ is still set.
    if (QWidget* w = widgetOf(m.focus); w && isVisible()) w->setFocus(Qt::OtherFocusReason);
    // The focus request is used up, so the next showState does not move the focus again.
    m.focus = Field::None;
    showing_ = false;
}

void EntryForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate runs every time the dialog is shown, and act then shows the state it leaves.
    act([this] { model().FormActivate(); });
}

void EntryForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Snaps any resize back to the fixed size.
    if (width() != kWidth || height() != kHeight) resize(kWidth, kHeight);
}

// accept, reject and the close button all end here, so FormClose runs for every way the dialog
// closes, and the widgets show its result before the dialog goes away.
void EntryForm::done(int result) {
    model().FormClose();
    showState();
    QDialog::done(result);
}

// Turns focus, click and double-click on a watched input into model calls, and blocks typed
// non-digits in the quantity field.
bool EntryForm::eventFilter(QObject* watched, QEvent* event) {
    const auto it = fieldOf_.find(watched);
    // Objects that were never watched, and any event arriving while showState is writing, go
    // through untouched.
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
                // A printable non-digit such as "a" or "." is swallowed; digits pass, and so do
                // keys whose text is empty or not printable, such as Backspace and the arrow keys.
                if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) return true;
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}
