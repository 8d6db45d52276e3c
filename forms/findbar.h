#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

// The find bar under the top bar: a field for the text, "前へ" and "次へ", the count of the
// matches and a close button. It only reports what the user asks; the main window runs the
// search and tells it what was found.
class FindBar : public QFrame {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    // Shows the bar with the field focused and its text selected, ready to be typed over.
    void open();
    // "12 件中 3 件目"; with no match, a red notice naming the text; nothing for an empty field.
    void showResult(int total, int position);
    // Forgets the count, which told of another table.
    void clearResult();

signals:
    void textEdited(const QString& text);
    void nextRequested();
    void previousRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* field_;
    QLabel* count_;
};
