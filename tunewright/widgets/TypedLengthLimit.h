#pragma once

#include <QValidator>

class QLineEdit;

// Limits what the user types into an edit box to a number of characters, a limit that may change while the box
// holds text. Text longer than the limit (set by the program, or there before the limit fell) stays whole: it
// can be shortened, never lengthened, until it fits. An undo or a redo brings back what the box held, whole.
class TypedLengthLimit : public QValidator {
    Q_OBJECT
public:
    // Becomes the box's validator.
    TypedLengthLimit(int limit, QLineEdit* box);

    int limit() const noexcept { return m_limit; }
    void setLimit(int limit);
    // Characters as the limit counts them: code points, a surrogate pair being one.
    static qsizetype characters(const QString& text);

    State validate(QString& input, int& position) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
    int m_limit;
    qsizetype m_ceiling; // the most the box may hold now: the limit, or its longer text while that shrinks
    bool m_redoing = false;
};
