/*
 * Builds the find bar as one row of caption, field, "前へ", "次へ", match count and close button, and
 * turns the user's clicks and key presses into the bar's four signals. The bar runs no search
 * itself: a listener reacts to textEdited and the step requests, then reports back through
 * showResult or clearResult.
 */
#include "findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FindBar::FindBar(QWidget* parent) : QFrame(parent) {
    setObjectName("FindBar");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 251, 240));  // cream, as the filter boxes
    setPalette(pal);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    auto* caption = new QLabel(QString::fromUtf8("検索"), this);
    field_ = new QLineEdit(this);
    field_->setObjectName("FindField");
    field_->setClearButtonEnabled(true);
    field_->setMinimumWidth(260);
    field_->setToolTip(QString::fromUtf8(
        "表に表示されている文字で行を探します（大文字・小文字、全角・半角は区別しません）"));
    // The filter lets Escape and Enter typed in the field become signals before the line edit
    // handles them; see eventFilter.
    field_->installEventFilter(this);
    auto* previous = new QPushButton(QString::fromUtf8("前へ"), this);
    previous->setObjectName("FindPrevious");
    previous->setToolTip(QString::fromUtf8("前の一致へ (Shift+F3)"));
    // The step and close buttons take no focus, so after a click the caret stays in the field and
    // the next Enter or Escape still passes through the filter.
    previous->setFocusPolicy(Qt::NoFocus);
    auto* next = new QPushButton(QString::fromUtf8("次へ"), this);
    next->setObjectName("FindNext");
    next->setToolTip(QString::fromUtf8("次の一致へ (F3, Enter)"));
    next->setFocusPolicy(Qt::NoFocus);
    count_ = new QLabel(this);
    count_->setObjectName("FindCount");
    count_->setMinimumWidth(200);
    auto* close = new QPushButton(QString::fromUtf8("×"), this);
    close->setObjectName("FindClose");
    close->setToolTip(QString::fromUtf8("検索を閉じる (Esc)"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setFixedWidth(28);
    layout->addWidget(caption);
    layout->addWidget(field_);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(count_);
    layout->addStretch();
    layout->addWidget(close);
    // textEdited fires only on the user's own typing, so a programmatic setText on the field
    // starts no search.
    connect(field_, &QLineEdit::textEdited, this, &FindBar::textEdited);
    connect(next, &QPushButton::clicked, this, &FindBar::nextRequested);
    connect(previous, &QPushButton::clicked, this, &FindBar::previousRequested);
    connect(close, &QPushButton::clicked, this, &FindBar::closeRequested);
}

QString FindBar::text() const { return field_->text(); }

void FindBar::open() {
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

// The count label's palette is read, recoloured in two branches and written back in all three. An
// empty field only clears the text, so the colour stays as it last was. For example, total 12 and
// position 3 give "12 件中 3 件目"; position is shown as given and not checked against total.
void FindBar::showResult(int total, int position) {
    QPalette pal = count_->palette();
    if (field_->text().isEmpty()) {
        count_->clear();
    } else if (total == 0) {
        pal.setColor(QPalette::WindowText, Qt::red);
        count_->setText(QString::fromUtf8("「%1」は見つかりません").arg(field_->text()));
    } else {
        pal.setColor(QPalette::WindowText, Qt::black);
        count_->setText(QString::fromUtf8("%1 件中 %2 件目").arg(total).arg(position));
    }
    count_->setPalette(pal);
}

void FindBar::clearResult() { count_->clear(); }

// Only key presses on the field are caught. Escape asks to close, Enter steps to the next match
// and Shift+Enter to the previous one. Returning true keeps the line edit from seeing the key;
// every other event goes on to QFrame.
bool FindBar::eventFilter(QObject* watched, QEvent* e) {
    if (watched == field_ && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        switch (key->key()) {
            case Qt::Key_Escape:
                emit closeRequested();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (key->modifiers() & Qt::ShiftModifier)
                    emit previousRequested();
                else
                    emit nextRequested();
                return true;
            default:
                break;
        }
    }
    return QFrame::eventFilter(watched, e);
}
